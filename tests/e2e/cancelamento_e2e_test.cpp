// Cancellations through the real module, kovsim pdv and kovsim host: a sale
// approved and confirmed is cancelled by its host document and its day, the
// host gets a 0400 naming the original in field 90 and the document in field
// 125, the cancellation's record ends answered (4) and the original's is
// marked cancelled (135) with the cancellation's NSU; the host's ledger shows
// the original cancelled by it.  Also for a sale of the day before, made by
// the module running one day back and cancelled after its restart today.
#include <cstdlib>
#include <unistd.h>

#include "vendas_e2e_apoio.h"

namespace {

using namespace vendas_e2e;

constexpr const char* kFaketime = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1";

class CancelamentoE2e : public VendasE2e {
 protected:
  // A sale approved and confirmed: its NSU and log date.
  void VendeEConfirma(std::string* nsu, std::string* mmdd) {
    ASSERT_NO_FATAL_FAILURE(VendeUma(nsu, mmdd));
    auto confirma = Pdv("confirma", 0, {"--confirm", *mmdd, *nsu});
    EsperaFimBem(confirma.get(), "confirma");
    EsperaEstado(*nsu, *mmdd, kConfirmado);
  }

  // The stripe cancellation of document `doc` of day `ddmm`, answered.
  void Cancela(const std::string& doc, const std::string& ddmm) {
    auto cancela = Pdv("cancela", 1, {"--sale", "12345", "--track", kTrilha, "--cancel", doc, ddmm});
    EsperaFimBem(cancela.get(), "cancela");
  }

  // The 0400 names the original sale NSU of day MMDD (field 90) and its
  // document (field 125); the cancellation ends at 4 and the original at
  // 135, each naming the other; the ledger has the original cancelled by
  // the approved 0400.  The cancellation's NSU and date go to *nsu_c, *mmdd_c.
  void ConfereCancelamento(const std::vector<ValorJson>& linhas, const std::string& nsu,
                           const std::string& mmdd, const std::string& doc) {
    const ValorJson* pedido = Recebida(linhas, "0400");
    ASSERT_NE(pedido, nullptr) << Saida("host.out");
    const std::string campo90 = (*pedido)["fields"]["090"].texto;
    EXPECT_EQ(campo90.substr(0, 14), "0200" + nsu + mmdd) << campo90;
    EXPECT_EQ((*pedido)["fields"]["125"].texto, doc);
    const std::string nsu_c = (*pedido)["fields"]["011"].texto;
    const std::string mmdd_c = (*pedido)["fields"]["013"].texto;

    const std::string resposta = Saida("cancela.out");
    EXPECT_NE(resposta.find("type 0, subtype 54"), std::string::npos) << resposta;
    std::string mmdd_z, nsu_z;
    ASSERT_TRUE(ChaveZ(resposta, &mmdd_z, &nsu_z)) << resposta;
    EXPECT_EQ(nsu_z, nsu_c);

    EsperaEstado(nsu, mmdd, kCancelado);
    EsperaEstado(nsu_c, mmdd_c, kConfirmado);
    ValorJson original, cancelamento;
    ASSERT_TRUE(Registro(nsu, mmdd, &original));
    ASSERT_TRUE(Registro(nsu_c, mmdd_c, &cancelamento));
    EXPECT_EQ(original["NsuOriginal"].texto, nsu_c);
    EXPECT_EQ(cancelamento["NsuOriginal"].texto, nsu);
    EXPECT_EQ(cancelamento["DataOriginal"].texto, mmdd);
    EXPECT_EQ(cancelamento["CodResposta"].texto, "00");

    const ValorJson* venda = NoLivro(linhas, nsu);
    ASSERT_NE(venda, nullptr) << Saida("host.out");
    EXPECT_EQ((*venda)["state"].texto, "approved");
    EXPECT_EQ((*venda)["confirmed"].numero, 1);
    EXPECT_EQ((*venda)["cancelled_by"].texto, nsu_c);
    const ValorJson* livro_c = NoLivro(linhas, nsu_c);
    ASSERT_NE(livro_c, nullptr) << Saida("host.out");
    EXPECT_EQ((*livro_c)["type"].texto, "0400");
    EXPECT_EQ((*livro_c)["state"].texto, "approved");
  }
};

TEST_F(CancelamentoE2e, AConfirmedSaleIsCancelledAndMarked) {
  // Three 0800s, the sale, its 0202 and the cancellation.
  auto host = IniciaHost(6, {});
  auto modulo = IniciaModuloComTerminalAberto();
  std::string nsu, mmdd;
  ASSERT_NO_FATAL_FAILURE(VendeEConfirma(&nsu, &mmdd));
  const std::string doc = Documento(nsu);
  ASSERT_EQ(doc.size(), 9u);

  ASSERT_NO_FATAL_FAILURE(Cancela(doc, DiaMes(mmdd)));
  const std::vector<ValorJson> linhas = FimDoHost(host.get());
  ConfereCancelamento(linhas, nsu, mmdd, doc);
  ParaModulo(modulo.get());
  SemCartaoEmClaro();
}

TEST_F(CancelamentoE2e, YesterdaysSaleIsCancelledAfterARestartToday) {
  if (access(kFaketime, R_OK) != 0)
    GTEST_SKIP() << "libfaketime is not installed (" << kFaketime << "): the module cannot be "
                 << "run one day back";
  const char* asan = std::getenv("ASAN_OPTIONS");
  const std::vector<std::string> ontem = {
      std::string("LD_PRELOAD=") + kFaketime, "FAKETIME=-1d", "FAKETIME_DONT_FAKE_MONOTONIC=1",
      // The preloaded library comes before the sanitizer's run-time.
      std::string("ASAN_OPTIONS=") + (asan ? std::string(asan) + ":" : "") +
          "verify_asan_link_order=0"};
  // Yesterday: three 0800s, the sale and its 0202; today: three 0800s
  // and the cancellation.
  auto host = IniciaHost(9, {});
  std::string nsu, mmdd;
  {
    auto modulo = IniciaModuloComTerminalAberto(ontem);
    ASSERT_NO_FATAL_FAILURE(VendeEConfirma(&nsu, &mmdd));
    ParaModulo(modulo.get());
  }
  const std::string doc = Documento(nsu);
  ASSERT_EQ(doc.size(), 9u);

  auto modulo = IniciaModuloComTerminalAberto();
  // The company, known from its establishment file, gets its range list
  // with the open; once its load ends the list goes again, and the module
  // holds it for the next PDV side: a listener takes it, if it comes.
  ASSERT_TRUE(EsperaAte(
      [&] { return Mensagens(LinhasJson(Saida("host.out")), "out", "0810").size() == 6; }, kEsperaMs))
      << Saida("host.out");
  auto faixas = IniciaKovsim("faixas", {"pdv", "--count", "1", "--wait", "3000"});
  int status = 0;
  ASSERT_TRUE(faixas->Espera(kEsperaMs, &status));
  ASSERT_NO_FATAL_FAILURE(Cancela(doc, DiaMes(mmdd)));
  const std::vector<ValorJson> linhas = FimDoHost(host.get());
  const ValorJson* pedido = Recebida(linhas, "0400");
  ASSERT_NE(pedido, nullptr) << Saida("host.out");
  EXPECT_NE((*pedido)["fields"]["013"].texto, mmdd) << "the sale was not made the day before";
  ConfereCancelamento(linhas, nsu, mmdd, doc);
  ParaModulo(modulo.get());
  SemCartaoEmClaro();
}

}  // namespace
