// The replies of the sale and cancellation answer handlers, built in the
// reply buffer from the answered record and CtxResposta.  The header is the
// record's (the current PDV request belongs to another exchange while the
// host receiver runs), so the reply reaches the PDV that waits for this
// transaction.
#pragma once
#include <cstdint>

// Sends the reply of an answered transaction: the header (FormatoMsg
// `formato`, result byte from the record's CodResposta), the display text,
// the receipt fields of the print buffer that fit, the result block H, the
// pending entry's block Z and, with `com_chip`, the chip answer R when the
// answer carries a non-empty field 55.  H, Z and R always have their room:
// receipt lines that would crowd them out are left out whole.
void RespondeTransacao(uint16_t formato, bool com_chip);

// Sends the refusal of a transaction the host answered unusably: result
// byte 255, the text "Falha resp. host." and the result block with "FF".
void RespondeFalhaHost(uint16_t formato);
