// The undo of a terminal's last transaction (type 2): the newest record of
// the terminal is undone only when approved, waiting and followed by the
// request's SeqPdv; it is found on the previous day's file across a month
// and a year end; a transaction still waiting for the host is marked so
// that its deadline undoes it.
#include <string>

#include "confirmacao_teste.h"
#include "registros/tab_timeout.h"

namespace {

class DesfazUltimaTeste : public ConfirmacaoTeste {
 protected:
  // The reply is the refusal "Trn nao existe".
  void EsperaInexistente(size_t i) {
    const RespostaPdvLida r = Resposta(i);
    EXPECT_EQ(r.resultado(), 255);
    EXPECT_EQ(r.valor('D'), "Trn nao existe");
    EXPECT_EQ(r.valor('H').substr(0, 2), "FF");
  }
  // The reply has the header only, result 0, and the 0420 went out.
  void EsperaDesfeita(const std::string& nsu) {
    ASSERT_EQ(Respostas().size(), 1u);
    const RespostaPdvLida r = Resposta(0);
    EXPECT_EQ(r.resultado(), 0);
    EXPECT_TRUE(r.campos.empty());
    ASSERT_EQ(EnviosHost().size(), 1u);
    EXPECT_EQ(EnvioHost(0).mti, "0420");
    EXPECT_EQ(EnvioHost(0).rota, "00" + nsu);
  }
};

TEST_F(DesfazUltimaTeste, OnlyTheApprovedLastTransactionFollowedBySeqPdvIsUndone) {
  struct Caso {
    const char* nome;
    TransacaoTeste transacao;
    uint8_t seq_pedido;
    bool desfaz;
  } casos[] = {
      {"approved, next SeqPdv", {.seq = 7}, 8, true},
      {"same SeqPdv", {.seq = 7}, 7, false},
      {"SeqPdv two on", {.seq = 7}, 9, false},
      {"SeqPdv wraps", {.seq = 255}, 0, false},
      {"finished", {.estado = 4, .seq = 7}, 8, false},
      {"declined", {.estado = 4, .cod_resposta = "51", .seq = 7}, 8, false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Respostas().clear();
    EnviosHost().clear();
    const std::string nsu = Loga(c.transacao);
    ProcessaPedido(PedidoDesfaz(c.seq_pedido));
    if (c.desfaz) {
      EsperaDesfeita(nsu);
      EXPECT_EQ(Registro(nsu).Estado, 6);
    } else {
      ASSERT_EQ(Respostas().size(), 1u);
      EsperaInexistente(0);
      EXPECT_TRUE(EnviosHost().empty());
      EXPECT_EQ(Registro(nsu).Estado, c.transacao.estado);
    }
  }
}

TEST_F(DesfazUltimaTeste, TheNewestRecordOfTheTerminalIsTheOneConsidered) {
  const std::string antiga = Loga();
  const std::string nova = Loga({.estado = 4});
  Loga({.terminal = "T0000009"});
  ProcessaPedido(PedidoDesfaz(8));
  EsperaInexistente(0);
  EXPECT_EQ(Registro(antiga).Estado, 2) << "an older transaction is never undone";
  EXPECT_EQ(Registro(nova).Estado, 4);
}

TEST_F(DesfazUltimaTeste, ATerminalWithoutTransactionsIsAnsweredThatThereIsNone) {
  ProcessaPedido(PedidoDesfaz(8));
  ASSERT_EQ(Respostas().size(), 1u);
  EsperaInexistente(0);
  EXPECT_TRUE(EnviosHost().empty());
}

TEST_F(DesfazUltimaTeste, JustAfterMidnightYesterdaysTransactionIsFound) {
  struct Caso {
    const char* nome;
    int ano, mes, dia;   // the day of the sale; the undo comes the next morning
    const char* ontem;
    int ano_hoje, mes_hoje, dia_hoje;
  } casos[] = {
      {"month end", 2026, 4, 30, "0430", 2026, 5, 1},
      {"year end", 2026, 12, 31, "1231", 2027, 1, 1},
      {"February of a common year", 2027, 2, 28, "0228", 2027, 3, 1},
      {"February of a leap year", 2028, 2, 29, "0229", 2028, 3, 1},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Respostas().clear();
    EnviosHost().clear();
    Relogio(c.ano, c.mes, c.dia, 23, 59, 0);
    const std::string nsu = Loga();
    Relogio(c.ano_hoje, c.mes_hoje, c.dia_hoje, 0, 1, 0);
    ProcessaPedido(PedidoDesfaz(8));
    EsperaDesfeita(nsu);
    EXPECT_EQ(RegistroDe(nsu, c.ontem).Estado, 6);
  }
}

TEST_F(DesfazUltimaTeste, AnUndoOfATransactionStillWaitingIsCarriedOutAtItsDeadline) {
  const std::string nsu = Espera({.segundos = 30, .seq = 7});
  ProcessaPedido(PedidoDesfaz(8));
  ASSERT_EQ(Respostas().size(), 1u);
  EsperaInexistente(0);
  ASSERT_EQ(TabTimeout.Num, 1);
  EXPECT_EQ(TabTimeout.Entradas[0].DesfazerPedido, 1);
  EXPECT_EQ(Registro(nsu).Estado, 1);

  Avanca(31 * 1000);
  Tick();
  EXPECT_EQ(Respostas().size(), 1u) << "the PDV that asked to undo is not told it expired";
  EXPECT_EQ(Registro(nsu).Estado, 5);
  ASSERT_EQ(EnviosHost().size(), 1u);
  EXPECT_EQ(EnvioHost(0).mti, "0420");
}

}  // namespace
