// The reduced receipt: five short lines that the company may ask for ahead
// of the full receipt of a credit or debit sale or of a cancellation.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "hostmsg/iso_resposta.h"
#include "leresp/comprovantes.h"
#include "leresp/comprovantes_interno.h"
#include "leresp/leresp.h"
#include "services/valor.h"

namespace {

constexpr size_t kColunasReduzido = 39;
constexpr size_t kColunaCartaoFim = 38;    // the card ends in this column
constexpr size_t kColunaData = 31;         // the date takes columns 31 to 38
constexpr size_t kTamLinha = 80;
constexpr size_t kMaxSaldo = 39;
constexpr size_t kMaxDocumento = 32;
constexpr const char* kTransacoesReduzido = " #026789";
constexpr const char* kSaldo = "SALDO ATUAL:";

int NumParcelas() {
  char p[sizeof RegResposta.Parcelas] = {};
  std::memcpy(p, RegResposta.Parcelas, strnlen(RegResposta.Parcelas, sizeof p - 1));
  return std::atoi(p);
}

// A credit description: cash below 2 instalments, else the instalment
// text with their number.
void LinhaCredito(char* linha, size_t room, const char* vista, const char* parcelado) {
  const int parcelas = NumParcelas();
  if (parcelas < 2)
    std::snprintf(linha, room, "%s", vista);
  else
    std::snprintf(linha, room, parcelado, parcelas);
}

void LinhaCartaoReduzido() {
  char linha[kColunasReduzido];
  std::memset(linha, ' ', sizeof linha);
  std::memcpy(linha, "TIQUETAL", 8);
  char cartao[sizeof RegResposta.Cartao] = {};
  const size_t n = std::min(CartaoMascarado(cartao, sizeof cartao), kColunaCartaoFim);
  std::memcpy(linha + kColunaCartaoFim - n, cartao, n);
  (void)ImprimeLinha(linha, sizeof linha);   // reported by ImprimeLinha when dropped
}

void LinhaDescricao() {
  const RegistroLog& r = RegResposta;
  char linha[kTamLinha];
  switch (r.CodTrn) {
    case '0':
      LinhaCredito(linha, sizeof linha, "CREDITO VISTA", "CREDITO PAR.EST. EM %d PARCELAS");
      break;
    case '6':
    case '7':
      std::snprintf(linha, sizeof linha, "CANCEL. CREDITO DA TRANS. %.*s",
                    static_cast<int>(strnlen(r.DocOriginal, sizeof r.DocOriginal)), r.DocOriginal);
      break;
    case '8':
    case '9':
      LinhaCredito(linha, sizeof linha, "CREDITO VISTA ADM.", "CREDITO PAR.ADM. EM %d PARCELAS");
      break;
    case ' ':
      std::snprintf(linha, sizeof linha, "%-39s", "DEBITO");
      break;
    default:   // '2', '#'
      std::snprintf(linha, sizeof linha, "%39s", "");
      break;
  }
  (void)ImprimeLinha(linha);   // reported by ImprimeLinha when dropped
}

void LinhaValorData() {
  char valor[32] = {};
  FormataValor(RegResposta.Valor, valor, sizeof valor);
  char prefixo[kTamLinha];
  const int n = std::snprintf(prefixo, sizeof prefixo, "VALOR: %s", valor);
  char linha[kColunasComprovante];
  std::memset(linha, ' ', sizeof linha);
  std::memcpy(linha, prefixo, std::min<size_t>(static_cast<size_t>(std::max(n, 0)), kColunaData - 1));
  char data[16];
  std::snprintf(data, sizeof data, "%c%c/%c%c/%02d", RegResposta.Data[2], RegResposta.Data[3],
                RegResposta.Data[0], RegResposta.Data[1], AnoCurto());
  std::memcpy(linha + kColunaData - 1, data, kColunasComprovante - (kColunaData - 1));
  (void)ImprimeLinha(linha, sizeof linha);   // reported by ImprimeLinha when dropped
}

// The balance the host gives in field 62: from "SALDO ATUAL:" to the first
// at-sign or the end of the field.
void LinhaSaldo() {
  const char* dados = nullptr;
  uint16_t tam = 0;
  if (!CampoRecebido(62, &dados, &tam)) return;
  const char* fim = dados + tam;
  const char* inicio = std::search(dados, fim, kSaldo, kSaldo + std::strlen(kSaldo));
  if (inicio == fim) return;
  const char* arroba = std::find(inicio, fim, '@');
  (void)ImprimeLinha(inicio, std::min<size_t>(static_cast<size_t>(arroba - inicio), kMaxSaldo));
}

void LinhaEstabDocumento() {
  const RegistroLog& r = RegResposta;
  char doc[kMaxDocumento + 1] = {};
  const char* dados = nullptr;
  uint16_t tam = 0;
  if (CampoRecebido(127, &dados, &tam))
    std::memcpy(doc, dados, std::min<size_t>(tam, kMaxDocumento));
  else
    std::memcpy(doc, r.DocHost, strnlen(r.DocHost, sizeof r.DocHost));
  char linha[kTamLinha];
  std::snprintf(linha, sizeof linha, "%.*s DOC:%9s  (Kovra)",
                static_cast<int>(strnlen(r.Estabelecimento, sizeof r.Estabelecimento)),
                r.Estabelecimento, doc);
  (void)ImprimeLinha(linha);   // reported by ImprimeLinha when dropped
}

}  // namespace

void ComprovanteReduzido() {
  const RegistroLog& r = RegResposta;
  if (r.CodTrn == 0 || std::strchr(kTransacoesReduzido, r.CodTrn) == nullptr) return;
  if (std::strcmp(r.CodResposta, "00") != 0) return;
  LinhaCartaoReduzido();
  LinhaDescricao();
  LinhaValorData();
  LinhaSaldo();
  LinhaEstabDocumento();
}
