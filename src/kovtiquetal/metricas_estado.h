// The counters behind kovtiquetal/metricas.h, shared by its units.
// Internal to the metrics.
#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <map>

#include "services/aviso_contado.h"

inline constexpr int kNumTiposHost = 10000;   // message types "0000" to "9999"
inline constexpr int kTipoHostInvalido = -1;  // a payload without a 4-digit type
// Upper bounds of the log write time histogram, in seconds.
inline constexpr std::array<double, 11> kLimitesGravacaoLog = {
    0.0005, 0.001, 0.0025, 0.005, 0.01, 0.025, 0.05, 0.1, 0.25, 0.5, 1.0};

struct EstadoMetricas {
  // Under MutexGlobal.
  std::map<uint16_t, uint64_t> pedidos_pdv;         // type << 8 | sub-type
  std::map<int, uint64_t> host_recebidas;           // by message type
  uint64_t timeouts = 0;
  uint64_t desfazimentos = 0;
  std::array<uint64_t, kLimitesGravacaoLog.size()> gravacao_log_faixas{};  // not cumulative
  uint64_t gravacao_log_num = 0;
  int64_t gravacao_log_ns = 0;
  int64_t inicio_processo_seg = 0;                  // taken by the first tick
  int ticks = 0;
  AvisoContado falha_arquivo;
  // From the links' observers, outside the lock too.
  std::array<std::atomic<uint64_t>, 256> respostas_pdv{};   // by result byte
  std::atomic<uint64_t> falhas_fila_pdv{0};
  std::array<std::atomic<uint64_t>, kNumTiposHost> host_enviadas{};
  std::atomic<uint64_t> host_enviadas_invalidas{0};
};

extern EstadoMetricas Metricas;

// The message type of a host payload (its first four characters), or
// kTipoHostInvalido.
[[nodiscard]] int TipoMsgHost(const uint8_t* msg, size_t tam);
