// The current log records of a transaction request: the fields that the
// request's header and its company give, and the secondary record's fleet
// texts and fuel product lines from the parse.
#include <cstddef>
#include <cstring>

#include "kovtiquetal/copias_log.h"
#include "kovtiquetal/modulo.h"
#include "kovtiquetal/transacao_etapas.h"
#include "registros/empresa.h"
#include "registros/registros_log.h"
#include "registros/transacao_pdv.h"
#include "services/texto.h"

namespace {

constexpr size_t kTamCodigo = 8;

// A text of the parse into a log field of the same or a smaller width,
// always ended inside the field.
template <size_t N>
void CopiaTexto(char (&destino)[N], const char* origem) {
  (void)CopiaLimitada(destino, N, origem);  // a longer text is cut at the field's width
}

// A fuel answer as the log keeps it: an answer the PDV enciphered is a
// secret of the cardholder, so the log shows only that it was given ('*'
// for each character).
template <size_t N>
void CopiaResposta(char (&destino)[N], const char* resposta, bool cifrada) {
  CopiaTexto(destino, resposta);
  if (cifrada)
    for (size_t i = 0; i < N && destino[i] != '\0'; ++i) destino[i] = '*';
}

void CopiaItem(ItemLogFrota& item, const char* linha) {
  CopiaTexto(item.Codigo, linha + kItemCodigo);
  CopiaTexto(item.Descricao, linha + kItemDescricao);
  CopiaTexto(item.Valor1, linha + kItemValor1);
  CopiaTexto(item.Valor2, linha + kItemValor2);
}

}  // namespace

void PreparaRegistroTransacao(const RegistroEmpresa& empresa) {
  LimpaRegistrosLog();
  RegLog.SeqPdv = MsgPdv[offsetof(CabecalhoPdv, SeqPdv)];
  RegLog.Rede = static_cast<uint8_t>(CodigoRede);
  RegLog.Estado = kEstadoEnviado;
  std::memcpy(RegLog.IdPdv, MsgPdv + kPosFormatoPdv, sizeof RegLog.IdPdv);
  std::memcpy(RegLog.Produto, MsgPdv + offsetof(CabecalhoPdv, FilaResposta), sizeof RegLog.Produto);
  std::memcpy(RegLog.Empresa, MsgPdv + kPosEmpresaPdv, kTamCodigo);
  std::memcpy(RegLog.Terminal, MsgPdv + kPosTerminalPdv, sizeof RegLog.Terminal - 1);
  if (empresa.Estab != nullptr)
    CopiaTexto(RegLog.Estabelecimento, empresa.Estab->CodigoEstabelecimento);
}

void PreparaSecundarioTransacao() {
  CopiaTexto(RegLogSec.FrotaCampo1, TransacaoPdv.AdmItem3);
  CopiaResposta(RegLogSec.FrotaCampo2, TransacaoPdv.Km, TransacaoPdv.KmCifrado);
  CopiaResposta(RegLogSec.FrotaCampo3, TransacaoPdv.Matricula, TransacaoPdv.MatriculaCifrada);
  const uint16_t itens =
      TransacaoPdv.QtdItens <= kMaxItensLog ? TransacaoPdv.QtdItens : static_cast<uint16_t>(kMaxItensLog);
  GravaU16(RegLogSec.QtdItens, itens);
  for (uint16_t i = 0; i < itens; ++i) CopiaItem(RegLogSec.Itens[i], TransacaoPdv.Itens[i]);
  AtualizaCopiasLog(RegLog, &RegLogSec);
}
