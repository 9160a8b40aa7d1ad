// When to tell a repeating fault: first, then once a period, then its end.
#include "services/aviso_contado.h"

#include "nvpr/nv_time.h"

AvisoFalha AvisoContadoFalha(AvisoContado* a, uint64_t* contados, int64_t periodo_ms) {
  const int64_t agora = NV_RelogioMonotonico();
  ++a->total;
  ++a->nao_ditos;
  AvisoFalha dizer = AvisoFalha::Calar;
  if (!a->em_falha) {
    a->em_falha = true;
    dizer = AvisoFalha::Primeiro;
  } else if (agora - a->ultimo_aviso_ns >= periodo_ms * 1000000) {
    dizer = AvisoFalha::Contagem;
  }
  // nao_ditos already counts this occurrence: after a first line, two silent occurrences and a
  // third past the period, *contados gets 3.
  if (contados != nullptr) *contados = dizer == AvisoFalha::Calar ? 0 : a->nao_ditos;
  if (dizer != AvisoFalha::Calar) {
    a->ultimo_aviso_ns = agora;
    a->nao_ditos = 0;
  }
  return dizer;
}

uint64_t AvisoContadoRecupera(AvisoContado* a) {
  const uint64_t total = a->em_falha ? a->total : 0;
  *a = AvisoContado{};
  return total;
}
