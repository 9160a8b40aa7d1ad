// The card query's side of the chip parameters: the company's AID entry of
// an application and the chip parameter field 'R' built from it.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "basico/interpdv/protocolo_pdv.h"
#include "kovtiquetal/arquivos_estab.h"
#include "kovtiquetal/parametros_chip.h"
#include "services/depura.h"

namespace {

constexpr size_t kTamEntradaAid = kLargAidEstab + 1;
constexpr size_t kPosTamAid = 2;        // AID length in bytes, two digits
constexpr size_t kPosAid = 4;           // the AID in hexadecimal
constexpr size_t kMaxHexAid = 16;       // positions 4-19
// The AID entry's settings that the PDV receives.
constexpr size_t kPosAid190 = 190;
constexpr size_t kPosAid186 = 186;
constexpr size_t kPosAid192 = 192;

// The company's key block: the type text's first two characters are the key
// usage code; the first slot holds the first key's type and its key.
constexpr size_t kPosUsoChave = 0;
constexpr size_t kPosTipoChave1 = 3;
constexpr size_t kPosChave1 = 5;
constexpr size_t kTamChaveCampo = 32;

constexpr uint8_t kTagParametrosChip = 'R';
// The fixed part of the value; the tag text adds to it.
constexpr size_t kTamFixoValor = 2 + 3 + 3 + 1 + 2 + kTamChaveCampo + 1 + 8 + 2 + 8 + 2 + 3 + 3 + 3;

bool Hex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// The AID length of an entry, in hexadecimal characters; 0 when the entry's
// length is not two digits, is 0, or runs past the AID's positions.
size_t TamHexEntrada(const char* entrada) {
  const char a = entrada[kPosTamAid], b = entrada[kPosTamAid + 1];
  if (a < '0' || a > '9' || b < '0' || b > '9') return 0;
  const size_t n = 2 * static_cast<size_t>((a - '0') * 10 + (b - '0'));
  return n <= kMaxHexAid ? n : 0;
}

// The first card-data key's type as one digit: '0' to '3' for the types 00
// to 03.  Any other type (the table load keeps none) gives '0', the type
// of a single-length key, so the PDV never reads a key type it does not know.
char TipoPrimeiraChave(const char* bloco) {
  const char a = bloco[kPosTipoChave1], b = bloco[kPosTipoChave1 + 1];
  return a == '0' && b >= '0' && b <= '3' ? b : '0';
}

// A character of the key block as the field carries it: a slot never
// written holds zero bytes, sent as '0'.
char Texto(char c) { return c == '\0' ? '0' : c; }

// The tag text of "TAGS": from its third character on; none when the value
// is shorter or begins with a negative number.
size_t TextoTags(const RegistroEmpresa& empresa, const char** texto) {
  const char* tags = empresa.Tags;
  const size_t n = strnlen(tags, kMaxTagsLidos);
  *texto = tags;
  size_t i = 0;
  while (i < n && tags[i] == ' ') ++i;
  if (i + 1 < n && tags[i] == '-' && tags[i + 1] >= '0' && tags[i + 1] <= '9') return 0;
  if (n <= 2) return 0;
  *texto = tags + 2;
  return n - 2;
}

void Poe(char** p, const char* texto, size_t n) {
  std::memcpy(*p, texto, n);
  *p += n;
}

}  // namespace

const char* BuscaAidEmpresa(const RegistroEmpresa* empresa, const char* aid) {
  if (empresa == nullptr || aid == nullptr) return nullptr;
  const size_t tam_aid = strnlen(aid, kMaxHexAid + 1);
  // An AID is whole bytes of hexadecimal text: an odd length or a character
  // that is not a hexadecimal digit names no application.
  if (tam_aid == 0 || tam_aid % 2 != 0) return nullptr;
  for (size_t i = 0; i < tam_aid; ++i)
    if (!Hex(aid[i])) return nullptr;
  const std::vector<char>& tabela = empresa->Tabelas[kTabAids];
  const size_t contagem = empresa->Contagens[kTabAids] > 0
                              ? static_cast<size_t>(empresa->Contagens[kTabAids]) : 0;
  const size_t num = std::min(contagem, tabela.size() / kTamEntradaAid);
  for (size_t e = 0; e < num; ++e) {
    const char* entrada = tabela.data() + e * kTamEntradaAid;
    const size_t n = TamHexEntrada(entrada);
    if (n == 0 || n > tam_aid || std::memcmp(entrada + kPosAid, aid, n) != 0) continue;
    Depura("Achei ---> AID:[%02d %.32s]", static_cast<int>(tam_aid), entrada + kPosAid);
    return entrada;
  }
  return nullptr;
}

size_t MontaParametrosChip(uint8_t* buf, size_t room, const RegistroEmpresa* empresa,
                           const char* aid) {
  if (buf == nullptr || empresa == nullptr) return 0;
  const char* entrada = BuscaAidEmpresa(empresa, aid);
  if (entrada == nullptr) return 0;
  const char* tags = nullptr;
  const size_t n_tags = TextoTags(*empresa, &tags);

  char valor[kTamFixoValor + kMaxTagsLidos];
  char* p = valor;
  Poe(&p, "21000011", 8);
  const char* bloco = empresa->ChavesCartao;
  *p++ = TipoPrimeiraChave(bloco);
  *p++ = Texto(bloco[kPosUsoChave]);
  *p++ = Texto(bloco[kPosUsoChave + 1]);
  size_t k = 0;
  while (k < kTamChaveCampo && Hex(bloco[kPosChave1 + k])) *p++ = bloco[kPosChave1 + k++];
  for (; k < kTamChaveCampo; ++k) *p++ = '0';
  Poe(&p, "000000000", 9);
  Poe(&p, entrada + kPosAid190, 2);
  Poe(&p, entrada + kPosAid186, 4);
  Poe(&p, "0000", 4);
  Poe(&p, entrada + kPosAid192, 2);
  Poe(&p, "000", 3);
  p += std::snprintf(p, 4, "%03zu", n_tags);
  Poe(&p, tags, n_tags);
  Poe(&p, "000", 3);
  return EscreveCampoLongoPdv(buf, room, kTagParametrosChip, valor,
                              static_cast<size_t>(p - valor));
}
