// Any bytes as a PDV request whose "DPCHIP:" parameter is extracted, and
// the same bytes as chip data objects walked, searched and removed.
#include <cstdio>
#include <cstring>

#include "fuzz_apoio.h"
#include "kovtiquetal/parametros_chip.h"
#include "nvpr/nv_reinicio.h"
#include "services/objeto_chip.h"
#include "support/msg_pdv.h"

namespace {

// Walk callback: adds one to the int that the context points at for each object it is handed.
bool Conta(const char*, const ObjetoChip&, void* contexto) {
  ++*static_cast<int*>(contexto);
  return true;
}

void ObjetosChip(const uint8_t* dados, size_t tam) {
  // The copy gets a closing zero because the search and remove calls take no length, while the
  // walk gets the real size.
  std::vector<char> texto(dados, dados + tam);
  texto.push_back('\0');
  int n = 0;
  (void)PercorreObjetosChip(texto.data(), tam, Conta, &n);
  size_t pos = 0, t = 0;
  for (const char* tag : {"5A", "9F26", "57", "5F34"}) (void)BuscaObjetoChip(texto.data(), tag, &pos, &t);
  // Removal repeats until it reports nothing left, so every "5A" object goes, not only the first.
  while (RemoveObjetoChip(texto.data(), "5A")) {
  }
  (void)RemoveObjetoChip(texto.data(), "9F1F");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tam) {
  // Process-wide state is reset before and after each input, so one input cannot leave state that
  // shapes the next.
  NV_ReiniciaTudo();
  (void)ParamsEMV(dados, tam, kTamCabecalhoPdv);
  (void)CartaoComChip(TextoFuzz(dados, tam).c_str());
  ObjetosChip(dados, tam);
  NV_ReiniciaTudo();
  return 0;
}

// One "DPCHIP:" register: its number, the 3-digit length and the text.
std::string RegistroChip(const char* numero, const std::string& texto) {
  char tam[8];
  // The length is padded to three digits, so RegistroChip("04", "211") gives "04003211".
  std::snprintf(tam, sizeof tam, "%03zu", texto.size());
  return numero + std::string(tam) + texto;
}

std::vector<std::string> SementesFuzz() {
  const std::string objetos = "5A085413330089601018" "5F340101" "9F2608A1B2C3D4E5F60718";
  const std::string modelo = "70095A0754133300896010";
  std::vector<std::string> sementes;
  for (const std::string& valor :
       {RegistroChip("01", objetos) + ";" + RegistroChip("04", "211"),
        RegistroChip("02", modelo) + ";" + RegistroChip("03", "Z31001") + RegistroChip("05", "00")}) {
    PedidoPdvTeste p;
    p.subtipo = '0';
    p.strings = {"1500", "5413330089601018=25122010000012345678"};
    p.parametros = {{"DPCHIP:", valor}};
    const Bytes m = MontaPedidoPdv(p);
    sementes.emplace_back(m.begin(), m.end());
  }
  // The bare object text is seeded as well, so the object walk, search and remove start from
  // well-formed data.
  sementes.push_back(objetos);
  sementes.push_back("6F1A840E315041592E5359532E4444463031A5088801025F2D02656E");
  return sementes;
}
