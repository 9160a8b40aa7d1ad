// Any bytes as a primary day file of the log and its secondary file beside
// it, read by `kovtool log dump` in both output forms.  The input is the
// primary file's length (4 bytes, least significant first), the primary
// file and then the secondary file; an input shorter than 4 bytes is all
// primary file.
#include <algorithm>
#include <cstring>
#include <filesystem>

#include "comandos.h"
#include "fuzz_apoio.h"
#include "leresp/leresp_apoio.h"

namespace {

constexpr const char* kPrimario = "kovra/log/LOG_0315.077";
constexpr const char* kSecundario = "kovra/log/EXT_0315.077";

class ChaoLog : public ChaoFuzz<LerespTeste> {
 public:
  void Despeja(const uint8_t* dados, size_t tam) {
    size_t primario = tam;
    if (tam >= 4) {
      uint32_t n = 0;
      std::memcpy(&n, dados, 4);
      primario = std::min<size_t>(n, tam - 4);
      dados += 4;
      tam -= 4;
    }
    drive_.escreve(kPrimario, TextoFuzz(dados, primario));
    drive_.escreve(kSecundario, TextoFuzz(dados + primario, tam - primario));
    std::string caminho = drive_.caminho(kPrimario);
    for (const char* forma : {"", "--json"}) {
      char log[] = "log", dump[] = "dump", json[] = "--json";
      char* argv[] = {log, dump, caminho.data(), *forma ? json : nullptr, nullptr};
      (void)CmdLog(*forma ? 4 : 3, argv);
    }
  }
  // The day files the log leaves after two sales, in the input's form.
  std::string Escrito() {
    (void)Transacao();
    (void)Transacao({'0', 2});
    namespace fs = std::filesystem;
    std::string primario, secundario;
    for (const auto& e : fs::directory_iterator(drive_.caminho("kovra/log"))) {
      const std::string nome = e.path().filename().string();
      const std::string rel = "kovra/log/" + nome;
      if (nome.rfind("LOG_0315", 0) == 0 && primario.empty()) primario = drive_.le(rel);
      if (nome.rfind("EXT_0315", 0) == 0) secundario = drive_.le(rel);
    }
    const uint32_t n = static_cast<uint32_t>(primario.size());
    std::string entrada(4, '\0');
    std::memcpy(entrada.data(), &n, 4);
    return entrada + primario + secundario;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tam) {
  ChaoLog().Despeja(dados, tam);
  return 0;
}

std::vector<std::string> SementesFuzz() { return {ChaoLog().Escrito()}; }
