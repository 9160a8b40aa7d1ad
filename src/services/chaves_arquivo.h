// The key store file: its "name=value" lines read into a LojaChaves (through
// the one key-file reader, so owner, mode, link and directory checks come
// first), the same lines written back for the operator tool, and the
// opening of the master key with its check against the accepted values.
//
// Lines (docs/chaves.md):
//   uso=teste|producao       optional, producao when absent
//   kek=16 hex               the key-encryption key (a DES key)
//   mestra=16 hex            the master key enciphered with DES under kek
//   verificador=6 hex        check value of the production master key
//   verificador_outra=6 hex  check value of another accepted master key
//   chave55=16 hex           network 55's fixed working key
// kek, mestra and chave55 are required, and at least one check value; a
// repeated or unknown name is refused.
//
// LeLojaChaves results are the key-file reader's codes (SEGREDO_OK,
// SEGREDO_AUSENTE, ..., SEGREDO_CONTEUDO for a bad or missing line) with an
// operator text in motivo.  The LojaChaves is wiped on every refusal; the
// caller wipes it after use.
#pragma once
#include <cstddef>
#include <cstdint>

struct LojaChaves {
  uint8_t kek[8];
  uint8_t mestra[8];            // the cryptogram, never the clear key
  uint8_t verificador[3];
  uint8_t verificador_outra[3];
  uint8_t chave55[8];
  bool tem_verificador;
  bool tem_outra;
  bool teste;
};

// The largest store file accepted, in bytes.
inline constexpr size_t kTamMaxLojaChaves = 4096;

[[nodiscard]] int LeLojaChaves(const char* caminho, LojaChaves* loja, char* motivo, size_t room);

// The file's text for `loja` (comment header and lines), terminated; false
// when room is too small.
[[nodiscard]] bool FormataLojaChaves(const LojaChaves& loja, char* saida, size_t room);

// Deciphers the master key into `mestra` (the caller wipes it on every
// path) and its check value into `verificador`; returns 0 when it is the
// production value, -3 the other accepted one, -2 neither (or a cipher
// failure; `mestra` is then already wiped).
[[nodiscard]] int AbreMestra(const LojaChaves& loja, uint8_t mestra[8], uint8_t verificador[3]);
