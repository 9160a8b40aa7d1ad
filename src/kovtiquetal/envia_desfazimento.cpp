// EnviaDesfazimento: the undo advice 0420 of a logged transaction, built
// from its record in the second log record buffers so that the current
// transaction's buffers are not disturbed.  Used by the PDV's undo
// requests, by the tick for an expired request and by the answer matching
// for a transaction whose undo the PDV asked for while it waited.
#include <cstring>

#include "basico/intercom/intercom.h"
#include "hostmsg/msg_envio.h"
#include "hostmsg/resultados.h"
#include "kovtiquetal/confirmacao.h"
#include "kovtiquetal/empresas.h"
#include "kovtiquetal/metricas.h"
#include "registros/buffers_envio.h"
#include "registros/registros_log.h"
#include "services/apaga.h"
#include "services/depura.h"
#include "txlog/txlog.h"

namespace {

// Purchases, cancellations and queries: the high four bits of CodTrn are
// 1, 2 or 3.  Initialisations (1) and table loads (12) have none to undo.
bool TransacaoFinanceira(uint8_t cod_trn) {
  const int grupo = cod_trn >> 4;
  return grupo >= 1 && grupo <= 3;
}

}  // namespace

void EnviaDesfazimento(const char* nsu, const char* empresa, const char* data) {
  if (LeLog(empresa, &RegLog2, &RegLog2Sec, nsu, data) != LOG_OK) return;
  // The card number read with the record goes once the advice is out.
  ApagaAoSair apaga_cartao(&RegLog2.Cartao);
  // The record's company is registered by the request that made the
  // record; one that is not has no configuration to build the advice with.
  int indice = -1;
  if (BuscaEmpresa(RegLog2.Empresa, &indice) == 0) return;
  if (!TransacaoFinanceira(RegLog2.CodTrn)) return;
  if (SelecionaEmpresa(indice) == nullptr) return;
  // The advice carries the card number: the request buffer is wiped on
  // every way out, a failed build included.
  ApagaAoSair apaga_envio(&BufferEnvio);
  if (montamsg(MODO_TIPO, "0420", BufferEnvio) != RES_MONTADA) return;
  uint8_t rota[kTamRoteamentoHost];
  std::memcpy(rota, "00", 2);
  std::memcpy(rota + 2, RegLog2.Nsu, 6);
  envia_host(0, rota, BufferEnvio, MsgEnvio.tamanho);
  MetricaDesfazimento();
  Depura("apos o envia_host");
}
