// The product lists that the fuel dialogue sends the PDV: from the
// product catalogue, or from the fuel-control file.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "rotfrotas/arquivos_fuel.h"
#include "rotfrotas/config_fuel.h"
#include "rotfrotas/ini_fuel.h"
#include "services/ini/ini.h"
#include "services/texto.h"

namespace {

constexpr size_t kTamCaminho = 128;
constexpr size_t kMaxDescricao = 20;
constexpr size_t kMaxNomeFuel = 6;

// One element of a list: code and description, each cut at its field's
// width (the catalogue passes over longer ones before they get here).
void Preenche(ProdutoComb* p, const char* codigo, const char* descricao) {
  *p = ProdutoComb{};
  (void)CopiaLimitada(p->Codigo, sizeof p->Codigo, codigo);
  (void)CopiaLimitada(p->Descricao, sizeof p->Descricao, descricao);
}

// The key names of a section that are at most kMaxChaveFuel characters.
std::vector<std::string> ChavesCurtas(const char* secao, const char* arquivo) {
  std::vector<std::string> chaves;
  (void)VisitaChavesFuel(secao, arquivo, [&chaves](const char* chave) {
    if (std::strlen(chave) <= kMaxChaveFuel) chaves.emplace_back(chave);
    return true;
  });
  return chaves;
}

}  // namespace

int ListaCatalogo(const char* codigo, int* inicio, ProdutoComb* lista, int maximo) {
  const int pular = *inicio > 0 ? *inicio : 0;
  *inicio = 0;
  char caminho[kTamCaminho];
  const char* arquivo = ArquivoFuel(kArqProdCombEmpresa, codigo, kArqProdComb, caminho, sizeof caminho);
  if (!ExisteArquivo(arquivo) || maximo <= 0) return 0;
  int contadas = 0;
  int devolvidas = 0;
  bool restam = false;
  for (const std::string& chave : ChavesCurtas("Geral", arquivo)) {
    char descricao[kMaxDescricao + 2];   // one more than kept: a longer value shows
    const size_t n = LeValorFuel("Geral", chave.c_str(), arquivo, descricao, sizeof descricao);
    if (n == 0 || n > kMaxDescricao) continue;
    if (contadas++ < pular) continue;
    if (devolvidas == maximo) {
      restam = true;
      break;
    }
    Preenche(&lista[devolvidas++], chave.c_str(), descricao);
  }
  if (restam) *inicio = pular + devolvidas;
  return devolvidas;
}

int ListaFuelCtrl(const char* codigo, int* inicio, ProdutoComb* lista, int maximo) {
  int comeco = *inicio > 0 ? *inicio : 0;
  *inicio = 0;
  char caminho[kTamCaminho];
  const char* arquivo = ArquivoFuel(kArqFuelCtrlEmpresa, codigo, kArqFuelCtrl, caminho, sizeof caminho);
  if (!ExisteArquivo(arquivo) || !ExisteArquivo(kArqFuelCtrl) || maximo <= 0) return 0;
  const std::vector<std::string> chaves = ChavesCurtas("FUEL-CTRL", arquivo);
  const int total = static_cast<int>(chaves.size());
  if (comeco > total) comeco = 0;
  int devolvidas = 0;
  for (int i = comeco; i < total && devolvidas < maximo; ++i) {
    char nome[kMaxNomeFuel + 1];
    char descricao[kMaxDescricao + 1] = "";
    if (LeValorFuel("FUEL-CTRL", chaves[i].c_str(), arquivo, nome, sizeof nome) > 0)
      (void)LeValorFuel("Produtos", nome, kArqFuelCtrl, descricao, sizeof descricao);   // "" when none
    Preenche(&lista[devolvidas++], chaves[i].c_str(), descricao);
  }
  if (comeco + devolvidas < total) *inicio = comeco + devolvidas;
  return devolvidas;
}
