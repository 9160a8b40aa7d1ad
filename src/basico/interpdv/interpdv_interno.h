// The PDV link's process-wide state, shared by its units.  Internal to
// basico.
#pragma once
#include <atomic>

#include "basico/interpdv/interpdv.h"
#include "biblkovra/filas_rede.h"
#include "biblkovra/msgqueue.h"
#include "nvpr/nv_process.h"
#include "services/aviso_contado.h"

struct EstadoInterPdv {
  char nome_leitura[kTamNomeFilaRede] = {};   // requests ("pdvwr.")
  char nome_escrita[kTamNomeFilaRede] = {};   // replies ("pdvrd.")
  NV_MsgQueue* leitor = nullptr;   // used by the reading thread only
  NV_MsgQueue* escritor = nullptr; // under mutex_escrita
  bool quebrado = true;            // open the reply queue again before writing
  bool console = false;            // KOVTRACE is exactly "ON"
  std::atomic<bool> audit_completo{false};
  std::atomic<SumidouroRespostaPdv> sumidouro{nullptr};
  std::atomic<ObservadorRespostaPdv> observador{nullptr};   // kept over the reset
  int tentativas = kTentativasRespostaPdv;
  int intervalo_ms = kIntervaloPdvMs;
  int prazo_ms = kPrazoRespostaPdvMs;
  AvisoContado perdas;             // replies lost, under mutex_escrita
};

extern EstadoInterPdv g_interpdv;
// Serialises every write of a reply (and the reopening of its queue).
extern NV_Mutex g_mutex_escrita_pdv;

// Ends the process at once: the line on the error output and in the
// message log.
[[noreturn]] void FalhaFatalPdv(const char* texto);
