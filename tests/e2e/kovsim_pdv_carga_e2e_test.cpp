// kovsim pdv's load mode through the real module and kovsim host on the
// test's drive: the terminals of the example company are opened, each
// sends its sales one at a time and confirms every approval, and the run's
// counts agree with what the host approved and saw confirmed.
#include <sys/wait.h>

#include "e2e_apoio.h"
#include "empresa_exemplo.h"
#include "json_teste.h"

namespace {

constexpr int kEsperaMs = 60000;
constexpr int kTerminais = 4;
constexpr int kVendas = 20;
const std::string kExemplo = std::string(KOV_FONTES) + "/examples";

class KovsimPdvCargaE2e : public E2eTeste {
 protected:
  void SetUp() override {
    std::string erro;
    ASSERT_TRUE(PreparaEmpresaExemplo(&drive_, &erro)) << erro;
  }
};

TEST_F(KovsimPdvCargaE2e, EverySaleOfEveryTerminalIsAnsweredAndConfirmed) {
  constexpr int kTotal = kTerminais * kVendas;
  // The company's load in three parts, then a sale and its confirmation each.
  auto host = IniciaKovsimHost({"--tables", kExemplo + "/host", "--parts", "3", "--count",
                                std::to_string(3 + 2 * kTotal), "--wait", std::to_string(kEsperaMs)});
  auto modulo = IniciaModulo();
  ASSERT_EQ(ExecutaKovsim("carga", {"pdv", "--terminals", std::to_string(kTerminais), "--sales",
                                    std::to_string(kVendas), "--company", "00000001", "--sale",
                                    "12345", "--track", "6062825000000001=3012101", "--pin",
                                    "0123456789ABCDEF", "--wait", std::to_string(kEsperaMs), "--json"}),
            0)
      << Saida("carga.out") << Saida("carga.err") << Saida("modulo.err");

  ValorJson r;
  std::string erro;
  ASSERT_TRUE(LeJson(Saida("carga.out"), &r, &erro)) << erro << Saida("carga.out");
  EXPECT_EQ(r["terminals"].numero, kTerminais);
  EXPECT_EQ(r["opened"].numero, kTerminais);
  EXPECT_EQ(r["sales"].numero, kTotal);
  EXPECT_EQ(r["approved"].numero, kTotal);
  EXPECT_EQ(r["confirmed"].numero, kTotal);
  EXPECT_GT(r["sales_per_second"].numero, 0);
  EXPECT_LE(r["p50_ms"].numero, r["p99_ms"].numero);

  int status = -1;
  ASSERT_TRUE(host->Espera(kEsperaMs, &status)) << Saida("host.out");
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << Saida("host.err");
  EXPECT_EQ(ContaNaSaida("host.out", " code 00 "), kTotal) << Saida("host.out");
  EXPECT_EQ(ContaNaSaida("host.out", " confirmed 1 undone 0"), kTotal) << Saida("host.out");
  ParaModulo(modulo.get());
}

TEST_F(KovsimPdvCargaE2e, TheLoadModeRefusesWhatItCannotRun) {
  const std::vector<std::vector<std::string>> casos = {
      {"--terminals", "4", "--company", "00000001", "--sale", "100", "--card", "5500000000000004", "--expiry", "3012"},
      {"--terminals", "4", "--sales", "2", "--sale", "100", "--card", "5500000000000004", "--expiry", "3012"},
      {"--terminals", "4", "--sales", "2", "--company", "00000001"},
      {"--terminals", "151", "--sales", "2", "--company", "00000001", "--sale", "100", "--card", "5500000000000004", "--expiry", "3012"},
      {"--terminals", "4", "--sales", "2", "--company", "00000001", "--sale", "100", "--card", "5500000000000004", "--expiry", "3012", "--close"},
  };
  for (const std::vector<std::string>& c : casos) {
    std::vector<std::string> args = {"pdv", "--wait", "200"};
    args.insert(args.end(), c.begin(), c.end());
    EXPECT_EQ(ExecutaKovsim("uso", args), 2) << testing::PrintToString(c) << Saida("uso.err");
  }
}

}  // namespace
