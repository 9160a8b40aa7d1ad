// The state of host-response processing: the answered record and its
// secondary record, with their reset.
#include <cstring>

#include "kovtiquetal/copias_log.h"
#include "kovtiquetal/metricas.h"
#include "leresp/leresp.h"
#include "registros/ctx_resposta.h"
#include "txlog/txlog.h"
#include "nvpr/nv_reinicio.h"

namespace {

// Keeps the answered record and its secondary record in one object, so the single memset in
// ReiniciaLeresp clears both.
struct EstadoLeresp {
  RegistroLog registro;
  RegistroLogSecundario secundario;
};
EstadoLeresp g_leresp{};

void ReiniciaLeresp() { std::memset(&g_leresp, 0, sizeof g_leresp); }

}  // namespace

// These references point into g_leresp, so every unit that reads RegResposta or RegRespostaSec
// shares this storage.
RegistroLog& RegResposta = g_leresp.registro;
RegistroLogSecundario& RegRespostaSec = g_leresp.secundario;

NV_REINICIO(leresp, 9, ReiniciaLeresp);

bool RegravaRespondido(uint8_t estado) {
  RegResposta.Estado = estado;
  AtualizaCopiasLog(RegResposta, &RegRespostaSec);
  // Any result other than LOG_OK makes this return false, while the new state stays in
  // RegResposta.
  return MedeGravacaoLog([] {
           return RegravaLog(RegResposta.Empresa, &RegResposta, &RegRespostaSec, RegResposta.Nsu,
                             CtxResposta.DataLog);
         }) == LOG_OK;
}
