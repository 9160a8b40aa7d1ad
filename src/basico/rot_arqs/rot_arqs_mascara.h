// The masking of the card data of an audit record, applied to the writer's
// own copy of the data before it is enciphered: the caller's masking list
// for every kind, the track scans for the kinds that carry whole messages,
// and the card fields of the host messages.  The masks and scanners
// themselves are services/mascara_cartao.h.
#pragma once
#include <cstddef>
#include <cstdint>

#include "nvpr/nv_trace.h"   // MascaraAudit

// Masks the `tam` bytes of a record of kind `tipo` in place: the list
// (`AplicaMascarasAudit`), then for the kinds with tracks the track 2 and
// track 1 scans, then for host messages their card fields
// (`MascaraCamposHostAudit`, from where the message starts).
void MascaraRegistroAudit(uint8_t tipo, uint8_t* dados, size_t tam, const MascaraAudit* lista,
                          int num);

// Whether records of this kind carry whole messages that may hold a track
// (PDV requests, host messages sent and host envelopes received).
bool TipoAuditComTrilhas(uint8_t tipo);
// Where the host message starts in a record of this kind: 0 in a message
// sent (51), 9 after the link envelope (52); -1 for other kinds.
int InicioMensagemHostAudit(uint8_t tipo);
