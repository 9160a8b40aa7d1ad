// The timeout table's operations and the periodic tasks: entering a host
// request that waits for its answer, finding and removing entries, the
// once-a-second scan for expired entries, the resolution of a terminal's
// older waiting transaction and the daily 08:00 task.  The table itself is
// registros/tab_timeout.h.  All run under MutexGlobal.
#pragma once
#include <cstddef>
#include <cstdint>

#include "basico/interpdv/msg_pdv.h"
#include "txlog/registro_log.h"

// The clock of the deadlines: the local time in seconds, rounded to the
// nearest second.  Insertion and the scan read it alike, so an entry
// expires at the first tick in a later second than its deadline.
[[nodiscard]] uint32_t SegundosTabTimeout();

// Appends an entry with DesfazerPedido 0 and the deadline now + segundos
// (local time in seconds).  Texts are copied up to their field's width.
// `fila_resposta`, when given, is the three-byte reply queue of the PDV
// request that waits (its header bytes 12-14); zeros when null.  1, or 0
// when the table already holds 1999 entries.
int InsereTabTimeout(const char* terminal, const char* nsu, int segundos, const char* empresa,
                     uint8_t cod_trn, const char* data, const char* estabelecimento,
                     const char* resposta_esperada, uint8_t tipo,
                     const char* fila_resposta = nullptr);

// Removes the entry at pos; the later ones move down one place.  A position
// outside the table does nothing.
void RemoveTabTimeout(int pos);

// The first entry in table order that matches: mode 1 compares Terminal (8)
// with chave1 and Empresa (8) with chave2; mode 2 compares Nsu (6) with
// chave1, Estabelecimento (15) with chave2 and RespostaEsperada (4) with
// chave3, each key holding at least that many characters.  1 with *pos set,
// or 0 (also for any other mode).
int BuscaTabTimeout(int modo, const char* chave1, const char* chave2, const char* chave3,
                    int* pos);

// The tick's tasks, in this order.
//
// VerificaTimeouts walks the table in order and ends every entry whose
// deadline is earlier than now (TrataTimeout), then sends the undo advice
// of its transaction (EnviaDesfazimento, which sends it only for financial
// transactions).  An entry whose deadline is this very second is kept.
void VerificaTimeouts();
// The daily task, on the local time "%H%M%S" against "080000" (strict
// comparisons): the first tick sets EstadoNovoDia to 2 after 08:00:00,
// else to 1; in state 1 the first tick after 08:00:00 makes every open
// company unavailable, in table order, so that its next request
// initialises it again (state 2); in state 2 the first tick before
// 08:00:00 writes TextoNovoDia to the audit trail (state 1).
void VerificaNovoDia();

// EstadoNovoDia: 0 before the first tick, then 1 (waiting for 08:00) or 2
// (done for the day).
[[nodiscard]] uint8_t EstadoNovoDia();

// Ends the expired entry at pos, which it always removes.  Its record goes
// to state 5 and is rewritten.  An initialisation's 0800 (CodTrn 1) makes
// its company unavailable, and so does an unreadable record of one; a
// module-started table load's part (CodTrn 12 of kind 1) leaves the
// company available with its old tables when they are complete
// (TabelasCompletas), else unavailable.  A PDV's transaction or table load
// is answered with MontaRespostaTimeout, unless the PDV asked to undo it
// meanwhile; a PDV's table load then sets the company's table-load state
// as above.  Log errors go to the audit trail.
void TrataTimeout(int pos);

// The PDV reply of an expired transaction, built from its log record into
// `resposta`: the company's FormatoMsg (0 when the company is not
// registered), result 131, the record's CodTrn, Terminal, the reply queue
// (IniciaRespostaRegistro: the request's `fila_pedido` or the record's
// Produto), SeqPdv, reserved bytes zero, Empresa, then a D field "Servico
// indisp." and an H field "S0" with 83 zero bytes.  The message length (134).
uint16_t MontaRespostaTimeout(const RegistroLog& registro, const char* fila_pedido,
                              uint8_t (&resposta)[kTamMsgPdv]);

// Ends the older waiting entry at pos of a terminal that sent a new
// request: the entry is removed and its record, when still in state 1 and
// of a CodTrn other than 1 and 2, gets CodResposta "00" and state 6 (to be
// undone; no advice is sent here); the record is rewritten.  The current
// transaction's record buffers are not touched.  Log errors go to the audit
// trail.  A position outside the table does nothing.
void ResolveAnterior(int pos);
