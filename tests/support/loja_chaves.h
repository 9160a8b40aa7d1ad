// A key store of known test values on a test drive, for the tests that
// start the key set-up and encipher PDV fields themselves: the master key,
// its key-encryption key and network 55's fixed key, the store's text, its
// file written owner-only where IniciaChaves reads it, single-block DES done
// independently of the module's deciphering, and the PIN-block field a PDV
// makes under the working key.
#pragma once
#include <sys/stat.h>

#include <cstdint>
#include <cstring>
#include <string>

#include <gtest/gtest.h>
#include <mbedtls/des.h>

#include "services/chaves.h"
#include "services/chaves_arquivo.h"
#include "services/texto.h"
#include "support/drive.h"

// The store's place under the drive root (the module's default path).
inline constexpr const char* kRelativoLojaChaves = "kovra/config/chaves/mestra.key";
// Test values: the master key, the key-encryption key and network 55's key.
inline constexpr uint8_t kMestraTeste[8] = {0x54, 0x45, 0x53, 0x54, 0x45, 0x5F, 0x4D, 0x4B};
inline constexpr uint8_t kKekTeste[8] = {0x69, 0xD4, 0x05, 0x18, 0xF9, 0xE8, 0xA5, 0xAC};
inline constexpr uint8_t kChave55Teste[8] = {0x1E, 0x74, 0x8D, 0xE2, 0xCF, 0x41, 0xB4, 0x39};
// DES(kMestraTeste, zeros) begins CE 8F 14.
inline constexpr uint8_t kVerificadorMestraTeste[3] = {0xCE, 0x8F, 0x14};

// One DES block under `chave`, enciphering or deciphering.
inline void DesTeste(const uint8_t chave[8], const uint8_t in[8], uint8_t out[8], bool cifra) {
  mbedtls_des_context ctx;
  mbedtls_des_init(&ctx);
  ASSERT_EQ(cifra ? mbedtls_des_setkey_enc(&ctx, chave) : mbedtls_des_setkey_dec(&ctx, chave), 0);
  ASSERT_EQ(mbedtls_des_crypt_ecb(&ctx, in, out), 0);
  mbedtls_des_free(&ctx);
}

// Bytes as upper-case hexadecimal text.
inline std::string HexTeste(const uint8_t* p, size_t n) {
  std::string s(2 * n + 1, '\0');
  BytesParaHex(p, n, s.data());
  s.resize(2 * n);
  return s;
}

// A store of the test values, with the master key's check value as the
// production one (or as the other accepted one).
inline LojaChaves LojaChavesTeste(bool outra = false) {
  LojaChaves l{};
  std::memcpy(l.kek, kKekTeste, 8);
  DesTeste(kKekTeste, kMestraTeste, l.mestra, true);
  std::memcpy(outra ? l.verificador_outra : l.verificador, kVerificadorMestraTeste, 3);
  (outra ? l.tem_outra : l.tem_verificador) = true;
  std::memcpy(l.chave55, kChave55Teste, 8);
  return l;
}

// The store's file text.
inline std::string TextoLojaChaves(const LojaChaves& l) {
  char s[1024];
  EXPECT_TRUE(FormataLojaChaves(l, s, sizeof s));
  return s;
}

// Writes the store file with `modo`, its directory closed to others.
inline void GravaLojaChaves(const DriveTemp& drive, const std::string& texto, unsigned modo = 0600) {
  drive.escreve(kRelativoLojaChaves, texto);
  ASSERT_EQ(chmod(drive.caminho(kRelativoLojaChaves).c_str(), modo), 0);
  ASSERT_EQ(chmod(drive.caminho("kovra/config/chaves").c_str(), 0700), 0);
}

// A format-0 PIN block for `pin` (length byte `tam`, or the PIN's length
// when negative) and the 12 account digits `doze`, enciphered under the
// clear working key of a successful IniciaChaves, as the 18-character PDV
// field: 16 hexadecimal characters and the current check letters.
inline std::string PinBlockTeste(const std::string& pin, const std::string& doze, int tam = -1) {
  uint8_t bloco[8];
  std::memset(bloco, 0xFF, sizeof bloco);
  bloco[0] = static_cast<uint8_t>(tam < 0 ? static_cast<int>(pin.size()) : tam);
  for (size_t i = 0; i < pin.size(); ++i) {
    const uint8_t d = static_cast<uint8_t>(pin[i] - '0');
    uint8_t& b = bloco[1 + i / 2];
    b = i % 2 == 0 ? static_cast<uint8_t>((b & 0x0F) | d << 4) : static_cast<uint8_t>((b & 0xF0) | d);
  }
  for (size_t i = 0; i < 6; ++i)
    bloco[2 + i] ^= static_cast<uint8_t>((doze[2 * i] - '0') << 4 | (doze[2 * i + 1] - '0'));
  uint8_t chave[8], cripto[8];
  EXPECT_TRUE(ChaveTrabalhoEmClaro(chave));
  DesTeste(chave, bloco, cripto, true);
  char campo[kTamChavePdv];
  ChaveTrabalhoPdv(campo);
  return HexTeste(cripto, 8) + std::string(campo + 18, 2);
}
