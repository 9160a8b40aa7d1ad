// The module's counters: the counting calls of the flows, the links'
// observers and the reset.
#include "kovtiquetal/metricas.h"

#include "basico/interpdv/interpdv.h"
#include "basico/intercom/intercom.h"
#include "basico/interpdv/msg_pdv.h"
#include "kovtiquetal/metricas_estado.h"
#include "nvpr/nv_reinicio.h"

// Flow counters are touched only under MutexGlobal; the atomics are also written by the link
// observers, which may run outside the lock.
EstadoMetricas Metricas;

namespace {

void ObservaResposta(const uint8_t* msg, size_t tam, bool entregue) {
  // The result byte is read only when the reply reaches kPosTipoPdv; a shorter reply still counts
  // as a queue failure when it was not delivered.
  if (tam > kPosTipoPdv) Metricas.respostas_pdv[msg[kPosTipoPdv]].fetch_add(1, std::memory_order_relaxed);
  if (!entregue) Metricas.falhas_fila_pdv.fetch_add(1, std::memory_order_relaxed);
}

void ObservaEnvio(const uint8_t* payload, size_t tam) {
  const int tipo = TipoMsgHost(payload, tam);
  if (tipo == kTipoHostInvalido)
    Metricas.host_enviadas_invalidas.fetch_add(1, std::memory_order_relaxed);
  else
    Metricas.host_enviadas[static_cast<size_t>(tipo)].fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

// Reads the first four bytes as a decimal number: "0810" gives 810, while "08A0" or fewer than
// four bytes gives kTipoHostInvalido. Leading zeros are lost here, and the text restores them.
int TipoMsgHost(const uint8_t* msg, size_t tam) {
  if (msg == nullptr || tam < 4) return kTipoHostInvalido;
  int tipo = 0;
  for (size_t i = 0; i < 4; ++i) {
    if (msg[i] < '0' || msg[i] > '9') return kTipoHostInvalido;
    tipo = tipo * 10 + (msg[i] - '0');
  }
  return tipo;
}

void MetricaPedidoPdv(uint8_t tipo, uint8_t sub_tipo) {
  // A request of type 2 and sub-type 5 is kept under key 517; the text splits it back with >> 8
  // and & 0xFF.
  ++Metricas.pedidos_pdv[static_cast<uint16_t>(tipo << 8 | sub_tipo)];
}

void MetricaMsgHostRecebida(const uint8_t* msg, size_t tam) {
  // A payload with no four-digit type is kept under key -1, which the text shows as "invalido".
  ++Metricas.host_recebidas[TipoMsgHost(msg, tam)];
}

void MetricaTimeout() { ++Metricas.timeouts; }
void MetricaDesfazimento() { ++Metricas.desfazimentos; }

void MetricaGravacaoLog(int64_t duracao_ns) {
  const double seg = static_cast<double>(duracao_ns) / 1e9;
  // The write goes into the first band whose bound is at or above its time: 3 ms lands in the
  // 0.005 band. A write over 1 s lands in no band, but the count and the sum still include it.
  for (size_t i = 0; i < kLimitesGravacaoLog.size(); ++i)
    if (seg <= kLimitesGravacaoLog[i]) {
      ++Metricas.gravacao_log_faixas[i];
      break;
    }
  ++Metricas.gravacao_log_num;
  Metricas.gravacao_log_ns += duracao_ns;
}

void ReiniciaMetricas() {
  EstadoMetricas& m = Metricas;
  m.pedidos_pdv.clear();
  m.host_recebidas.clear();
  m.timeouts = 0;
  m.desfazimentos = 0;
  m.gravacao_log_faixas.fill(0);
  m.gravacao_log_num = 0;
  m.gravacao_log_ns = 0;
  m.inicio_processo_seg = 0;
  m.ticks = 0;
  m.falha_arquivo = AvisoContado{};
  for (auto& n : m.respostas_pdv) n.store(0);
  m.falhas_fila_pdv.store(0);
  for (auto& n : m.host_enviadas) n.store(0);
  m.host_enviadas_invalidas.store(0);
  // The observers are installed again only after every counter is zero, so a restart begins with
  // the links reporting into fresh counters.
  ObservaRespostaPdv(ObservaResposta);
  ObservaEnvioHost(ObservaEnvio);
}

NV_REINICIO(metricas, 9, ReiniciaMetricas);
