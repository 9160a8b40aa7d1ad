// The card-query and fuel fields of a PDV reply, decoded for the reader:
// blocks 1 and 2 position by position, the key block, the key field Q
// (index, cryptogram and check letters: the cryptogram is what the PDV
// gets, never a key in clear), the tag-Q key entries, the fuel texts item
// by item and the chip parameters R in their parts.
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>

#include "imprime_partes.h"
#include "imprime_pdv.h"

namespace {

// Block 1, card parameters: the extended form (43 bytes) and the other (25).
constexpr ParteBloco kBloco1Estendido[] = {
    {"network", 0, 4}, {"brand_product", 4, 5}, {"pos9", 9, 1},  {"pan_last4", 10, 4},
    {"pin", 14, 1},    {"trn_3_4", 16, 2},      {"trn_5_6", 18, 2}, {"chip", 42, 1}};
constexpr ParteBloco kBloco1Curto[] = {
    {"network", 0, 2}, {"pos2", 2, 1}, {"pan_last4", 3, 4}, {"pin", 7, 1}, {"trn_3_4", 9, 2}, {"trn_5_6", 11, 2}};
// Block 2, enabled transactions: credit (8 or 11 bytes), debit and fuel (10).
constexpr ParteBloco kBloco2Credito[] = {{"enabled", 0, 1}, {"trn_8", 1, 1}, {"trn_7", 2, 1}, {"pos5", 5, 1}};
constexpr ParteBloco kBloco2Debito[] = {{"enabled", 0, 1}, {"trn_9", 1, 1}, {"trn_12", 2, 1},
                                        {"trn_11", 3, 1},  {"trn_10", 5, 1}, {"pos8", 8, 1}};
// Block 3, the company's card-data key: type 0 (20 bytes) or 1 (52).
constexpr ParteBloco kChaves0[] = {{"index", 0, 2}, {"key", 2, 16}};
constexpr ParteBloco kChaves1[] = {{"index", 0, 2}, {"zeros", 2, 16}, {"type", 18, 2}, {"key", 20, 32}};
// The Q field of a fleet card: "012" and the working-key field.
constexpr ParteBloco kCampoQ[] = {{"kind", 0, 3}, {"key_index", 3, 2}, {"cryptogram", 5, 16}, {"check", 21, 2}};
constexpr size_t kTamCampoQ = 23;
// The fixed head of the chip parameters R; the tag text and its "000" follow.
constexpr ParteBloco kCampoR[] = {
    {"kind", 0, 2},         {"f1", 2, 3},          {"f2", 5, 3},       {"key_type", 8, 1},
    {"key_usage", 9, 2},    {"key", 11, 32},       {"f3", 43, 1},      {"f4", 44, 8},
    {"aid_190_191", 52, 2}, {"aid_186_189", 54, 8}, {"aid_192_193", 62, 2}, {"f5", 64, 3},
    {"tags_length", 67, 3}};
constexpr size_t kPosTagsR = 70;

// The fixed blocks by tag and size.
struct FormaBloco {
  uint8_t tag;
  size_t tam;
  const char* rotulo;
  const ParteBloco* partes;
  size_t quantas;
};
constexpr FormaBloco kFormas[] = {
    {'1', 43, "field 1 (extended)", kBloco1Estendido, std::size(kBloco1Estendido)},
    {'1', 25, "field 1", kBloco1Curto, std::size(kBloco1Curto)},
    {'2', 10, "field 2 (debit)", kBloco2Debito, std::size(kBloco2Debito)},
    {'2', 8, "field 2 (credit)", kBloco2Credito, std::size(kBloco2Credito)},
    {'2', 11, "field 2 (credit)", kBloco2Credito, std::size(kBloco2Credito)},
    {'3', 20, "field 3", kChaves0, std::size(kChaves0)},
    {'3', 52, "field 3", kChaves1, std::size(kChaves1)},
};

std::string Texto(const CampoRespostaSim& c, size_t pos, size_t n) {
  return pos + n <= c.tam ? TextoVisivel(c.valor + pos, n) : "";
}

// The fuel text item by item, each ended by ';': the questions, the
// product lines (after "PRODC:"), PRODQ and CONT, the fuel and chip marks.
void ImprimeTextoFuel(const CampoRespostaSim& c) {
  std::printf("  field 5 (%zu bytes): \"%s\"\n", c.tam, TextoVisivel(c.valor, c.tam).c_str());
  const std::string t(reinterpret_cast<const char*>(c.valor), c.tam);
  size_t inicio = 0;
  while (inicio < t.size()) {
    size_t fim = t.find(';', inicio);
    if (fim == std::string::npos) fim = t.size();
    std::string item = t.substr(inicio, fim - inicio);
    const char* rotulo = "fuel";
    if (item.rfind("PRODC:", 0) == 0) {
      item.erase(0, 6);
      rotulo = "fuel product";
    } else if (item.find(':') == std::string::npos) {
      rotulo = "fuel product";
    }
    std::printf("    %s: %s\n", rotulo, item.c_str());
    inicio = fim + 1;
  }
}

// The tag-Q key entries: "023", then entries of '1', the length ("19" or
// "35"), the type digit, the type text and the key.
void ImprimeEntradasChave(const CampoRespostaSim& c) {
  std::printf("  field Q (key entries, %zu bytes): kind \"%s\"\n", c.tam, Texto(c, 0, 3).c_str());
  size_t pos = 3;
  while (pos + 6 <= c.tam) {
    const size_t chave = Texto(c, pos + 1, 2) == "35" ? 32 : 16;
    if (pos + 6 + chave > c.tam) break;
    std::printf("    entry: type \"%s\" key \"%s\"\n", Texto(c, pos + 4, 2).c_str(),
                Texto(c, pos + 6, chave).c_str());
    pos += 6 + chave;
  }
}

// The chip answer of a host-answered sale: "11", "00", the response code,
// the length of the host's field 55, its characters, "000", "000".
constexpr ParteBloco kRespostaChip[] = {{"kind", 0, 2}, {"f1", 2, 2}, {"code", 4, 2}, {"length", 6, 3}};
constexpr size_t kPosDadosRespostaChip = 9;

void ImprimeCampoR(const CampoRespostaSim& c) {
  if (Texto(c, 0, 2) == "11") {
    ImprimePartes("field R (chip answer)", c.valor, c.tam, kRespostaChip);
    const size_t n = static_cast<size_t>(std::atoi(Texto(c, 6, 3).c_str()));
    std::printf("    chip data \"%s\" end \"%s\"\n", Texto(c, kPosDadosRespostaChip, n).c_str(),
                Texto(c, kPosDadosRespostaChip + n, 6).c_str());
    return;
  }
  ImprimePartes("field R", c.valor, c.tam, kCampoR);
  const size_t n = static_cast<size_t>(std::atoi(Texto(c, 67, 3).c_str()));
  std::printf("    tags \"%s\" end \"%s\"\n", Texto(c, kPosTagsR, n).c_str(), Texto(c, kPosTagsR + n, 3).c_str());
}

}  // namespace

bool ImprimeCampoCartao(const CampoRespostaSim& c) {
  for (const FormaBloco& f : kFormas)
    if (f.tag == c.tag && f.tam == c.tam) {
      ImprimePartes(f.rotulo, c.valor, c.tam, f.partes, f.quantas);
      return true;
    }
  switch (c.tag) {
    case '5':
      ImprimeTextoFuel(c);
      return true;
    case 'Q':
      if (c.enquadrado) ImprimeEntradasChave(c);
      else if (c.tam == kTamCampoQ) ImprimePartes("field Q", c.valor, c.tam, kCampoQ);
      else return false;
      return true;
    case 'R':
      ImprimeCampoR(c);
      return true;
    default:
      return false;
  }
}
