// The field parsers of the network-management answers and of the host's
// administrative request: the table-load state and the table version of an
// 0810 (kept in the company of the answered record), and the document
// lookup of a 0600 with the answer code of its 0610.
#include <algorithm>
#include <cstring>

#include "hostmsg/consistencia.h"
#include "hostmsg/estado_builders.h"
#include "hostmsg/iso_resposta.h"
#include "leresp/leresp.h"
#include "leresp/mensagens_rede.h"
#include "registros/empresa.h"
#include "services/trace.h"
#include "txlog/txlog.h"

namespace {

constexpr int32_t kCargaUltimaParte = 4;
constexpr char kUltimaParte[] = "960000";
constexpr size_t kTamCodProcessamento = 6;
constexpr size_t kTamVersao = 6;
constexpr size_t kTamNsu = 6;
constexpr size_t kTamEstabelecimento = 15;
constexpr size_t kTamData = 4;
constexpr char kNaoEncontrado[] = "80";

// The NSU of a document: its last 6 characters without their leading
// zeros, right-aligned in 6 characters filled with "0".
void NsuDocumento(const char* dados, size_t tam, char nsu[kTamNsu + 1]) {
  const char* p = dados + (tam > kTamNsu ? tam - kTamNsu : 0);
  size_t n = std::min(tam, kTamNsu);
  while (n > 0 && *p == '0') {
    ++p;
    --n;
  }
  std::memset(nsu, '0', kTamNsu);
  std::memcpy(nsu + kTamNsu - n, p, n);
  nsu[kTamNsu] = 0;
}

// Reads the transaction of the NSU for the 0600's establishment (field 42)
// and date (field 13) into the answered record.  False when the message
// lacks either field, or the record cannot be read or is of another
// establishment.
bool LeDocumento(const char* nsu) {
  const char* estab;
  const char* data;
  uint16_t tam_estab, tam_data;
  if (!CampoRecebido(42, &estab, &tam_estab) || tam_estab != kTamEstabelecimento) return false;
  if (!CampoRecebido(13, &data, &tam_data) || tam_data != kTamData) return false;
  char estabelecimento[kTamEstabelecimento + 1] = {};
  char mmdd[kTamData + 1] = {};
  std::memcpy(estabelecimento, estab, kTamEstabelecimento);
  std::memcpy(mmdd, data, kTamData);
  if (LeLogPorEstabelecimento(estabelecimento, &RegResposta, &RegRespostaSec, nsu, mmdd) != LOG_OK)
    return false;
  return std::memcmp(RegResposta.Estabelecimento, estabelecimento, kTamEstabelecimento) == 0;
}

}  // namespace

void CampoRespostaCodProcessamento(const char* dados, size_t tam) {
  if (EmpresaAtual == nullptr) return;
  const size_t n = std::min(tam, kTamCodProcessamento);
  const bool ultima = n == kTamCodProcessamento && std::memcmp(dados, kUltimaParte, n) == 0;
  EmpresaAtual->EstadoCarga = ultima ? kCargaUltimaParte : kCargaMaisPartes;
  std::memset(EmpresaAtual->CodProcessamentoCarga, 0, sizeof EmpresaAtual->CodProcessamentoCarga);
  std::memcpy(EmpresaAtual->CodProcessamentoCarga, dados, n);
}

void CampoRespostaVersaoTabela(const char* dados, size_t tam) {
  if (EmpresaAtual == nullptr) return;
  if (tam > kTamVersao) {
    ErroConsistenciaCampo("TAMANHO ERRADO", 47, tam, dados);
    return;
  }
  std::memset(EmpresaAtual->VersaoTabela, 0, sizeof EmpresaAtual->VersaoTabela);
  std::memcpy(EmpresaAtual->VersaoTabela, dados, tam);
}

void CampoRespostaDocumento(const char* dados, size_t tam) {
  char nsu[kTamNsu + 1];
  NsuDocumento(dados, tam, nsu);
  if (!LeDocumento(nsu)) {
    std::memset(&RegResposta, 0, sizeof RegResposta);
    std::memset(&RegRespostaSec, 0, sizeof RegRespostaSec);
    std::memcpy(RegResposta.CodResposta, kNaoEncontrado, 2);
  }
  char codigo[3];
  CodigoResposta0610(codigo);
  DefineCodResposta0610(codigo);
}

void CodigoResposta0610(char codigo[3]) {
  const char* c = RegResposta.CodResposta;
  if (std::strncmp(c, kNaoEncontrado, sizeof RegResposta.CodResposta) != 0) {
    switch (RegResposta.Estado) {
      case 5: case 6: case 134: case 135:
        c = "86";
        break;
      case 2:
        c = "77";
        EscreveMensagem("Existe transacao TIQUETAL pendente");
        break;
      case 1:
        c = "09";
        EscreveMensagem("Existe transacao TIQUETAL pendente.");
        break;
      case 132:
        c = "00";
        break;
      default:
        break;
    }
  }
  std::memset(codigo, 0, 3);
  std::memcpy(codigo, c, strnlen(c, 2));
}
