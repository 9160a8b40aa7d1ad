// The log write of a request just built: the current record (RegLog and
// RegLogSec) is stored with GravaLog, which hands out the transaction's
// NSU, date and time into the record and into the request's recorded
// placeholders (field 7 MMDDhhmmss, 11 the NSU, 12 hhmmss, 13 MMDD; a field
// the request does not carry is skipped).  With `com_envio` (a PDV's
// transaction request) the date and time go a second time into DataEnvio and
// HoraEnvio, which the transaction's later advices quote.
#pragma once

// 0 (LOG_OK), or GravaLog's error: then nothing was handed out.
[[nodiscard]] int GravaLogEnvio(const char* empresa, bool com_envio = false);
