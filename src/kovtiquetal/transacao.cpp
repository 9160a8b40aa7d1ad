// The transaction request flow: from a PDV's type-1 request to the host
// request sent, logged in state 1 and awaited in TabTimeout.  The PDV's
// answer comes later, from the host's answer or from the deadline.
#include "kovtiquetal/metricas.h"
#include "kovtiquetal/transacao.h"

#include <cstddef>
#include <cstring>

#include "basico/interpdv/interpdv.h"
#include "basico/intercom/intercom.h"
#include "hostmsg/grava_envio.h"
#include "hostmsg/msg_envio.h"
#include "hostmsg/resultados.h"
#include "kovtiquetal/consulta_cartao.h"
#include "kovtiquetal/despacha_pdv.h"
#include "kovtiquetal/modulo.h"
#include "kovtiquetal/parse_transacao.h"
#include "kovtiquetal/tab_timeout.h"
#include "kovtiquetal/transacao_etapas.h"
#include "leresp/cod_resposta.h"
#include "registros/buffers_envio.h"
#include "registros/empresa.h"
#include "registros/registros_log.h"
#include "registros/transacao_pdv.h"
#include "rotfrotas/dialogo_fuel.h"
#include "services/apaga.h"
#include "services/depura.h"
#include "services/trace.h"
#include "txlog/txlog.h"

namespace {

constexpr char kTextoIndisponivel[] = "Servico indisp.";
constexpr char kCodigoIndisponivel[] = "S0";
constexpr char kAuditGravaLog[] = "Erro na gravacao da Log [1]";
constexpr size_t kTamTipoMsg = 4;

void Responde(uint8_t resultado, const char* texto, const char* codigo) {
  EnviaRespostaPdv(RespostaPdv, MontaRespostaPdv(resultado, texto, codigo));
}

void RespondeIndisponivel() { Responde(kResultadoIndisponivel, kTextoIndisponivel, kCodigoIndisponivel); }

void RecusaDadosInvalidos() { Responde(kResultadoRecusa, "Dados invalidos", "S4"); }

// The sub-types of a type-1 request that are answered by the module itself
// rather than by a host transaction.
struct PedidoLateral {
  uint8_t subtipo;
  void (*trata)();
};

constexpr PedidoLateral kLaterais[] = {
    {kSubConsultaCartao, ConsultaCartao},
    {kSubCombustivel, DialogoCombustivel},
};

// Serves the request when its sub-type is one of kLaterais; true then.
bool TrataLateral() {
  const uint8_t sub = MsgPdv[kPosSubTipoPdv];
  for (const PedidoLateral& l : kLaterais)
    if (l.subtipo == sub) {
      l.trata();
      return true;
    }
  return false;
}

// The host request for the parsed transaction in BufferEnvio; false when it
// could not be built, with the PDV told why.
bool MontaPedidoHost(char codigo) {
  const char chave[2] = {codigo, '\0'};
  const int resultado = montamsg(MODO_CODIGO, chave, BufferEnvio);
  if (resultado == RES_MONTADA) return true;
  char texto[17];
  char cod[3];
  TextoResultado(resultado, texto, cod);
  Responde(kResultadoRecusa, texto, cod);
  return false;
}

// The answer a request waits for: its message type ending in "10".
void TipoEsperado(char (&esperado)[kTamTipoMsg + 1]) {
  std::memcpy(esperado, BufferEnvio, kTamTipoMsg - 2);
  std::memcpy(esperado + kTamTipoMsg - 2, "10", 3);
}

void EnviaPedidoHost() {
  uint8_t rota[kTamRoteamentoHost];
  std::memcpy(rota, "00", 2);
  std::memcpy(rota + 2, RegLog.Nsu, 6);
  envia_host(0, rota, BufferEnvio, MsgEnvio.tamanho);
  Depura("apos o envia_host");
}

// From the parse on: build, log, await and send.
void ProcessaTransacao(const RegistroEmpresa& empresa) {
  char codigo = 0;
  if (!ParseTransacao(&codigo)) {
    RecusaDadosInvalidos();
    return;
  }
  if (!MontaPedidoHost(codigo)) return;
  PreparaSecundarioTransacao();
  if (MedeGravacaoLog([&] { return GravaLogEnvio(empresa.Codigo, true); }) != LOG_OK) {
    GravaAudit(0, kAuditGravaLog, sizeof kAuditGravaLog - 1, nullptr, 0, __FILE__, __LINE__);
    RespondeIndisponivel();
    return;
  }
  char esperado[kTamTipoMsg + 1];
  TipoEsperado(esperado);
  // The entry keeps the request's reply queue: the record's Produto may
  // hold a brand code instead.  A full table leaves the record in state 1,
  // which the next start-up marks to be undone; the host never sees the
  // request.
  const char* fila = reinterpret_cast<const char*>(MsgPdv) + offsetof(CabecalhoPdv, FilaResposta);
  if (!InsereTabTimeout(RegLog.Terminal, RegLog.Nsu, LeU16(empresa.Config->SegundosResposta),
                        RegLog.Empresa, RegLog.CodTrn, RegLog.Data, RegLog.Estabelecimento,
                        esperado, RegLog.CodTrn, fila)) {
    RespondeIndisponivel();
    return;
  }
  EnviaPedidoHost();
}

}  // namespace

void TrataTransacao() {
  RegistroEmpresa* empresa = EmpresaDaTransacao();
  if (empresa == nullptr || TrataLateral()) return;
  // The company checks may have logged an 0800 in the current records, so
  // they are filled for this request only now.
  PreparaRegistroTransacao(*empresa);
  // The request and the parse hold the card: wiped whichever way the flow
  // ends.
  ApagaAoSair limpa_envio(&BufferEnvio);
  ApagaAoSair limpa_transacao(&TransacaoPdv);
  ProcessaTransacao(*empresa);
}
