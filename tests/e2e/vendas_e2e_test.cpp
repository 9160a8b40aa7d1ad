// Sales through the real module, kovsim pdv and kovsim host on the test's
// drive: the example company 00000001 opens and loads its tables, then a
// sale is approved and confirmed, declined, or met by a silent host.  The
// module's log (read with kovtool), the PDV's replies with their receipt
// lines and the host's ledger tell the same story, and no file the module
// writes on the drive holds the card number in clear.
#include <chrono>

#include "vendas_e2e_apoio.h"

namespace {

using namespace vendas_e2e;

TEST_F(VendasE2e, AnApprovedSaleIsAnsweredWithItsReceiptAndConfirmed) {
  // The answer to the sale (the 4th message) is held back, so that the
  // record is seen waiting for it.
  auto host = IniciaHost(5, {"--late", "8000@4"});
  auto modulo = IniciaModuloComTerminalAberto();
  auto venda = Pdv("venda", 1, {"--sale", "12345", "--track", kTrilha, "--pin", kSenha});

  std::string nsu, mmdd;
  ASSERT_NO_FATAL_FAILURE(SaidaNoHost(&nsu, &mmdd));
  EXPECT_EQ(Estado(nsu, mmdd), kEnviado);

  EsperaFimBem(venda.get(), "venda");
  const std::string resposta = Saida("venda.out");
  std::string mmdd_z, nsu_z;
  ASSERT_TRUE(ChaveZ(resposta, &mmdd_z, &nsu_z)) << resposta;
  EXPECT_EQ(nsu_z, nsu);
  EXPECT_EQ(mmdd_z, mmdd);
  EXPECT_NE(resposta.find("type 0, subtype 48, terminal \"T0000001\""), std::string::npos) << resposta;
  EXPECT_NE(resposta.find("  receipt:\n"), std::string::npos) << resposta;
  EXPECT_NE(resposta.find("  |         COMPROVANTE DE VENDA"), std::string::npos) << resposta;
  EXPECT_NE(resposta.find("VALOR DA VENDA: R$ 123,45"), std::string::npos) << resposta;
  EXPECT_EQ(resposta.find(kCartao), std::string::npos) << "the receipt masks the card\n" << resposta;
  EXPECT_EQ(Estado(nsu, mmdd), kRespondido);

  // The PDV confirms: the record is confirmed and the host gets its 0202.
  auto confirma = Pdv("confirma", 0, {"--confirm", mmdd, nsu});
  EsperaFimBem(confirma.get(), "confirma");
  const std::vector<ValorJson> linhas = FimDoHost(host.get());
  EsperaEstado(nsu, mmdd, kConfirmado);
  ParaModulo(modulo.get());

  ASSERT_NE(Recebida(linhas, "0202"), nullptr) << Saida("host.out");
  EXPECT_EQ((*Recebida(linhas, "0202"))["fields"]["011"].texto.size(), 6u);
  const ValorJson* livro = NoLivro(linhas, nsu);
  ASSERT_NE(livro, nullptr) << Saida("host.out");
  EXPECT_EQ((*livro)["type"].texto, "0200");
  EXPECT_EQ((*livro)["amount"].texto, "000000012345");
  EXPECT_EQ((*livro)["code"].texto, "00");
  EXPECT_EQ((*livro)["state"].texto, "approved");
  EXPECT_EQ((*livro)["confirmed"].numero, 1);
  EXPECT_EQ((*livro)["undone"].numero, 0);
  SemCartaoEmClaro();
}

TEST_F(VendasE2e, ADeclineIsShownWithItsCodeAndNoReceipt) {
  auto host = IniciaHost(4, {"--amount-code", "51:51"});
  auto modulo = IniciaModuloComTerminalAberto();
  auto venda = Pdv("venda", 1,
                   {"--auto-confirm", "--sale", "12351", "--track", kTrilha, "--pin", kSenha});
  EsperaFimBem(venda.get(), "venda");
  const std::vector<ValorJson> linhas = FimDoHost(host.get());
  std::string nsu, mmdd;
  ASSERT_NO_FATAL_FAILURE(SaidaNoHost(&nsu, &mmdd));

  const std::string resposta = Saida("venda.out");
  EXPECT_NE(resposta.find("type 51, "), std::string::npos) << resposta;
  EXPECT_NE(resposta.find("field D (16 bytes): \"51 Excede Limite\""), std::string::npos) << resposta;
  EXPECT_EQ(resposta.find("receipt:"), std::string::npos) << resposta;
  EXPECT_EQ(resposta.find("auto-confirm:"), std::string::npos) << "a decline is not confirmed";
  EsperaEstado(nsu, mmdd, kConfirmado);
  ParaModulo(modulo.get());

  const ValorJson* livro = NoLivro(linhas, nsu);
  ASSERT_NE(livro, nullptr) << Saida("host.out");
  EXPECT_EQ((*livro)["code"].texto, "51");
  EXPECT_EQ((*livro)["state"].texto, "declined");
  EXPECT_EQ((*livro)["confirmed"].numero, 0);
  SemCartaoEmClaro();
}

TEST_F(VendasE2e, ASilentHostIsUndoneAfterTheCompanysSeconds) {
  constexpr int kSegundos = 3;
  ASSERT_NO_FATAL_FAILURE(SegundosDoHost(kSegundos));
  auto host = IniciaHost(5, {"--silent-type", "0200"});
  auto modulo = IniciaModuloComTerminalAberto();
  const auto inicio = std::chrono::steady_clock::now();
  auto venda = Pdv("venda", 1, {"--sale", "12345", "--track", kTrilha, "--pin", kSenha});
  EsperaFimBem(venda.get(), "venda");
  const auto passados = std::chrono::steady_clock::now() - inicio;
  const std::vector<ValorJson> linhas = FimDoHost(host.get());
  std::string nsu, mmdd;
  ASSERT_NO_FATAL_FAILURE(SaidaNoHost(&nsu, &mmdd));

  const std::string resposta = Saida("venda.out");
  EXPECT_NE(resposta.find("type 131, "), std::string::npos) << resposta;
  EXPECT_NE(resposta.find("field D (15 bytes): \"Servico indisp.\""), std::string::npos) << resposta;
  EXPECT_EQ(resposta.find("receipt:"), std::string::npos) << resposta;
  EXPECT_GE(passados, std::chrono::seconds(kSegundos)) << "answered before the host's time ran out";
  EsperaEstado(nsu, mmdd, kSemResposta);
  ParaModulo(modulo.get());

  ASSERT_NO_FATAL_FAILURE(EsperaDesfeitaNoHost(linhas, nsu, "unanswered"));
  SemCartaoEmClaro();
}

TEST_F(VendasE2e, TheLastSaleIsUndoneByItsTerminal) {
  auto host = IniciaHost(5, {});
  auto modulo = IniciaModuloComTerminalAberto();
  std::string nsu, mmdd;
  ASSERT_NO_FATAL_FAILURE(VendeUma(&nsu, &mmdd));
  EXPECT_EQ(Estado(nsu, mmdd), kRespondido);

  // The sale went with SeqPdv 1: its undo carries 2.
  auto desfaz = Pdv("desfaz", 0, {"--undo-last", "1"});
  EsperaFimBem(desfaz.get(), "desfaz");
  const std::vector<ValorJson> linhas = FimDoHost(host.get());
  EsperaEstado(nsu, mmdd, kDesfeito);
  ParaModulo(modulo.get());

  ASSERT_NO_FATAL_FAILURE(EsperaDesfeitaNoHost(linhas, nsu, "approved"));
  EXPECT_EQ((*NoLivro(linhas, nsu))["confirmed"].numero, 0);
  SemCartaoEmClaro();
}

// The PDV's word on a sale named by its date and NSU: confirmation (134)
// or undo (135), each kept in its own state.
struct PalavraPorDocumento {
  const char* opcao;
  int estado;
  const char* aviso;   // what the host gets: 0202 or 0420
  int confirmada;
  int desfeita;
};

class VendasPorDocumentoE2e : public VendasE2e,
                              public ::testing::WithParamInterface<PalavraPorDocumento> {};

TEST_P(VendasPorDocumentoE2e, TheSaleNamedByDateAndNsuIsSettled) {
  const PalavraPorDocumento& p = GetParam();
  auto host = IniciaHost(5, {});
  auto modulo = IniciaModuloComTerminalAberto();
  std::string nsu, mmdd;
  ASSERT_NO_FATAL_FAILURE(VendeUma(&nsu, &mmdd));

  auto palavra = Pdv("palavra", 0, {p.opcao, mmdd, nsu});
  EsperaFimBem(palavra.get(), "palavra");
  const std::vector<ValorJson> linhas = FimDoHost(host.get());
  EsperaEstado(nsu, mmdd, p.estado);
  ParaModulo(modulo.get());

  EXPECT_NE(Recebida(linhas, p.aviso), nullptr) << Saida("host.out");
  const ValorJson* livro = NoLivro(linhas, nsu);
  ASSERT_NE(livro, nullptr) << Saida("host.out");
  EXPECT_EQ((*livro)["state"].texto, "approved");
  EXPECT_EQ((*livro)["confirmed"].numero, p.confirmada);
  EXPECT_EQ((*livro)["undone"].numero, p.desfeita);
  SemCartaoEmClaro();
}

INSTANTIATE_TEST_SUITE_P(ConfirmaOuDesfaz, VendasPorDocumentoE2e,
                         ::testing::Values(PalavraPorDocumento{"--confirm-doc", kConfirmadoPorDocumento, "0202", 1, 0},
                                           PalavraPorDocumento{"--undo-doc", kDesfeitoPorDocumento, "0420", 0, 1}),
                         // Named by the advice, not by the record's bytes.
                         [](const ::testing::TestParamInfo<PalavraPorDocumento>& info) {
                           return std::string("Aviso") + info.param.aviso;
                         });

}  // namespace
