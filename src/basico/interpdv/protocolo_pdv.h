// The PDV message format, with no state of its own: the reply field writer
// and the reading of a request's data area (its strings, the named
// parameter lookup, the extended form).  The module's flows and the PDV
// stand-in of the tools share it with the layout of basico/interpdv/msg_pdv.h.
#pragma once
#include <cstddef>
#include <cstdint>

#include "basico/interpdv/msg_pdv.h"

// Writes one reply field in the short or long form into buf (room bytes).
// The bytes written; 0 when it does not fit (or the value is longer than
// 65534 bytes, the long form's limit).
size_t EscreveCampoPdv(uint8_t* buf, size_t room, uint8_t tag, const void* valor, size_t tam);
// The same field always in the long form (1, 'X', 16-bit length, tag,
// value), for the fields a PDV reads only in that form whatever their size.
size_t EscreveCampoLongoPdv(uint8_t* buf, size_t room, uint8_t tag, const void* valor, size_t tam);

// Finds a named parameter in a message of tam bytes: walks its strings from
// position `inicio` (at least 30) up to the end of the data area (30 + data
// length, bounded by tam).  A string matches when it is at least as long
// as the name and begins with the name without regard to case.  The
// position of the value (just after the name), or -1.
int BuscaParametroPdv(const char* nome, size_t inicio, const uint8_t* msg, size_t tam);

// The end of the data area of a message of tam bytes (30 + data length,
// bounded by tam).
size_t FimDadosPdv(const uint8_t* msg, size_t tam);
// The position after the string at `pos` and its zero byte (bounded by fim).
size_t ProximaStringPdv(const uint8_t* msg, size_t fim, size_t pos);

// Whether a request is in the extended form: FormatoMsg 768 and a
// "ParmsGerPdv:" value whose first 9 characters are not lower than
// "002042003".  Its data area then begins with that string and an "Adm:"
// string, and the positional fields begin with the third string.
bool FormaEstendidaPdv(const uint8_t* msg, size_t tam);
// Where the positional fields of a request begin; *pos_adm gets the "Adm:"
// string's position in the extended form, or 0.
size_t InicioCamposPdv(const uint8_t* msg, size_t tam, size_t* pos_adm);
