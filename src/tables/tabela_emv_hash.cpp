// The EMV table hash over the MD5 digests of its records.
#include "tables/tabela_emv_hash.h"

#include <mbedtls/md5.h>

#include <cstring>

#include "services/texto.h"
#include "tables/tabela_emv_registros.h"

namespace {

// Only the first 1023 characters of a record enter its digest.
constexpr size_t kMaxDigerido = 1023;

void XorMd5(uint8_t acumulador[16], const char* dados, size_t tam) {
  uint8_t digest[16] = {};
  // MD5 over a buffer in memory has no failure path in mbed TLS 2.28 (no
  // hardware back end is configured); the result is always 0.
  (void)mbedtls_md5_ret(reinterpret_cast<const unsigned char*>(dados),
                        tam < kMaxDigerido ? tam : kMaxDigerido, digest);
  for (int i = 0; i < 16; ++i) acumulador[i] ^= digest[i];
}

// Positions of an AID record that B leaves out: the record number, the
// company-specific block and the constant zeros after it.
struct Faixa {
  size_t de, ate;
};
constexpr Faixa kFaixasNeutras[] = {{6, 7}, {62, 125}, {156, 163}};

}  // namespace

void AcumulaHashEmv(HashEmv* hash, const char* registro, size_t tam, bool aid) {
  XorMd5(hash->a, registro, tam);
  if (!aid || tam != kTamRegistroAid || std::memcmp(registro + 60, "03", 2) != 0) return;
  char copia[kTamRegistroAid];
  std::memcpy(copia, registro, sizeof copia);
  for (const Faixa& f : kFaixasNeutras) std::memset(copia + f.de, '0', f.ate - f.de + 1);
  XorMd5(hash->b, copia, sizeof copia);
}

void TextoHashEmv(const HashEmv& hash, char saida[65]) {
  BytesParaHex(hash.a, sizeof hash.a, saida);
  BytesParaHex(hash.b, sizeof hash.b, saida + 32);
}
