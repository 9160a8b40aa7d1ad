// The audit writer when records cannot be stored: the first lost record of
// a failure is reported once on the console and in the message log, the
// records lost after it add nothing, and the first record stored again
// reports the recovery once.  The callers never see any of it.
#include <algorithm>
#include <string>
#include <vector>

#include "audit_apoio.h"
#include "basico/rot_arqs/rot_arqs.h"
#include "services/ini/ini.h"
#include "support/spool.h"

namespace {

constexpr const char* kIni = "/kovra/./config/audit.ini";
constexpr const char* kFalha = "Audit com falha";
constexpr const char* kRecuperado = "Audit recuperado";

int GravaDireto(const std::string& dados) {
  NV_TraceVarAudit var{};
  var.dados = dados.data();
  var.tam = dados.size();
  return GravaRegistroAudit(&var);
}

size_t Conta(const std::vector<std::string>& linhas, const std::string& texto) {
  return static_cast<size_t>(std::count_if(linhas.begin(), linhas.end(), [&](const std::string& l) {
    return l.find(texto) != std::string::npos;
  }));
}

std::vector<std::string> LinhasDe(const std::string& texto) {
  std::vector<std::string> v;
  size_t ini = 0;
  for (size_t fim; (fim = texto.find('\n', ini)) != std::string::npos; ini = fim + 1)
    v.push_back(texto.substr(ini, fim - ini));
  return v;
}

class AuditFalha : public AuditTeste {
 protected:
  // The reports of the failure and of the recovery made so far, as the
  // console (captured since the last call) and the message log show them.
  struct Relatos {
    size_t falhas_console, recuperacoes_console, falhas_log, recuperacoes_log;
  };
  Relatos Le() {
    const std::vector<std::string> console = LinhasDe(testing::internal::GetCapturedStderr());
    const std::vector<std::string> log = LinhasSpoolMensagem(*drive_);
    testing::internal::CaptureStderr();
    return {Conta(console, kFalha), Conta(console, kRecuperado), Conta(log, kFalha),
            Conta(log, kRecuperado)};
  }
  void Espera(size_t falhas, size_t recuperacoes, const char* quando) {
    const Relatos r = Le();
    SCOPED_TRACE(quando);
    EXPECT_EQ(r.falhas_console, falhas);
    EXPECT_EQ(r.recuperacoes_console, recuperacoes);
    // The message log keeps every line of the test.
    falhas_log_ += falhas;
    recuperacoes_log_ += recuperacoes;
    EXPECT_EQ(r.falhas_log, falhas_log_);
    EXPECT_EQ(r.recuperacoes_log, recuperacoes_log_);
  }
  void SetUp() override {
    AuditTeste::SetUp();
    testing::internal::CaptureStderr();
  }
  void TearDown() override {
    (void)testing::internal::GetCapturedStderr();
    AuditTeste::TearDown();
  }

 private:
  size_t falhas_log_ = 0, recuperacoes_log_ = 0;
};

TEST_F(AuditFalha, FullDiskIsReportedOnceAndSoIsTheRecovery) {
  ASSERT_EQ(AbreAudit(), 0);
  // A file larger than a message-log line, so that the limit below stops
  // the audit appends but not the spool files of the reports.
  for (int i = 0; i < 8; ++i) ASSERT_EQ(GravaDireto(std::string(200, 'a')), 0);
  const size_t tamanho = drive_->le("kovra/audit/03150842.077").size();
  Espera(0, 0, "records written");

  const int rc = ComDiscoCheio(tamanho + 60, [] {
    int r = 0;
    for (int i = 0; i < 3; ++i) r |= GravaDireto(std::string(100, 'x'));
    return r;
  });
  EXPECT_EQ(rc, 14);
  Espera(1, 0, "three records lost");

  EXPECT_EQ(GravaDireto("de volta"), 0);
  EXPECT_EQ(GravaDireto("e segue"), 0);
  Espera(0, 1, "two records written again");

  EXPECT_EQ(ComDiscoCheio(tamanho + 60, [] { return GravaDireto(std::string(100, 'y')); }), 14);
  Espera(1, 0, "a second failure is a new one");
}

TEST_F(AuditFalha, FileThatCannotBeCreatedIsReportedOnceUntilItCanBe) {
  drive_->escreve("kovra/bloqueio", "um arquivo, nao um diretorio");
  ASSERT_EQ(GravaIniString("Geral", "DiretorioAudit", "/kovra/bloqueio/audit", kIni), 1);
  EXPECT_NE(AbreAudit(), 0);
  EXPECT_EQ(GravaDireto("perdido"), 110);
  Espera(1, 0, "start-up could not open the file");

  Avanca(300);
  EXPECT_NE(GravaDireto("perdido de novo"), 0);   // the retry fails as well
  Espera(0, 0, "the retry failed");

  std::remove(drive_->caminho("kovra/bloqueio").c_str());
  Avanca(300);
  EXPECT_EQ(GravaDireto("gravado"), 0);
  EXPECT_EQ(GravaDireto("gravado 2"), 0);
  Espera(0, 1, "the directory can be made");
  auto nomes = Arquivos("kovra/bloqueio/audit");
  ASSERT_EQ(nomes.size(), 1u);
  EXPECT_EQ(AuditTeste::Le("kovra/bloqueio/audit/" + nomes[0]).size(), 2u);
}

// Switching the audit off is the operator's choice, not a failure.
TEST_F(AuditFalha, AuditSwitchedOffIsNoFailure) {
  ASSERT_EQ(GravaIniInt("ControleAudit", "77", 0, kIni), 1);
  EXPECT_EQ(AbreAudit(), 13);
  EXPECT_NE(GravaDireto("desligado"), 0);
  Espera(0, 0, "audit off");
}

}  // namespace
