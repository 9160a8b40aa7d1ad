// The card's range and product in the company's establishment tables.
#include <cstring>

#include "kovtiquetal/arquivos_estab.h"
#include "kovtiquetal/parse_transacao.h"
#include "registros/empresa.h"

namespace {

constexpr size_t kTamLimite = 9;
constexpr size_t kPosFim = 9;
constexpr size_t kPosProduto = 18;
constexpr size_t kPosTipoProduto = 2;

// The length of a bound: up to its first space, at most 9 characters.
size_t TamLimite(const char* limite) {
  const void* p = std::memchr(limite, ' ', kTamLimite);
  return p == nullptr ? kTamLimite : static_cast<size_t>(static_cast<const char*>(p) - limite);
}

// The card's first characters, as many as the bound has, against the bound
// (bytes compared unsigned; a card that ends first is the lower).
int ComparaLimite(const char* cartao, const char* limite) {
  return std::strncmp(cartao, limite, TamLimite(limite));
}

bool TipoAceito(char tipo_produto, char seletor) {
  return tipo_produto == seletor || tipo_produto == seletor - 'A' + 'a';
}

}  // namespace

const char* BuscaFaixa(const char* cartao, char tipo, const RegistroEmpresa& empresa,
                       const char** produto) {
  *produto = nullptr;
  const std::vector<char>& faixas = empresa.Tabelas[kTabFaixas];
  const int num = empresa.Contagens[kTabFaixas];
  const size_t tam = static_cast<size_t>(TabDefEstab[kTabFaixas].tam_entrada);
  if (cartao == nullptr || num <= 0 || faixas.size() < tam * static_cast<size_t>(num))
    return nullptr;
  for (int i = 0; i < num; ++i) {
    const char* faixa = faixas.data() + tam * static_cast<size_t>(i);
    if (ComparaLimite(cartao, faixa) < 0 || ComparaLimite(cartao, faixa + kPosFim) > 0) continue;
    const char* p = EntradaPorCodigoEstab(empresa.Tabelas[kTabProdutos],
                                          empresa.Contagens[kTabProdutos], kTabProdutos,
                                          faixa + kPosProduto);
    if (p == nullptr || !TipoAceito(p[kPosTipoProduto], tipo)) continue;
    *produto = p;
    return faixa;
  }
  return nullptr;
}
