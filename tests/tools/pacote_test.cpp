// The module as a Debian service: the systemd unit and the package that
// `./kov package` makes.
//
// The package is made here with cpack from the test's own build tree, which
// is already built (the test program depends on the three programs it
// packs): packing does not build, so it takes seconds, while building the
// release tree as `./kov package` does would take minutes of the suite.
// The .deb is read back with dpkg-deb: its control fields, its files and
// its maintainer script.  Without cpack, dpkg-deb or systemd-analyze the
// test that needs one is skipped, saying which is missing.
#include <stdlib.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "basico/interpdv/interpdv.h"
#include "kovtool_apoio.h"
#include "kovtiquetal/processo.h"

namespace {

const std::string kUnidade = std::string(KOV_FONTES) + "/packaging/kovtiquetal.service";

std::string LeArquivo(const std::string& caminho) {
  std::ifstream in(caminho);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The single-quoted text for a shell command line.
std::string Aspas(const std::string& s) {
  return "'" + std::regex_replace(s, std::regex("'"), "'\\''") + "'";
}

bool TemComando(const char* nome) {
  return ExecutaShell(std::string("command -v ") + nome + " >/dev/null").status == 0;
}

// The value of KEY= in the unit ("" when absent).
std::string ValorUnidade(const std::string& unidade, const std::string& chave) {
  std::smatch m;
  if (std::regex_search(unidade, m, std::regex("(^|\n)" + chave + "=([^\n]*)"))) return m[2];
  return "";
}

// The build tree of this test: the kovtool binary lies in tools/kovtool.
std::string ArvoreBuild() {
  const std::string kovtool = KOV_BIN_KOVTOOL;
  return kovtool.substr(0, kovtool.rfind("/tools/kovtool/"));
}

using UnidadeServico = KovtoolTeste;

TEST_F(UnidadeServico, DoesNotRestartWhatARestartCannotMend) {
  const std::string unidade = LeArquivo(kUnidade);
  ASSERT_FALSE(unidade.empty()) << kUnidade;
  EXPECT_EQ(ValorUnidade(unidade, "Restart"), "on-failure");
  std::set<int> sem_reinicio;
  std::istringstream codigos(ValorUnidade(unidade, "RestartPreventExitStatus"));
  for (int c; codigos >> c;) sem_reinicio.insert(c);
  // Start-up refused (the log's definition), the PDV link, the log's fatal
  // stops, a missing drive (systemd's CHDIR) and a missing user (USER).
  for (int c : {kSaidaLog, kSaidaFalhaLinkPdv, 5, 200, 217})
    EXPECT_TRUE(sem_reinicio.count(c)) << "exit " << c << " must not restart";
  // An orderly stop is no failure; the mutex and a crash restart.
  for (int c : {0, 9}) EXPECT_FALSE(sem_reinicio.count(c)) << "exit " << c << " restarts";
  EXPECT_EQ(ValorUnidade(unidade, "KillSignal"), "SIGTERM");
  EXPECT_FALSE(ValorUnidade(unidade, "TimeoutStopSec").empty());
  EXPECT_EQ(ValorUnidade(unidade, "StandardOutput"), "journal");
  EXPECT_EQ(ValorUnidade(unidade, "User"), "kovra");
  // The module's working directory is <drive>/kovra/bin.
  const std::string drive = ValorUnidade(unidade, "Environment");
  ASSERT_EQ(drive.rfind("KOVRA_DRIVE=", 0), 0u) << drive;
  EXPECT_EQ(ValorUnidade(unidade, "WorkingDirectory"), drive.substr(12) + "/kovra/bin");
}

TEST_F(UnidadeServico, PassesSystemdAnalyzeVerify) {
  if (!TemComando("systemd-analyze")) GTEST_SKIP() << "systemd-analyze is not installed";
  // The installed path of the module is replaced by the one just built.
  std::string unidade = LeArquivo(kUnidade);
  unidade = std::regex_replace(unidade, std::regex("/usr/bin/kovtiquetal"), KOV_BIN_KOVTIQUETAL);
  drive_.escreve("unit/kovtiquetal.service", unidade);
  const SaidaProcesso s =
      ExecutaShell("systemd-analyze verify " + Aspas(drive_.caminho("unit/kovtiquetal.service")));
  EXPECT_EQ(s.status, 0) << s.out << s.err;
  EXPECT_EQ(s.err, "");
}

// One package for the suite, made in a directory of its own.
class PacoteDebian : public KovtoolTeste {
 protected:
  static void SetUpTestSuite() {
    for (const char* c : {"cpack", "dpkg-deb"})
      if (!TemComando(c)) {
        falta_ = std::string(c) + " is not installed: the package is not checked";
        return;
      }
    const std::string config = ArvoreBuild() + "/CPackConfig.cmake";
    if (!std::ifstream(config)) {
      falta_ = config + " is missing: the build tree was configured before the package";
      return;
    }
    char modelo[] = "/tmp/kovpacote.XXXXXX";
    if (mkdtemp(modelo) == nullptr) return;
    dir_ = modelo;
    cpack_ = ExecutaShell("cpack --config " + Aspas(config) + " -B " + Aspas(dir_) + " 2>&1");
    const SaidaProcesso ls = ExecutaShell("ls " + Aspas(dir_) + "/*.deb");
    if (ls.status == 0) deb_ = ls.out.substr(0, ls.out.find('\n'));
  }

  static void TearDownTestSuite() {
    if (!dir_.empty()) (void)ExecutaShell("rm -rf " + Aspas(dir_));
  }

  void SetUp() override {
    if (!falta_.empty()) GTEST_SKIP() << falta_;
    ASSERT_FALSE(dir_.empty()) << "no temporary directory";
    ASSERT_EQ(cpack_.status, 0) << cpack_.out;
    ASSERT_FALSE(deb_.empty()) << "cpack made no .deb:\n" << cpack_.out;
  }

  static std::string Campo(const std::string& nome) {
    const SaidaProcesso s = ExecutaShell("dpkg-deb -f " + Aspas(deb_) + " " + nome);
    EXPECT_EQ(s.status, 0) << s.err;
    return s.out.empty() ? "" : s.out.substr(0, s.out.size() - 1);
  }

  static inline std::string falta_;
  static inline std::string dir_;
  static inline std::string deb_;
  static inline SaidaProcesso cpack_{-1, "", ""};
};

TEST_F(PacoteDebian, ControlFieldsNameThePackageAndItsLibraries) {
  EXPECT_EQ(Campo("Package"), "kovtiquetal");
  EXPECT_TRUE(std::regex_match(Campo("Version"), std::regex("[0-9]+\\.[0-9]+\\.[0-9]+")))
      << Campo("Version");
  const std::string arq = ExecutaShell("dpkg --print-architecture").out;
  EXPECT_EQ(Campo("Architecture"), arq.substr(0, arq.find('\n')));
  EXPECT_EQ(Campo("Section"), "net");
  EXPECT_NE(Campo("Maintainer"), "");
  EXPECT_NE(Campo("Description").find("Tiquetal"), std::string::npos);
  const std::string depende = Campo("Depends");
  for (const char* lib : {"libsqlite3-0 ", "libmbedcrypto7 ", "libc6 ", "libstdc++6 "})
    EXPECT_NE(depende.find(lib), std::string::npos) << lib << "in " << depende;
}

TEST_F(PacoteDebian, InstallsTheProgramsTheUnitAndTheOperatorsGuide) {
  const SaidaProcesso c = ExecutaShell("dpkg-deb -c " + Aspas(deb_));
  ASSERT_EQ(c.status, 0) << c.err;
  for (const char* programa : {"kovtiquetal", "kovtool", "kovsim"})
    EXPECT_TRUE(std::regex_search(c.out, std::regex(std::string("(^|\n)-rwxr-xr-x [^\n]* ./usr/bin/") +
                                                    programa + "\n")))
        << programa << " in\n" << c.out;
  // The files as installed: the unit as the repository has it, the guide
  // with the service section, the default drive to copy from.
  const std::string raiz = drive_.caminho("raiz");
  ASSERT_EQ(ExecutaShell("dpkg-deb -x " + Aspas(deb_) + " " + Aspas(raiz)).status, 0);
  EXPECT_EQ(LeArquivo(raiz + "/lib/systemd/system/kovtiquetal.service"), LeArquivo(kUnidade));
  const std::string guia = LeArquivo(raiz + "/usr/share/doc/kovtiquetal/README.operador.md");
  for (const char* secao : {"## Running as a service", "## Key store", "## kovtool"})
    EXPECT_NE(guia.find(std::string("\n") + secao + "\n"), std::string::npos) << secao;
  EXPECT_EQ(guia.find("## Layout"), std::string::npos) << "a developer's section";
  EXPECT_NE(LeArquivo(raiz + "/usr/share/kovtiquetal/drive/kovra/config/kovracfg.ini"), "");
}

TEST_F(PacoteDebian, PostinstMakesTheUserAndStartsNothing) {
  const SaidaProcesso s = ExecutaShell("dpkg-deb -I " + Aspas(deb_) + " postinst");
  ASSERT_EQ(s.status, 0) << s.err;
  EXPECT_NE(s.out.find("useradd --system"), std::string::npos) << s.out;
  EXPECT_NE(s.out.find("getent passwd kovra"), std::string::npos) << s.out;
  EXPECT_FALSE(std::regex_search(s.out, std::regex("systemctl[^\n]*(start|enable|restart)")))
      << s.out;
  EXPECT_EQ(ExecutaShell("sh -n -c " + Aspas(s.out)).status, 0) << "not a valid script";
}

}  // namespace
