// The soak's run: kovsim host with its faults, the module, rounds of
// kovsim pdv's load one after another, and a sample every second.
#include "soak.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sys/wait.h>

#include "e2e_apoio.h"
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
constexpr const char* kValorAprovado = "12345";
constexpr const char* kValorRecusado = "12351";   // ends in 51: the host declines it
constexpr int kEsperaMs = 60000;
// The host: every answer held 10 ms (slow), every 11th message's answer
// sent twice (duplicating), and the answer to message 4 (the first sale,
// after the three parts of the table load) and to every 293rd held 2 s
// past the company's deadline (the module counts that from the second
// rounded, and looks once a second), so the module gives those sales up,
// and those sent meanwhile, and undoes them before the answer comes
// (lossy).  kovsim host has no per-message silence after the start, and a
// silence at the start would fall on the table load.
constexpr int kAtrasoMs = 10;
constexpr int kDuplicaACada = 11;
constexpr int kPrimeiraPerda = 4;
constexpr int kPerdeACada = 293;
constexpr int kPerdaAlemDoPrazoMs = 2000;
// An upper bound on the messages the host reads in a second: at most one
// answered every kAtrasoMs, and a confirmation (unanswered) for each.
constexpr int kMensagensPorSegundo = 2 * 1000 / kAtrasoMs;
const std::string kMetricas = "kovra/metricas/kovtiquetal.prom";

double Mediana(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t m = v.size() / 2;
  return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

// The pid of our child running `programa`: the module is started by
// ProcessoFilho, which keeps its pid to itself.
pid_t PidDoFilho(const std::string& programa) {
  std::error_code ec;
  const fs::path alvo = fs::canonical(programa, ec);
  std::unique_ptr<DIR, int (*)(DIR*)> d(opendir("/proc"), closedir);
  if (!d) return -1;
  while (const dirent* e = readdir(d.get())) {
    char* fim = nullptr;
    const long pid = std::strtol(e->d_name, &fim, 10);
    if (*fim != '\0' || pid <= 0) continue;
    std::ifstream stat("/proc/" + std::string(e->d_name) + "/stat");
    std::string linha;
    std::getline(stat, linha);
    const size_t paren = linha.rfind(')');
    int pai = 0;
    if (paren == std::string::npos || std::sscanf(linha.c_str() + paren + 1, " %*c %d", &pai) != 1 ||
        pai != getpid())
      continue;
    if (fs::read_symlink("/proc/" + std::string(e->d_name) + "/exe", ec) == alvo)
      return static_cast<pid_t>(pid);
  }
  return -1;
}

// VmRSS of /proc/PID/status in kB; -1 when gone.
double RssKb(pid_t pid) {
  std::ifstream f("/proc/" + std::to_string(pid) + "/status");
  std::string linha;
  while (std::getline(f, linha))
    if (linha.rfind("VmRSS:", 0) == 0) return std::strtod(linha.c_str() + 6, nullptr);
  return -1;
}

double Descritores(pid_t pid) {
  std::error_code ec;
  double n = 0;
  for (auto it = fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec);
       !ec && it != fs::directory_iterator(); it.increment(ec))
    ++n;
  return ec ? -1 : n;
}

// One metric without labels as `kovtool metricas` prints it: the family's
// line "NAME (TYPE)", then "  -   VALUE".  -1 when absent.
double Metrica(const std::string& impresso, const std::string& nome) {
  const std::string texto = "\n" + impresso;
  const size_t familia = texto.find("\n" + nome + " (");
  const size_t linha = familia == std::string::npos ? familia : texto.find('\n', familia + 1);
  if (linha == std::string::npos) return -1;
  const std::string amostra = texto.substr(linha + 1, texto.find('\n', linha + 1) - linha - 1);
  const size_t valor = amostra.find_last_of(' ');
  return amostra.rfind("  -", 0) != 0 || valor == std::string::npos
             ? -1
             : std::strtod(amostra.c_str() + valor + 1, nullptr);
}

class Soak {
 public:
  Soak(const DriveTemp& drive, const OpcoesSoak& o) : drive_(drive), o_(o) {}
  ResultadoSoak Executa();

 private:
  std::unique_ptr<ProcessoFilho> Inicia(const std::string& nome, const std::vector<std::string>& argv,
                                        const std::vector<std::string>& ambiente = {}) {
    return std::make_unique<ProcessoFilho>(argv, ambiente, drive_.caminho("saida/" + nome + ".out"),
                                           drive_.caminho("saida/" + nome + ".err"));
  }
  bool Prepara();
  void IniciaRodada();
  // The round that ended: its counts added; false when it failed.
  bool FechaRodada(int status);
  AmostraSoak Amostra(pid_t pid, double segundo);
  void Julga();

  const DriveTemp& drive_;
  const OpcoesSoak& o_;
  std::unique_ptr<ProcessoFilho> host_, pdv_, modulo_;
  std::vector<AmostraSoak> impressas_;
  ResultadoSoak r_;
};

bool Soak::Prepara() {
  fs::create_directories(drive_.caminho("saida"));
  fs::create_directories(drive_.caminho("kovra/metricas"));
  const SaidaProcesso e = ExecutaProcesso(
      {KOV_BIN_KOVTOOL, "empresa", "cria", kEmpresa, "--versao", "272", "--segundos",
       std::to_string(o_.prazo_host_segundos), "--layout", "00000000", "--dias", "30", "--parcelas", "12"});
  if (e.status != 0) {
    r_.erro = "kovtool empresa cria: " + e.out + e.err;
    return false;
  }
  // The host's faults by message number, for more messages than the run
  // can bring; the first rule that names a message wins, so the losses
  // come before the plain delay.
  const long mensagens = static_cast<long>(o_.segundos + 60) * kMensagensPorSegundo;
  std::string regras = "# the soak's host: slow, lossy, duplicating\namount-code 51:51\n";
  const int perda_ms = o_.prazo_host_segundos * 1000 + kPerdaAlemDoPrazoMs;
  const std::string perda = "late " + std::to_string(perda_ms) + "@";
  regras += perda + std::to_string(kPrimeiraPerda) + "\n";
  for (long n = kPerdeACada; n <= mensagens; n += kPerdeACada) regras += perda + std::to_string(n) + "\n";
  regras += "late " + std::to_string(kAtrasoMs) + "\n";
  for (long n = kDuplicaACada; n <= mensagens; n += kDuplicaACada)
    regras += "duplicate " + std::to_string(n) + "\n";
  drive_.escreve("saida/host.regras", regras);
  host_ = Inicia("host", {KOV_BIN_KOVSIM, "host", "--tables", std::string(KOV_FONTES) + "/examples/host",
                          "--parts", "3", "--rules", drive_.caminho("saida/host.regras"), "--wait",
                          std::to_string(2 * kEsperaMs)});
  if (!EsperaAte([&] { return drive_.existe("kovra/mailslot/Kovra/Drivers/TX-25"); }, kEsperaMs)) {
    r_.erro = "kovsim host did not start: " + drive_.le("saida/host.err");
    return false;
  }
  // The sanitizer's quarantine holds freed memory back up to 256 MB, which
  // would read as growth: a small one keeps the resident size the module's.
  const char* asan = std::getenv("ASAN_OPTIONS");
  const std::string antes = asan && *asan ? std::string(asan) + ":" : "";
  modulo_ = Inicia("modulo", {KOV_BIN_KOVTIQUETAL}, {"ASAN_OPTIONS=" + antes + "quarantine_size_mb=1"});
  return true;
}

void Soak::IniciaRodada() {
  const char* valor = r_.rodadas % 2 ? kValorRecusado : kValorAprovado;
  pdv_ = Inicia("pdv", {KOV_BIN_KOVSIM, "pdv", "--terminals", std::to_string(o_.terminais), "--sales",
                        std::to_string(o_.vendas_por_rodada), "--company", kEmpresa, "--sale", valor,
                        "--track", kTrilha, "--pin", kSenha, "--sale-wait",
                        std::to_string((o_.prazo_host_segundos + 5) * 1000), "--wait",
                        std::to_string(kEsperaMs), "--json"});
}

bool Soak::FechaRodada(int status) {
  ++r_.rodadas;
  ValorJson v;
  std::string erro;
  const std::string out = drive_.le("saida/pdv.out");
  if (!(WIFEXITED(status) && WEXITSTATUS(status) == 0) || !LeJson(out, &v, &erro)) {
    r_.erro = "kovsim pdv round " + std::to_string(r_.rodadas) + " failed: " + out +
              drive_.le("saida/pdv.err");
    return false;
  }
  r_.vendas += static_cast<long>(v["sales"].numero);
  r_.aprovadas += static_cast<long>(v["approved"].numero);
  r_.sem_resposta += static_cast<long>(v["unanswered"].numero);
  return true;
}

AmostraSoak Soak::Amostra(pid_t pid, double segundo) {
  AmostraSoak a;
  a.segundo = segundo;
  a.rss_kb = RssKb(pid);
  a.descritores = Descritores(pid);
  const SaidaProcesso m = ExecutaProcesso({KOV_BIN_KOVTOOL, "metricas", drive_.caminho(kMetricas)});
  if (m.status != 0) {
    a.tab_timeout = a.retidos = -1;
    return a;
  }
  a.tab_timeout = Metrica(m.out, "kovtiquetal_entradas_tab_timeout");
  a.retidos = Metrica(m.out, "kovtiquetal_pedidos_retidos");
  r_.timeouts = std::max(r_.timeouts, Metrica(m.out, "kovtiquetal_timeouts_total"));
  r_.desfazimentos = std::max(r_.desfazimentos, Metrica(m.out, "kovtiquetal_desfazimentos_enviados_total"));
  return a;
}

void Soak::Julga() {
  std::vector<double> rss, fds, tab, ret;
  // A value not read (-1: the metrics file not written yet) is left out.
  const auto poe = [](std::vector<double>* v, double x) {
    if (x >= 0) v->push_back(x);
  };
  for (const AmostraSoak& a : r_.amostras) {
    poe(&rss, a.rss_kb);
    poe(&fds, a.descritores);
    poe(&tab, a.tab_timeout);
    poe(&ret, a.retidos);
  }
  // Memory: 10% or the allowance (4 MB by default).  Descriptors: two (a queue reopened when a PDV
  // round starts).  Requests waiting or held: each terminal has one sale in
  // flight and at most one undo after it.
  r_.series = {SerieCresce("rss_kb", rss, o_.folga_rss_kb, 0.10), SerieCresce("fds", fds, 2, 0),
               SerieCresce("tab_timeout", tab, 2.0 * o_.terminais, 0),
               SerieCresce("held", ret, o_.terminais, 0)};
}

ResultadoSoak Soak::Executa() {
  if (!Prepara()) return r_;
  pid_t pid = -1;
  EsperaAte([&] { return (pid = PidDoFilho(KOV_BIN_KOVTIQUETAL)) > 0; }, kEsperaMs);
  if (pid <= 0) {
    r_.erro = "the module's process was not found";
    return r_;
  }
  if (o_.imprime)
    std::printf("%8s %10s %6s %12s %6s\n", "second", "rss_kb", "fds", "tab_timeout", "held");
  IniciaRodada();
  const long long inicio = NV_RelogioMonotonico();
  long long proxima = inicio;
  int status = 0;
  for (int s = 0; s <= o_.segundos && r_.erro.empty(); ++s) {
    proxima += 1000000000LL;
    if (pdv_->Espera(0, &status)) {
      if (FechaRodada(status)) IniciaRodada();
    }
    if (modulo_->Espera(0, &status)) {
      r_.erro = "the module ended (status " + std::to_string(status) + "): " + drive_.le("saida/modulo.err");
      break;
    }
    const AmostraSoak a = Amostra(pid, static_cast<double>(NV_RelogioMonotonico() - inicio) / 1e9);
    r_.amostras.push_back(a);
    if (o_.imprime && s % std::max(1, o_.imprime_a_cada) == 0) {
      std::printf("%8.0f %10.0f %6.0f %12.0f %6.0f\n", a.segundo, a.rss_kb, a.descritores, a.tab_timeout,
                  a.retidos);
      std::fflush(stdout);
    }
    const long long falta = proxima - NV_RelogioMonotonico();
    if (falta > 0) NV_Sleep(static_cast<int>(falta / 1000000));
  }
  pdv_->Sinal(SIGKILL);
  (void)pdv_->Espera(kEsperaMs, &status);   // killed: its status says nothing
  if (r_.erro.empty()) {
    modulo_->Sinal(SIGTERM);
    if (!modulo_->Espera(kEsperaMs, &status) || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
      r_.erro = "the module did not stop cleanly on SIGTERM: " + drive_.le("saida/modulo.err");
  }
  host_->Sinal(SIGKILL);
  (void)host_->Espera(kEsperaMs, &status);   // killed: its status says nothing
  Julga();
  return r_;
}

}  // namespace

bool ResultadoSoak::Falhou() const {
  if (!erro.empty()) return true;
  for (const SerieSoak& s : series)
    if (s.cresce) return true;
  return false;
}

SerieSoak SerieCresce(const std::string& nome, const std::vector<double>& valores, double folga_absoluta,
                      double folga_relativa) {
  SerieSoak s;
  s.nome = nome;
  if (valores.empty()) return s;
  s.primeiro = valores.front();
  s.ultimo = valores.back();
  s.maximo = *std::max_element(valores.begin(), valores.end());
  const size_t aquecimento = std::max<size_t>(5, valores.size() / 10);
  if (valores.size() < aquecimento + 3) return s;
  const auto depois = valores.begin() + static_cast<long>(aquecimento);
  const long terco = (valores.end() - depois) / 3;
  s.mediana_inicio = Mediana({depois, depois + terco});
  s.mediana_fim = Mediana({valores.end() - terco, valores.end()});
  s.folga = std::max(folga_absoluta, folga_relativa * s.mediana_inicio);
  s.cresce = s.mediana_fim > s.mediana_inicio + s.folga;
  return s;
}

ResultadoSoak ExecutaSoak(const DriveTemp& drive, const OpcoesSoak& o) { return Soak(drive, o).Executa(); }

std::string ResumoSoak(const ResultadoSoak& r) {
  char linha[256];
  std::snprintf(linha, sizeof linha,
                "soak: %zu samples, %d pdv rounds ended, %ld sales answered (%ld approved), %ld given up;\n"
                "      the module: %.0f host timeouts, %.0f undos sent\n",
                r.amostras.size(), r.rodadas, r.vendas, r.aprovadas, r.sem_resposta, r.timeouts,
                r.desfazimentos);
  std::string t = linha;
  std::snprintf(linha, sizeof linha, "%-12s %10s %10s %10s %12s %12s %10s  %s\n", "series", "first", "last",
                "max", "median 1/3", "median 3/3", "allowance", "verdict");
  t += linha;
  for (const SerieSoak& s : r.series) {
    std::snprintf(linha, sizeof linha, "%-12s %10.0f %10.0f %10.0f %12.1f %12.1f %10.1f  %s\n",
                  s.nome.c_str(), s.primeiro, s.ultimo, s.maximo, s.mediana_inicio, s.mediana_fim, s.folga,
                  s.cresce ? "GROWS" : "flat");
    t += linha;
  }
  if (!r.erro.empty()) t += "soak failed: " + r.erro + "\n";
  return t;
}
