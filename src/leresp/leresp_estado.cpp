// The state of host-response processing: the answered record and its
// secondary record, with their reset.
#include <cstring>

#include "leresp/leresp.h"
#include "nvpr/nv_reinicio.h"

namespace {

struct EstadoLeresp {
  RegistroLog registro;
  RegistroLogSecundario secundario;
};
EstadoLeresp g_leresp{};

void ReiniciaLeresp() { std::memset(&g_leresp, 0, sizeof g_leresp); }

}  // namespace

RegistroLog& RegResposta = g_leresp.registro;
RegistroLogSecundario& RegRespostaSec = g_leresp.secundario;

NV_REINICIO(leresp, 9, ReiniciaLeresp);
