// Helpers of the end-to-end tests.
#include "e2e_apoio.h"

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/wait.h>
#include <unistd.h>

#include "nvpr/nv_process.h"
#include "nvpr/nv_time.h"
#include "support/spool.h"

// The test process's own environment; each child gets a copy of it, minus any variable whose name
// `ambiente` gives again.
extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr int kEsperaProcessoMs = 60000;

// Builds the null-terminated char* array that execve needs. The pointers point into the strings of
// `v`, so `v` must outlive the array and must not grow while the array is in use.
std::vector<char*> Ponteiros(std::vector<std::string>& v) {
  std::vector<char*> p;
  for (auto& s : v) p.push_back(s.data());
  p.push_back(nullptr);
  return p;
}

}  // namespace

ProcessoFilho::ProcessoFilho(const std::vector<std::string>& argv,
                             const std::vector<std::string>& ambiente, const std::string& saida,
                             const std::string& erro) {
  std::vector<std::string> args = argv;
  std::vector<std::string> env;
  // A variable given in `ambiente` replaces the test's own: the child's
  // getenv would find the first of two of the same name.
  const auto substituida = [&](const std::string& var) {
    // The name keeps its '=', so PATH does not match PATHX=. An entry without '=' gives npos+1 =
    // 0, an empty prefix; any entry of `ambiente` matches that, so the entry is dropped.
    const std::string nome = var.substr(0, var.find('=') + 1);
    for (const std::string& a : ambiente)
      if (a.compare(0, nome.size(), nome) == 0) return true;
    return false;
  };
  for (char** e = environ; *e != nullptr; ++e)
    if (!substituida(*e)) env.emplace_back(*e);
  // The given variables go last. Two entries of the same name within `ambiente` both stay.
  env.insert(env.end(), ambiente.begin(), ambiente.end());
  std::vector<char*> pargs = Ponteiros(args);
  std::vector<char*> penv = Ponteiros(env);
  // Everything the child needs is ready before the fork: it only opens,
  // duplicates and executes.
  pid_ = fork();
  // The child: if either open or the execve fails, it leaves with status 127 through _exit, which
  // flushes none of the copied stdio buffers.
  if (pid_ == 0) {
    const int out = open(saida.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = open(erro.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out < 0 || err < 0) _exit(127);
    // Descriptors 1 and 2 become the files; `out` and `err` stay open in the executed program as
    // well.
    dup2(out, 1);
    dup2(err, 2);
    execve(pargs[0], pargs.data(), penv.data());
    _exit(127);
  }
  // A failed fork leaves pid_ at -1, so Espera, Sinal and the destructor then do nothing.
  EXPECT_GT(pid_, 0);
}

ProcessoFilho::~ProcessoFilho() {
  if (pid_ <= 0) return;
  // A child still running is killed and reaped here. After a successful Espera, pid_ is -1 and
  // this is skipped.
  kill(pid_, SIGKILL);
  int status = 0;
  waitpid(pid_, &status, 0);
}

bool ProcessoFilho::Espera(int ms, int* status) {
  if (pid_ <= 0) return false;
  // A waitpid that returns the pid has reaped the child and filled `status`, so pid_ becomes -1
  // and a later Espera returns false.
  const bool acabou = EsperaAte([&] { return waitpid(pid_, status, WNOHANG) == pid_; }, ms);
  if (acabou) pid_ = -1;
  return acabou;
}

void ProcessoFilho::Sinal(int sinal) {
  if (pid_ > 0) kill(pid_, sinal);
}

bool EsperaAte(const std::function<bool()>& condicao, int ms) {
  // The ms-to-ns multiplier sets the clock's unit. The cast comes first: 60000 ms is 6e10 ns, past
  // the range of int.
  const int64_t prazo = NV_RelogioMonotonico() + static_cast<int64_t>(ms) * 1000000;
  for (;;) {
    // The condition is tried before the deadline check, so ms = 0 still polls once.
    if (condicao()) return true;
    if (NV_RelogioMonotonico() > prazo) return false;
    NV_Sleep(20);
  }
}

std::unique_ptr<ProcessoFilho> E2eTeste::IniciaModulo(const std::vector<std::string>& ambiente) {
  fs::create_directories(drive_.caminho("saida"));
  std::vector<std::string> env = {"KOVTRACE=ON"};
  env.insert(env.end(), ambiente.begin(), ambiente.end());
  return std::make_unique<ProcessoFilho>(std::vector<std::string>{KOV_BIN_KOVTIQUETAL}, env,
                                         drive_.caminho("saida/modulo.out"),
                                         drive_.caminho("saida/modulo.err"));
}

std::unique_ptr<ProcessoFilho> E2eTeste::IniciaKovsim(const std::string& nome,
                                                      const std::vector<std::string>& args) {
  fs::create_directories(drive_.caminho("saida"));
  std::vector<std::string> argv = {KOV_BIN_KOVSIM};
  argv.insert(argv.end(), args.begin(), args.end());
  return std::make_unique<ProcessoFilho>(argv, std::vector<std::string>{},
                                         drive_.caminho("saida/" + nome + ".out"),
                                         drive_.caminho("saida/" + nome + ".err"));
}

std::unique_ptr<ProcessoFilho> E2eTeste::IniciaKovsimHost(const std::vector<std::string>& args) {
  const std::string fila_tx = "kovra/mailslot/Kovra/Drivers/TX-25";
  std::error_code ec;
  // A queue left by an earlier host would satisfy the wait below at once; a missing file only sets
  // `ec`.
  fs::remove(drive_.caminho(fila_tx), ec);
  std::vector<std::string> argv = {"host"};
  argv.insert(argv.end(), args.begin(), args.end());
  auto p = IniciaKovsim("host", argv);
  // Up, or refused its arguments.
  EXPECT_TRUE(EsperaAte([&] { return drive_.existe(fila_tx) || !Saida("host.err").empty(); },
                        kEsperaProcessoMs));
  // The wait above also ends on any stderr output, so this is what tells a refused start from a
  // good one.
  EXPECT_EQ(Saida("host.err"), "");
  return p;
}

int E2eTeste::ExecutaKovsim(const std::string& nome, const std::vector<std::string>& args) {
  auto p = IniciaKovsim(nome, args);
  int status = 0;
  // -1 covers both a run past 60 s and a death by signal. A child still running is then killed by
  // the destructor.
  if (!p->Espera(kEsperaProcessoMs, &status) || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

int E2eTeste::ContaLinhasMensagem(const std::string& trecho) const {
  int n = 0;
  for (const std::string& l : LinhasSpoolMensagem(drive_))
    if (l.find(trecho) != std::string::npos) ++n;
  return n;
}

int E2eTeste::ContaNaSaida(const std::string& arquivo, const std::string& trecho) const {
  const std::string texto = Saida(arquivo);
  int n = 0;
  // Each search restarts one past the last hit, so overlapping hits count: "aa" in "aaa" gives 2.
  for (size_t p = texto.find(trecho); p != std::string::npos; p = texto.find(trecho, p + 1)) ++n;
  return n;
}

void E2eTeste::ParaModulo(ProcessoFilho* modulo) {
  modulo->Sinal(SIGTERM);
  int status = 0;
  // On a timeout the module is left to the destructor's SIGKILL.
  ASSERT_TRUE(modulo->Espera(kEsperaProcessoMs, &status)) << "the module did not stop";
  ASSERT_TRUE(WIFEXITED(status)) << "status " << status << "\n" << Saida("modulo.err");
  EXPECT_EQ(WEXITSTATUS(status), 0) << Saida("modulo.err");
}

std::vector<std::string> E2eTeste::ArquivosDoDrive(const std::string& exceto) const {
  std::vector<std::string> v;
  // `exceto` is compared with the file name only, not the path.
  for (const auto& e : fs::recursive_directory_iterator(drive_.raiz()))
    if (e.is_regular_file() && e.path().filename() != exceto) v.push_back(e.path().string());
  return v;
}

std::string LeArquivoInteiro(const std::string& caminho) {
  std::ifstream f(caminho, std::ios::binary);
  // Binary mode keeps every byte; a file that cannot be opened reads as empty.
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

std::string HexMinusculo(const std::vector<unsigned char>& b) {
  static constexpr char kDig[] = "0123456789abcdef";
  std::string s;
  for (unsigned char c : b) {
    // High nibble first: the byte 0xA5 gives "a5".
    s += kDig[c >> 4];
    s += kDig[c & 15];
  }
  return s;
}
