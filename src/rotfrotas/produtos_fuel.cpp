// The fuel products of a company: whether it has the network-products
// file, its product list built from that file, and the lookups that
// validate a product the PDV asks for.
#include <cstdio>
#include <cstring>

#include "registros/empresa.h"
#include "rotfrotas/arquivos_fuel.h"
#include "rotfrotas/config_fuel.h"
#include "rotfrotas/ini_fuel.h"
#include "services/ini/ini.h"
#include "services/trace.h"

namespace {

constexpr size_t kTamCaminho = 128;
// Section of the network-products file whose keys are the company's product codes and whose values
// are network codes; the same section of the base file maps each network code to its description.
constexpr char kSecaoRede[] = "Tiquetal";
constexpr char kAuditFaltaConfig[] = "Falta config. produtos";
constexpr size_t kMaxCodigoRede = 19;
constexpr size_t kMaxNomeValidacao = 5;
constexpr size_t kMaxDescricaoRede = 16;
constexpr size_t kMaxCodigoProdutoRede = 6;
constexpr int kRedeTexto = 16;   // "rede_" and up to 10 digits

// The decimal value of the leading digits of `texto` (at most `n` bytes
// read); -1 when it does not start with a digit.
long ValorDecimal(const char* texto, size_t n) {
  // Starting at -1 keeps -1 when the first byte is not a digit; the first digit replaces it, e.g.
  // "07x" with n 3 gives 0, then 7, and stops at 'x'.
  long v = -1;
  for (size_t i = 0; i < n && texto[i] >= '0' && texto[i] <= '9'; ++i) {
    if (v > 99999999) return -1;   // no product code is that long
    v = (v < 0 ? 0 : v * 10) + (texto[i] - '0');
  }
  return v;
}

// `codigo` left-padded with '0' to kMaxChaveFuel characters into saida
// (room kMaxChaveFuel + 1); false when it is longer.
bool Preenchido(const char* codigo, char (&saida)[kMaxChaveFuel + 1]) {
  // Reading at most one byte past the width is enough to tell a code that is too long without
  // scanning the rest.
  const size_t n = strnlen(codigo, kMaxChaveFuel + 1);
  if (n > kMaxChaveFuel) return false;
  std::memset(saida, '0', kMaxChaveFuel - n);
  // Copying n + 1 bytes brings the zero byte along, so a code like "7" becomes zeros then "7" and
  // compares equal to "07".
  std::memcpy(saida + kMaxChaveFuel - n, codigo, n + 1);
  return true;
}

ProdutoEmpresaFuel Elemento(const RegistroEmpresa& empresa, int i) {
  ProdutoEmpresaFuel p;
  // The list is raw record bytes in a char vector, so each record is copied out rather than read
  // in place; i must be below the record count.
  std::memcpy(&p, empresa.ProdutosFuel.data() + static_cast<size_t>(i) * sizeof p, sizeof p);
  return p;
}

}  // namespace

int TemFuelCtrl2(const char* codigo) {
  char caminho[kTamCaminho];
  const char* arquivo =
      ArquivoFuel(kArqFuelCtrl2Empresa, codigo, kArqFuelCtrl2, caminho, sizeof caminho);
  if (!ExisteArquivo(arquivo)) return 0;
  // The visitor stops at the first key, so the count is 1 when the section has any key and 0 when
  // it is empty or missing.
  return VisitaChavesFuel(kSecaoRede, arquivo, [](const char*) { return false; }) > 0 ? 1 : 0;
}

int CarregaListaEmpresa(RegistroEmpresa* empresa) {
  // A built list is reused; an empty one is rebuilt, and audited again, on every call.
  if (empresa->NumProdutosFuel > 0) return empresa->NumProdutosFuel;
  char caminho_rede[kTamCaminho];
  char caminho_catalogo[kTamCaminho];
  const char* rede = ArquivoFuel(kArqFuelCtrl2Empresa, empresa->Codigo, kArqFuelCtrl2,
                                 caminho_rede, sizeof caminho_rede);
  const char* catalogo = ArquivoFuel(kArqProdCombEmpresa, empresa->Codigo, kArqProdComb,
                                     caminho_catalogo, sizeof caminho_catalogo);
  // Cleared so a rebuild never appends to records left from before.
  empresa->ProdutosFuel.clear();
  if (ExisteArquivo(kArqBaseFuelCtrl) && ExisteArquivo(rede) && ExisteArquivo(catalogo)) {
    (void)VisitaChavesFuel(kSecaoRede, rede, [&](const char* chave) {
      ProdutoEmpresaFuel p{};
      char no_catalogo[2];
      // A key is kept only when it fits the code width, has a network code, that network code has
      // a description in the base file, and the key has a value under "Geral" in the catalogue
      // (only its presence matters, hence 2 bytes).
      if (std::strlen(chave) <= kMaxChaveFuel &&
          LeValorFuel(kSecaoRede, chave, rede, p.CodigoRede, kMaxCodigoRede + 1) > 0 &&
          LeValorFuel(kSecaoRede, p.CodigoRede, kArqBaseFuelCtrl, p.Descricao, kMaxCodigoRede + 1) > 0 &&
          LeValorFuel("Geral", chave, catalogo, no_catalogo, sizeof no_catalogo) > 0) {
        std::snprintf(p.Codigo, sizeof p.Codigo, "%s", chave);
        const char* bytes = reinterpret_cast<const char*>(&p);
        empresa->ProdutosFuel.insert(empresa->ProdutosFuel.end(), bytes, bytes + sizeof p);
      }
      return true;
    });
  }
  empresa->NumProdutosFuel = static_cast<int32_t>(empresa->ProdutosFuel.size() / sizeof(ProdutoEmpresaFuel));
  if (empresa->NumProdutosFuel == 0)
    GravaAudit(0, kAuditFaltaConfig, sizeof kAuditFaltaConfig - 1, nullptr, 0, __FILE__, __LINE__);
  return empresa->NumProdutosFuel;
}

int ProdutoDaRede(int rede, const char* codigo, const char* produto, char* cod_rede,
                  size_t room_rede, char* descricao, size_t room_descricao) {
  // Buffers must take the network code (up to 6) and description (up to 16) with their zero bytes.
  if (room_rede <= kMaxCodigoProdutoRede || room_descricao <= kMaxDescricaoRede) return 0;
  cod_rede[0] = descricao[0] = '\0';
  char caminho[kTamCaminho];
  const char* arquivo = ArquivoFuel(kArqFuelCtrlEmpresa, codigo, kArqFuelCtrl, caminho, sizeof caminho);
  char nome[kMaxNomeValidacao + 1];
  // The name comes from the company's file or the general one, but description and network code
  // always come from the general file; network 77 reads section "rede_77".
  if (LeValorFuel("FUEL-CTRL", produto, arquivo, nome, sizeof nome) == 0) return 0;
  char secao_rede[kRedeTexto];
  std::snprintf(secao_rede, sizeof secao_rede, "rede_%d", rede);
  if (LeValorFuel("Produtos", nome, kArqFuelCtrl, descricao, kMaxDescricaoRede + 1) == 0 ||
      LeValorFuel(secao_rede, nome, kArqFuelCtrl, cod_rede, kMaxCodigoProdutoRede + 1) == 0) {
    // Both outputs are emptied so a failure never leaves half a result.
    cod_rede[0] = descricao[0] = '\0';
    return 0;
  }
  return 1;
}

int ProdutoPermitido(const RegistroEmpresa& empresa, const char* produto) {
  const long valor = ValorDecimal(produto, kMaxChaveFuel);
  // The table holds a two-digit count, then entries of kTamItemFuelEstab bytes, each starting with
  // a two-digit code compared by value.
  const std::vector<char>& tabela = empresa.Tabelas[kTabProdutosFuel];
  if (valor < 0 || tabela.size() < 2) return 0;
  const long n = ValorDecimal(tabela.data(), 2);
  for (long i = 0; i < n; ++i) {
    const size_t pos = 2 + static_cast<size_t>(i) * kTamItemFuelEstab;
    // A count larger than the table's data stops at the last whole code.
    if (pos + 2 > tabela.size()) break;
    if (ValorDecimal(tabela.data() + pos, 2) == valor) return 1;
  }
  return 0;
}

int BuscaProdutoEmpresa(const RegistroEmpresa& empresa, const char* produto, char* cod_rede,
                        size_t room_rede, char* descricao, size_t room_descricao) {
  char procurado[kMaxChaveFuel + 1];
  if (!Preenchido(produto, procurado)) return 0;
  const int n = static_cast<int>(empresa.ProdutosFuel.size() / sizeof(ProdutoEmpresaFuel));
  for (int i = 0; i < n; ++i) {
    const ProdutoEmpresaFuel p = Elemento(empresa, i);
    char codigo[kMaxChaveFuel + 1];
    // Stored codes are padded the same way, so leading zeros never decide a match.
    if (!Preenchido(p.Codigo, codigo) || std::strcmp(codigo, procurado) != 0) continue;
    std::snprintf(cod_rede, room_rede, "%.20s", p.CodigoRede);
    std::snprintf(descricao, room_descricao, "%.20s", p.Descricao);
    return 1;
  }
  return 0;
}
