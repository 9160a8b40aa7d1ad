// The module's own receipts of an approved sale and of an approved
// cancellation, 38 columns wide.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "leresp/comprovantes.h"
#include "leresp/comprovantes_interno.h"
#include "leresp/leresp.h"
#include "registros/ctx_resposta.h"
#include "services/valor.h"

namespace {

constexpr int kColunas = kColunasComprovante;
constexpr size_t kTamLinha = 64;
constexpr size_t kTamValor = 32;

bool Aprovado(const char* codigo) { return std::strcmp(codigo, "00") == 0; }

// The reduced receipt and its separator when the company asks for it.
void ReduzidoSeHabilitado() {
  if (!TicketReduzidoHabilitado(EmpresaDoComprovante())) return;
  ComprovanteReduzido();
  (void)ImprimeSeparador();   // a dropped separator is reported by ImprimeSeparador
}

void LinhaVazia() { (void)ImprimeLinha(nullptr, 0); }   // reported by ImprimeLinha when dropped

void LinhasTitulo(const char* titulo) {
  (void)ImprimeLinha("              TIQUETAL   ");   // reported by ImprimeLinha when dropped
  (void)ImprimeLinha(titulo);
  LinhaVazia();
}

// The signature name without its trailing spaces, centred in 38 columns.
void LinhaAssinatura() {
  const char* nome = CtxResposta.NomeAssinatura;
  size_t n = strnlen(nome, sizeof CtxResposta.NomeAssinatura);
  while (n > 0 && nome[n - 1] == ' ') --n;
  if (n == 0) return;
  n = std::min<size_t>(n, kColunas);
  char linha[kColunas];
  std::memset(linha, ' ', sizeof linha);
  std::memcpy(linha + (kColunas - n) / 2, nome, n);
  (void)ImprimeLinha(linha, sizeof linha);   // reported by ImprimeLinha when dropped
}

void ValorFormatado(char* saida, size_t room) {
  FormataValor(RegResposta.Valor, saida, room);
}

}  // namespace

void ComprovanteVenda() {
  if (!Aprovado(RegResposta.CodResposta)) return;
  ReduzidoSeHabilitado();
  CabecalhoEmpresa(kColunas);
  LinhaVazia();
  LinhasTitulo("         COMPROVANTE DE VENDA");
  LinhasDataDocumento();
  LinhaCartao();
  char valor[kTamValor] = {};
  ValorFormatado(valor, sizeof valor);
  char linha[kTamLinha];
  std::snprintf(linha, sizeof linha, "VALOR DA VENDA: R$ %s", valor);
  (void)ImprimeLinha(linha);   // reported by ImprimeLinha when dropped
  ImprimeValorPorExtenso(RegResposta.Valor);
  LinhaVazia();
  (void)ImprimeLinha("    RECONHECO E PAGAREI A DIVIDA       ");
  (void)ImprimeLinha("         AQUI REPRESENTADA             ");
  LinhaVazia();
  LinhaVazia();
  (void)ImprimeLinha("_______________________________________");
  LinhaAssinatura();
  LinhaVazia();
  ImprimeRodape();
}

void ComprovanteCancelamento() {
  if (!Aprovado(CtxResposta.CodResposta)) return;
  ReduzidoSeHabilitado();
  CabecalhoEmpresa(kColunas);
  LinhaVazia();
  LinhaVazia();
  LinhasTitulo("     COMPROVANTE DE CANCELAMENTO");
  LinhasDataDocumento();
  LinhaVazia();
  (void)ImprimeLinha("     DADOS DA TRANSACAO CANCELADA");   // reported by ImprimeLinha when dropped
  char valor[kTamValor] = {};
  ValorFormatado(valor, sizeof valor);
  char linha[kTamLinha];
  std::snprintf(linha, sizeof linha, "VALOR DA VENDA:%s", valor);
  (void)ImprimeLinha(linha);
  LinhaCartao();
  const RegistroLog& r = RegResposta;
  std::snprintf(linha, sizeof linha, "DOCUMENTO: %.*s",
                static_cast<int>(strnlen(r.DocOriginal, sizeof r.DocOriginal)), r.DocOriginal);
  (void)ImprimeLinha(linha);
  std::snprintf(linha, sizeof linha, "DATA: %c%c/%c%c", r.DataOriginal[2], r.DataOriginal[3],
                r.DataOriginal[0], r.DataOriginal[1]);
  (void)ImprimeLinha(linha);
  std::snprintf(linha, sizeof linha, "HORA: %c%c:%c%c:%c%c", r.HoraOriginal[0], r.HoraOriginal[1],
                r.HoraOriginal[2], r.HoraOriginal[3], r.HoraOriginal[4], r.HoraOriginal[5]);
  (void)ImprimeLinha(linha);
  LinhaVazia();
  ImprimeRodape();
}
