// Host messages that carry card data, shared by the tests of the card
// masking and of the audit writer that applies it: a 0200 with fields 2, 3,
// 4, 32 (the card's first 11 digits) and 35, and a 0420 with fields 1, 3,
// 32 and 90 (whose original data repeat field 32).
#pragma once
#include <string>

inline const std::string kHost0200Cartao = "0200" "7000000120000000" "16" "5555444433332226"
                                           "003000" "000000001500" "11" "55554444333" "37"
                                           "5555444433332226=25122010000012345678";
inline const std::string kHost0420Cartao = "0420" "A000000100000000" "0000004000000000" "003000"
                                           "11" "60628212345" "0200" "000123" "0315" "084200"
                                           "60628212345" "00000000000";

#include <cstdio>
#include <map>

#include "services/campos_iso.h"

// A host message of type `mti` with these field values (field number ->
// value without its length prefix): the bitmap, with the secondary one when
// a field above 64 is present, then each value with the prefix its form
// in the field table asks for.
inline std::string MensagemHost(const std::string& mti, const std::map<int, std::string>& campos) {
  uint8_t mapa[16] = {};
  const bool secundario = !campos.empty() && campos.rbegin()->first > 64;
  if (secundario) mapa[0] |= 0x80;
  for (const auto& [n, v] : campos) mapa[(n - 1) / 8] |= static_cast<uint8_t>(0x80 >> ((n - 1) % 8));
  std::string m = mti;
  char hex[3];
  for (int i = 0; i < (secundario ? 16 : 8); ++i) {
    std::snprintf(hex, sizeof hex, "%02X", mapa[i]);
    m += hex;
  }
  for (const auto& [n, v] : campos) {
    char prefixo[4] = "";
    const size_t digitos = DigitosPrefixo(TabCampos[static_cast<size_t>(n - 1)]);
    if (digitos > 0) std::snprintf(prefixo, sizeof prefixo, "%0*zu", static_cast<int>(digitos), v.size());
    m += prefixo + v;
  }
  return m;
}
