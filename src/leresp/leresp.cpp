// `leresp`: one host message, from its split to its handler.  An answer to
// one of the module's requests is tied to its TabTimeout entry by NSU,
// establishment and expected type, and to its record in the log; whatever
// does not match (late, repeated, foreign, of another network or
// establishment) is dropped without a trace, as the host may send such
// answers at any time.
#include "kovtiquetal/metricas.h"
#include "leresp/leresp.h"

#include <cstring>

#include "hostmsg/consistencia.h"
#include "hostmsg/estado_builders.h"
#include "hostmsg/iso_resposta.h"
#include "kovtiquetal/confirmacao.h"
#include "kovtiquetal/empresas.h"
#include "kovtiquetal/tab_timeout.h"
#include "registros/ctx_resposta.h"
#include "registros/tab_timeout.h"
#include "services/apaga.h"
#include "services/codigo_rede.h"
#include "services/mascara_cartao.h"
#include "services/trace.h"
#include "txlog/txlog.h"

namespace {

constexpr const char* kFonteLeresp = "leresp";
constexpr int kBuscaPorNsu = 2;
constexpr size_t kTamNsu = 6;
constexpr size_t kTamEstabelecimento = 15;

void LimpaRegistroRespondido() {
  std::memset(&RegResposta, 0, sizeof RegResposta);
  std::memset(&RegRespostaSec, 0, sizeof RegRespostaSec);
}

// Nothing of an earlier message reaches this one: the context, the
// answered record and the answer code of a 0610 start empty.
void LimpaMensagem() {
  LimpaCtxResposta();
  LimpaRegistroRespondido();
  DefineCodResposta0610(nullptr);
}

// The message of a type no definition knows goes to the message log as
// text: its bytes but the last, without the characters below 32, and with
// any card data masked as in the audit trail.
void RegistraMensagemIndefinida() {
  const size_t n = MsgResposta.tamanho;
  uint8_t copia[kTamBufferResposta];
  char texto[kTamBufferResposta + 1];
  ApagaAoSair apaga_copia(&copia);
  ApagaAoSair apaga_texto(&texto);
  std::memcpy(copia, MsgResposta.buffer, n);
  MascaraCamposHostAudit(copia, n, 0);
  size_t k = 0;
  for (size_t i = 0; i + 1 < n; ++i)
    if (copia[i] >= 32) texto[k++] = static_cast<char>(copia[i]);
  texto[k] = 0;
  EscreveMensagem(texto);
}

// The debug lines of the defined fields the message lacks.
void ConfereDefinicao(const DefinicaoResposta& d) {
  int campos[kMaxCamposResposta];
  bool com_parser[kMaxCamposResposta];
  for (int i = 0; i < d.num_campos; ++i) {
    campos[i] = d.campos[i].numero;
    com_parser[i] = d.campos[i].parser != nullptr;
  }
  ConfereCamposResposta(campos, com_parser, d.num_campos);
}

void AuditaLeresp(const char* texto, int linha) {
  GravaAudit(0, texto, std::strlen(texto), nullptr, 0, kFonteLeresp, linha);
}

// The PDV asked to undo the transaction while it waited: the record goes to
// state 6 and the undo advice is sent; the handlers then ignore the answer,
// as the record is no longer in state 1.
void DesfazPedido(const EntradaTimeout& e) {
  RegResposta.Estado = kEstadoDesfazer;
  if (MedeGravacaoLog([&] { return RegravaLog(RegResposta.Empresa, &RegResposta, nullptr, e.Nsu, e.Data); }) != 0)
    AuditaLeresp("erro regrava desfazimento", __LINE__);
  EnviaDesfazimento(e.Nsu, e.Empresa, e.Data);
}

// Ties an answer to its pending entry and its record; the entry is removed.
// False when the answer is to be dropped.
bool AssociaPendente() {
  const char* nsu;
  const char* estabelecimento;
  uint16_t tam_nsu, tam_estab;
  if (!CampoRecebido(11, &nsu, &tam_nsu) || tam_nsu != kTamNsu) return false;
  if (!CampoRecebido(42, &estabelecimento, &tam_estab) || tam_estab != kTamEstabelecimento)
    return false;
  int pos = -1;
  if (BuscaTabTimeout(kBuscaPorNsu, nsu, estabelecimento, MsgResposta.tipo, &pos) != 1)
    return false;
  const EntradaTimeout e = TabTimeout.Entradas[pos];
  std::memcpy(CtxResposta.DataLog, e.Data, sizeof CtxResposta.DataLog - 1);
  CtxResposta.Tipo = e.Tipo;
  std::memcpy(CtxResposta.FilaResposta, e.FilaResposta, sizeof CtxResposta.FilaResposta);

  // A record that cannot be read is told by the log library; the entry
  // stays for the tick to end.
  if (LeLog(e.Empresa, &RegResposta, &RegRespostaSec, e.Nsu, e.Data) != LOG_OK) return false;
  if (RegResposta.Rede != CodigoRede ||
      std::memcmp(RegResposta.Estabelecimento, estabelecimento, kTamEstabelecimento) != 0)
    return false;

  int indice = -1;
  if (BuscaEmpresa(RegResposta.Empresa, &indice) == 0) indice = -1;
  (void)SelecionaEmpresa(indice);   // EmpresaAtual: the record's company, or none

  if (e.DesfazerPedido != 0) DesfazPedido(e);
  RemoveTabTimeout(pos);
  return true;
}

void ExecutaParsers(const DefinicaoResposta& d) {
  for (int i = 0; i < d.num_campos; ++i) {
    const CampoResposta& c = d.campos[i];
    const char* dados;
    uint16_t tam;
    if (c.parser != nullptr && CampoRecebido(c.numero, &dados, &tam)) c.parser(dados, tam);
  }
}

}  // namespace

void leresp() {
  LimpaMensagem();
  // The card number read with the answered record is kept no longer than
  // the message's handling.
  ApagaAoSair apaga_cartao(&RegResposta.Cartao);
  const bool cabecalho = LeCabecalho();
  const DefinicaoResposta* d = BuscaDefinicaoResposta(MsgResposta.tipo);
  if (d == nullptr) {
    ErroConsistencia("COD.RESPOSTA INDEFINIDO", 4, MsgResposta.tipo);
    RegistraMensagemIndefinida();
    return;
  }
  EsvaziaSlots();
  if (cabecalho) ConfereDefinicao(*d);
  if (!cabecalho || !LocalizaCampos(CampoPresente(1) ? 16 : 8)) {
    ErroConsistencia("CAMPO INDEFINIDO", 0, nullptr);
    return;
  }
  if (std::strcmp(d->tipo, "0600") != 0 && !AssociaPendente()) {
    LimpaMensagem();   // nothing read for an answer that is dropped stays
    return;
  }
  ExecutaParsers(*d);
  if (d->trata != nullptr) d->trata();
}
