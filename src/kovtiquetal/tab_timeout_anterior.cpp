// The older waiting transaction of a terminal that sends a new request: its
// entry is dropped, and its record, still waiting for the host, is marked
// to be undone.  The record is read into a pair of its own, so the current
// transaction's record buffers stay as they are.
#include <cstring>

#include "kovtiquetal/copias_log.h"
#include "kovtiquetal/metricas.h"
#include "kovtiquetal/tab_timeout.h"
#include "registros/tab_timeout.h"
#include "services/trace.h"
#include "txlog/txlog.h"

namespace {

constexpr uint8_t kAuditErroLog = '1';

void AuditaErro(const char* texto, int linha) {
  GravaAudit(kAuditErroLog, texto, std::strlen(texto), nullptr, 0, __FILE__, linha);
}

// Initialisations (1) and code 2 are never undone.
bool Desfazivel(const RegistroLog& r) {
  return r.CodTrn != 1 && r.CodTrn != 2 && r.Estado == kEstadoEnviado;
}

}  // namespace

void ResolveAnterior(int pos) {
  if (pos < 0 || pos >= TabTimeout.Num) return;
  const EntradaTimeout e = TabTimeout.Entradas[pos];
  RemoveTabTimeout(pos);

  RegistroLogLido lido;
  RegistroLog& reg = lido.principal;
  if (LeLog(e.Empresa, &reg, &lido.secundario, e.Nsu, e.Data) != LOG_OK) {
    AuditaErro("Erro na leitura da LOG * 5 *", __LINE__);
    return;
  }
  if (Desfazivel(reg)) {
    std::memset(reg.CodResposta, 0, sizeof reg.CodResposta);
    std::memcpy(reg.CodResposta, "00", 2);
    reg.Estado = kEstadoDesfazer;
  }
  AtualizaCopiasLog(reg, &lido.secundario);
  if (MedeGravacaoLog([&] { return RegravaLog(e.Empresa, &reg, &lido.secundario, e.Nsu, e.Data); }) !=
      LOG_OK)
    AuditaErro("Erro na regrava da LOG * 5 *", __LINE__);
}
