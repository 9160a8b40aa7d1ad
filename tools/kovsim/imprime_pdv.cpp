// The decoded form of a PDV reply: one line for the frame, one for the
// header, one per field.  The result block (tag H) and the log key (tag Z)
// are split into their parts; the receipt lines (tag I) and the separators
// between receipts (tag "/") are then printed again as the printer would.
#include "imprime_pdv.h"

#include <cstdio>
#include <string>

#include "basico/interpdv/interpdv.h"
#include "basico/interpdv/msg_pdv.h"
#include "imprime_partes.h"

namespace {

// The 85-byte result block.
constexpr ParteBloco kPartesBloco[] = {
    {"code", 0, 2},       {"date", 2, 4},     {"time", 6, 6},
    {"document", 12, 9},  {"establishment", 21, 15}, {"authorisation", 36, 6},
    {"extra1", 42, 9},    {"extra2", 51, 4},  {"extra3", 55, 6},
    {"network_name", 61, 16}, {"nsu", 77, 6}, {"network", 83, 2},
};
// The 12-byte log key of a host-answered reply.
constexpr ParteBloco kPartesChave[] = {{"date", 0, 4}, {"nsu", 4, 6}, {"network", 10, 2}};
constexpr size_t kTamChaveLog = 12;
constexpr uint8_t kTagChaveLog = 'Z';
constexpr uint8_t kTagLinhaRecibo = 'I';
constexpr uint8_t kTagSeparadorRecibo = '/';

void ImprimeCampo(const CampoRespostaSim& c) {
  if (c.tag == kTagResultado && c.tam == kTamBlocoResultado)
    return ImprimePartes("field H", c.valor, c.tam, kPartesBloco);
  if (c.tag == kTagChaveLog && c.tam == kTamChaveLog) return ImprimePartes("field Z", c.valor, c.tam, kPartesChave);
  if (ImprimeCampoCartao(c)) return;
  std::printf("  field %c (%zu bytes): \"%s\"\n", c.tag >= 0x20 && c.tag < 0x7f ? c.tag : '?', c.tam,
              TextoVisivel(c.valor, c.tam).c_str());
}

// The receipt as printed: each line between bars, each separator as a cut.
void ImprimeRecibo(const std::vector<CampoRespostaSim>& campos) {
  bool inicio = true;
  for (const CampoRespostaSim& c : campos) {
    if (c.tag != kTagLinhaRecibo && c.tag != kTagSeparadorRecibo) continue;
    if (inicio) std::printf("  receipt:\n");
    inicio = false;
    if (c.tag == kTagSeparadorRecibo)
      std::printf("  ----------------------------------------\n");
    else
      std::printf("  |%s|\n", TextoVisivel(c.valor, c.tam).c_str());
  }
}

}  // namespace

size_t CamposRespostaPdv(const uint8_t* m, size_t pos, size_t fim, std::vector<CampoRespostaSim>* campos) {
  while (pos < fim) {
    size_t inicio, tam;
    uint8_t tag;
    // A long field framed by a byte holding its size plus one (the key
    // entries of a card query): the frame is passed over.
    const bool enquadrado = m[pos] > 1 && pos + 3 <= fim && m[pos + 1] == 1 && m[pos + 2] == kTagLongo;
    if (enquadrado) ++pos;
    if (m[pos] == 1 && pos + 5 <= fim && m[pos + 1] == kTagLongo) {
      const size_t l16 = LeU16(m + pos + 2);
      tag = m[pos + 4];
      inicio = pos + 5;
      tam = l16 > 0 ? l16 - 1 : 0;
    } else if (m[pos] >= 1 && pos + 2 <= fim) {
      tag = m[pos + 1];
      inicio = pos + 2;
      tam = m[pos] - 1u;
    } else {
      break;
    }
    if (inicio + tam > fim) break;
    campos->push_back({tag, m + inicio, tam, enquadrado});
    pos = inicio + tam;
  }
  return pos;
}

void ImprimeQuadroPdv(int numero, const Bytes& quadro, bool hex) {
  if (quadro.size() < kTamRotaPdv) {
    std::printf("message %d: %zu bytes, no routing number\n", numero, quadro.size());
    return;
  }
  const uint8_t* m = quadro.data() + kTamRotaPdv;
  const size_t n = quadro.size() - kTamRotaPdv;
  std::printf("message %d: %zu bytes, route %u\n", numero, n, LeU16(quadro.data()));
  if (n >= kTamCabecalhoPdv) {
    const unsigned dados = LeU16(m + kPosTamDadosPdv);
    std::printf(
        "  header: format %u, type %u, subtype %u, terminal \"%s\", queue \"%s\", seq %u, "
        "reserved %s, company \"%s\", data %u\n",
        LeU16(m + kPosFormatoPdv), m[kPosTipoPdv], m[kPosSubTipoPdv],
        TextoVisivel(m + kPosTerminalPdv, 8).c_str(), TextoVisivel(m + offsetof(CabecalhoPdv, FilaResposta), 3).c_str(),
        m[offsetof(CabecalhoPdv, SeqPdv)], Hex(m + offsetof(CabecalhoPdv, Reservado), 4).c_str(), TextoVisivel(m + kPosEmpresaPdv, 8).c_str(), dados);
    const size_t fim = kTamCabecalhoPdv + dados;
    if (fim > n) std::printf("  data length runs past the %zu bytes received\n", n);
    const size_t limite = fim < n ? fim : n;
    std::vector<CampoRespostaSim> campos;
    const size_t pos = CamposRespostaPdv(m, kTamCabecalhoPdv, limite, &campos);
    for (const CampoRespostaSim& c : campos) ImprimeCampo(c);
    if (pos < limite) std::printf("  malformed field at data offset %zu\n", pos - kTamCabecalhoPdv);
    ImprimeRecibo(campos);
  } else {
    std::printf("  shorter than the 30-byte header\n");
  }
  if (hex) std::printf("  hex: %s\n", Hex(quadro.data(), quadro.size()).c_str());
  std::fflush(stdout);
}
