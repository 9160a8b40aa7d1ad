// The mark left on a sale whose cancellation the host approved: state 135
// and the cancellation's NSU, so that the sale is neither cancelled twice
// nor undone.
#include <cstring>

#include "kovtiquetal/confirmacao.h"
#include "kovtiquetal/confirmacao_comum.h"
#include "kovtiquetal/copias_log.h"
#include "txlog/txlog.h"

void MarcaCancelada(const RegistroLog& cancelamento) {
  char empresa[9] = {}, nsu[7] = {}, data[5] = {};
  std::memcpy(empresa, cancelamento.Empresa, 8);
  std::memcpy(nsu, cancelamento.NsuOriginal, 6);
  std::memcpy(data, cancelamento.DataOriginal, 4);
  RegistroLogLido original;
  RegistroLog& r = original.principal;
  if (LeLog(empresa, &r, &original.secundario, nsu, data) != LOG_OK) return;
  r.Estado = kEstadoCancelado;
  std::memset(r.NsuOriginal, 0, sizeof r.NsuOriginal);
  std::memcpy(r.NsuOriginal, cancelamento.Nsu, 6);
  RegravaConfirmacao(empresa, &r, &original.secundario, nsu, data, "Erro regrava cancel");
}
