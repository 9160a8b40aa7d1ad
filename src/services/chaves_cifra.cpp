// DES blocks, check values, check letters and fresh keys for the key store.
#include "services/chaves_cifra.h"

#include <sys/random.h>

#include <cerrno>

#include <mbedtls/des.h>

#include "services/apaga.h"

bool DesBloco(const uint8_t chave[8], const uint8_t entrada[8], uint8_t saida[8], bool cifra) {
  mbedtls_des_context ctx;
  mbedtls_des_init(&ctx);
  const int rc_chave = cifra ? mbedtls_des_setkey_enc(&ctx, chave) : mbedtls_des_setkey_dec(&ctx, chave);
  const int rc = rc_chave == 0 ? mbedtls_des_crypt_ecb(&ctx, entrada, saida) : rc_chave;
  mbedtls_des_free(&ctx);  // zeroes the key schedule
  return rc == 0;
}

bool VerificadorChave(const uint8_t chave[8], uint8_t saida[3]) {
  const uint8_t zeros[kTamBlocoDes] = {};
  uint8_t bloco[kTamBlocoDes];
  ApagaAoSair apaga(&bloco);
  if (!DesBloco(chave, zeros, bloco, true)) return false;
  for (size_t i = 0; i < kTamVerificador; ++i) saida[i] = bloco[i];
  return true;
}

void LetrasVerificacao(const char cripto[16], char saida[2]) {
  uint8_t v = 0;
  for (size_t i = 0; i < 16; ++i)
    v = static_cast<uint8_t>(v * 7 + (static_cast<uint8_t>(cripto[i]) & 15));
  saida[0] = static_cast<char>('a' + v / 16);
  saida[1] = static_cast<char>('a' + v % 16);
}

uint8_t ParidadePar(uint8_t b) {
  const uint8_t sem_bit3 = static_cast<uint8_t>(b & ~0x08u);
  return __builtin_parity(sem_bit3) ? static_cast<uint8_t>(sem_bit3 | 0x08u) : sem_bit3;
}

// The working key protects every PIN of the day, so its bytes come from the
// kernel's cryptographic random source: a generator seeded from the clock
// would let anyone who knows roughly when the module started rebuild it.
bool ChaveAleatoria(uint8_t saida[8]) {
  size_t lidos = 0;
  while (lidos < kTamBlocoDes) {
    const ssize_t n = getrandom(saida + lidos, kTamBlocoDes - lidos, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      Apaga(saida, kTamBlocoDes);
      return false;
    }
    lidos += static_cast<size_t>(n);
  }
  for (size_t i = 0; i < kTamBlocoDes; ++i) saida[i] = ParidadePar(saida[i]);
  return true;
}
