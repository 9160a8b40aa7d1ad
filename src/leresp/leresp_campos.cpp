// The field parsers of the answers to the module's requests.  Each copies
// what the handlers and the receipts need into CtxResposta or the answered
// record, bounded by the width of its destination: the codec has already
// checked every field against its width in the field table, and a variable
// field is read only for the characters it has.
#include <algorithm>
#include <cstring>

#include "leresp/cod_resposta.h"
#include "leresp/comprovantes.h"
#include "leresp/leresp.h"
#include "registros/ctx_resposta.h"

namespace {

constexpr size_t kTamCodResposta = 2;
constexpr size_t kTamAutorizacao = 6;
constexpr size_t kTamTerminal = 8;
constexpr size_t kTamEstabelecimento = 15;
constexpr size_t kTamDocHost = 9;
constexpr size_t kTamSufixoCartao = 8;
constexpr size_t kTamNomeAssinatura = 26;
// Field 62 of a sale: the card suffix needs at least this many characters,
// the signature name (from position 26 to 51) more than kFimNome.
constexpr size_t kMinSufixo = 10;
constexpr size_t kInicioNome = 25;
constexpr size_t kFimNome = 51;

// Copies at most room - 1 characters into a text of room bytes, zero-filled.
template <size_t N>
void CopiaTexto(char (&destino)[N], const char* dados, size_t tam) {
  std::memset(destino, 0, N);
  std::memcpy(destino, dados, std::min(tam, N - 1));
}

void DefineTextoPdv(const char* texto, size_t tam) {
  CopiaTexto(CtxResposta.Texto, texto, tam);
  CtxResposta.TamTexto = static_cast<uint16_t>(strnlen(CtxResposta.Texto, sizeof CtxResposta.Texto));
}

bool CodigoAprovado() { return std::strcmp(CtxResposta.CodResposta, "00") == 0; }

// "F": the host's own receipt, printed only for an approval.
void ReciboHost(const char* dados, size_t tam) {
  if (CodigoAprovado()) ImprimeTextoHost(dados + 1, tam - 1);
}

}  // namespace

void CampoRespostaAutorizacao(const char* dados, size_t tam) {
  CopiaTexto(RegResposta.CodAutorizacao, dados, std::min(tam, kTamAutorizacao));
}

void CampoRespostaCodigo(const char* dados, size_t tam) {
  const size_t n = std::min(tam, kTamCodResposta);
  CopiaTexto(CtxResposta.CodResposta, dados, n);
  CopiaTexto(RegResposta.CodResposta, dados, n);
  const char* texto = BuscaCodResposta(CtxResposta.CodResposta);
  DefineTextoPdv(texto, std::strlen(texto));
}

void CampoRespostaTerminal(const char* dados, size_t tam) {
  CopiaTexto(CtxResposta.Terminal, dados, std::min(tam, kTamTerminal));
}

void CampoRespostaEstabelecimento(const char* dados, size_t tam) {
  CopiaTexto(CtxResposta.Estabelecimento, dados, std::min(tam, kTamEstabelecimento));
}

// "F" and the host's receipt; anything else carries the card suffix (the 8
// characters that end one before the last) and, in a longer field, the
// signature name.
void CampoRespostaDadosVenda(const char* dados, size_t tam) {
  if (tam == 0) return;
  if (dados[0] == 'F') {
    ReciboHost(dados, tam);
    return;
  }
  if (tam >= kMinSufixo)
    CopiaTexto(CtxResposta.SufixoCartao, dados + tam - 1 - kTamSufixoCartao, kTamSufixoCartao);
  if (tam > kFimNome) CopiaTexto(CtxResposta.NomeAssinatura, dados + kInicioNome, kTamNomeAssinatura);
}

// "F" as for a sale; "D" the host's display text for the PDV.
void CampoRespostaTextoAutorizacao(const char* dados, size_t tam) {
  if (tam == 0) return;
  if (dados[0] == 'F') {
    ReciboHost(dados, tam);
  } else if (dados[0] == 'D') {
    CtxResposta.TextoHost = 1;
    DefineTextoPdv(dados + 1, std::min(tam - 1, static_cast<size_t>(kMaxTextoResposta)));
  }
}

// A sale answer with field 63 shows the bare response code.
void CampoRespostaTextoCodigo(const char*, size_t) {
  DefineTextoPdv(CtxResposta.CodResposta, std::strlen(CtxResposta.CodResposta));
}

// The first 9 characters; a shorter document is filled with "0" on the left.
void CampoRespostaDocHost(const char* dados, size_t tam) {
  const size_t n = std::min(tam, kTamDocHost);
  char doc[kTamDocHost];
  std::memset(doc, '0', sizeof doc);
  std::memcpy(doc + kTamDocHost - n, dados, n);
  CopiaTexto(RegResposta.DocHost, doc, kTamDocHost);
}
