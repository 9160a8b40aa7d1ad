// Sales from end to end: kovsim host approving at once, the real module
// process and kovsim pdv in load mode (many terminals, one sale in flight
// each, every approval confirmed) over the real queues, on a drive made
// from examples/drive.  Counters: vendas_s (sales per second), p50_ms and
// p99_ms (request to reply), limite_s (iterations per second of the disk's
// bare loop below, on the drive's own file system), razao (vendas_s over
// limite_s), and limite_modulo_s and razao_modulo for the loop of every
// write the module makes durable for a sale.
//
// The disk's limit: each sale costs the log's durable record writes, the
// record and its secondary record appended as GravaLog writes them, then
// the record rewritten in place twice (on the answer and on the
// confirmation).  The bare loop does the same writes of the same sizes,
// each followed by fdatasync, and nothing else.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench_apoio.h"
#include "drive_bench.h"
#include "nvpr/nv_time.h"
#include "txlog/registro_log.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kTerminais = 24;
constexpr int kVendas = 5000;
constexpr int kIteracoesDisco = 2000;
constexpr const char* kEmpresa = "00000001";
// A card of the example company's meal range, with its PIN block.
constexpr const char* kTrilha = "6062825000000001=3012101";
constexpr const char* kSenha = "0123456789ABCDEF";

// A child process, its output in a file of the drive; ended with SIGTERM
// and waited for when it still runs at the end.
class Filho {
 public:
  Filho(const std::vector<std::string>& argv, const std::string& saida) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t acoes;
    posix_spawn_file_actions_init(&acoes);
    posix_spawn_file_actions_addopen(&acoes, 1, saida.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&acoes, 1, 2);
    if (posix_spawn(&pid_, args[0], &acoes, nullptr, args.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&acoes);
    Exige(pid_ > 0 ? 0 : 1, argv[0].c_str());
  }
  ~Filho() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      (void)Espera();
    }
  }
  Filho(const Filho&) = delete;
  Filho& operator=(const Filho&) = delete;

  // The wait status at its end.
  int Espera() {
    int status = -1;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    return status;
  }
  bool Vivo() const { return pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0; }

 private:
  pid_t pid_ = -1;
};

std::string LeTudo(const std::string& caminho) {
  std::ifstream f(caminho);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// The example drive on the bench's drive: key files readable by their
// owner only, the company's tables left to its first load, the mirror log
// on, the product database built.
void PreparaDrive(const std::string& raiz) {
  const std::string exemplo = std::string(KOV_FONTES) + "/examples/drive";
  fs::copy(exemplo, raiz, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(raiz)) {
    if (e.path().extension() != ".key") continue;
    fs::permissions(e.path(), fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);
    fs::permissions(e.path().parent_path(), fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
  }
  fs::remove(raiz + "/kovra/config/tiquetal/" + kEmpresa + "/tiquetal.ini");
  std::ofstream(raiz + "/kovra/config/kovra.ini") << "[EspelhoLog]\nGeraEspelhoLog=1\n";
  Filho prod({KOV_BIN_KOVTOOL, "prod", "cria"}, raiz + "/prod.out");
  const int st = prod.Espera();
  Exige(WIFEXITED(st) ? WEXITSTATUS(st) : 1, "kovtool prod cria");
}

// kovsim pdv in load mode to its end: its JSON line.
std::string Carga(const std::string& raiz, int terminais, int vendas, const char* nome) {
  const std::string saida = raiz + "/" + nome + ".out";
  Filho pdv({KOV_BIN_KOVSIM, "pdv", "--terminals", std::to_string(terminais), "--sales",
             std::to_string(vendas), "--company", kEmpresa, "--sale", "12345", "--track", kTrilha,
             "--pin", kSenha, "--wait", "60000", "--json"},
            saida);
  const int st = pdv.Espera();
  if (!WIFEXITED(st) || WEXITSTATUS(st) != 0) std::fputs(LeTudo(saida).c_str(), stderr);
  Exige(WIFEXITED(st) ? WEXITSTATUS(st) : 1, nome);
  return LeTudo(saida);
}

double Numero(const std::string& json, const std::string& nome) {
  const size_t p = json.find("\"" + nome + "\":");
  return p == std::string::npos ? 0 : std::stod(json.substr(p + nome.size() + 3));
}

// One durable write of a sale: the file (0 the log, 1 its secondary file,
// 2 the mirror log), the bytes, and whether it appends (else it rewrites
// the sale's slot in place).
struct EscritaDisco {
  int arquivo;
  int tam;
  bool anexa;
};

// What the issue counts as a sale's cost: the record and its secondary
// record appended as GravaLog writes them, then the record rewritten twice.
const std::vector<EscritaDisco> kEscritasBasicas = {
    {0, kTamRegistroLog, true}, {1, kTamRegistroLogSecundario, true},
    {0, kTamRegistroLog, false}, {0, kTamRegistroLog, false}};

// What the module makes durable for a sale with the mirror log on: every
// rewrite takes the secondary record along (its copy of the NSU and time is
// refreshed), and each of the three writes appends a mirror record of both
// parts (699 bytes).
constexpr int kTamEspelho = 699;
const std::vector<EscritaDisco> kEscritasDoModulo = {
    {0, kTamRegistroLog, true},  {1, kTamRegistroLogSecundario, true},  {2, kTamEspelho, true},
    {0, kTamRegistroLog, false}, {1, kTamRegistroLogSecundario, false}, {2, kTamEspelho, true},
    {0, kTamRegistroLog, false}, {1, kTamRegistroLogSecundario, false}, {2, kTamEspelho, true}};

// The disk's bare loop on the drive's file system: each write of the list
// followed by fdatasync, nothing else.  Sales' worth per second.
double LimiteDisco(const std::string& raiz, const std::vector<EscritaDisco>& escritas, int iteracoes) {
  int fds[3];
  for (int i = 0; i < 3; ++i) {
    const std::string nome = raiz + "/disco." + std::to_string(i);
    fds[i] = open(nome.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
    Exige(fds[i] >= 0 ? 0 : 1, "the disk loop's files");
  }
  const std::vector<char> bytes(kTamEspelho, 'r');
  off_t fim[3] = {0, 0, 0}, slot[3] = {0, 0, 0};
  const int64_t t0 = NV_RelogioMonotonico();
  for (int i = 0; i < iteracoes; ++i) {
    for (const EscritaDisco& e : escritas) {
      if (e.anexa) slot[e.arquivo] = fim[e.arquivo];
      const ssize_t n = pwrite(fds[e.arquivo], bytes.data(), static_cast<size_t>(e.tam), slot[e.arquivo]);
      Exige(n == e.tam && fdatasync(fds[e.arquivo]) == 0 ? 0 : 1, "the disk loop's write");
      if (e.anexa) fim[e.arquivo] += e.tam;
    }
  }
  const double segundos = static_cast<double>(NV_RelogioMonotonico() - t0) / 1e9;
  for (int i = 0; i < 3; ++i) {
    close(fds[i]);
    fs::remove(raiz + "/disco." + std::to_string(i));
  }
  return iteracoes / segundos;
}

void BM_VendasPontaAPonta(benchmark::State& state) {
  const int vendas_terminal = static_cast<int>(state.range(0)) / kTerminais;
  DriveTemporario drive;
  const std::string& raiz = drive.raiz_;
  PreparaDrive(raiz);
  std::string json;
  double limite = 0, limite_modulo = 0;
  for (auto _ : state) {
    Filho host({KOV_BIN_KOVSIM, "host", "--tables", std::string(KOV_FONTES) + "/examples/host",
                "--parts", "3", "--wait", "600000"},
               raiz + "/host.out");
    const std::string tx = raiz + "/kovra/mailslot/Kovra/Drivers/TX-25";
    for (int i = 0; i < 600 && !fs::exists(tx) && host.Vivo(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    Exige(fs::exists(tx) ? 0 : 1, "kovsim host's queue");
    Filho modulo({KOV_BIN_KOVTIQUETAL}, raiz + "/modulo.out");
    // The company's first load, and the first sales of the day, outside the figure.
    (void)Carga(raiz, 4, 5, "aquece");
    json = Carga(raiz, kTerminais, vendas_terminal, "carga");
    limite = LimiteDisco(raiz, kEscritasBasicas, kIteracoesDisco);
    limite_modulo = LimiteDisco(raiz, kEscritasDoModulo, kIteracoesDisco / 2);
  }
  const double vendas_s = Numero(json, "sales_per_second");
  state.counters["vendas"] = Numero(json, "sales");
  state.counters["vendas_s"] = vendas_s;
  state.counters["p50_ms"] = Numero(json, "p50_ms");
  state.counters["p99_ms"] = Numero(json, "p99_ms");
  state.counters["limite_s"] = limite;
  state.counters["razao"] = limite > 0 ? vendas_s / limite : 0;
  state.counters["limite_modulo_s"] = limite_modulo;
  state.counters["razao_modulo"] = limite_modulo > 0 ? vendas_s / limite_modulo : 0;
}

}  // namespace

BENCHMARK(BM_VendasPontaAPonta)->Arg(kVendas)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
