// The end of unanswered host requests: the tick's scan for expired entries
// and the ending of one entry's transaction (state 5, the PDV told "Servico
// indisp." unless it asked to undo it meanwhile, the company of an
// unanswered 0800 made unavailable).
#include <cstring>

#include "basico/interpdv/interpdv.h"
#include "kovtiquetal/confirmacao.h"
#include "kovtiquetal/copias_log.h"
#include "kovtiquetal/empresas.h"
#include "kovtiquetal/inicializacao_empresa.h"
#include "kovtiquetal/metricas.h"
#include "kovtiquetal/tab_timeout.h"
#include "registros/tab_timeout.h"
#include "services/trace.h"
#include "txlog/txlog.h"

namespace {

constexpr uint8_t kTipoInicializacao = 1;
constexpr uint8_t kTipoCargaPdv = 12;
constexpr uint8_t kTrnInicializacao = 1;
constexpr uint8_t kTrnCarga = 12;
constexpr uint8_t kAuditErroLog = '1';

void AuditaErro(const char* texto, int linha) {
  GravaAudit(kAuditErroLog, texto, std::strlen(texto), nullptr, 0, __FILE__, linha);
}

// The module's own exchange (an initialisation or a load it started)
// ended without an answer: nothing goes to the PDV.
void EncerraInicializacao(int indice, uint8_t cod_trn) {
  if (indice < 0) return;
  if (cod_trn == kTrnInicializacao)
    EmpresaIndisponivel(indice);
  else if (cod_trn == kTrnCarga)
    EncerraCargaSemTabelas(indice, true);
}

}  // namespace

void TrataTimeout(int pos) {
  if (pos < 0 || pos >= TabTimeout.Num) return;
  MetricaTimeout();
  const EntradaTimeout e = TabTimeout.Entradas[pos];
  int indice = -1;
  if (BuscaEmpresa(e.Empresa, &indice) == 0) indice = -1;

  RegistroLogLido lido;
  RegistroLog& reg = lido.principal;
  if (LeLog(e.Empresa, &reg, &lido.secundario, e.Nsu, e.Data) != LOG_OK) {
    if (e.CodTrn == kTrnInicializacao && indice >= 0) EmpresaIndisponivel(indice);
    AuditaErro("Erro na leitura da LOG * 3 *", __LINE__);
    RemoveTabTimeout(pos);
    return;
  }
  reg.Estado = kEstadoSemResposta;
  AtualizaCopiasLog(reg, &lido.secundario);
  if (MedeGravacaoLog([&] { return RegravaLog(e.Empresa, &reg, &lido.secundario, e.Nsu, e.Data); }) !=
      LOG_OK)
    AuditaErro("Erro regrava da LOG * 3 *", __LINE__);

  RemoveTabTimeout(pos);
  // The PDV that asked to undo it has had its answer already.
  if (e.DesfazerPedido == 1) return;

  if (e.Tipo == kTipoInicializacao) {
    EncerraInicializacao(indice, reg.CodTrn);
    return;
  }
  uint8_t resposta[kTamMsgPdv];
  const uint16_t tam = MontaRespostaTimeout(reg, e.FilaResposta, resposta);
  EnviaRespostaPdv(resposta, tam);
  if (e.Tipo == kTipoCargaPdv && indice >= 0) EncerraCargaSemTabelas(indice, false);
}

void VerificaTimeouts() {
  const uint32_t agora = SegundosTabTimeout();
  int pos = 0;
  while (pos < TabTimeout.Num) {
    const EntradaTimeout& e = TabTimeout.Entradas[pos];
    if (e.Prazo >= agora) {
      ++pos;
      continue;
    }
    char nsu[sizeof e.Nsu];
    char empresa[sizeof e.Empresa + 1] = {};
    char data[sizeof e.Data];
    std::memcpy(nsu, e.Nsu, sizeof nsu);
    std::memcpy(empresa, e.Empresa, sizeof e.Empresa);
    std::memcpy(data, e.Data, sizeof data);
    // TrataTimeout removes the entry: the next one moves into its place.
    TrataTimeout(pos);
    EnviaDesfazimento(nsu, empresa, data);
  }
}
