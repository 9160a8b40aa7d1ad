// A sale's whole life (request, host approval, confirmation) with each of
// its file calls failing in turn.  The calls are listed first with the file
// layer's seam counting; then, for every call and every error code, the
// life runs again in a child process with that one call failing, and the
// test checks the PDV's answer (or the fatal stop) and reads every record of
// the day back: each absent or whole, and what was written before the fault
// still there.
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "fluxo_venda_teste.h"
#include "nvpr/nv_falha_injetada.h"
#include "support/msg_cartao.h"
#include "txlog/txlog.h"

#ifdef KOV_INJETA_FALHAS
namespace {

std::string Resposta0210(const std::string& nsu) {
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

const char* NomeTipo(unsigned tipo) {
  switch (tipo) {
    case NV_FALHA_ESCRITA: return "write";
    case NV_FALHA_DESCARGA: return "flush";
    case NV_FALHA_RENOMEIO: return "rename";
    default: return "lock";
  }
}

bool EhLog(const std::string& caminho) { return caminho.find("/log/") != std::string::npos; }

}  // namespace

// Every file call of the life, for each of ENOSPC, EIO and EACCES:
//  - in the log, while the request is logged: "Servico indisp." and nothing
//    sent to the host (or, for a call whose failure the write survives,
//    the whole life as without a fault);
//  - in the log, while the host's answer is recorded: the fatal stop with
//    code 5, no reply to the PDV, the record as the request left it; or,
//    when the record cannot be read, the answer dropped and the deadline's
//    "Servico indisp." and undo advice;
//  - in the log, at the confirmation: the PDV already has its approval and
//    the record keeps the state it had or takes the new one;
//  - any call that the log retries (writes, locks) may go through on its
//    next try: then the life as without a fault;
//  - in any other file (message-log spool, mirror): the life as without a
//    fault.
// And in every case each record of the day reads back whole.
TEST_F(FalhasVendaTeste, EveryFileCallOfASaleFailingGetsThePartsAnswerAndLeavesNoTornRecord) {
  const Desfecho normal = EmFilho(nullptr, 0, 0, 0);
  const std::vector<NV_ChamadaArquivo> chamadas = chamadas_;
  ASSERT_EQ(normal.resultado, 0) << normal.texto;
  ASSERT_EQ(normal.envios, 2);
  ASSERT_STREQ(normal.mtis[1], "0202");
  ASSERT_FALSE(chamadas.empty());

  int pontos = 0, errados = 0, corrompidos_total = 0;
  std::vector<std::pair<unsigned, std::string>> vistos;
  for (const NV_ChamadaArquivo& c : chamadas) {
    vistos.emplace_back(c.tipo, c.caminho);
    int enesima = 0;
    for (const auto& v : vistos) enesima += v.first == c.tipo && v.second == c.caminho;
    for (int erro : {ENOSPC, EIO, EACCES}) {
      RepoeDrive();
      const Desfecho d = EmFilho(c.caminho.c_str(), c.tipo, enesima, erro);
      ++pontos;
      const std::string caso = std::string(NomeTipo(c.tipo)) + " #" + std::to_string(enesima) + " of " +
                               c.caminho + " with " + std::strerror(erro);
      const bool vida_normal = d.saida == 0 && d.resultado == 0 && d.envios == 2 &&
                               std::strcmp(d.mtis[1], "0202") == 0;
      bool certo;
      if (d.fase == -1) {
        certo = EhLog(c.caminho) && d.saida == 5;
      } else if (!EhLog(c.caminho) || d.fase == kNenhuma) {
        certo = vida_normal;
      } else if (d.fase == kPedido) {
        certo = vida_normal || (d.saida == 0 && d.respostas == 1 && d.resultado == 131 &&
                                std::strcmp(d.texto, "Servico indisp.") == 0 && d.envios == 0);
      } else if (d.fase == kConfirmacao) {
        certo = d.saida == 0 && d.resultado == 0 && d.respostas == 1;
      } else {
        // The answer's record could not be read (the answer is dropped and
        // the deadline answers the PDV and undoes the sale), or the
        // rewrite retried and went through.
        certo = vida_normal || (d.saida == 0 && d.resultado == 131 &&
                                std::strcmp(d.texto, "Servico indisp.") == 0 && d.envios == 2 &&
                                std::strcmp(d.mtis[1], "0420") == 0);
      }
      // The calls of a life are the same every time: the fault fires.
      EXPECT_NE(d.fase, kNenhuma) << caso << ": the fault did not fire";
      std::printf("%-60s phase %2d exit %d reply %3d \"%s\" host sends %d\n", caso.c_str(), d.fase, d.saida,
                  d.resultado, d.texto, d.envios);
      int corrompidos = 0;
      const int inteiros = LeDia(&corrompidos);
      // What the request wrote before a later fault is still there.
      const bool perdeu = (d.fase == -1 || d.fase >= kResposta) && inteiros < 1;
      if (!certo) ++errados;
      corrompidos_total += corrompidos + (perdeu ? 1 : 0);
      EXPECT_TRUE(certo) << caso << ": phase " << d.fase << ", exit " << d.saida << ", reply "
                         << d.resultado << " \"" << d.texto << "\", host sends " << d.envios;
      EXPECT_EQ(corrompidos, 0) << caso;
      EXPECT_FALSE(perdeu) << caso << ": the request's record is gone";
    }
  }
  std::printf("fault points tried: %d, wrong answers: %d, corrupt records: %d (%zu file calls)\n", pontos,
              errados, corrompidos_total, chamadas.size());
  for (const NV_ChamadaArquivo& c : chamadas) std::printf("  %s %s\n", NomeTipo(c.tipo), c.caminho.c_str());
}
#endif
