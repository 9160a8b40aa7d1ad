// The crash campaign's run: the three processes, the kill loop and the
// checks after every start-up and at the end.
#include "campanha.h"

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sys/wait.h>

#include "e2e_apoio.h"
#include "invariantes.h"
#include "json_teste.h"
#include "nvpr/nv_process.h"
#include "nvpr/nv_time.h"
#include "support/drive.h"
#include "support/processo.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kEmpresa = "00000001";
// A credit card of the example's meal range (product 02, PIN required).
constexpr const char* kTrilha = "6062825000000001=3012101";
constexpr const char* kSenha = "0123456789ABCDEF";
constexpr int kEsperaMs = 60000;
constexpr int kEsperaVendaMs = 3000;
// This value is passed to kovtool as the company's host deadline, and it also bounds the final
// wait for state-1 records: (10 + 20) * 1000 = 30000 ms.
constexpr int kPrazoHostSegundos = 10;

// Counts the lines of a file that another process appends to, reading
// only what was added since the last call.
class ContadorLinhas {
 public:
  explicit ContadorLinhas(std::string caminho) : caminho_(std::move(caminho)) {}
  int Conta() {
    // The file is opened afresh on each call; lidos_ keeps the byte offset reached, so only bytes
    // appended since the last call are read.
    std::ifstream f(caminho_, std::ios::binary);
    // Until the PDV creates the file, the count stays where it was, 0 at first.
    if (!f) return linhas_;
    f.seekg(lidos_);
    char buf[65536];
    // The last partial block makes read() fail but leaves gcount() > 0, so it is still counted;
    // the loop ends when a read yields nothing.
    while (f.read(buf, sizeof buf) || f.gcount() > 0) {
      const std::streamsize n = f.gcount();
      lidos_ += n;
      // A line still being written is counted only once its newline arrives.
      for (std::streamsize i = 0; i < n; ++i) linhas_ += buf[i] == '\n';
    }
    return linhas_;
  }

 private:
  std::string caminho_;
  std::streamoff lidos_ = 0;
  int linhas_ = 0;
};

class Campanha {
 public:
  // registro_pdv_ is declared before contador_, so it is built first and the counter receives a
  // filled path.
  Campanha(const DriveTemp& drive, const OpcoesCampanha& o)
      : drive_(drive), o_(o), sorte_(o.semente), registro_pdv_(drive.caminho("saida/pdv.jsonl")),
        contador_(registro_pdv_) {}

  ResultadoCampanha Executa();

 private:
  std::unique_ptr<ProcessoFilho> Inicia(const std::string& nome, std::vector<std::string> argv) {
    return std::make_unique<ProcessoFilho>(argv, std::vector<std::string>{},
                                           drive_.caminho("saida/" + nome + ".out"),
                                           drive_.caminho("saida/" + nome + ".err"));
  }
  // Every random choice comes from sorte_, seeded with o.semente, so the waits and targets repeat
  // for a seed, though process timing does not.
  int Sorteia(int de, int ate) { return std::uniform_int_distribution<int>(de, ate)(sorte_); }
  // A 0 ms wait polls: it is true only if the PDV process has already ended, with its status
  // stored.
  bool PdvAcabou(int* status) { return pdv_->Espera(0, status); }
  bool Prepara();
  void MataEReinicia();
  // The day's primary log file of the company; empty when none yet.
  std::string ArquivoLog() const;
  std::vector<RegistroVisto> Log();
  void ConfereArquivos(const char* verbo, const std::string& pasta, int* validos);
  void ConfereTabelas(const std::string& quando);
  // Violations are collected rather than stopping the run, and all of them are reported in
  // r_.violacoes.
  void Viola(const std::vector<std::string>& novas) {
    for (const std::string& v : novas) {
      if (o_.verboso) std::fprintf(stderr, "crash: %s\n", v.c_str());
      r_.violacoes.push_back(v);
    }
  }

  const DriveTemp& drive_;
  const OpcoesCampanha& o_;
  std::mt19937 sorte_;
  std::string registro_pdv_;
  ContadorLinhas contador_;
  std::unique_ptr<ProcessoFilho> host_, pdv_, modulo_;
  // These are the NSUs that were in state 1 at some kill and went through start-up recovery;
  // ConfereFim exempts them from needing a 0420.
  std::set<std::string> recuperadas_;
  // The monotonic time of each kill, used to treat a confirmation shortly before a kill as
  // uncertain.
  std::vector<long long> mortes_ns_;
  // The day of the month taken from the log file's name by Log(); it stays 0 until a log exists.
  int dia_ = 0;
  // These are set once the tables or the EMV table have been read; after that, their absence is a
  // violation.
  bool tabelas_vistas_ = false, emv_visto_ = false;
  ResultadoCampanha r_;
};

bool Campanha::Prepara() {
  fs::create_directories(drive_.caminho("saida"));
  // The audit's key, owner-only as the writer demands: the trail is on.
  const std::string chave = "kovra/config/chaves/audit.key";
  drive_.escreve(chave, "# chave da campanha\n00112233445566778899aabbccddeeff\n");
  // Setting exactly owner read and write replaces the key file's mode with 0600.
  fs::permissions(drive_.caminho(chave), fs::perms::owner_read | fs::perms::owner_write);
  const SaidaProcesso e =
      ExecutaProcesso({KOV_BIN_KOVTOOL, "empresa", "cria", kEmpresa, "--versao", "272", "--segundos",
                       std::to_string(kPrazoHostSegundos), "--layout", "00000000", "--dias", "30",
                       "--parcelas", "12"});
  // A failed company creation stops the campaign, with kovtool's output as the error.
  if (e.status != 0) {
    r_.erro = "kovtool empresa cria: " + e.out + e.err;
    return false;
  }
  std::vector<std::string> host = {KOV_BIN_KOVSIM, "host", "--tables",
                                   std::string(KOV_FONTES) + "/examples/host", "--parts", "3",
                                   "--json", "--wait", std::to_string(kEsperaMs)};
  // With a delay, every host answer is held, so more kills land while sales wait for a reply.
  if (o_.atraso_host_ms > 0) {
    host.push_back("--late");
    host.push_back(std::to_string(o_.atraso_host_ms));
  }
  host_ = Inicia("host", host);
  const std::string fila_tx = "kovra/mailslot/Kovra/Drivers/TX-25";
  // The host's TX-25 mailslot file appearing is taken as the sign that it is up; the PDV and the
  // module start only after that.
  if (!EsperaAte([&] { return drive_.existe(fila_tx); }, kEsperaMs)) {
    r_.erro = "kovsim host did not start: " + drive_.le("saida/host.err");
    return false;
  }
  // Ceiling division: 240 sales on 4 terminals give 60 each, and 10 on 3 give 4 each (12 in all),
  // so at least o_.vendas sales are made.
  const int por_terminal = (o_.vendas + o_.terminais - 1) / o_.terminais;
  pdv_ = Inicia("pdv", {KOV_BIN_KOVSIM, "pdv", "--terminals", std::to_string(o_.terminais),
                        "--sales", std::to_string(por_terminal), "--company", kEmpresa, "--sale",
                        "12345", "--track", kTrilha, "--pin", kSenha, "--sale-wait",
                        std::to_string(kEsperaVendaMs), "--wait", std::to_string(kEsperaMs),
                        "--record", registro_pdv_, "--json"});
  modulo_ = Inicia("modulo", {KOV_BIN_KOVTIQUETAL});
  return true;
}

std::string Campanha::ArquivoLog() const {
  std::string achado;
  std::error_code ec;
  // The error_code forms keep a missing or vanishing directory from throwing; the walk just ends.
  for (auto it = fs::recursive_directory_iterator(drive_.caminho("kovra"), ec);
       it != fs::recursive_directory_iterator(); it.increment(ec)) {
    const std::string nome = it->path().filename().string();
    if (nome.rfind("LOG_", 0) != 0 || it->path().string().find("/saida/") != std::string::npos)
      continue;
    // The first LOG_ file found is kept unless a later one lies under this company's folder, which
    // then replaces it.
    if (achado.empty() || it->path().string().find(std::string("/empresas/") + kEmpresa + "/") !=
                              std::string::npos)
      achado = it->path().string();
  }
  return achado;
}

std::vector<RegistroVisto> Campanha::Log() {
  const std::string arquivo = ArquivoLog();
  if (arquivo.empty()) return {};
  const std::string nome = fs::path(arquivo).filename().string();   // LOG_MMDD.ext
  // With LOG_1213.dat, the characters at 6 and 7 give day 13; dia_ feeds NsuDoSlot through
  // ConfereSlots.
  dia_ = std::stoi(nome.substr(6, 2));
  const SaidaProcesso d = ExecutaProcesso({KOV_BIN_KOVTOOL, "log", "dump", arquivo, "--json"});
  // A failed dump is recorded as a violation, and its output is still parsed for whatever complete
  // lines it holds.
  if (d.status != 0) Viola({"kovtool log dump failed: " + d.err});
  return LeRegistrosDump(d.out);
}

// Kills the module, notes what the log holds in state 1, starts it again
// and waits for its start-up recovery to give those records up.
void Campanha::MataEReinicia() {
  modulo_->Sinal(SIGKILL);
  int status = 0;
  // Waiting for the killed process ensures it is gone before its files are examined or a new
  // module starts.
  if (!modulo_->Espera(kEsperaMs, &status)) {
    r_.erro = "the module did not end after SIGKILL";
    return;
  }
  // The time is taken after the wait, so it is at or after the actual kill.
  mortes_ns_.push_back(NV_RelogioMonotonico());
  ++r_.mortes;
  // A load under way has its "tmp" file: from its first part's entries to
  // the renames that put it in use.
  if (drive_.existe(std::string("kovra/config/tiquetal/") + kEmpresa + "/tiquetal.tmp")) ++r_.mortes_na_carga;
  ConfereTabelas("after kill " + std::to_string(r_.mortes));
  std::vector<RegistroVisto> log = Log();
  std::vector<std::string> v;
  // true tells ConfereSlots that the last record may be mid-write and need not have its secondary
  // yet.
  ConfereSlots(log, dia_, true, &v);
  std::set<std::string> em_1;
  for (const RegistroVisto& reg : log)
    if (reg.estado == 1) em_1.insert(reg.nsu);

  modulo_ = Inicia("modulo", {KOV_BIN_KOVTIQUETAL});
  ++r_.reinicios;
  // Recovery counts as done when no noted record is still in state 1; after kEsperaMs the check
  // below runs anyway and reports what is left.
  EsperaAte(
      [&] {
        log = Log();
        for (const RegistroVisto& reg : log)
          if (em_1.count(reg.nsu) && reg.estado == 1) return false;
        return true;
      },
      kEsperaMs);
  // Every record noted in state 1 must still be present and now undone (state 6).
  ConfereRecuperacao(log, em_1, &v);
  recuperadas_.insert(em_1.begin(), em_1.end());
  Viola(v);
}

// Every file of a folder read back by `kovtool VERB read`: at most one
// damaged record per kill in all.
void Campanha::ConfereArquivos(const char* verbo, const std::string& pasta, int* validos) {
  long long danificados = 0;
  *validos = 0;
  std::error_code ec;
  for (const auto& a : fs::directory_iterator(drive_.caminho(pasta), ec)) {
    // The output is parsed by its last "N records, D damaged" line: fim is the last " records, "
    // and inicio the newline before it, so "...\n120 records, 1 damaged" gives n 120 and d 1.
    const SaidaProcesso s = ExecutaProcesso({KOV_BIN_KOVTOOL, verbo, "read", a.path().string()});
    long long n = 0, d = 0;
    const size_t fim = s.out.rfind(" records, ");
    const size_t inicio = s.out.rfind('\n', fim == std::string::npos ? 0 : fim);
    if (fim == std::string::npos ||
        std::sscanf(s.out.c_str() + (inicio == std::string::npos ? 0 : inicio + 1),
                    "%lld records, %lld damaged", &n, &d) != 2) {
      Viola({std::string(verbo) + " " + a.path().filename().string() + " unreadable: " + s.err});
      continue;
    }
    *validos += static_cast<int>(n);
    danificados += d;
  }
  // The damaged records of all files in the folder together may not exceed the number of kills.
  if (danificados > r_.mortes)
    Viola({std::string(verbo) + ": " + std::to_string(danificados) + " damaged records after " +
           std::to_string(r_.mortes) + " kills"});
}

// The company's tables as the module reads them (kovtool empresa, kovtool
// emv): after a kill, in the middle of a table load or not, the file in use
// is the old one or the new one, whole: every table present and the file
// consistent; and once the EMV table exists it keeps its AID and CA key
// records.
void Campanha::ConfereTabelas(const std::string& quando) {
  const SaidaProcesso e = ExecutaProcesso({KOV_BIN_KOVTOOL, "empresa", kEmpresa, "--json"});
  ValorJson v;
  std::string erro;
  if (!LeJson(e.out, &v, &erro)) {
    Viola({"kovtool empresa " + quando + ": " + erro + " " + e.err});
    return;
  }
  const ValorJson& t = v["tabelas"];
  // Missing tables are allowed until they are first seen, since the first load may still be under
  // way.
  if (!t["existe"].booleano) {
    if (tabelas_vistas_) Viola({"tables " + quando + ": the file in use is gone"});
  } else {
    tabelas_vistas_ = true;
    std::string vazias;
    // Any table with a count of zero or less is named.
    for (const auto& [nome, n] : t["contagens"].objeto)
      if (n.numero <= 0) vazias += " " + nome;
    if (!vazias.empty()) Viola({"tables " + quando + ": empty" + vazias});
    if (!v["consistencia"]["ok"].booleano)
      Viola({"tables " + quando + ": inconsistent: " + v["consistencia"]["motivo"].texto});
  }
  const SaidaProcesso m = ExecutaProcesso({KOV_BIN_KOVTOOL, "emv", kEmpresa, "--json"});
  // A nonzero status is expected until the EMV table is first read; after that it is a violation.
  if (m.status != 0) {
    if (emv_visto_) Viola({"EMV table " + quando + ": unreadable: " + m.err});
    return;
  }
  emv_visto_ = true;
  // v is reused for the EMV JSON, and both the AID list and the CA key list must be non-empty.
  if (!LeJson(m.out, &v, &erro) || v["aids"].lista.empty() || v["ca_keys"].lista.empty())
    Viola({"EMV table " + quando + ": without its records: " + m.out});
}

ResultadoCampanha Campanha::Executa() {
  if (!Prepara()) return r_;
  int status = 0;
  bool acabou = false;
  // With vendas_por_morte 30, targets are 1 to 59 new PDV lines, averaging 30; the max keeps the
  // range at least 1 to 3.
  const int media = std::max(2, o_.vendas_por_morte);
  while (!acabou && r_.erro.empty()) {
    // One round in eight kills soon after the module's start, not after some sales.
    if (Sorteia(0, 7) == 0) {
      // Soon after a start: the company's table load, the first sales held.
      NV_Sleep(Sorteia(0, 400));
      acabou = PdvAcabou(&status);
    } else {
      const int alvo = contador_.Conta() + Sorteia(1, 2 * media - 1);
      // acabou is set inside the wait, so the loop learns the PDV ended even when that is what
      // ends the wait; 10 * kEsperaMs bounds a stalled PDV.
      EsperaAte([&] { return (acabou = PdvAcabou(&status)) || contador_.Conta() >= alvo; },
                10 * kEsperaMs);
      // A jitter of 0 to 20 ms moves the kill away from the moment the PDV line appeared.
      NV_Sleep(Sorteia(0, 20));
    }
    // There is no kill once the PDV has ended, and the loop also stops once an error is recorded.
    if (!acabou) MataEReinicia();
  }
  if (!acabou && !pdv_->Espera(10 * kEsperaMs, &status)) r_.erro = "kovsim pdv did not end";
  // The exit status is judged only when no earlier error exists, so the first cause is kept.
  if (r_.erro.empty() && !(WIFEXITED(status) && WEXITSTATUS(status) == 0))
    r_.erro = "kovsim pdv failed: " + drive_.le("saida/pdv.err");
  // Sales still waiting for the host pass their deadline.
  std::vector<RegistroVisto> log;
  // Waits up to 30 s for every state-1 record to leave that state; any left over are reported by
  // ConfereFim.
  EsperaAte(
      [&] {
        log = Log();
        for (const RegistroVisto& reg : log)
          if (reg.estado == 1) return false;
        return true;
      },
      (kPrazoHostSegundos + 20) * 1000);
  // The final stop uses SIGTERM so the module ends in order; the host is then killed, since only
  // its written output is needed.
  modulo_->Sinal(SIGTERM);
  if (!modulo_->Espera(kEsperaMs, &status)) r_.erro = "the module did not stop on SIGTERM";
  host_->Sinal(SIGKILL);
  (void)host_->Espera(kEsperaMs, &status);

  // The final log, the PDV record and the host output are read only after both processes have
  // stopped.
  log = Log();
  r_.registros = static_cast<int>(log.size());
  const std::vector<VendaPdv> pdv = LeVendasPdv(drive_.le("saida/pdv.jsonl"));
  r_.vendas = static_cast<int>(pdv.size());
  const MensagensHost host = LeMensagensHost(drive_.le("saida/host.out"));
  std::vector<std::string> v;
  // false means nothing is in flight, so every record that needs a secondary must have one.
  ConfereSlots(log, dia_, false, &v);
  ConfereFim({&log, &pdv, &host, &recuperadas_, &mortes_ns_}, &v);
  Viola(v);
  ConfereTabelas("at the end");
  if (!tabelas_vistas_ || !emv_visto_) Viola({"the company's tables or EMV table never seen"});
  int espelho = 0, audit = 0;
  ConfereArquivos("mirror", "kovra/espelho.log", &espelho);
  ConfereArquivos("audit", "kovra/audit", &audit);
  // Every log record should have a mirror record, so fewer mirror records than log records is a
  // violation.
  if (espelho < r_.registros)
    Viola({"mirror: " + std::to_string(espelho) + " records for " + std::to_string(r_.registros) +
           " log records"});
  if (audit == 0) Viola({"audit: no record read back"});
  return r_;
}

}  // namespace

ResultadoCampanha ExecutaCampanha(const DriveTemp& drive, const OpcoesCampanha& o) {
  // Each call builds a fresh Campanha, so no state carries over between runs.
  return Campanha(drive, o).Executa();
}

std::string TabelaCampanha(const OpcoesCampanha& o, const ResultadoCampanha& r) {
  char t[512];
  // snprintf cuts the table at 511 characters.
  std::snprintf(t, sizeof t,
                "crash campaign\n"
                "  sales                 %d\n"
                "  kills                 %d\n"
                "    during a table load %d\n"
                "  restarts              %d\n"
                "  records checked       %d\n"
                "  invariant violations  %zu\n"
                "  seed                  %u\n",
                r.vendas, r.mortes, r.mortes_na_carga, r.reinicios, r.registros, r.violacoes.size(), o.semente);
  return t;
}
