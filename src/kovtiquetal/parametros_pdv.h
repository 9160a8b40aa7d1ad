// The named parameters of PDV requests that the module parses itself.  The
// lookup of a parameter by name is the PDV format's (BuscaParametroPdv,
// basico/interpdv/protocolo_pdv.h); this unit parses the "Adm:" string, the
// second string of a request in the extended form:
//   "Adm:" item1 ';' item2 ';' item3 ';' ...
// item 1 exactly 8 characters, item 2 exactly 6, item 3 up to 12 (kept as
// the transaction's AdmItem3); the rest is not used.
#pragma once
#include <cstddef>

inline constexpr size_t kMaxAdmItem3 = 12;

// Parses the "Adm:" string at `adm`, of which `disponivel` bytes may be read
// (it ends at its first NUL or there), in a request whose data area has
// `tam_dados` bytes.  Item 3 goes into item3 (room bytes, at least 13) with
// its NUL and its length is returned; 0 and item3 untouched when the string
// is 10 characters or shorter, does not begin with "Adm:" (any case), its
// first two items are not of 8 and 6 characters, item 3 is empty, longer
// than 12 characters or not followed by ';', or the data area is shorter
// than 21 bytes.  A missing or malformed string never refuses a request.
size_t LeAdm(const char* adm, size_t disponivel, size_t tam_dados, char* item3, size_t room);
