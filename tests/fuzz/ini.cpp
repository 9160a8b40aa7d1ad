// Any bytes as an ini file on a temporary drive, read through the cache:
// the section listing, every section's key listing and every value, as
// text and as a number, then one value written through and read back.
#include <cstring>

#include "fuzz_apoio.h"
#include "nvpr/nv_reinicio.h"
#include "services/ini/ini.h"
#include "support/drive.h"

namespace {

constexpr const char* kArq = "/kovra/config/fuzz.ini";   // as the system spells it
constexpr const char* kRel = "kovra/config/fuzz.ini";    // the same from the drive root

// The zero-separated names of a listing of n bytes.
std::vector<std::string> Nomes(const char* buf, int n) {
  std::vector<std::string> nomes;
  for (int i = 0; i < n;) {
    const std::string nome(buf + i, strnlen(buf + i, static_cast<size_t>(n - i)));
    i += static_cast<int>(nome.size()) + 1;
    nomes.push_back(nome);
  }
  return nomes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tam) {
  DriveTemp drive;
  NV_ReiniciaTudo();
  drive.escreve(kRel, TextoFuzz(dados, tam));
  char buf[4096];
  const int n = LeIniString(nullptr, nullptr, "", buf, sizeof buf, kArq);
  for (const std::string& secao : Nomes(buf, n)) {
    char chaves[4096];
    const int k = LeIniString(secao.c_str(), nullptr, "", chaves, sizeof chaves, kArq);
    for (const std::string& chave : Nomes(chaves, k)) {
      char valor[64];   // small on purpose: values longer than the room are cut
      (void)LeIniString(secao.c_str(), chave.c_str(), "", valor, sizeof valor, kArq);
      (void)LeIniInt(secao.c_str(), chave.c_str(), -1, kArq);
    }
  }
  if (GravaIniString("Fuzz", "Chave", "valor", kArq) == 1) {
    char lido[16];
    (void)LeIniString("Fuzz", "Chave", "", lido, sizeof lido, kArq);
  }
  NV_ReiniciaTudo();
  return 0;
}

std::vector<std::string> SementesFuzz() {
  return {"[S]\r\nk=1\r\nnome = \"dois\"\r\n",
          "; comentario\n[Geral]\nVersao=272\n[Outra]\nx='a b' ; resto\n",
          "[sem fim\nk\n=v\n[]\n[S]\nk=\n"};
}
