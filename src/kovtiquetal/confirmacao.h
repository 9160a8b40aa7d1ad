// Confirmation, non-confirmation and undo of a transaction by its PDV: the
// undo of the terminal's last transaction (type 2), the confirmation and
// non-confirmation (128, 129), and the confirmation and undo by date and
// NSU (134, 135), each on the current PDV message.
#pragma once
#include "txlog/registro_log.h"

void DesfazUltima();
void ConfirmaTransacao();
void NaoConfirmaTransacao();
void ConfirmaPorDocumento();
void DesfazPorDocumento();

// Sends the undo advice 0420 for the transaction of (NSU, company, date
// MMDD) once, when it is a financial transaction (CodTrn 0x10 to 0x3F) of a
// registered company; its record is read into the second log record
// buffers and left as it is (the caller sets its state).  No answer is
// awaited.
void EnviaDesfazimento(const char* nsu, const char* empresa, const char* data);

// Marks the sale that an approved cancellation cancelled (the record of
// (the cancellation's Empresa, NsuOriginal, DataOriginal)): state 135 and
// the cancellation's NSU in its NsuOriginal.  Nothing happens when it
// cannot be read; a failed rewrite goes to the audit trail.
void MarcaCancelada(const RegistroLog& cancelamento);
