// Network-management and administrative messages: the 0810 answers of a
// company's table load and the host's administrative request 0600, which
// the module answers with a 0610 telling the state of one of its
// transactions.  The handlers and the field parsers that leresp calls.
#pragma once
#include <cstddef>

// The handler of every 0810 of a table load, for the answered record in
// state 1 and its company, by the company's table-load state S:
//   2 or 3 (more parts): the answered record is closed and the next part
//     asked for with a new 0800 (its own record, CodTrn 12, awaited in
//     TabTimeout with the kind of the answered exchange); a refusal or an
//     0800 that cannot be built ends the load (EncerraCarga);
//   4 (last part): the record is closed; with "00" the received tables are
//     completed, checked and applied (or blocked by BloqueioDaCargaTabela 1
//     when the company already has complete tables) and the company made
//     available; with another code it is made unavailable;
//   0 or 1: an initialisation without a table load: the record is closed
//     (a failed rewrite stops the process) and the company made available
//     or unavailable by the code; nothing when it is not initialising;
//   5 or more: the record is closed with "FF" and the load ended.
// A PDV that asked for the load (kind 12) gets one reply for the outcome.
void TrataResposta0810();
// Answers the host's 0600 with a 0610 carrying the answer code worked out
// by the document lookup ("77" when nothing was found or the message lacks
// field 42 or 125), sent as a message the host does not answer.
void TrataPedido0600();

// Ends a load that cannot go on: a PDV that asked for it gets the short
// reply; a company with complete tables keeps them (table-load state 1,
// and an initialisation makes it available), one without becomes
// unavailable (state 0).
void EncerraCarga();

// The replies to a PDV that waits for a table load, built on the answered
// record: the full one (FormatoMsg from the record's IdPdv, the display
// text, the print buffer, the result block with the record's CodResposta)
// and the short one (the company's FormatoMsg and the display text only).
void RespostaCargaPdv();
void RespostaCargaCurtaPdv();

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
