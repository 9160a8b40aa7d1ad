// The answers to sales (0210), fuel-controlled authorisations (0110) and
// cancellations (0400's 0410).  A transaction leaves state 1 here: the
// record is closed in the log before the PDV hears of the outcome, so a
// PDV never holds an answer that the log does not, and an answer that finds
// the record in another state (undone while it waited, answered already)
// changes nothing and sends nothing.
#include "kovtiquetal/metricas.h"
#include "leresp/respostas_venda.h"

#include <cstring>

#include "kovtiquetal/confirmacao.h"
#include "kovtiquetal/copias_log.h"
#include "leresp/comprovantes.h"
#include "leresp/leresp.h"
#include "leresp/respostas_venda_interno.h"
#include "registros/ctx_resposta.h"
#include "registros/empresa.h"
#include "services/bytes_le.h"
#include "services/depura.h"
#include "services/trace.h"
#include "txlog/txlog.h"

namespace {

constexpr uint8_t kCodTrnAutorizacaoFuel = ')';
constexpr int kSaidaRegravaLog = 5;
constexpr const char* kFonte = "respostas_venda";

bool Aprovada() { return std::strcmp(RegResposta.CodResposta, "00") == 0; }

// Closes the answered record in `estado` with its secondary record's copies
// refreshed.  The outcome must be in the log before the PDV is told: a
// rewrite that fails stops the process (false only if that stop returns).
bool FechaTransacao(uint8_t estado) {
  if (RegravaRespondido(estado)) return true;
  ParadaFatal(kSaidaRegravaLog);
  return false;
}

// A fuel-controlled authorisation answered without the host's text cannot
// be shown to the driver: it is undone (state 5 and the 0420) and the PDV
// is refused.
void DesfazAutorizacaoSemTexto(uint16_t formato) {
  RegResposta.Estado = kEstadoSemResposta;
  if (MedeGravacaoLog([] {
        return RegravaLog(RegResposta.Empresa, &RegResposta, nullptr, RegResposta.Nsu, CtxResposta.DataLog);
      }) != LOG_OK) {
    const char texto[] = "erro regrava desfazimento";
    GravaAudit(0, texto, sizeof texto - 1, nullptr, 0, kFonte, __LINE__);
  }
  EnviaDesfazimento(RegResposta.Nsu, RegResposta.Empresa, CtxResposta.DataLog);
  RespondeFalhaHost(formato);
}

}  // namespace

void TrataResposta0210() {
  if (EmpresaAtual == nullptr || RegResposta.Estado != kEstadoEnviado) return;
  const uint16_t formato = EmpresaAtual->FormatoMsg;
  const bool autorizacao_fuel = RegResposta.CodTrn == kCodTrnAutorizacaoFuel;
  if (CtxResposta.TextoHost == 0) {
    if (autorizacao_fuel) {
      DesfazAutorizacaoSemTexto(formato);
      return;
    }
    ComprovanteVenda();
  }
  const uint8_t estado = Aprovada() && !autorizacao_fuel ? kEstadoAprovado : kEstadoFinalizado;
  if (!FechaTransacao(estado)) return;
  RespondeTransacao(formato, true);
}

void TrataResposta0410() {
  if (RegResposta.Estado != kEstadoEnviado) return;
  // The cancellation receipt prints the terminal that the host names; an
  // answer without one keeps the request's.
  if (CtxResposta.Terminal[0] != 0) {
    std::memset(RegResposta.Terminal, 0, sizeof RegResposta.Terminal);
    std::memcpy(RegResposta.Terminal, CtxResposta.Terminal,
                strnlen(CtxResposta.Terminal, sizeof RegResposta.Terminal - 1));
  }
  if (CtxResposta.TextoHost == 0) ComprovanteCancelamento();
  if (!FechaTransacao(kEstadoFinalizado)) return;
  RespondeTransacao(LeU16(RegResposta.IdPdv), false);
  if (Aprovada()) MarcaCancelada(RegResposta);
}
