// The table of resets.  Entries arrive during static initialisation, in an
// order the linker chooses, so the table is kept sorted as it fills; its
// storage is constant-initialised and so exists before the first entry.
#include "nvpr/nv_reinicio.h"

#include <cstring>

namespace {

struct TabelaReinicios {
  NV_Reinicio entradas[kMaxReinicios];
  int num;
};
constinit TabelaReinicios g_reinicios{};

// Highest layer first, then by name.
bool Antes(const NV_Reinicio& a, const NV_Reinicio& b) {
  if (a.camada != b.camada) return a.camada > b.camada;
  return std::strcmp(a.nome, b.nome) < 0;
}

}  // namespace

bool NV_RegistraReinicio(const char* nome, int camada, void (*reinicia)()) {
  if (nome == nullptr || reinicia == nullptr || g_reinicios.num >= kMaxReinicios) return false;
  const NV_Reinicio novo{nome, camada, reinicia};
  int i = g_reinicios.num++;
  while (i > 0 && Antes(novo, g_reinicios.entradas[i - 1])) {
    g_reinicios.entradas[i] = g_reinicios.entradas[i - 1];
    --i;
  }
  g_reinicios.entradas[i] = novo;
  return true;
}

void NV_ReiniciaTudo() {
  for (int i = 0; i < g_reinicios.num; ++i) g_reinicios.entradas[i].reinicia();
}

int NV_NumReinicios() { return g_reinicios.num; }

const NV_Reinicio* NV_TabReinicios() { return g_reinicios.entradas; }
