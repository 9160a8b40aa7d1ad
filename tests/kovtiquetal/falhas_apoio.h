// The ground of the injected file-fault walks: a flow's life run in a
// child process with one file call of the run-time failing (or with the
// calls counted), the drive laid again before every run, and the day's
// log records read back.
#pragma once
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "fluxo_venda_teste.h"
#include "nvpr/nv_falha_injetada.h"
#include "support/msg_cartao.h"
#include "txlog/txlog.h"

#ifdef KOV_INJETA_FALHAS

inline std::string Resposta0210(const std::string& nsu) {
  return MensagemHost("0210", {{11, nsu}, {38, "A1B2C3"}, {39, "00"}, {41, "T0000001"},
                               {42, kEstabTick}, {127, "4567"}});
}

// The step of the life in which the fault fired (0: it never fired).
enum Fase { kNenhuma = 0, kPedido = 1, kResposta = 2, kConfirmacao = 3 };

// What a run of the life showed, as the child reports it to the parent.
struct Desfecho {
  int fase = kNenhuma;
  int saida = 0;                  // the child's exit status
  char nsu[7] = {};
  int respostas = 0;
  int resultado = -1;             // the first reply's result byte
  char texto[32] = {};            // its text field
  int envios = 0;
  char mtis[4][5] = {};
};

class FalhasVendaTeste : public FluxoVendaTeste {
 protected:
  // The drive as the ground left it, to lay again before every run.
  void SetUp() override {
    FluxoVendaTeste::SetUp();
    Prepara();
    base_ = drive_.raiz() + ".base";
    std::filesystem::copy(drive_.raiz(), base_, std::filesystem::copy_options::recursive);
  }
  void TearDown() override {
    std::filesystem::remove_all(base_);
    FluxoVendaTeste::TearDown();
  }
  // In place: the files that the ground left open keep their inodes (the
  // log holds its files open), their bytes laid again; the files a run
  // made go.
  void RepoeDrive() const {
    namespace fs = std::filesystem;
    std::vector<fs::path> novos;
    for (const auto& e : fs::recursive_directory_iterator(drive_.raiz())) {
      const fs::path rel = fs::relative(e.path(), drive_.raiz());
      if (!fs::exists(base_ / rel)) novos.push_back(e.path());
    }
    for (const fs::path& p : novos) fs::remove_all(p);
    for (const auto& e : fs::recursive_directory_iterator(base_)) {
      if (!e.is_regular_file()) continue;
      const std::string rel = fs::relative(e.path(), base_).string();
      std::ifstream de(e.path(), std::ios::binary);
      std::ofstream para(drive_.caminho(rel), std::ios::binary | std::ios::trunc);
      para << de.rdbuf();
    }
  }

  // What a walk adds to the ground before the drive is kept.
  virtual void Prepara() {}

  std::filesystem::path base_;
  std::vector<NV_ChamadaArquivo> chamadas_;   // listed by the last run

  // The life; `d` gets what it showed.
  void Vida(Desfecho* d) {
    auto marca = [&](int fase) {
      if (d->fase == kNenhuma && NV_FalhaArquivoDisparou()) d->fase = fase;
    };
    ProcessaPedido(Venda());
    marca(kPedido);
    Anota(d);
    if (EnviosHost().empty()) return;
    ProcessaHost(Resposta0210(d->nsu));
    marca(kResposta);
    // An answer that could not be recorded leaves the sale to its deadline.
    for (int i = 0; i < 120 && Respostas().empty(); ++i) {
      Avanca(1000);
      Tick();
    }
    ProcessaPedido(Pedido(kTipoConfirmacao, data_, d->nsu));
    marca(kConfirmacao);
    Anota(d);
  }

  void Anota(Desfecho* d) const {
    if (!EnviosHost().empty()) std::snprintf(d->nsu, sizeof d->nsu, "%s", NsuEnviado(0).c_str());
    d->respostas = static_cast<int>(Respostas().size());
    if (d->respostas > 0) {
      const RespostaPdvLida r = Resposta(0);
      d->resultado = r.resultado();
      std::snprintf(d->texto, sizeof d->texto, "%s", r.valor('D').c_str());
    }
    d->envios = static_cast<int>(EnviosHost().size());
    for (int i = 0; i < d->envios && i < 4; ++i)
      std::snprintf(d->mtis[i], sizeof d->mtis[i], "%s", EnvioHost(static_cast<size_t>(i)).mti.c_str());
  }

  // The life in a child with the fault armed (or none when `padrao` is
  // null); the parent keeps the drive the child left.
  Desfecho EmFilho(const char* padrao, unsigned tipo, int enesima, int erro) {
    int canal[2];
    EXPECT_EQ(pipe(canal), 0);
    std::fflush(nullptr);   // the child must not print what the parent buffered
    const pid_t pid = fork();
    if (pid == 0) {
      close(canal[0]);
      Desfecho d;
      if (padrao != nullptr) NV_ArmaFalhaArquivo(padrao, tipo, enesima, erro);
      else NV_ContaChamadasArquivo(true);
      Vida(&d);
      // A fatal stop ends the child before this point, with its code.
      if (write(canal[1], &d, sizeof d) != static_cast<ssize_t>(sizeof d)) _exit(98);
      std::string lista;
      for (const NV_ChamadaArquivo& c : NV_ChamadasArquivo())
        lista += std::to_string(c.tipo) + " " + c.caminho + "\n";
      if (write(canal[1], lista.data(), lista.size()) != static_cast<ssize_t>(lista.size())) _exit(98);
      _exit(0);
    }
    close(canal[1]);
    Desfecho d;
    const ssize_t lido = read(canal[0], &d, sizeof d);
    chamadas_.clear();
    std::string texto;
    char bloco[4096];
    for (ssize_t n; (n = read(canal[0], bloco, sizeof bloco)) > 0;) texto.append(bloco, static_cast<size_t>(n));
    close(canal[0]);
    std::istringstream linhas(texto);
    for (NV_ChamadaArquivo c; linhas >> c.tipo && std::getline(linhas >> std::ws, c.caminho);)
      chamadas_.push_back(c);
    int status = 0;
    EXPECT_EQ(waitpid(pid, &status, 0), pid);
    d.saida = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (lido != static_cast<ssize_t>(sizeof d)) d.fase = -1;   // no report: stopped
    return d;
  }

  // Every record of the day: the number that read back whole; *corrompidos
  // gets those that did not (a slot unreadable, or a record whose NSU,
  // company, state or secondary copy of the NSU disagree).
  int LeDia(int* corrompidos) const {
    *corrompidos = 0;
    VarreduraLog v{};
    if (AbreVarreduraLog(&v, kEmpresaTick, data_.c_str(), LOG_VARREDURA_FRENTE) != 0) return 0;
    int inteiros = 0;
    for (;;) {
      RegistroLog r{};
      RegistroLogSecundario s{};
      const int rc = ProximoLog(&v, &r, &s);
      if (rc == LOG_FIM_VARREDURA) break;
      const bool inteiro = rc == 0 && std::strlen(r.Nsu) == 6 &&
                           std::strncmp(r.Empresa, kEmpresaTick, 8) == 0 && r.Estado >= 1 &&
                           r.Estado <= 6 && (s.NsuCopia[0] == '\0' || std::strcmp(s.NsuCopia, "000000") == 0 || std::strcmp(s.NsuCopia, r.Nsu) == 0);
      if (inteiro) {
        ++inteiros;
      } else {
        ++*corrompidos;
        std::printf("torn record: read %d, NSU \"%.6s\", state %d, secondary NSU \"%.6s\"\n", rc, r.Nsu,
                    int(r.Estado), s.NsuCopia);
      }
      if (rc != 0) break;
    }
    (void)FechaVarreduraLog(&v);   // a read-only walk: nothing to lose on close
    return inteiros;
  }
};

inline const char* NomeTipo(unsigned tipo) {
  switch (tipo) {
    case NV_FALHA_ESCRITA: return "write";
    case NV_FALHA_DESCARGA: return "flush";
    case NV_FALHA_RENOMEIO: return "rename";
    default: return "lock";
  }
}

inline bool EhLog(const std::string& caminho) { return caminho.find("/log/") != std::string::npos; }

// For each call of a list, its rank among the calls of the same kind on
// the same file (from 1): the n that arms a fault at that call.
inline std::vector<int> Enesimas(const std::vector<NV_ChamadaArquivo>& chamadas) {
  std::vector<int> n;
  for (size_t i = 0; i < chamadas.size(); ++i) {
    int k = 0;
    for (size_t j = 0; j <= i; ++j)
      k += chamadas[j].tipo == chamadas[i].tipo && chamadas[j].caminho == chamadas[i].caminho;
    n.push_back(k);
  }
  return n;
}
#endif
