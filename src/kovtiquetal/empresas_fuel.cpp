// Whether a company has the fuel network-products file: the company's own
// file when it exists, else the switch-wide one, with at least one key in
// section "Tiquetal".
#include <cstdio>

#include "kovtiquetal/empresas.h"
#include "rotfrotas/arquivos_fuel.h"
#include "services/ini/ini.h"

int TemFuelCtrl2(const char* codigo) {
  char arquivo[128];
  std::snprintf(arquivo, sizeof arquivo, kArqFuelCtrl2Empresa, codigo);
  const char* usado = ExisteArquivo(arquivo) ? arquivo : kArqFuelCtrl2;
  if (!ExisteArquivo(usado)) return 0;
  // The key list; a list that does not fit still keeps the names that fit,
  // and the first one is all this needs.
  char chaves[1024] = {};
  (void)LeIniString("Tiquetal", nullptr, "", chaves, sizeof chaves, usado);
  return chaves[0] != '\0' ? 1 : 0;
}
