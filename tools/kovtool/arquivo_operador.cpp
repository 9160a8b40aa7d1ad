// The operator's file arguments: the file as given when it exists, else the
// path layer's reading of the argument.
#include "arquivo_operador.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "nvpr/nv_error.h"
#include "nvpr/nv_path.h"

namespace {

bool MesmoArquivo(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether the path layer reads `spelling` as the file `alvo`.
bool CamadaLe(const std::string& spelling, const struct stat& alvo, std::string* linux_path) {
  struct stat st {};
  return NV_ResolvePara(spelling.c_str(), linux_path) == NV_OK &&
         stat(linux_path->c_str(), &st) == 0 && MesmoArquivo(st, alvo);
}

// The absolute file `real` as a path relative to the working directory:
// up to "/" and down again.  The layer takes a relative path from the
// working directory and never from the drive root.
std::string RelativoAoAtual(const std::string& real) {
  std::unique_ptr<char, decltype(&std::free)> cwd(getcwd(nullptr, 0), &std::free);
  if (!cwd) return std::string();
  std::string spelling;
  for (const char* p = cwd.get(); *p != '\0'; ++p)
    if (*p == '/' && p[1] != '\0' && p[1] != '/') spelling += "../";
  return spelling + real.substr(1);
}

}  // namespace

std::string ArquivoOperador(const char* comando, const char* arg) {
  struct stat dado {};
  if (arg == nullptr || arg[0] == '\0' || stat(arg, &dado) != 0) return arg != nullptr ? arg : "";
  std::string pela_camada;
  if (CamadaLe(arg, dado, &pela_camada)) return arg;
  std::unique_ptr<char, decltype(&std::free)> real(realpath(arg, nullptr), &std::free);
  if (!real) return arg;
  const std::string spelling = RelativoAoAtual(real.get());
  std::string lido;
  // A name the layer would split (a "\" inside a component) cannot be
  // spelled for it: the layer's reading stands.
  if (spelling.empty() || !CamadaLe(spelling, dado, &lido)) return arg;
  std::fprintf(stderr, "kovtool: %s: reading %s as given (under the drive root it is %s)\n",
               comando, arg, pela_camada.c_str());
  return spelling;
}
