// Transaction log speed, each figure next to its bare-disk limit measured
// in the same run on the same disk:
//  BM_GravaLog: GravaLog (primary record only) on a day file of 10,000
//    records against a loop of pwrite + fdatasync of 214 bytes; counters
//    grava_s, pwrite_s and razao (GravaLog per second over the bare loop).
//  BM_LeLog: LeLog of a random record of the day file against a bare pread
//    of the same record (pread_s) and against a pread under the byte lock
//    the log takes (F_SETLKW, pread, F_UNLCK: trava_s); razao_pread and
//    razao_trava are the bare loops' time over LeLog's (1 is the bound).
//  BM_RegravaLog: RegravaLog against a bare loop that overwrites the same
//    slots in place with pwrite + fdatasync of 214 bytes (sobrescreve_s);
//    razao is the bare loop's time over RegravaLog's.
//  BM_RecuperaPendentes: RecuperaPendentesLog over a 90,000-slot file
//    against a bare sequential read of the file; razao is the bare read's
//    time over the recovery's.
//  BM_DumpLog: `kovtool log dump` of a 90,000-slot day file (the kovtool
//    built beside kovbench, or the one KOV_KOVTOOL names), output thrown
//    away; registros_s, records shown per second, process start included.
//  BM_DoisProcessos: two processes of two threads, 5,000 records each, on
//    one day file; registros_s and a check that every record came back.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "../tests/txlog/escritor_log.h"
#include "nvpr/nv_file.h"
#include "nvpr/nv_fileutil.h"
#include "nvpr/nv_time.h"
#include "services/ini/ini.h"
#include "txlog/estado_log.h"
#include "txlog/nsu.h"
#include "txlog/protecao.h"
#include "txlog/txlog.h"
#include "bench_apoio.h"
#include "drive_bench.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRegistrosDia = 10000;
constexpr int kSlotsRecupera = 90000;
constexpr int kLotes = 40;

// A drive of its own with the log and the configuration cache reset.
class DriveBench : public DriveTemporario {
 public:
  DriveBench() {
    ReiniciaCacheIni();
    ReiniciaLog();
  }
  ~DriveBench() {
    ReiniciaLog();
    ReiniciaCacheIni();
  }
};

RegistroLog RegistroBench(int i) {
  RegistroLog r{};
  std::snprintf(r.Terminal, sizeof r.Terminal, "PDV%05u", static_cast<unsigned>(i) % 100000u);
  std::snprintf(r.Cartao, sizeof r.Cartao, "476173900%07d", i % 10000000);
  std::snprintf(r.Valor, sizeof r.Valor, "%d", 100 + i % 100000);
  std::memcpy(r.Empresa, "00000001", 9);
  r.Rede = 77;
  r.CodTrn = 1;   // no secondary record
  r.Estado = 2;
  return r;
}

void DefineBench() {
  DefinicaoLog def;
  DefinicaoLogModulo(&def);
  if (DefineLog(&def) != 0) std::abort();
}

// Today's primary file, written in one go with `n` records after the header.
std::string FazArquivoDoDia(int n) {
  NV_DataHora hoje;
  NV_HoraLocal(&hoje);
  char nome[64];
  std::snprintf(nome, sizeof nome, "/kovra/./log/LOG_%02d%02d.dat", hoje.mes, hoje.dia);
  Exige(NV_CriaDiretorio("/kovra/./log", true), "the log directory");
  std::vector<uint8_t> dados(static_cast<size_t>(n + 1) * kTamRegistroLog);
  char cabecalho[32];
  std::snprintf(cabecalho, sizeof cabecalho, "%02d/%02d/%02d 0200", hoje.dia, hoje.mes,
                hoje.ano % 100);
  std::memcpy(dados.data(), cabecalho, 14);
  for (int i = 1; i <= n; i++) {
    RegistroLog r = RegistroBench(i);
    Exige(NsuDoSlot(i, hoje.dia, r.Nsu), "the NSU of a slot");
    EmbaralhaArea(reinterpret_cast<uint8_t*>(r.Cartao), sizeof r.Cartao);
    std::memcpy(dados.data() + static_cast<size_t>(i) * kTamRegistroLog, &r, kTamRegistroLog);
  }
  NV_Arquivo f;
  if (NV_FileOpen(&f, nome, NV_O_RDWR | NV_O_CREAT | NV_O_TRUNC) != 0) std::abort();
  size_t escritos = 0;
  Exige(NV_FileWriteAt(&f, 0, dados.data(), dados.size(), &escritos), "the day file");
  Exige(NV_FileFlush(&f), "the flush of the day file");
  char mmdd[8];
  std::snprintf(mmdd, sizeof mmdd, "%02d%02d", hoje.mes, hoje.dia);
  return mmdd;
}

double Segundos(int64_t inicio) {
  return static_cast<double>(NV_RelogioMonotonico() - inicio) / 1e9;
}

// pwrite + fdatasync of 214 bytes, appended, `n` times; seconds taken.  The
// bare file starts as large as a day file of 10,000 records and grows like
// it, so both loops make the disk do the same work (a flush of a small new
// file is cheaper than one at the end of a 2 MB file).
double LacoBruto(int n) {
  NV_Arquivo f;
  if (NV_FileOpen(&f, "/kovra/./log/bruto.dat", NV_O_RDWR | NV_O_CREAT) != 0) std::abort();
  int64_t fim = 0;
  Exige(NV_FileSize(&f, &fim), "the size of the bare file");
  if (fim == 0) {
    const std::vector<uint8_t> zeros(static_cast<size_t>(kRegistrosDia + 1) * kTamRegistroLog);
    size_t escritos = 0;
    Exige(NV_FileWriteAt(&f, 0, zeros.data(), zeros.size(), &escritos), "the bare file");
    Exige(NV_FileFlush(&f), "the flush of the bare file");
    fim = static_cast<int64_t>(zeros.size());
  }
  RegistroLog r = RegistroBench(1);
  const int64_t t0 = NV_RelogioMonotonico();
  for (int i = 0; i < n; i++) {
    size_t escritos = 0;
    Exige(NV_FileWriteAt(&f, fim + static_cast<int64_t>(i) * kTamRegistroLog, &r, sizeof r,
                         &escritos),
          "a bare write");
    Exige(NV_FileFlush(&f), "a bare flush");
  }
  return Segundos(t0);
}

// pwrite + fdatasync of 214 bytes over records already in the day file,
// slots primeiro .. primeiro + n - 1 (wrapping like the rewrites), on a
// descriptor opened once: the least an in-place rewrite can cost.
double LacoSobrescreve(NV_Arquivo* f, int primeiro, int n) {
  const RegistroLog r = RegistroBench(1);
  const int64_t t0 = NV_RelogioMonotonico();
  for (int i = primeiro; i < primeiro + n; i++) {
    size_t escritos = 0;
    const int64_t slot = 1 + i % kRegistrosDia;
    Exige(NV_FileWriteAt(f, slot * kTamRegistroLog, &r, sizeof r, &escritos), "a bare rewrite");
    Exige(NV_FileFlush(f), "a bare flush");
  }
  return Segundos(t0);
}

// `n` preads of random records of the day file, each under the byte lock
// of the log when `trava`; seconds taken.
double LacoLeitura(const std::string& mmdd, int n, bool trava) {
  NV_Arquivo f;
  Exige(NV_FileOpen(&f, ("/kovra/./log/LOG_" + mmdd + ".dat").c_str(), NV_O_RDWR), "the day file");
  const int fd = f.fd;
  struct flock l{};
  l.l_whence = SEEK_SET;
  l.l_start = 0;
  l.l_len = 1;
  RegistroLog r;
  uint32_t x = 54321;
  const int64_t t0 = NV_RelogioMonotonico();
  for (int i = 0; i < n; i++) {
    x = x * 1103515245u + 12345u;
    const off_t pos = static_cast<off_t>(1 + x % kRegistrosDia) * kTamRegistroLog;
    if (trava) {
      l.l_type = F_WRLCK;
      if (fcntl(fd, F_SETLKW, &l) != 0) std::abort();
    }
    if (pread(fd, &r, sizeof r, pos) != static_cast<ssize_t>(sizeof r)) std::abort();
    benchmark::DoNotOptimize(r);
    if (trava) {
      l.l_type = F_UNLCK;
      if (fcntl(fd, F_SETLK, &l) != 0) std::abort();
    }
  }
  const double s = Segundos(t0);
  Exige(NV_FileClose(&f), "the close of the day file");
  return s;
}

void BM_GravaLog(benchmark::State& state) {
  DriveBench drive;
  const int n = static_cast<int>(state.range(0));
  double t_grava = 0, t_bruto = 0;
  int64_t feitos = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ReiniciaLog();
    FazArquivoDoDia(kRegistrosDia);
    DefineBench();
    state.ResumeTiming();
    // Alternating small batches keep both loops under the same disk
    // conditions while other work shares the disk.
    for (int lote = 0; lote < kLotes; lote++) {
      t_bruto += LacoBruto(n / kLotes);
      const int64_t t0 = NV_RelogioMonotonico();
      for (int i = 0; i < n / kLotes; i++) {
        RegistroLog r = RegistroBench(i);
        if (GravaLog("00000001", &r, nullptr, nullptr) != 0) state.SkipWithError("GravaLog failed");
      }
      t_grava += Segundos(t0);
    }
    feitos += n;
  }
  state.counters["grava_s"] = static_cast<double>(feitos) / t_grava;
  state.counters["pwrite_s"] = static_cast<double>(feitos) / t_bruto;
  state.counters["razao"] = t_bruto / t_grava;
}
BENCHMARK(BM_GravaLog)->Arg(4000)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_LeLog(benchmark::State& state) {
  DriveBench drive;
  const std::string mmdd = FazArquivoDoDia(kRegistrosDia);
  DefineBench();
  NV_DataHora hoje;
  NV_HoraLocal(&hoje);
  constexpr int kLote = 2000;
  double t_le = 0, t_pread = 0, t_trava = 0;
  uint32_t x = 12345;
  int64_t feitos = 0;
  for (auto _ : state) {
    // Batches alternate with the bare loops so that all three see the
    // same machine load.
    t_pread += LacoLeitura(mmdd, kLote, false);
    t_trava += LacoLeitura(mmdd, kLote, true);
    const int64_t t0 = NV_RelogioMonotonico();
    for (int i = 0; i < kLote; i++) {
      x = x * 1103515245u + 12345u;
      char nsu[7];
      Exige(NsuDoSlot(1 + static_cast<int>(x % kRegistrosDia), hoje.dia, nsu), "the NSU of a slot");
      RegistroLog r;
      if (LeLog("00000001", &r, nullptr, nsu, mmdd.c_str()) != 0) state.SkipWithError("LeLog failed");
    }
    t_le += Segundos(t0);
    feitos += kLote;
  }
  const double n = static_cast<double>(feitos);
  state.counters["le_s"] = n / t_le;
  state.counters["pread_s"] = n / t_pread;
  state.counters["trava_s"] = n / t_trava;
  state.counters["razao_pread"] = t_pread / t_le;
  state.counters["razao_trava"] = t_trava / t_le;
}
BENCHMARK(BM_LeLog)->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_RegravaLog(benchmark::State& state) {
  DriveBench drive;
  const std::string mmdd = FazArquivoDoDia(kRegistrosDia);
  DefineBench();
  NV_DataHora hoje;
  NV_HoraLocal(&hoje);
  const int n = static_cast<int>(state.range(0));
  double t_regrava = 0, t_bruto = 0;
  NV_Arquivo bruto;
  Exige(NV_FileOpen(&bruto, ("/kovra/./log/LOG_" + mmdd + ".dat").c_str(), NV_O_RDWR),
        "the day file");
  for (auto _ : state) {
    for (int lote = 0; lote < kLotes; lote++) {
      t_bruto += LacoSobrescreve(&bruto, lote * (n / kLotes), n / kLotes);
      const int64_t t0 = NV_RelogioMonotonico();
      for (int i = lote * (n / kLotes); i < (lote + 1) * (n / kLotes); i++) {
        char nsu[7];
        Exige(NsuDoSlot(1 + i % kRegistrosDia, hoje.dia, nsu), "the NSU of a slot");
        RegistroLog r = RegistroBench(i);
        r.Estado = 4;
        if (RegravaLog("00000001", &r, nullptr, nsu, mmdd.c_str()) != 0)
          state.SkipWithError("RegravaLog failed");
      }
      t_regrava += Segundos(t0);
    }
  }
  Exige(NV_FileClose(&bruto), "the close of the day file");
  state.counters["regrava_s"] = n * static_cast<double>(state.iterations()) / t_regrava;
  state.counters["sobrescreve_s"] = n * static_cast<double>(state.iterations()) / t_bruto;
  state.counters["razao"] = t_bruto / t_regrava;
}
BENCHMARK(BM_RegravaLog)->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond);

int g_recuperados = 0;
int ContaRecuperados(void*, void*, const char*) {
  g_recuperados++;
  return 0;
}

void BM_RecuperaPendentes(benchmark::State& state) {
  DriveBench drive;
  const std::string mmdd = FazArquivoDoDia(kSlotsRecupera - 1);
  DefineBench();
  double t_recupera = 0, t_bruto = 0;
  std::vector<uint8_t> bloco(65536);
  for (auto _ : state) {
    int64_t t0 = NV_RelogioMonotonico();
    NV_Arquivo f;
    Exige(NV_FileOpen(&f, ("/kovra/./log/LOG_" + mmdd + ".dat").c_str(), NV_O_RDONLY),
          "the day file");
    size_t lidos = 0, total = 0;
    do {
      Exige(NV_FileRead(&f, bloco.data(), bloco.size(), &lidos), "the read of the day file");
      total += lidos;
    } while (lidos > 0);
    benchmark::DoNotOptimize(total);
    t_bruto += Segundos(t0);
    Exige(NV_FileClose(&f), "the close of the day file");

    g_recuperados = 0;
    RegistroLog r;
    RegistroLogSecundario s;
    t0 = NV_RelogioMonotonico();
    if (RecuperaPendentesLog(&r, &s, 1, ContaRecuperados) != 0)
      state.SkipWithError("the recovery failed");
    t_recupera += Segundos(t0);
    if (g_recuperados != kSlotsRecupera - 1) state.SkipWithError("recovery missed slots");
  }
  state.counters["slots"] = g_recuperados;
  state.counters["recupera_ms"] = 1000 * t_recupera / static_cast<double>(state.iterations());
  state.counters["leitura_ms"] = 1000 * t_bruto / static_cast<double>(state.iterations());
  state.counters["razao"] = t_bruto / t_recupera;
}
BENCHMARK(BM_RecuperaPendentes)->Iterations(3)->Unit(benchmark::kMillisecond);

// The kovtool of this build: KOV_KOVTOOL, else tools/kovtool/kovtool in the
// build tree that holds this program.
std::string CaminhoKovtool() {
  if (const char* v = std::getenv("KOV_KOVTOOL"); v != nullptr && v[0] != '\0') return v;
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : (exe.parent_path().parent_path() / "tools/kovtool/kovtool").string();
}

void BM_DumpLog(benchmark::State& state) {
  const std::string kovtool = CaminhoKovtool();
  if (kovtool.empty() || access(kovtool.c_str(), X_OK) != 0) {
    state.SkipWithError("no kovtool beside kovbench (build it, or set KOV_KOVTOOL)");
    return;
  }
  DriveBench drive;
  const std::string mmdd = FazArquivoDoDia(kSlotsRecupera - 1);
  const std::string arquivo = "/kovra/log/LOG_" + mmdd + ".dat";
  double segundos = 0;
  for (auto _ : state) {
    const int64_t t0 = NV_RelogioMonotonico();
    const pid_t pid = fork();
    if (pid == 0) {
      const int nulo = open("/dev/null", O_WRONLY);
      if (nulo < 0 || dup2(nulo, 1) < 0) _exit(127);
      execl(kovtool.c_str(), "kovtool", "log", "dump", arquivo.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
      state.SkipWithError("kovtool log dump failed");
    segundos += Segundos(t0);
  }
  state.counters["registros_s"] =
      (kSlotsRecupera - 1) * static_cast<double>(state.iterations()) / segundos;
}
BENCHMARK(BM_DumpLog)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_DoisProcessos(benchmark::State& state) {
  constexpr int kProcessos = 2, kThreads = 2;
  const int por_thread = static_cast<int>(state.range(0)) / kThreads;
  DriveBench drive;
  double segundos = 0;
  for (auto _ : state) {
    ReiniciaLog();
    DefineBench();
    RegistroLog primeiro = RegistroBench(0);
    Exige(GravaLog("00000001", &primeiro, nullptr, nullptr), "the first record");
    const int64_t t0 = NV_RelogioMonotonico();
    std::vector<pid_t> filhos;
    for (int p = 0; p < kProcessos; p++) {
      const pid_t pid = fork();
      if (pid == 0) _exit(EscritorLog(p, kThreads, por_thread));
      filhos.push_back(pid);
    }
    bool ok = true;
    bool escritores_ok = true;
    for (pid_t pid : filhos) {
      int status = 0;
      escritores_ok =
          waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0 && escritores_ok;
    }
    segundos += Segundos(t0);
    // Every record back, whole, each once.
    NV_DataHora hoje;
    NV_HoraLocal(&hoje);
    char mmdd[8];
    std::snprintf(mmdd, sizeof mmdd, "%02d%02d", hoje.mes, hoje.dia);
    VarreduraLog v;
    int lidos = 0;
    if (AbreVarreduraLog(&v, "00000001", mmdd, LOG_VARREDURA_FRENTE) == 0) {
      RegistroLog r;
      RegistroLogSecundario s;
      (void)ProximoLog(&v, &r, &s);   // the record written before the children
      while (ProximoLog(&v, &r, &s) == 0) ok = ConfereRegistroEscrito(r, s) == 0 && ok, lidos++;
      if (FechaVarreduraLog(&v) != 0) ok = false;
    }
    // A writer that gave up (the log's lock not obtained within its tries on
    // a loaded disk, or a write error) is told apart from a record lost.
    if (!escritores_ok)
      state.SkipWithError("a writer failed (lock or write error)");
    else if (!ok || lidos != kProcessos * kThreads * por_thread)
      state.SkipWithError("records lost");
    state.counters["registros"] = lidos;
    fs::remove_all(drive.raiz_ + "/kovra/log");
  }
  state.counters["registros_s"] =
      kProcessos * kThreads * por_thread * static_cast<double>(state.iterations()) / segundos;
}
BENCHMARK(BM_DoisProcessos)->Arg(5000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
