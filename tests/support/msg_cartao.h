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
