// The ground of every injected file-fault walk: a life run in a child
// process with one file call of the run-time failing (or with its calls
// counted), the drive kept once and laid again before every run, and the
// helpers that turn a counted call into the fault that hits it.
//
// A walk lists the calls of its life with a counting run, then, for every
// call and every error code, runs the life again in a child with that one
// call failing and checks what the child reported and what it left on the
// drive.  The child is a fork of the test: each run starts from the same
// process-wide state, and a fatal stop ends only the child.
#pragma once
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "nvpr/nv_falha_injetada.h"

#ifdef KOV_INJETA_FALHAS

inline const char* NomeTipo(unsigned tipo) {
  switch (tipo) {
    case NV_FALHA_ESCRITA: return "write";
    case NV_FALHA_DESCARGA: return "flush";
    case NV_FALHA_RENOMEIO: return "rename";
    default: return "lock";
  }
}

// How a fault point is named in a walk's output.
inline std::string DescreveFalha(const NV_ChamadaArquivo& c, int enesima, int erro) {
  return std::string(NomeTipo(c.tipo)) + " #" + std::to_string(enesima) + " of " + c.caminho +
         " with " + std::strerror(erro);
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

// Temporary files (the spool's, an ini rewrite's, a new day's log) take a
// new random name every run: the fault is aimed at any of them.
inline std::string PadraoFalha(const std::string& caminho) {
  struct Temporario {
    const char* prefixo;
    size_t aleatorios;
  };
  static constexpr Temporario kTemporarios[] = {{"arq_", 6}, {"ini", 6}, {"LOG_novo_", 6}};
  const size_t barra = caminho.rfind('/');
  const std::string nome = caminho.substr(barra + 1);
  for (const Temporario& t : kTemporarios) {
    const std::string prefixo = t.prefixo;
    if (nome.size() == prefixo.size() + t.aleatorios + 4 && nome.rfind(prefixo, 0) == 0 &&
        nome.compare(nome.size() - 4, 4, ".tmp") == 0)
      return caminho.substr(0, barra + 1) + prefixo + "*.tmp";
  }
  return caminho;
}

// The calls of a counting run, each aimed as PadraoFalha aims it.
inline std::vector<NV_ChamadaArquivo> AlvosFalha(std::vector<NV_ChamadaArquivo> chamadas) {
  for (NV_ChamadaArquivo& c : chamadas) c.caminho = PadraoFalha(c.caminho);
  return chamadas;
}

// The walk's fixture over a test ground `Chao` that has a DriveTemp drive_.
template <class Chao>
class FalhasEmFilho : public Chao {
 protected:
  // Keeps the drive as the ground left it: call once the ground is ready.
  void GuardaDrive() {
    base_ = this->drive_.raiz() + ".base";
    std::filesystem::copy(this->drive_.raiz(), base_, std::filesystem::copy_options::recursive);
  }
  void TearDown() override {
    if (!base_.empty()) std::filesystem::remove_all(base_);
    Chao::TearDown();
  }

  // Lays the kept drive again, in place: the files that the ground left
  // open keep their inodes (the log holds its files open), their bytes laid
  // again; the files a run made go.
  void RepoeDrive() const {
    namespace fs = std::filesystem;
    std::vector<fs::path> novos;
    for (const auto& e : fs::recursive_directory_iterator(this->drive_.raiz())) {
      const fs::path rel = fs::relative(e.path(), this->drive_.raiz());
      if (!fs::exists(base_ / rel)) novos.push_back(e.path());
    }
    for (const fs::path& p : novos) fs::remove_all(p);
    for (const auto& e : fs::recursive_directory_iterator(base_)) {
      if (!e.is_regular_file()) continue;
      const std::string rel = fs::relative(e.path(), base_).string();
      std::ifstream de(e.path(), std::ios::binary);
      std::ofstream para(this->drive_.caminho(rel), std::ios::binary | std::ios::trunc);
      para << de.rdbuf();
    }
  }

  // Runs `vida` in a child with the fault armed (or, when `padrao` is null,
  // with the calls counted into chamadas_); `vida` fills the child's report,
  // a plain record sent back whole.  Returns false when the child stopped
  // before reporting (a fatal stop); *saida gets its exit status.
  template <class Relato>
  bool EmFilho(const std::function<void(Relato*)>& vida, const char* padrao, unsigned tipo,
               int enesima, int erro, Relato* relato, int* saida) {
    static_assert(std::is_trivially_copyable_v<Relato>, "the report crosses a pipe as bytes");
    int canal[2];
    EXPECT_EQ(pipe(canal), 0);
    std::fflush(nullptr);   // the child must not print what the parent buffered
    const pid_t pid = fork();
    if (pid == 0) {
      close(canal[0]);
      Relato r{};
      if (padrao != nullptr) NV_ArmaFalhaArquivo(padrao, tipo, enesima, erro);
      else NV_ContaChamadasArquivo(true);
      vida(&r);
      // A fatal stop ends the child before this point, with its code.
      if (write(canal[1], &r, sizeof r) != static_cast<ssize_t>(sizeof r)) _exit(98);
      std::string lista;
      for (const NV_ChamadaArquivo& c : NV_ChamadasArquivo())
        lista += std::to_string(c.tipo) + " " + c.caminho + "\n";
      if (write(canal[1], lista.data(), lista.size()) != static_cast<ssize_t>(lista.size())) _exit(98);
      _exit(0);
    }
    close(canal[1]);
    const ssize_t lido = read(canal[0], relato, sizeof *relato);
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
    *saida = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return lido == static_cast<ssize_t>(sizeof *relato);
  }

  std::filesystem::path base_;
  std::vector<NV_ChamadaArquivo> chamadas_;   // listed by the last counting run
};
#endif
