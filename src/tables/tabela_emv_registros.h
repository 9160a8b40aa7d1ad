// The records of the EMV table: one 284-character record per AID entry and
// one 611-character record per CA key entry of the company, each built from
// the in-memory entry (its value as read, filled with '0' to the entry
// width) by fixed positions.
#pragma once
#include <cstddef>

#include "registros/empresa.h"

// Widths of the in-memory AID and CA key entries that the records read.
inline constexpr size_t kTamEntradaAidMemoria = kLargAidEstab + 1;
inline constexpr size_t kTamEntradaCaKeyMemoria = kLargCaKeyEstab + 1;

inline constexpr size_t kTamRegistroAid = 284;
inline constexpr size_t kTamRegistroCaKey = 611;

// The AID record number `numero` (from 1; written as two digits) of one AID
// entry, for the company `empresa` (8 characters) and its establishment
// code (15 characters, space-padded).  `saida` receives the record and a
// zero byte.
void MontaRegistroAid(const char* entrada, int numero, const char* empresa,
                      const char* estabelecimento, char saida[kTamRegistroAid + 1]);

// The CA key record number `numero` of one CA key entry.
void MontaRegistroCaKey(const char* entrada, int numero, char saida[kTamRegistroCaKey + 1]);
