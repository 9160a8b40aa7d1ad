// The road of one sale in process: the request, the host's answer and the
// PDV's confirmation or the deadline, with every state the log keeps.
#include <string>

#include "fluxo_venda_teste.h"
#include "support/msg_cartao.h"

namespace {

using CaminhoVenda = FluxoVendaTeste;

// The host's 0210 to the sale sent as the i-th host message.
std::string Resposta0210(const std::string& nsu, const std::string& codigo) {
  // Field 39 carries the host's code: "00" approves the sale, and any other code, such as "51",
  // declines it.
  return MensagemHost("0210", {{11, nsu}, {38, "A1B2C3"}, {39, codigo}, {41, "T0000001"},
                               {42, kEstabTick}, {127, "4567"}});
}

bool TemLinhaComprovante(const RespostaPdvLida& r, const std::string& trecho) {
  // True when any 'I' field of the reply contains the text.
  for (const CampoPdvLido& c : r.campos)
    if (c.tag == 'I' && c.valor.find(trecho) != std::string::npos) return true;
  return false;
}

TEST_F(CaminhoVenda, AnApprovedSaleIsConfirmedThroughStates124AndThe0202) {
  ProcessaPedido(Venda());
  ASSERT_EQ(EnviosHost().size(), 1u);
  const std::string nsu = NsuEnviado(0);
  // State 1 once the request is sent, 2 once the host approves, and 4 once the PDV confirms.
  EXPECT_EQ(Registro(nsu).Estado, 1);

  ProcessaHost(Resposta0210(nsu, "00"));
  EXPECT_EQ(Registro(nsu).Estado, 2);
  ASSERT_EQ(Respostas().size(), 1u);
  const RespostaPdvLida r = Resposta(0);
  EXPECT_EQ(r.resultado(), 0);
  EXPECT_EQ(r.valor('D'), "Transacao OK    ");
  EXPECT_TRUE(TemLinhaComprovante(r, "COMPROVANTE DE VENDA"));

  ProcessaPedido(Pedido(kTipoConfirmacao, data_, nsu));
  EXPECT_EQ(Registro(nsu).Estado, 4);
  ASSERT_EQ(EnviosHost().size(), 2u);
  // The confirmation sends a 0202 of type 1 that carries the sale's NSU in field 11.
  EXPECT_EQ(EnvioHost(1).mti, "0202");
  EXPECT_EQ(EnvioHost(1).tipo, 1);
  EXPECT_EQ(EnvioHost(1).campo(11), nsu);
}

TEST_F(CaminhoVenda, ADeclineEndsTheSaleInState4WithoutReceipt) {
  ProcessaPedido(Venda("1551"));
  ASSERT_EQ(EnviosHost().size(), 1u);
  const std::string nsu = NsuEnviado(0);

  ProcessaHost(Resposta0210(nsu, "51"));
  // A decline goes straight to state 4, its reply carries the host's code 51 as the result, and no
  // further message is sent.
  EXPECT_EQ(Registro(nsu).Estado, 4);
  ASSERT_EQ(Respostas().size(), 1u);
  EXPECT_EQ(Resposta(0).resultado(), 51);
  EXPECT_EQ(Resposta(0).valor('D'), "51 Excede Limite");
  EXPECT_FALSE(TemLinhaComprovante(Resposta(0), "COMPROVANTE"));
  EXPECT_EQ(EnviosHost().size(), 1u);
}

TEST_F(CaminhoVenda, ASilentHostEndsTheSaleAtItsDeadlineWithState5AndThe0420) {
  ProcessaPedido(Venda());
  ASSERT_EQ(EnviosHost().size(), 1u);
  const std::string nsu = NsuEnviado(0);

  // The deadline is the send second plus 30; at exactly that second nothing happens, and only the
  // tick one second later times the sale out.
  Avanca(30 * 1000);
  Tick();
  EXPECT_TRUE(Respostas().empty()) << "the deadline's own second still waits";
  Avanca(1000);
  Tick();

  // The timeout leaves the record in state 5, answers "Servico indisp." and sends an 0420.
  EXPECT_EQ(Registro(nsu).Estado, 5);
  ASSERT_EQ(Respostas().size(), 1u);
  EXPECT_EQ(Resposta(0).resultado(), kResultadoIndisponivel);
  EXPECT_EQ(Resposta(0).valor('D'), "Servico indisp.");
  ASSERT_EQ(EnviosHost().size(), 2u);
  EXPECT_EQ(EnvioHost(1).mti, "0420");
}

}  // namespace
