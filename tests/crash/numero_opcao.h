// The number of a command-line option of the campaign programs: the whole
// text in base 10, within [de, ate].
#pragma once
#include <cstdlib>

inline bool LeNumero(const char* v, long de, long ate, long* n) {
  char* fim = nullptr;
  *n = std::strtol(v, &fim, 10);
  return fim != v && *fim == '\0' && *n >= de && *n <= ate;
}
