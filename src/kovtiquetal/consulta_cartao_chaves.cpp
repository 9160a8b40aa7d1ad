// The card query's key material: field 3 for the company key types 0 and 1,
// or the tag-Q key entries for the other types, from the company's key
// block as the table load wrote it (leresp/carga_tabelas.h: a type text,
// then two slots at fixed places, each a 2-character type and its key).
#include <cstring>

#include "basico/interpdv/protocolo_pdv.h"
#include "kovtiquetal/consulta_cartao_partes.h"
#include "leresp/carga_tabelas.h"
#include "registros/empresa.h"

namespace {

constexpr size_t kTamChaveTipo0 = 16;
constexpr size_t kTamChaveTipo1 = 32;
constexpr size_t kTamBlocoChave0 = 20;
constexpr uint8_t kTagChaves = 'Q';
constexpr char kTextoTipo0[] = "03";
constexpr char kTextoTipo1[] = "10";
constexpr char kPrefixoEntradas[] = "023";

bool Brancos(const char* p, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (p[i] != ' ' && p[i] != '\0') return false;
  return true;
}

// A slot's type as a number: its 2 digits, or kChaveSemTipo.
int TipoSlot(const RegistroEmpresa& empresa, int slot) {
  const char* t = empresa.ChavesCartao + kPosSlotChave[slot];
  if (t[0] < '0' || t[0] > '9' || t[1] < '0' || t[1] > '9') return kChaveSemTipo;
  return (t[0] - '0') * 10 + (t[1] - '0');
}

const char* ChaveSlot(const RegistroEmpresa& empresa, int slot) {
  return empresa.ChavesCartao + kPosSlotChave[slot] + kTamTipoChave;
}

// The type text is kept with its zero, as the key block's first 3 bytes.
void RegistraTipo(RegistroEmpresa* empresa, const char* texto) {
  std::memcpy(empresa->ChavesCartao + kPosTipoTextoChave, texto, kTamTipoTextoChave);
}

void BlocoChave(RegistroEmpresa* empresa, int tipo, bool sem_pin, RespostaConsulta* r) {
  char* b = r->chave;
  const char* chave = ChaveSlot(*empresa, 0);
  // Type 0 holds 18 characters in a 20-byte field: the rest stays '0'.
  if (tipo == 0) {
    r->tam_chave = kTamBlocoChave0;
    std::memset(b, '0', r->tam_chave);
    std::memcpy(b, sem_pin ? "99" : "50", 2);
    if (!sem_pin) std::memcpy(b + 2, chave, kTamChaveTipo0);
    RegistraTipo(empresa, kTextoTipo0);
    return;
  }
  r->tam_chave = kMaxBlocoChave;
  std::memset(b, '0', r->tam_chave);
  std::memcpy(b, "99", 2);
  if (!sem_pin) {
    std::memcpy(b + 18, kTextoTipo1, 2);
    std::memcpy(b + 20, chave, kTamChaveTipo1);
  }
  RegistraTipo(empresa, kTextoTipo1);
}

// One entry per slot of type 0 or 1 after "023"; the block framed as one
// byte with its length plus one, then a long-form field Q.
void EntradasChave(const RegistroEmpresa& empresa, RespostaConsulta* r) {
  char valor[sizeof kPrefixoEntradas + 2 * (6 + kTamChaveTipo1)];
  size_t n = sizeof kPrefixoEntradas - 1;
  std::memcpy(valor, kPrefixoEntradas, n);
  bool alguma = false;
  for (int slot = 0; slot < 2; ++slot) {
    const int tipo = TipoSlot(empresa, slot);
    if (tipo != 0 && tipo != 1) continue;
    const bool longa = tipo == 1;
    std::memcpy(valor + n, longa ? "1351" : "1190", 4);
    std::memcpy(valor + n + 4, longa ? kTextoTipo1 : kTextoTipo0, 2);
    const size_t tam = longa ? kTamChaveTipo1 : kTamChaveTipo0;
    std::memcpy(valor + n + 6, ChaveSlot(empresa, slot), tam);
    n += 6 + tam;
    alguma = true;
  }
  r->tam_bloco_chaves = 0;
  if (alguma) {
    const size_t campo = EscreveCampoLongoPdv(r->bloco_chaves + 1, sizeof r->bloco_chaves - 1,
                                              kTagChaves, valor, n);
    r->bloco_chaves[0] = static_cast<uint8_t>(campo + 1);
    r->tam_bloco_chaves = campo + 1;
  }
}

}  // namespace

int TipoChaveConsulta(const RegistroEmpresa& empresa) {
  const size_t inicio = kPosSlotChave[0];
  if (Brancos(empresa.ChavesCartao + inicio, sizeof empresa.ChavesCartao - inicio)) return -1;
  return TipoSlot(empresa, 0);
}

void MontaChavesConsulta(RegistroEmpresa* empresa, int tipo_chave, const char* produto,
                         RespostaConsulta* r) {
  if (tipo_chave == 0 || tipo_chave == 1) {
    BlocoChave(empresa, tipo_chave, ProdutoSemPin(produto), r);
    return;
  }
  EntradasChave(*empresa, r);
}
