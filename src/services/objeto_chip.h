// The one walker of chip data objects held as hexadecimal text: a BER-TLV
// list, two digits a byte.  The codec's field builders search and remove
// objects with it, and the audit finds the card number in the chip data of
// host messages with it.
//
// Contract: a tag is one byte, or two when the low five bits of the first
// are all ones; a length is one byte below 0x80, or 0x81 and one byte, or
// 0x82 and two bytes (most significant first), counting value bytes.  The
// tags 61, 6F, 70, 71, 72, 77, 80, A5 and BF0C are templates whose values
// are lists in turn, walked to at most `kMaxAninhamentoChip` levels; an
// object must lie within its template.  Text that is not well formed ends
// the walk of the list that holds it: at the top the whole walk ends, inside
// a template the walk goes on after the template.  Nothing is ever read past
// the end of the text.  Positions and lengths are in characters.
#pragma once
#include <cstddef>

inline constexpr int kMaxAninhamentoChip = 8;

// Where one data object lies in the text.
struct ObjetoChip {
  size_t inicio;      // first character of the tag
  size_t tam_tag;     // characters of the tag: 2 or 4
  size_t valor;       // first character of the value
  size_t tam_valor;   // characters of the value
};

// Called for each object in order, a template before the objects inside
// it; false stops the walk.  `dados` is the text being walked.
using VisitaObjetoChip = bool (*)(const char* dados, const ObjetoChip& objeto, void* contexto);

// Walks the first `tam` characters of `dados` as above.  True when the
// visitor stopped the walk, false when the walk ran to its end (or `dados`
// or `visita` is null).
bool PercorreObjetosChip(const char* dados, size_t tam, VisitaObjetoChip visita, void* contexto);

// Whether the object is one of the templates above, whose value is a list.
bool ModeloChip(const char* dados, const ObjetoChip& objeto);

// Whether the object's tag is `tag` (hexadecimal text, either case).
bool TagObjetoChip(const char* dados, const ObjetoChip& objeto, const char* tag);

// Finds the first data object with `tag` in the zero-terminated `dados`:
// true with its value's position and length in characters.
bool BuscaObjetoChip(const char* dados, const char* tag, size_t* pos, size_t* tam);

// Removes the first data object with `tag` from the zero-terminated
// `dados`, shortening the text in place and the lengths of the templates
// that held it.  True when one was removed.
bool RemoveObjetoChip(char* dados, const char* tag);
