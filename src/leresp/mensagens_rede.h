// Network-management and administrative messages: the 0810 answers of a
// company's table load and the host's administrative request 0600, which
// the module answers with a 0610 telling the state of one of its
// transactions.  The handlers and the field parsers that leresp calls.
#pragma once
#include <cstddef>

// The handlers.
void TrataResposta0810();
void TrataPedido0600();

// Field 3 of the 0810: the company's table-load state becomes 4 when the
// field is "960000" (the last part), else 3 (more parts follow); the
// processing code is kept for the next 0800.  No company: nothing.
void CampoRespostaCodProcessamento(const char* dados, size_t tam);
// Field 47 of the 0810: the company's table version.  A value longer than
// the version's 6 characters is refused and the version kept.
void CampoRespostaVersaoTabela(const char* dados, size_t tam);
// Field 125 of the 0600, the document lookup: the transaction of the NSU
// in the field's last 6 characters, of the establishment of field 42 and
// the date of field 13, becomes the answered record, and the answer code of
// the 0610 is worked out from it.  A lookup that finds nothing (no field
// 42 or 13, no such record, another establishment) gives "80".
void CampoRespostaDocumento(const char* dados, size_t tam);

// The answer code of the 0610 for the answered record: "80" when it was
// not found; by its Estado 5, 6, 134 or 135 "86", 2 "77", 1 "09", 132 "00";
// otherwise its own CodResposta.  States 2 and 1 are told in the message
// log.  Writes 2 characters and a zero.
void CodigoResposta0610(char codigo[3]);
