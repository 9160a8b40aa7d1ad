// The replay program of a fuzz target, built without libFuzzer: every file
// named on the command line (or inside a folder named there) goes once
// through the target, so the suite runs the whole corpus under the
// sanitizers.  `--gera FOLDER` writes the target's seed inputs instead.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz_apoio.h"

namespace fs = std::filesystem;

namespace {

int GeraSementes(const fs::path& pasta) {
  fs::create_directories(pasta);
  const std::vector<std::string> sementes = SementesFuzz();
  for (size_t i = 0; i < sementes.size(); ++i) {
    char nome[32];
    std::snprintf(nome, sizeof nome, "semente_%02zu", i);
    std::ofstream(pasta / nome, std::ios::binary) << sementes[i];
  }
  std::printf("%zu seeds written to %s\n", sementes.size(), pasta.c_str());
  return sementes.empty() ? 1 : 0;
}

// The files named, folders opened one level, in name order; absolute, as a
// target may move the working directory.
std::vector<fs::path> Entradas(int argc, char** argv) {
  std::vector<fs::path> arquivos;
  for (int i = 1; i < argc; ++i) {
    const fs::path p = fs::absolute(argv[i]);
    if (fs::is_directory(p)) {
      std::vector<fs::path> dentro;
      for (const auto& e : fs::directory_iterator(p))
        if (e.is_regular_file()) dentro.push_back(e.path());
      std::sort(dentro.begin(), dentro.end());
      arquivos.insert(arquivos.end(), dentro.begin(), dentro.end());
    } else {
      arquivos.push_back(p);
    }
  }
  return arquivos;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--gera") == 0) return GeraSementes(argv[2]);
  const std::vector<fs::path> arquivos = Entradas(argc, argv);
  for (const fs::path& a : arquivos) {
    std::ifstream in(a, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::fprintf(stderr, "replay %s (%zu bytes)\n", a.c_str(), bytes.size());
    (void)LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  }
  std::printf("%zu inputs replayed\n", arquivos.size());
  // An empty corpus proves nothing.
  return arquivos.empty() ? 1 : 0;
}
