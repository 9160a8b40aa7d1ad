// The version of a company's EMV table: the day of generation as DDMMYYYY
// and a two-digit sequence of the day, 01 for the day's first change, then
// one more each change, wrapping from 99 to 00.
#pragma once
#include <cstddef>

inline constexpr size_t kTamVersaoEmv = 10;

// The version that follows the one in "geral.emv" (`geral`, section
// "Geral", key "VersaoTabela"): the sequence goes on when that version has
// exactly 10 characters, is of today and ends in two digits; any other value
// starts today at 01.
void ProximaVersaoEmv(const char* geral, char saida[kTamVersaoEmv + 1]);
