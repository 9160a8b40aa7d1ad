// PDV replies built from a logged record, for a PDV that waits for a host
// answer: the reply header taken from the record (not from the current PDV
// request, which in the host receiver thread or on the tick belongs to
// another exchange), and the 85-byte result block (tag H) with the
// record's values.
#pragma once
#include <cstddef>
#include <cstdint>

#include "basico/interpdv/msg_pdv.h"
#include "txlog/registro_log.h"

// Writes into `resposta` a reply header from the record: FormatoMsg
// `formato`, result byte `resultado`, transaction code CodTrn, Terminal,
// the reply queue, SeqPdv and Empresa; the reserved bytes and the data
// length 0.  The reply queue is the record's Produto, unless Produto holds
// a brand code ('#' first) and `fila_pedido` (the three bytes the waiting
// entry kept from the request; null or zeros for none) names a queue.  The
// header's length, 30.
size_t IniciaRespostaRegistro(uint8_t (&resposta)[kTamMsgPdv], const RegistroLog& r,
                              const char* fila_pedido, uint16_t formato, uint8_t resultado);

// Appends one field to the reply begun in the reply buffer RespostaPdv
// (kovtiquetal/modulo.h), whose length is *tam,
// and sets the header's data length.  False (nothing appended) when it does
// not fit.
bool AnexaCampoResposta(size_t* tam, uint8_t tag, const void* valor, size_t n);

// The result block of the record: its CodResposta, Data, Hora, DocHost
// (right-aligned, "0" filled), the establishment of the answer, its
// CodAutorizacao (right-aligned, "0" filled), zeros, the network name
// "TIQUETAL", its Nsu and the network code.
inline constexpr size_t kTamBlocoResultadoHost = 85;
void MontaBlocoResultado(const RegistroLog& r, const char* estabelecimento,
                         char bloco[kTamBlocoResultadoHost]);
