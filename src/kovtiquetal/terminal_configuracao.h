// The terminal configuration block (tag C) that answers a terminal open:
// 81 bytes built from the company's .cnf record, with the configured date
// put in it and kept in the record in memory.
#pragma once
#include <cstddef>
#include <cstdint>

#include "registros/empresa.h"

inline constexpr size_t kTamBlocoTerminal = 81;

// The block of `config`.  Bytes 0 to 71 are the record's bytes 28 to 99
// with the configured date as YYYYMMDD at 20 (also written into the record
// at 48) and as MMDD at 60; then the host-answer seconds, the values at 512
// and 514 (16-bit each, as stored) and the bytes at 516, 517 and 518.
//
// The configured date comes from the record's bytes 88 to 91: a date MMDD
// when byte 91 is not zero; otherwise the number of days written there,
// counted from today.  Its year is this year, or the next when the MMDD
// falls before today.
void MontaBlocoTerminal(ConfigEmpresa& config, uint8_t bloco[kTamBlocoTerminal]);
