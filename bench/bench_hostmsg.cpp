// Host message speed.  BM_Montamsg0200: a stripe credit sale (definition 2)
// built with montamsg, builders and codec, without the log write.
// BM_Separa0210: a sale answer split with LeCabecalho + LocalizaCampos.
// Each is timed in batches next to a minimal table-driven codec of the same
// wire format in the same run: MinimoMonta packs the same field values
// (type, hexadecimal bitmap, fixed fields aligned and filled, LLVAR and
// LLLVAR prefixes, the character checks of types n and an), MinimoSepara
// splits the same answer into field positions.  Counters ns_msg and
// ns_minimo per message, and razao, their ratio (1 is the bound).
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "hostmsg/estado_hostmsg.h"
#include "hostmsg/iso_resposta.h"
#include "hostmsg/iso_texto.h"
#include "hostmsg/msg_envio.h"
#include "nvpr/nv_time.h"
#include "registros/registros.h"
#include "services/campos_iso.h"

namespace {

constexpr int kLote = 64;

void PreparaVenda(RegistroEmpresa* empresa) {
  ReiniciaHostMsg();
  ReiniciaRegistros();
  std::memcpy(empresa->Codigo, "00000001", 8);
  empresa->Estab = std::make_unique<RegistroEstab>();
  std::memcpy(empresa->Estab->CodigoEstabelecimento, "123456789012345", 16);
  EmpresaAtual = empresa;
  std::memcpy(RegLog.Terminal, "PDV00001", 8);
  TransacaoPdv.CodTrn = '0';
  TransacaoPdv.Entrada = '1';
  std::strcpy(TransacaoPdv.CodProcessamento, "003000");
  std::strcpy(TransacaoPdv.Cartao, "4111111111111111=25122010000012345678");
  std::strcpy(TransacaoPdv.Valor, "1500");
  std::strcpy(TransacaoPdv.Parcelas, "1");
  std::strcpy(TransacaoPdv.BlocoPin, "0123456789ABCDEF");
}

// The least a packer of this dialect does: the type, the bitmap as
// hexadecimal, then each field from its table row with its checks, its
// prefix or its fill.  Type b values are given as hexadecimal text.  The
// message length, or 0 when a value is refused.
bool DigitosN(const std::string& v) {
  for (unsigned char c : v)
    if (!((c >= '0' && c <= '9') || c == '+' || c == '-')) return false;
  return true;
}

bool Alfanumerico(const std::string& v) {
  for (unsigned char c : v)
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
          c == ' ' || c == '+' || c == '-'))
      return false;
  return true;
}

size_t MinimoMonta(const char* tipo, const std::vector<CampoTexto>& campos, char* saida,
                   size_t room) {
  uint8_t bitmap[16] = {};
  bool secundario = false;
  for (const CampoTexto& c : campos) {
    bitmap[(c.numero - 1) / 8] |= static_cast<uint8_t>(0x80 >> ((c.numero - 1) % 8));
    secundario = secundario || c.numero > 64;
  }
  if (secundario) bitmap[0] |= 0x80;
  const size_t bytes_bitmap = secundario ? 16 : 8;
  std::memcpy(saida, tipo, 4);
  static const char kHex[] = "0123456789ABCDEF";
  for (size_t i = 0; i < bytes_bitmap; i++) {
    saida[4 + 2 * i] = kHex[bitmap[i] >> 4];
    saida[5 + 2 * i] = kHex[bitmap[i] & 15];
  }
  size_t pos = 4 + 2 * bytes_bitmap;
  for (const CampoTexto& c : campos) {
    const Campo& linha = TabCampos[static_cast<size_t>(c.numero - 1)];
    const size_t n = c.valor.size();
    if (linha.tipo == TIPO_N && !DigitosN(c.valor)) return 0;
    if (linha.tipo == TIPO_AN && !Alfanumerico(c.valor)) return 0;
    if (linha.forma == FORMA_FIXA) {
      const size_t largura = LarguraFixa(linha);
      if (n > largura || pos + largura > room) return 0;
      const bool direita = linha.tipo == TIPO_N || linha.tipo == TIPO_B;
      const char enche = linha.tipo == TIPO_AN || linha.tipo == TIPO_ANS ? ' ' : '0';
      std::memset(saida + pos, enche, largura);
      std::memcpy(saida + pos + (direita ? largura - n : 0), c.valor.data(), n);
      pos += largura;
    } else {
      const size_t digitos = DigitosPrefixo(linha);
      if (n > MaximoEnvio(linha) || pos + digitos + n > room) return 0;
      size_t conta = n;
      for (size_t i = digitos; i-- > 0; conta /= 10) saida[pos + i] = static_cast<char>('0' + conta % 10);
      std::memcpy(saida + pos + digitos, c.valor.data(), n);
      pos += digitos + n;
    }
  }
  return pos;
}

// The least a splitter does: the bitmap from hexadecimal, then each present
// field's position and length from its table row, bounded by the message.
struct PosicaoMinima {
  uint16_t pos, tam;
};

int ValorHex(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool MinimoSepara(const char* msg, size_t n, PosicaoMinima (&campos)[129]) {
  uint8_t bitmap[16] = {};
  if (n < 20) return false;
  size_t pos = 4;
  size_t bytes_bitmap = 8;
  for (size_t i = 0; i < bytes_bitmap; i++, pos += 2) {
    if (i == 8 && pos + 16 > n) return false;
    const int a = ValorHex(static_cast<unsigned char>(msg[pos]));
    const int b = ValorHex(static_cast<unsigned char>(msg[pos + 1]));
    if (a < 0 || b < 0) return false;
    bitmap[i] = static_cast<uint8_t>(a << 4 | b);
    if (i == 0 && (bitmap[0] & 0x80) != 0) bytes_bitmap = 16;
  }
  for (int f = 2; f <= static_cast<int>(bytes_bitmap) * 8; f++) {
    campos[f] = PosicaoMinima{0, 0};
    if ((bitmap[(f - 1) / 8] & (0x80 >> ((f - 1) % 8))) == 0) continue;
    const Campo& linha = TabCampos[static_cast<size_t>(f - 1)];
    size_t tam = LarguraFixa(linha);
    if (linha.forma != FORMA_FIXA) {
      const size_t digitos = DigitosPrefixo(linha);
      if (pos + digitos > n) return false;
      tam = 0;
      for (size_t i = 0; i < digitos; i++) tam = tam * 10 + (static_cast<unsigned char>(msg[pos + i]) & 0x0F);
      if (tam > linha.maximo) return false;
      pos += digitos;
    }
    if (pos + tam > n) return false;
    campos[f] = PosicaoMinima{static_cast<uint16_t>(pos), static_cast<uint16_t>(tam)};
    pos += tam;
  }
  return true;
}

// Times `lote` runs of `f`, then as many of the minimal codec's `minimo`.
template <typename F, typename M>
void Mede(benchmark::State& state, size_t bytes, F f, M minimo) {
  int64_t ns_msg = 0, ns_minimo = 0;
  for (auto _ : state) {
    const int64_t t0 = NV_RelogioMonotonico();
    for (int i = 0; i < kLote; ++i) f();
    const int64_t t1 = NV_RelogioMonotonico();
    for (int i = 0; i < kLote; ++i) minimo();
    const int64_t t2 = NV_RelogioMonotonico();
    ns_msg += t1 - t0;
    ns_minimo += t2 - t1;
  }
  const double n = static_cast<double>(state.iterations()) * kLote;
  const double msg = static_cast<double>(ns_msg) / n;
  const double minimo_ns = static_cast<double>(ns_minimo) / n;
  state.counters["bytes"] = static_cast<double>(bytes);
  state.counters["ns_msg"] = msg;
  state.counters["ns_minimo"] = minimo_ns;
  state.counters["razao"] = minimo_ns > 0 ? msg / minimo_ns : 0;
}

void BM_Montamsg0200(benchmark::State& state) {
  RegistroEmpresa empresa;
  PreparaVenda(&empresa);
  static char buffer[kTamBufferEnvio];
  if (montamsg(MODO_CODIGO, "0", buffer) != 0) {
    state.SkipWithError("the sale cannot be built");
    return;
  }
  // The minimal packer gets the field values montamsg produced, and must
  // give back the same bytes.
  MensagemTexto texto;
  std::string motivo;
  if (!DecodificaIso(buffer, MsgEnvio.tamanho, &texto, &motivo)) {
    state.SkipWithError(motivo.c_str());
    return;
  }
  std::vector<CampoTexto> campos;
  for (const CampoTexto& c : texto.campos)
    if (c.numero != 1) campos.push_back(c);
  static char minimo[kTamBufferEnvio];
  const size_t tam = MinimoMonta(texto.tipo.c_str(), campos, minimo, sizeof minimo);
  if (tam != MsgEnvio.tamanho || std::memcmp(minimo, buffer, tam) != 0) {
    state.SkipWithError("the minimal packer disagrees with montamsg");
    return;
  }
  Mede(
      state, MsgEnvio.tamanho,
      [] {
        benchmark::DoNotOptimize(montamsg(MODO_CODIGO, "0", buffer));
        benchmark::ClobberMemory();
      },
      [&] {
        benchmark::DoNotOptimize(MinimoMonta(texto.tipo.c_str(), campos, minimo, sizeof minimo));
        benchmark::ClobberMemory();
      });
  ReiniciaRegistros();
}
BENCHMARK(BM_Montamsg0200);

void BM_Separa0210(benchmark::State& state) {
  ReiniciaHostMsg();
  const std::vector<CampoTexto> campos = {
      {3, "003000"},       {4, "000000001500"},     {7, "0305101112"},
      {11, "050001"},      {12, "101112"},          {13, "0305"},
      {32, "41111111111"}, {38, "A1B2C3"},          {39, "00"},
      {41, "PDV00001"},    {42, "123456789012345"}, {48, "003"},
      {49, "076"},         {62, std::string(60, 'R')}, {127, "000123456"},
  };
  std::string msg, motivo;
  if (CodificaIso("0210", campos, &msg, &motivo) != 0 || !CarregaMsgResposta(msg.data(), msg.size())) {
    state.SkipWithError(motivo.c_str());
    return;
  }
  PosicaoMinima posicoes[129];
  Mede(
      state, msg.size(),
      [] {
        bool ok = LeCabecalho() && LocalizaCampos(16);
        benchmark::DoNotOptimize(ok);
        benchmark::ClobberMemory();
      },
      [&] {
        bool ok = MinimoSepara(msg.data(), msg.size(), posicoes);
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(posicoes);
        benchmark::ClobberMemory();
      });
}
BENCHMARK(BM_Separa0210);

}  // namespace
