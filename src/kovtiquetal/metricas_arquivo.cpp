// The metrics file: written on every kTicksEntreMetricas-th tick to a
// temporary file beside the target, flushed and renamed over it, so that
// the node exporter reads either the previous text or the new one whole.
// The temporary's name starts with a dot and does not end in ".prom": the
// textfile collector never reads it.  A directory that is missing or not
// writable is told once in the message log and the module goes on.
#include <cinttypes>

#include "kovtiquetal/metricas.h"
#include "kovtiquetal/metricas_estado.h"
#include "kovtiquetal/modulo.h"
#include "nvpr/nv_error.h"
#include "nvpr/nv_file.h"
#include "nvpr/nv_fileutil.h"
#include "services/ini/ini.h"
#include "services/trace.h"

namespace {

constexpr size_t kTamCaminho = 512;
// Readable by the exporter's user: the text holds no payment data.
constexpr int kModoArquivo = 0644;

std::string NomeTemporario(const std::string& caminho) {
  const size_t barra = caminho.rfind('/');
  const std::string dir = barra == std::string::npos ? "" : caminho.substr(0, barra + 1);
  const std::string base = barra == std::string::npos ? caminho : caminho.substr(barra + 1);
  return dir + "." + base + ".tmp";
}

int Grava(const std::string& temporario, const std::string& texto) {
  NV_Arquivo f;
  int rc = NV_FileOpenModo(&f, temporario.c_str(), NV_O_WRONLY | NV_O_CREAT | NV_O_TRUNC, kModoArquivo);
  if (rc != NV_OK) return rc;
  size_t escritos = 0;
  rc = NV_FileWrite(&f, texto.data(), texto.size(), &escritos);
  if (rc == NV_OK && escritos != texto.size()) rc = NV_ERROR_GENERIC;
  if (rc == NV_OK) rc = NV_FileFlush(&f);
  const int fecha = NV_FileClose(&f);
  return rc != NV_OK ? rc : fecha;
}

void Avisa(int rc, const std::string& caminho) {
  if (rc == NV_OK) {
    if (const uint64_t falhas = AvisoContadoRecupera(&Metricas.falha_arquivo); falhas > 0)
      EscreveMensagemF("Arquivo de metricas %s voltou a ser gravado: %" PRIu64 " falhas", caminho.c_str(),
                       falhas);
    return;
  }
  uint64_t contadas = 0;
  switch (AvisoContadoFalha(&Metricas.falha_arquivo, &contadas)) {
    case AvisoFalha::Primeiro:
      EscreveMensagemF("Erro - arquivo de metricas %s nao gravado (rc %d)", caminho.c_str(), rc);
      break;
    case AvisoFalha::Contagem:
      EscreveMensagemF("Erro - arquivo de metricas %s: %" PRIu64 " falhas desde o ultimo aviso (rc %d)",
                       caminho.c_str(), contadas, rc);
      break;
    case AvisoFalha::Calar:
      break;
  }
}

}  // namespace

std::string CaminhoMetricas() {
  char caminho[kTamCaminho] = {};
  (void)LeIniString(kSecaoMetricas, kChaveArquivoMetricas, kArqMetricasPadrao, caminho, sizeof caminho,
                    kArqConfigModulo);   // the default stands in for a missing key or ini
  return caminho;
}

int EscreveArquivoMetricas(const std::string& caminho) {
  const std::string temporario = NomeTemporario(caminho);
  int rc = Grava(temporario, TextoMetricas());
  if (rc == NV_OK) rc = NV_Renomeia(temporario.c_str(), caminho.c_str(), NV_RENOMEIA_SUBSTITUI);
  if (rc != NV_OK) (void)NV_Remove(temporario.c_str(), true);   // nothing there is fine too
  Avisa(rc, caminho);
  return rc;
}

void MetricasTick() {
  if (Metricas.inicio_processo_seg == 0) Metricas.inicio_processo_seg = NV_AgoraSeg();
  if (++Metricas.ticks < kTicksEntreMetricas) return;
  Metricas.ticks = 0;
  const std::string caminho = CaminhoMetricas();
  if (caminho.empty()) return;
  (void)EscreveArquivoMetricas(caminho);   // a failure is told by the writer itself
}
