// The bounded, masked console dump of wrong PDV requests.
#include "kovtiquetal/despejo_pdv.h"

#include <cstdio>
#include <cstring>

#include "basico/interpdv/interpdv_mascara.h"
#include "hostmsg/consistencia.h"
#include "kovtiquetal/modulo.h"
#include "nvpr/nv_reinicio.h"
#include "nvpr/nv_time.h"
#include "services/apaga.h"

namespace {

constexpr const char* kMsgErrada = "MSG PDV ERRADO";
constexpr int64_t kMinutoNs = 60LL * 1000 * 1000 * 1000;

// The minute of dumps under way, guarded by MutexGlobal.
struct EstadoDespejoPdv {
  bool em_curso;       // a minute has begun
  int64_t inicio;      // its start on the monotonic clock, ns
  unsigned mostrados;  // dumps shown in it
  unsigned omitidos;   // dumps left out in it
};

EstadoDespejoPdv g_despejo{};

void ReiniciaDespejoPdv() { g_despejo = EstadoDespejoPdv{}; }

// Whether this dump may be shown; a new minute first tells how many of the
// last one were left out.
bool Mostra(EstadoDespejoPdv& s) {
  const int64_t agora = NV_RelogioMonotonico();
  if (!s.em_curso || agora < s.inicio || agora - s.inicio >= kMinutoNs) {
    if (s.omitidos > 0) {
      std::printf("Erro Consistencia: %s: %u mensagens nao mostradas\n", kMsgErrada, s.omitidos);
      std::fflush(stdout);
    }
    s = EstadoDespejoPdv{true, agora, 0, 0};
  }
  if (s.mostrados >= kMaxDespejosPdvMinuto) {
    ++s.omitidos;
    return false;
  }
  ++s.mostrados;
  return true;
}

}  // namespace

NV_REINICIO(despejo_pdv, 9, ReiniciaDespejoPdv);

void DespejaMsgPdvErrada(const uint8_t* msg, size_t n) {
  if (msg == nullptr || !Mostra(g_despejo)) return;
  uint8_t copia[kTamMsgPdv];
  ApagaAoSair apaga_copia(&copia);
  if (n > sizeof copia) n = sizeof copia;
  std::memcpy(copia, msg, n);
  OcultaCartoesPdv(copia, n);
  ErroConsistencia(kMsgErrada, n, copia);
}
