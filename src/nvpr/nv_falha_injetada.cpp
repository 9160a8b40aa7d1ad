// Injected faults of the file layer (tests only): the counting list and
// the one armed fault, under one mutex since the module's threads write
// files too.
#include "nvpr/nv_falha_injetada.h"

#ifdef KOV_INJETA_FALHAS
#include <fnmatch.h>
#include <unistd.h>

#include <cstdio>
#include <mutex>

#include "nvpr/nv_reinicio.h"

namespace {

// One mutex guards every field. `vistas` counts the matching calls since arming, and `disparou`
// stops a fired fault from firing again.
struct EstadoFalhas {
  std::mutex mutex;
  bool contando = false;
  std::vector<NV_ChamadaArquivo> chamadas;
  bool armada = false;
  bool disparou = false;
  std::string padrao;
  unsigned tipos = 0;
  int enesima = 0;
  int vistas = 0;
  int erro = 0;
};
EstadoFalhas g_falhas;

// Registered below with NV_REINICIO, so the run-time's resets turn counting and the armed fault
// off.
void ReiniciaFalhas() { NV_DesligaFalhasArquivo(); }

// The path behind a descriptor, or "" when it cannot be told.
std::string CaminhoDe(int fd) {
  char link[40];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  char destino[4096];
  // readlink does not add a terminator, so only the n bytes it returns form the string. Any
  // failure gives "".
  const ssize_t n = readlink(link, destino, sizeof destino - 1);
  return n > 0 ? std::string(destino, static_cast<size_t>(n)) : std::string();
}

// A cheap check under the lock. If the state changes before NV_FalhaInjetadaCaminho takes the lock
// again, the only cost is one path lookup.
bool Ativa() {
  std::lock_guard<std::mutex> trava(g_falhas.mutex);
  return g_falhas.contando || (g_falhas.armada && !g_falhas.disparou);
}

}  // namespace

NV_REINICIO(falhas_arquivo, 1, ReiniciaFalhas);

void NV_ContaChamadasArquivo(bool ligado) {
  std::lock_guard<std::mutex> trava(g_falhas.mutex);
  g_falhas.contando = ligado;
  if (ligado) g_falhas.chamadas.clear();
}

std::vector<NV_ChamadaArquivo> NV_ChamadasArquivo() {
  std::lock_guard<std::mutex> trava(g_falhas.mutex);
  return g_falhas.chamadas;
}

void NV_ArmaFalhaArquivo(const char* padrao, unsigned tipos, int enesima, int erro) {
  std::lock_guard<std::mutex> trava(g_falhas.mutex);
  g_falhas.armada = true;
  g_falhas.disparou = false;
  // A null pattern becomes "*", which matches any path.
  g_falhas.padrao = padrao ? padrao : "*";
  g_falhas.tipos = tipos;
  g_falhas.enesima = enesima;
  // Restarting the count makes `enesima` count from the moment of arming.
  g_falhas.vistas = 0;
  g_falhas.erro = erro;
}

void NV_DesarmaFalhaArquivo() {
  std::lock_guard<std::mutex> trava(g_falhas.mutex);
  g_falhas.armada = false;
}

bool NV_FalhaArquivoDisparou() {
  std::lock_guard<std::mutex> trava(g_falhas.mutex);
  return g_falhas.disparou;
}

void NV_DesligaFalhasArquivo() {
  std::lock_guard<std::mutex> trava(g_falhas.mutex);
  g_falhas.contando = false;
  g_falhas.chamadas.clear();
  g_falhas.armada = false;
  g_falhas.disparou = false;
  g_falhas.vistas = 0;
}

int NV_FalhaInjetadaCaminho(unsigned tipo, const char* caminho) {
  if (caminho == nullptr) return 0;
  std::lock_guard<std::mutex> trava(g_falhas.mutex);
  // Counting records every call with a path, before any filter on kind or pattern.
  if (g_falhas.contando) g_falhas.chamadas.push_back({tipo, caminho});
  if (!g_falhas.armada || g_falhas.disparou || !(g_falhas.tipos & tipo)) return 0;
  if (fnmatch(g_falhas.padrao.c_str(), caminho, 0) != 0) return 0;
  // With enesima 3, the first two matching calls raise vistas to 1 and 2 and pass. The third
  // fires. An enesima of 0 or 1 fires on the first matching call.
  if (++g_falhas.vistas < g_falhas.enesima) return 0;
  g_falhas.disparou = true;
  return g_falhas.erro;
}

int NV_FalhaInjetadaDescritor(unsigned tipo, int fd) {
  // The path is looked up only while the seam is in use.
  if (!Ativa()) return 0;
  const std::string caminho = CaminhoDe(fd);
  return NV_FalhaInjetadaCaminho(tipo, caminho.c_str());
}
#endif
