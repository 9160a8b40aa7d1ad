// The reply queue of a sale through the real module with the example's
// brand tables on: the log record keeps '#' and the card's brand code in
// Produto, and the PDV's answer, from the host or at the deadline, comes
// back addressed to the queue its request named.
#include <string>

#include "vendas_e2e_apoio.h"

namespace {

using namespace vendas_e2e;

constexpr char kFila[] = "042";
// '#' and the example's brand 00054 of the card, 16 bits little-endian.
constexpr char kProdutoBandeira[] = "233600";

class VendasFilaE2e : public VendasE2e {
 protected:
  // A sale of the example's brand card asking for its reply on kFila,
  // answered with the result byte `resultado` on that queue; its NSU and
  // log date.
  void VendeNaFila(int resultado, std::string* nsu, std::string* mmdd) {
    auto venda = Pdv("venda", 1, {"--sale", "12345", "--track", kTrilha, "--pin", kSenha,
                                  "--queue", kFila});
    EsperaFimBem(venda.get(), "venda");
    ASSERT_NO_FATAL_FAILURE(SaidaNoHost(nsu, mmdd));
    const std::string saida = Saida("venda.out");
    EXPECT_NE(saida.find("type " + std::to_string(resultado) + ", "), std::string::npos) << saida;
    EXPECT_NE(saida.find(std::string("queue \"") + kFila + "\""), std::string::npos) << saida;
    EXPECT_NE(saida.find("route 42\n"), std::string::npos) << saida;
  }

  // The log record still holds the brand code in Produto.
  static void ProdutoComBandeira(const std::string& nsu, const std::string& mmdd) {
    ValorJson principal;
    ASSERT_TRUE(Registro(nsu, mmdd, &principal));
    EXPECT_EQ(principal["Produto"].texto, kProdutoBandeira);
  }
};

TEST_F(VendasFilaE2e, TheAnswerOfABrandCardGoesToTheRequestsQueue) {
  auto host = IniciaHost(4, {});
  auto modulo = IniciaModuloComTerminalAberto();
  std::string nsu, mmdd;
  ASSERT_NO_FATAL_FAILURE(VendeNaFila(0, &nsu, &mmdd));
  ProdutoComBandeira(nsu, mmdd);
  ParaModulo(modulo.get());
}

TEST_F(VendasFilaE2e, TheDeadlineReplyOfABrandCardGoesToTheRequestsQueue) {
  ASSERT_NO_FATAL_FAILURE(SegundosDoHost(2));
  auto host = IniciaHost(5, {"--silent-type", "0200"});
  auto modulo = IniciaModuloComTerminalAberto();
  std::string nsu, mmdd;
  ASSERT_NO_FATAL_FAILURE(VendeNaFila(131, &nsu, &mmdd));
  EsperaEstado(nsu, mmdd, kSemResposta);
  ProdutoComBandeira(nsu, mmdd);
  ParaModulo(modulo.get());
  (void)FimDoHost(host.get());   // its ledger is not what this test reads
}

}  // namespace
