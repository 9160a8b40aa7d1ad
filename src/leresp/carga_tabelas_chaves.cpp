// The card-data keys of a table load (block type 18): two entries, each a
// 2-digit key type and its key, into the company's key block.  Type 00
// carries 16 hexadecimal digits, 01 carries 32; 02 and 03 carry none and
// leave their slot's key empty; any other type carries none and leaves its
// slot as it was.  An entry whose key is missing or not hexadecimal refuses
// the block and leaves the whole key block blank, so no half key is used.
// The keys are never written to a file or the audit trail.
#include <cctype>
#include <cstring>

#include "leresp/carga_tabelas.h"
#include "leresp/carga_tabelas_interno.h"

namespace {

bool Hexadecimal(const char* p, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (!std::isxdigit(static_cast<unsigned char>(p[i]))) return false;
  return true;
}

// The key types that are stored in their slot, with their key lengths.
struct TipoChave {
  const char* tipo;
  size_t tam_chave;
};
constexpr TipoChave kTiposChave[] = {{"00", 16}, {"01", 32}, {"02", 0}, {"03", 0}};

const TipoChave* BuscaTipo(const char* tipo) {
  for (const TipoChave& t : kTiposChave)
    if (std::memcmp(t.tipo, tipo, kTamTipoChave) == 0) return &t;
  return nullptr;
}

}  // namespace

void TrataChavesCarga(RegistroEmpresa* empresa, const char* dados, size_t tam) {
  char* bloco = empresa->ChavesCartao;
  std::memset(bloco, ' ', sizeof empresa->ChavesCartao);
  size_t pos = 0;
  for (size_t slot = 0; slot < 2; ++slot) {
    if (tam - pos < kTamTipoChave) {
      std::memset(bloco, ' ', sizeof empresa->ChavesCartao);
      RecusaCarga(empresa, __LINE__, "chave sem tipo");
      return;
    }
    const char* tipo = dados + pos;
    pos += kTamTipoChave;
    const TipoChave* t = BuscaTipo(tipo);
    if (t == nullptr) continue;
    if (tam - pos < t->tam_chave || !Hexadecimal(dados + pos, t->tam_chave)) {
      std::memset(bloco, ' ', sizeof empresa->ChavesCartao);
      RecusaCarga(empresa, __LINE__, "chave incompleta ou nao hexadecimal");
      return;
    }
    std::memcpy(bloco + kPosSlotChave[slot], tipo, kTamTipoChave);
    std::memcpy(bloco + kPosSlotChave[slot] + kTamTipoChave, dados + pos, t->tam_chave);
    pos += t->tam_chave;
  }
}
