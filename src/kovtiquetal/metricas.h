// The module's live counters, written for the operators' monitoring in the
// Prometheus text exposition format to a file that a node exporter's
// textfile collector reads (README, "Metrics").
//
// Who counts where: the PDV requests, the host messages received, the
// timeouts, the undo advices and the log write times are counted by the
// flows under MutexGlobal and kept as plain numbers; the replies to the
// PDV, their queue write failures and the host messages sent are counted by
// observers of the two links, which may run outside the lock (the start-up
// announcement), and kept as atomics.  The gauges (held requests, companies
// by state, TabTimeout entries) are read from their tables when the text is
// made, under the lock.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "nvpr/nv_time.h"

// The file, in the run-time's path notation (under the drive root).
inline constexpr const char* kSecaoMetricas = "Metricas";
inline constexpr const char* kChaveArquivoMetricas = "ArquivoMetricas";
inline constexpr const char* kArqMetricasPadrao = "/kovra/metricas/kovtiquetal.prom";
// The file is written on every 5th tick.
inline constexpr int kTicksEntreMetricas = 5;

// Counting calls of the flows (under MutexGlobal).
void MetricaPedidoPdv(uint8_t tipo, uint8_t sub_tipo);
void MetricaMsgHostRecebida(const uint8_t* msg, size_t tam);
void MetricaTimeout();
void MetricaDesfazimento();
void MetricaGravacaoLog(int64_t duracao_ns);

// A log write (GravaLog, RegravaLog or a caller of theirs) timed with the
// run-time's monotonic clock; gives what the write gave.
template <typename Gravacao>
auto MedeGravacaoLog(Gravacao&& grava) {
  const int64_t inicio = NV_RelogioMonotonico();
  auto resultado = grava();
  MetricaGravacaoLog(NV_RelogioMonotonico() - inicio);
  return resultado;
}

// The whole exposition text as it stands (under MutexGlobal).
[[nodiscard]] std::string TextoMetricas();

// The file's path from the module's ini (default kArqMetricasPadrao); an
// empty value turns the file off.
[[nodiscard]] std::string CaminhoMetricas();
// Writes the text to `caminho` atomically: a temporary file in the same
// directory, flushed, then renamed over the target.  NV_OK or the failure;
// a failure is told in the message log once, then counted, and its end
// told once.
[[nodiscard]] int EscreveArquivoMetricas(const std::string& caminho);
// The tick's part (under MutexGlobal): the file on every kTicksEntreMetricas-th call.
void MetricasTick();

// Everything back to zero and the link observers installed (start-up, tests).
void ReiniciaMetricas();
