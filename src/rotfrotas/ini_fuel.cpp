// The shared reading helpers of the fuel-control lookups.
#include "rotfrotas/ini_fuel.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "services/ini/ini.h"

namespace {

// Room for the key names of one section: 60 keys of 20 characters fit
// several times over; a list that does not fit keeps the names that did.
constexpr size_t kTamListaChaves = 8192;

}  // namespace

const char* ArquivoFuel(const char* modelo_empresa, const char* codigo, const char* geral,
                        char* caminho, size_t room) {
  const int n = std::snprintf(caminho, room, modelo_empresa, codigo);
  if (n > 0 && static_cast<size_t>(n) < room && ExisteArquivo(caminho)) return caminho;
  std::snprintf(caminho, room, "%s", geral);
  return caminho;
}

int VisitaChavesFuel(const char* secao, const char* arquivo,
                     const std::function<bool(const char* chave)>& visita) {
  std::vector<char> lista(kTamListaChaves, '\0');
  (void)LeIniString(secao, nullptr, "", lista.data(), lista.size(), arquivo);   // partial list kept
  int visitadas = 0;
  for (const char* p = lista.data(); *p != '\0' && p < lista.data() + lista.size();
       p += std::strlen(p) + 1) {
    ++visitadas;
    if (!visita(p)) break;
  }
  return visitadas;
}

size_t LeValorFuel(const char* secao, const char* chave, const char* arquivo, char* valor,
                   size_t room) {
  if (room == 0) return 0;
  const int n = LeIniString(secao, chave, "", valor, room, arquivo);
  return n > 0 ? static_cast<size_t>(n) : 0;
}
