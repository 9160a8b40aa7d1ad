// Confirmation, non-confirmation and undo of a transaction by its PDV: the
// undo of the terminal's last transaction (type 2), the confirmation and
// non-confirmation (128, 129), and the confirmation and undo by date and
// NSU (134, 135), each on the current PDV message.
#pragma once

void DesfazUltima();
void ConfirmaTransacao();
void NaoConfirmaTransacao();
void ConfirmaPorDocumento();
void DesfazPorDocumento();
