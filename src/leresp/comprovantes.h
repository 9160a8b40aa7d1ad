// The receipts the PDV prints, composed into the print buffer of
// CtxResposta as encoded reply fields.
#pragma once
#include <cstddef>

// The host's own receipt text (the text after the "F" of field 62): lines
// separated by at-signs, printed after the company header.  Sets the host
// text flag of CtxResposta when it prints; when the text cannot be printed
// the flag stays clear and the module's own receipt is built instead.
void ImprimeTextoHost(const char* texto, size_t tam);
