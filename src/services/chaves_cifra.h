// The block operations behind the key store: DES on one 8-byte block, the
// key check value of a DES key, the check letters of a cryptogram text, and
// fresh DES keys from the system's random source.  No state; every buffer
// that held a key schedule is wiped before these return.
#pragma once
#include <cstddef>
#include <cstdint>

inline constexpr size_t kTamBlocoDes = 8;
inline constexpr size_t kTamVerificador = 3;

// One block enciphered (cifra true) or deciphered under `chave`; entrada and
// saida may be the same buffer.  false only when the cipher library fails.
[[nodiscard]] bool DesBloco(const uint8_t chave[8], const uint8_t entrada[8], uint8_t saida[8],
                            bool cifra);
// The key check value of `chave`: the first 3 bytes of eight zero bytes
// enciphered under it.  false only when the cipher library fails.
[[nodiscard]] bool VerificadorChave(const uint8_t chave[8], uint8_t saida[3]);
// The 2 check letters ("a" to "p") of a 16-character cryptogram text:
// v = v * 7 + (c & 15) modulo 256 over its characters, then v / 16 and
// v % 16 as letters.  saida gets 2 characters, no terminator.
void LetrasVerificacao(const char cripto[16], char saida[2]);
// Bit 3 of `b` set or cleared so that the byte has an even number of one
// bits.
[[nodiscard]] uint8_t ParidadePar(uint8_t b);
// 8 bytes from getrandom(2), each through ParidadePar.  false when the
// random source fails (the key is then wiped).
[[nodiscard]] bool ChaveAleatoria(uint8_t saida[8]);
