// The audit tests' drive, clock and read-back helpers.
#include "audit_apoio.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "basico/espelho/espelho_registro.h"
#include "basico/rot_arqs/rot_arqs.h"
#include "nvpr/nv_time.h"
#include "services/ini/ini.h"
#include "services/texto.h"
#include "services/trace.h"
#include "support/relogio.h"

namespace {

// Clears the audit writer, the mirror, the ini cache and the trace. SetUp calls it before the key
// file is written and TearDown calls it before the drive goes, so no open file or cached setting
// carries from one test into the next.
void Reinicia() {
  ReiniciaAudit();
  ReiniciaEspelho();
  ReiniciaCacheIni();
  ReiniciaTrace();
}

// Reader callback. `contexto` must point to a `std::vector<AuditLido>`. Every field is copied into
// strings so the result outlives the visit. A record without data, such as a damaged span, keeps
// `dados` empty.
void Coleta(const RegistroAuditLido* reg, void* contexto) {
  auto* v = static_cast<std::vector<AuditLido>*>(contexto);
  AuditLido a;
  a.estado = reg->estado;
  a.hora = reg->hora;
  a.tipo = reg->tipo;
  a.posicao = reg->posicao;
  a.bytes = reg->bytes;
  if (reg->dados != nullptr) a.dados.assign(reinterpret_cast<const char*>(reg->dados), reg->tam_dados);
  v->push_back(a);
}

}  // namespace

void AuditTeste::SetUp() {
  // The old TZ is kept so TearDown can restore it, or unset it if there was none.
  if (const char* tz = std::getenv("TZ")) {
    tinha_tz_ = true;
    tz_antigo_ = tz;
  }
  // With UTC, local time is the time handed to Relogio, so file names and record hours come out as
  // the fixed strings the tests expect.
  setenv("TZ", "UTC", 1);
  drive_ = std::make_unique<DriveTemp>();
  Reinicia();
  EscreveChave(kChaveTesteHex, 0600);
  // Frozen at 08:42:10 on 15 March, which is why the tests expect the file "03150842.077" (month,
  // day, hour, minute).
  Relogio(2026, 3, 15, 8, 42, 10);
}

void AuditTeste::TearDown() {
  Reinicia();
  NV_RelogioReal();
  drive_.reset();
  if (tinha_tz_) setenv("TZ", tz_antigo_.c_str(), 1);
  else unsetenv("TZ");
}

void AuditTeste::Relogio(int ano, int mes, int dia, int hora, int minuto, int segundo) {
  FixaRelogioLocal(ano, mes, dia, hora, minuto, segundo);
}

// NV_RelogioAvanca counts milliseconds, so Avanca(300) moves the clock by 300000.
void AuditTeste::Avanca(int64_t segundos) { NV_RelogioAvanca(segundos * 1000); }

void AuditTeste::EscreveChave(const std::string& hex, int modo) {
  const std::string rel = "kovra/config/chaves/audit.key";
  drive_->escreve(rel, "# chave de teste\n" + hex + "\n");
  // The mode is set after writing, so a test can leave a key file open to group or others on
  // purpose.
  chmod(drive_->caminho(rel).c_str(), static_cast<mode_t>(modo));
}

std::vector<std::string> AuditTeste::Arquivos(const std::string& dir_rel) const {
  std::vector<std::string> nomes;
  std::error_code ec;
  // The error_code form turns a directory that was never made into an empty list instead of an
  // exception; tests check `empty()` to show no audit file was created.
  for (const auto& e : std::filesystem::directory_iterator(drive_->caminho(dir_rel), ec))
    nomes.push_back(e.path().filename().string());
  // Sorted because the directory iterator gives no fixed order.
  std::sort(nomes.begin(), nomes.end());
  return nomes;
}

std::vector<AuditLido> AuditTeste::Le(const std::string& rel, const std::string& hex,
                                      ResumoLeituraAudit* resumo) const {
  ChaveAudit chave;
  EXPECT_EQ(HexParaBytes(hex.c_str(), hex.size(), chave.bytes, sizeof chave.bytes), 0);
  // Marking the key loaded is what lets the reader open the file; an unloaded key gives 22 (see
  // MissingFileOrKeyIsAnError).
  chave.carregada = true;
  std::vector<AuditLido> v;
  // A system path: from the drive root, as the module names its files.
  EXPECT_EQ(LeArquivoAudit(("/" + rel).c_str(), &chave, Coleta, &v, resumo), 0);
  return v;
}

void GravaTexto(uint8_t tipo, const std::string& texto, const char* arquivo, int linha) {
  // No second buffer is passed. For kind 0, the source and line are what add "(file, line)" to the
  // text.
  GravaAudit(tipo, texto.data(), texto.size(), nullptr, 0, arquivo, linha);
}

bool Contem(const std::string& palheiro, const std::string& agulha) {
  return palheiro.find(agulha) != std::string::npos;
}
