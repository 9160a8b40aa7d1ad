// The matching of a host answer to the request it answers: by NSU,
// establishment and expected type in TabTimeout, then by the record in the
// log; an answer that matches is taken once and its entry removed, any
// other is dropped and leaves the table as it was.  A transaction whose
// undo the PDV asked for while it waited is undone when its answer comes.
#include <algorithm>
#include <cstring>

#include "kovtiquetal/tab_timeout.h"
#include "leresp/leresp.h"
#include "leresp_apoio.h"
#include "registros/registros.h"

namespace {

using Casamento = LerespTeste;

// Each case starts with an empty TabTimeout and a null EmpresaAtual, adds a transaction and one
// entry waiting for its 0210, and processes an answer that differs in one way. Only an answer with
// the entry's NSU, establishment and type, whose log record has that establishment and network, is
// taken: the entry goes, RegResposta and CtxResposta get the NSU, the host document padded to
// nine, the code, the log date and the entry's type, and EmpresaAtual is set. Any other answer
// leaves the entry and all of those empty; the card number is wiped either way.
TEST_F(Casamento, TakesOnlyTheAnswerOfItsNsuEstablishmentAndTypeWithItsRecord) {
  struct Caso {
    const char* nome;
    TransacaoTeste transacao;
    const char* mti;
    const char* nsu;      // null: the transaction's own
    const char* estab;    // null: no field 42
    bool casa;
  } casos[] = {
      {"the answer it waits for", {}, "0210", nullptr, kEstab, true},
      {"another type", {}, "0410", nullptr, kEstab, false},
      {"an unknown NSU", {}, "0210", "999999", kEstab, false},
      {"another establishment", {}, "0210", nullptr, kOutroEstab, false},
      {"no field 11", {}, "0210", "", kEstab, false},
      {"no field 42", {}, "0210", nullptr, nullptr, false},
      {"a record of another establishment", {.estab = kOutroEstab}, "0210", nullptr, kEstab, false},
      {"a record of another network", {.rede = 12}, "0210", nullptr, kEstab, false},
  };
  for (const Caso& c : casos) {
    LimpaTabTimeout();
    EmpresaAtual = nullptr;
    const std::string nsu = Transacao(c.transacao);
    Pendente(nsu, "0210", '0');
    ProcessaHost(Resposta(c.mti, c.nsu != nullptr ? c.nsu : nsu, c.estab,
                          {{39, "00"}, {127, "4567"}}));
    EXPECT_EQ(TabTimeout.Num, c.casa ? 0 : 1) << c.nome;
    EXPECT_EQ(std::string(RegResposta.Nsu), c.casa ? nsu : "") << c.nome;
    EXPECT_STREQ(RegResposta.DocHost, c.casa ? "000004567" : "") << c.nome;
    EXPECT_STREQ(CtxResposta.CodResposta, c.casa ? "00" : "") << c.nome;
    EXPECT_STREQ(CtxResposta.DataLog, c.casa ? data_.c_str() : "") << c.nome;
    EXPECT_EQ(CtxResposta.Tipo, c.casa ? '0' : 0) << c.nome;
    EXPECT_EQ(EmpresaAtual, c.casa ? empresa_ : nullptr) << c.nome;
    EXPECT_EQ(RegResposta.Cartao[0], 0) << c.nome << ": the card number is wiped";
  }
}

TEST_F(Casamento, AnEntryWithoutItsRecordStaysForTheTick) {
  // The entry names an NSU with no log record, so the answer is not taken and the entry stays for
  // the timeout tick.
  Pendente("000777", "0210", '0');
  ProcessaHost(Resposta("0210", "000777", kEstab, {{39, "00"}}));
  EXPECT_EQ(TabTimeout.Num, 1);
  EXPECT_STREQ(CtxResposta.CodResposta, "");
}

TEST_F(Casamento, TheSameAnswerTwiceIsTakenOnce) {
  const std::string nsu = Transacao();
  Pendente(nsu);
  const std::string resposta = Resposta("0210", nsu, kEstab, {{39, "51"}});
  ProcessaHost(resposta);
  ASSERT_EQ(TabTimeout.Num, 0);
  ASSERT_STREQ(CtxResposta.Texto, "51 Excede Limite");
  // The first copy removed the entry, so the second matches nothing and clears what the first
  // left.
  ProcessaHost(resposta);
  EXPECT_STREQ(RegResposta.Nsu, "") << "the copy finds no entry";
  EXPECT_STREQ(CtxResposta.Texto, "");
}

TEST_F(Casamento, TheFirstEntryInTableOrderAnswersAndTheOthersStay) {
  const std::string nsu = Transacao();
  const std::string outro = Transacao();
  Pendente(outro);
  Pendente(nsu, "0210", '2');
  Pendente(nsu, "0210", '0');
  // Two entries share the NSU; the earlier one, of type '2', is taken and removed, and the entries
  // after it move down with their order kept.
  ProcessaHost(Resposta("0210", nsu, kEstab));
  ASSERT_EQ(TabTimeout.Num, 2);
  EXPECT_EQ(CtxResposta.Tipo, '2');
  EXPECT_STREQ(TabTimeout.Entradas[0].Nsu, outro.c_str());
  EXPECT_EQ(TabTimeout.Entradas[1].Tipo, '0');
}

TEST_F(Casamento, An0430RemovesItsEntryAndDoesNothingElse) {
  const std::string nsu = Transacao({.estado = 6});
  Pendente(nsu, "0430", '0');
  // A matched 0430 only removes its entry: the record keeps state 6 and no document, and nothing
  // goes to the host or the PDV.
  ProcessaHost(Resposta("0430", nsu, kEstab, {{39, "00"}, {127, "1"}}));
  EXPECT_EQ(TabTimeout.Num, 0);
  EXPECT_EQ(Registro(nsu).Estado, 6);
  EXPECT_STREQ(Registro(nsu).DocHost, "");
  EXPECT_TRUE(EnviosHost().empty());
  EXPECT_TRUE(Respostas().empty());
}

TEST_F(Casamento, AnUndoAskedWhileWaitingUndoesTheTransactionWhenItsAnswerComes) {
  const std::string nsu = Transacao();
  Pendente(nsu);
  // Marks the entry as asked to be undone before its answer arrives.
  TabTimeout.Entradas[0].DesfazerPedido = 1;
  ProcessaHost(Resposta("0210", nsu, kEstab, {{39, "00"}}));

  EXPECT_EQ(TabTimeout.Num, 0);
  const RegistroLog r = Registro(nsu);
  EXPECT_EQ(r.Estado, 6);
  EXPECT_STREQ(r.CodResposta, "") << "the answer is not written into the undone record";
  EXPECT_EQ(RegResposta.Estado, 6) << "so the handlers ignore the answer";
  // The single send is an 0420 advice routed by "00" plus the NSU, carrying the card, code "78",
  // the terminal and the establishment, with field 90 starting with "0200" and the NSU.
  ASSERT_EQ(EnviosHost().size(), 1u);
  const EnvioHostLido e = EnvioHost(0);
  EXPECT_EQ(e.tipo, 0);
  EXPECT_EQ(e.rota, "00" + nsu);
  EXPECT_EQ(e.mti, "0420");
  EXPECT_EQ(e.campo(2), kCartao);
  EXPECT_EQ(e.campo(39), "78");
  EXPECT_EQ(e.campo(41), "T0000001");
  EXPECT_EQ(e.campo(42), kEstab);
  EXPECT_EQ(e.campo(90).substr(0, 10), "0200" + nsu);
  EXPECT_TRUE(Respostas().empty());
  EXPECT_TRUE(std::all_of(std::begin(BufferEnvio), std::end(BufferEnvio), [](char c) { return c == 0; }))
      << "the advice's card data is wiped from the request buffer";
  // The card number is wiped from RegLog2 as well.
  EXPECT_EQ(RegLog2.Cartao[0], 0);
}

TEST_F(Casamento, AnUndoneTableLoadSendsNoAdvice) {
  const std::string nsu = Transacao({.cod_trn = 12});
  // A table load (cod_trn 12) waiting for its 0810 is still put in state 6 when undone, but sends
  // no advice to the host.
  Pendente(nsu, "0810", 1);
  TabTimeout.Entradas[0].DesfazerPedido = 1;
  ProcessaHost(Resposta("0810", nsu, kEstab, {{39, "00"}}));
  EXPECT_EQ(TabTimeout.Num, 0);
  EXPECT_EQ(Registro(nsu).Estado, 6);
  EXPECT_TRUE(EnviosHost().empty());
}

}  // namespace
