// Sales left waiting for the host, through the real module, kovsim pdv and
// kovsim host: a terminal's new request gives up its older one still
// waiting (state 6, answer 00), and a module killed while sales wait finds
// them at its next start and marks them the same way.  Neither sends an
// undo advice: the 0420 goes only with a confirmation flow or a deadline,
// and a given-up entry has no deadline left; its late answer is dropped.
#include <csignal>
#include <sys/wait.h>

#include "vendas_e2e_apoio.h"

namespace {

using namespace vendas_e2e;

class VendasReinicioE2e : public VendasE2e {
 protected:
  // The record was given up: state 6 with the answer "00", and no undo
  // advice reached the host.
  void Abandonado(const std::vector<ValorJson>& linhas, const std::string& nsu,
                  const std::string& mmdd) {
    EsperaEstado(nsu, mmdd, kDesfeito);
    ValorJson r;
    ASSERT_TRUE(Registro(nsu, mmdd, &r));
    EXPECT_EQ(r["CodResposta"].texto, "00");
    for (const ValorJson* aviso : Mensagens(linhas, "in", "0420"))
      EXPECT_NE((*aviso)["fields"]["090"].texto.substr(4, 6), nsu) << Saida("host.out");
    const ValorJson* livro = NoLivro(linhas, nsu);
    ASSERT_NE(livro, nullptr) << Saida("host.out");
    EXPECT_EQ((*livro)["undone"].numero, 0);
  }
};

TEST_F(VendasReinicioE2e, ATerminalsNewRequestGivesUpItsWaitingOne) {
  // The host holds the answer to the first sale (the 4th message) and reads
  // nothing meanwhile, so the first sale still waits when the second comes;
  // the company's deadline is well past that hold.
  ASSERT_NO_FATAL_FAILURE(SegundosDoHost(60));
  auto host = IniciaHost(6, {"--late", "15000@4"});
  auto modulo = IniciaModuloComTerminalAberto();
  auto primeira = Pdv("primeira", 0, {"--sale", "12345", "--track", kTrilha, "--pin", kSenha});
  std::string nsu1, mmdd1;
  ASSERT_NO_FATAL_FAILURE(SaidaNoHost(&nsu1, &mmdd1));
  EXPECT_EQ(Estado(nsu1, mmdd1), kEnviado);
  // Its PDV side gives up the reply queue to the next one.
  EsperaFimBem(primeira.get(), "primeira");

  // The second sale, confirmed when approved.
  auto segunda = Pdv("segunda", 1,
                     {"--auto-confirm", "--sale", "12345", "--track", kTrilha, "--pin", kSenha},
                     kTerminal, "2");
  EsperaEstado(nsu1, mmdd1, kDesfeito);
  EsperaFimBem(segunda.get(), "segunda");
  EXPECT_EQ(Saida("primeira.out").find("field Z:"), std::string::npos)
      << "the given-up sale got an answer\n" << Saida("primeira.out");
  const std::vector<ValorJson> linhas = FimDoHost(host.get());

  std::string nsu2, mmdd2;
  ASSERT_NO_FATAL_FAILURE(SaidaNoHost(&nsu2, &mmdd2, 2));
  std::string mmdd_z, nsu_z;
  ASSERT_TRUE(ChaveZ(Saida("segunda.out"), &mmdd_z, &nsu_z)) << Saida("segunda.out");
  EXPECT_EQ(nsu_z, nsu2);
  EXPECT_NE(Saida("segunda.out").find("auto-confirm: confirmed"), std::string::npos);
  EsperaEstado(nsu2, mmdd2, kConfirmado);
  // The late answer to the first sale changed nothing.
  Abandonado(linhas, nsu1, mmdd1);
  ParaModulo(modulo.get());
  const ValorJson* livro2 = NoLivro(linhas, nsu2);
  ASSERT_NE(livro2, nullptr);
  EXPECT_EQ((*livro2)["confirmed"].numero, 1);
  SemCartaoEmClaro();
}

TEST_F(VendasReinicioE2e, SalesWaitingWhenTheModuleIsKilledAreGivenUpAtItsStart) {
  // Three 0800s, two silent sales, then three 0800s after the restart;
  // the company's deadline is well past the run.
  ASSERT_NO_FATAL_FAILURE(SegundosDoHost(90));
  auto host = IniciaHost(8, {"--silent-type", "0200"});
  auto modulo = IniciaModuloComTerminalAberto();
  const std::vector<std::string> terminais = {kTerminal, "T0000002"};
  std::vector<std::string> nsus(2), datas(2);
  for (size_t i = 0; i < terminais.size(); ++i) {
    auto venda = Pdv("venda" + std::to_string(i), 0,
                     {"--sale", "12345", "--track", kTrilha, "--pin", kSenha}, terminais[i]);
    ASSERT_NO_FATAL_FAILURE(SaidaNoHost(&nsus[i], &datas[i], i + 1));
    EsperaFimBem(venda.get(), "venda" + std::to_string(i));
  }
  for (size_t i = 0; i < nsus.size(); ++i) EXPECT_EQ(Estado(nsus[i], datas[i]), kEnviado);

  modulo->Sinal(SIGKILL);
  int status = 0;
  ASSERT_TRUE(modulo->Espera(kEsperaMs, &status));
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
  for (size_t i = 0; i < nsus.size(); ++i) EXPECT_EQ(Estado(nsus[i], datas[i]), kEnviado);

  modulo = IniciaModuloComTerminalAberto();
  const std::vector<ValorJson> linhas = FimDoHost(host.get());
  for (size_t i = 0; i < nsus.size(); ++i) Abandonado(linhas, nsus[i], datas[i]);
  ParaModulo(modulo.get());
  for (size_t i = 0; i < nsus.size(); ++i)
    EXPECT_EQ((*NoLivro(linhas, nsus[i]))["state"].texto, "unanswered");
  SemCartaoEmClaro();
}

}  // namespace
