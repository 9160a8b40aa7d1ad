// The masking of the card data of an audit record, applied to the writer's
// own copy of the data before it is enciphered: the caller's masking list
// for every kind, the track scans for the PDV requests, and the host
// messages masked whole by the card masking.  The masks and scanners
// themselves are services/mascara_cartao.h.
#pragma once
#include <cstddef>
#include <cstdint>

#include "nvpr/nv_trace.h"   // MascaraAudit

// Masks the `tam` bytes of a record of kind `tipo` in place: the list
// (`AplicaMascarasAudit`), then for PDV requests the track 2 and track 1
// scans, then for host messages `MascaraCamposHostAudit` from where the
// message starts (field by field when it parses, the whole record scanned
// when it does not).
void MascaraRegistroAudit(uint8_t tipo, uint8_t* dados, size_t tam, const MascaraAudit* lista,
                          int num);

// Whether records of this kind go through the track scans by themselves:
// the PDV requests (host messages get them from the host masking).
bool TipoAuditComTrilhas(uint8_t tipo);
// Where the host message starts in a record of this kind: 0 in a message
// sent (51), 9 after the link envelope (52); -1 for other kinds.
int InicioMensagemHostAudit(uint8_t tipo);
