// The card's range and product: BuscaFaixa over the company's tables, the
// product's data in the secondary record, and the brand code in the log
// record's product when the brand tables are on.
#include <cstring>
#include <string>

#include <fstream>
#include <sstream>

#include "basico/prodkovra/prodkovra.h"
#include "biblkovra/prods/lib_kovprods.h"
#include "kovtiquetal/modulo.h"
#include "kovtiquetal/parse_transacao.h"
#include "parse_teste.h"
#include "registros/empresa.h"
#include "registros/registros_log.h"
#include "registros/transacao_pdv.h"
#include "services/bytes_le.h"

namespace {

// A company of its own tables, registered.
class FaixaTeste : public ParseTeste {
 protected:
  void Tabelas(const std::vector<std::string>& faixas, const std::vector<std::string>& produtos) {
    EmpresaTeste e;
    e.codigo = "00000002";
    e.faixas = faixas;
    e.produtos = produtos;
    CriaEmpresa(drive_, e);
    PedidoPdvTeste p;
    p.empresa = e.codigo;
    p.subtipo = 0x7F;
    (void)Parse(p);
  }
  RegistroEmpresa& Segunda() { return *EmpresaAtual; }
};

struct CasoFaixa {
  const char* cartao;
  char tipo;
  int faixa;    // index of the range found, -1 none
};

}  // namespace

TEST_F(FaixaTeste, FirstRangeHoldingTheCardWhoseProductIsOfTheKind) {
  Tabelas({FaixaEstab("411111", "411119", "01"), FaixaEstab("4", "4", "02"),
           FaixaEstab("5", "5", "09"), FaixaEstab("5", "5", "03"),
           FaixaEstab("123456789", "123456799", "01")},
          {ProdutoEstab("01", 'C'), ProdutoEstab("02", 'd'), ProdutoEstab("03", 'f')});
  const CasoFaixa casos[] = {
      {"4111110000000000", 'C', 0},   // a bound of six digits compares six characters
      {"4111199999999999", 'C', 0},
      {"4111200000000000", 'C', -1},
      {"4111110000000000", 'D', 1},   // the first range's product is not debit
      {"5000000000000000", 'F', 3},   // range 2's product is missing: skipped
      {"5000000000000000", 'C', -1},
      {"1234567950000000", 'C', 4},   // nine characters compared
      {"1234568000000000", 'C', -1},
      {"41111", 'C', -1},             // a card shorter than the start bound
      {"", 'C', -1},
  };
  const std::vector<char>& tabela = Segunda().Tabelas[kTabFaixas];
  for (const CasoFaixa& c : casos) {
    SCOPED_TRACE(std::string(c.cartao) + " " + c.tipo);
    const char* produto = reinterpret_cast<const char*>(1);
    const char* faixa = BuscaFaixa(c.cartao, c.tipo, Segunda(), &produto);
    if (c.faixa < 0) {
      EXPECT_EQ(faixa, nullptr);
      EXPECT_EQ(produto, nullptr);
      continue;
    }
    ASSERT_NE(faixa, nullptr);
    EXPECT_EQ(faixa, tabela.data() + 21 * c.faixa);
    ASSERT_NE(produto, nullptr);
    EXPECT_EQ(std::memcmp(produto, faixa + 18, 2), 0);
  }
}

TEST_F(FaixaTeste, NoRangesNoRange) {
  Tabelas({}, {});
  const char* produto = nullptr;
  EXPECT_EQ(BuscaFaixa("4111111111111111", 'C', Segunda(), &produto), nullptr);
  EXPECT_EQ(produto, nullptr);
}

TEST_F(ParseTeste, ProductDataOfTheRegistryGoToTheSecondaryRecord) {
  // The switch's product database of the sandbox drive answers for "001".
  std::ifstream in(std::string(KOV_FONTES) + "/examples/drive/kovra/config/prods/prods.sql");
  std::stringstream sql;
  sql << in.rdbuf();
  std::string erro;
  ASSERT_EQ(CriaBaseProdutos(kArquivoBaseProdutos, sql.str(), &erro), 0) << erro;
  ReiniciaProdutos();
  CarregaProdutos(77);

  ASSERT_EQ(Parse('0', {"1000", kTrilhaCredito, "", "", ""}), 1);
  DadosProduto d;
  std::memcpy(&d, RegLogSec.DadosProduto, sizeof d);
  DadosProduto esperado;
  BuscaDadosProduto(&esperado, "001");
  EXPECT_EQ(std::memcmp(&d, &esperado, sizeof d), 0);
  EXPECT_EQ(BandeiraDoProduto(d), 54u);
  EXPECT_EQ(IdDoProduto(d), 1u);

  // A card of no range: all zero.
  std::memset(RegLogSec.DadosProduto, 0xEE, sizeof RegLogSec.DadosProduto);
  ASSERT_EQ(Parse('0', {"1000", "9111111111111111=2512", "", "", ""}), 1);
  EXPECT_EQ(TransacaoPdv.FaixaCartao, nullptr);
  for (const char b : RegLogSec.DadosProduto) EXPECT_EQ(b, 0);
}

TEST_F(ParseTeste, BrandCodeReplacesTheProductWhenBrandTablesAreOn) {
  drive_.escreve("kovra/config/bandeiras.ini",
                 "[Geral]\nHabilitaBandeira=1\n[Credito]\n4-4=00300\n[Debito]\n5-5=00400\n");
  ASSERT_GT(CarregaBandeiras(kTabBandeiraCredito), 0);
  ASSERT_GT(CarregaBandeiras(kTabBandeiraDebito), 0);
  struct Caso {
    const char* nome;
    bool ligadas;
    uint8_t subtipo;
    std::vector<std::string> strings;
    int codigo;   // -1: Produto unchanged
  };
  const Caso casos[] = {
      {"credit table", true, '0', {"1000", kTrilhaCredito}, 300},
      {"debit table", true, ' ', {"1000", kTrilhaDebito, "1234"}, 400},
      {"not in the table", true, '0', {"1000", kTrilhaDebito}, -1},
      {"a letter in the first nine", true, '0', {"1000", "41111111A111=2512"}, -1},
      {"brand tables off", false, '0', {"1000", kTrilhaCredito}, -1},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Modulo.bandeiras_habilitadas = c.ligadas;
    std::memcpy(RegLog.Produto, "abc", 3);
    ASSERT_EQ(Parse(c.subtipo, c.strings), 1);
    if (c.codigo < 0) {
      EXPECT_EQ(std::string(RegLog.Produto, 3), "abc");
      continue;
    }
    EXPECT_EQ(RegLog.Produto[0], '#');
    EXPECT_EQ(LeU16(reinterpret_cast<const uint8_t*>(RegLog.Produto + 1)), c.codigo);
  }
}
