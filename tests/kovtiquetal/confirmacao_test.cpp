// The PDV's word on a logged transaction (types 128, 129, 134, 135): every
// move of the state table with the advice it sends, the 0202's fields, the
// requests that name nothing they may change, and the mark of a cancelled
// sale.
#include <cstring>
#include <string>

#include "confirmacao_teste.h"
#include "kovtiquetal/confirmacao.h"
#include "kovtiquetal/empresas.h"
#include "registros/registros_log.h"
#include "txlog/txlog.h"

namespace {

// One row of the state table: the transaction as logged, the PDV request type, the state the
// record must reach, and the advice MTI expected at the host.
struct Caso {
  const char* nome;
  TransacaoTeste transacao;
  uint8_t tipo;
  uint8_t estado_final;
  const char* advice;   // message type sent to the host, "" none
};

TEST_F(ConfirmacaoTeste, EachRequestMovesTheStateAndAdvisesTheHostAsTheTableSays) {
  // The table read row by row: an approved sale (state 2, code "00") goes to 4 with a 0202 when
  // confirmed and to 6 with a 0420 when not confirmed. A declined one goes to 4 silently. By
  // document, 2 goes to 132 or 134. Repeating a by-document request, or undoing one already in
  // state 5 or 6, still sends its advice without moving the state. State 1 is never touched.
  const Caso casos[] = {
      {"confirmed", {.estado = 2}, kTipoConfirmacao, 4, "0202"},
      {"confirmed twice", {.estado = 4}, kTipoConfirmacao, 4, ""},
      {"confirmed while sent", {.estado = 1, .cod_resposta = ""}, kTipoConfirmacao, 1, ""},
      {"not confirmed, approved", {.estado = 2}, kTipoNaoConfirmacao, 6, "0420"},
      {"not confirmed, declined", {.estado = 2, .cod_resposta = "51"}, kTipoNaoConfirmacao, 4, ""},
      {"not confirmed, approved cancellation", {.cod_trn = '6', .estado = 4},
       kTipoNaoConfirmacao, 6, "0420"},
      {"not confirmed, finished sale", {.estado = 4}, kTipoNaoConfirmacao, 4, ""},
      {"not confirmed, declined cancellation", {.cod_trn = '7', .estado = 4, .cod_resposta = "05"},
       kTipoNaoConfirmacao, 4, ""},
      {"confirmed by document", {.estado = 2}, kTipoConfirmaDocumento, 132, "0202"},
      {"confirmed by document again", {.estado = 132}, kTipoConfirmaDocumento, 132, "0202"},
      {"confirmed by document, finished", {.estado = 4}, kTipoConfirmaDocumento, 4, ""},
      {"undone by document", {.estado = 2}, kTipoDesfazDocumento, 134, "0420"},
      {"undone by document again", {.estado = 134}, kTipoDesfazDocumento, 134, "0420"},
      {"undone by document, unanswered", {.estado = 5}, kTipoDesfazDocumento, 5, "0420"},
      {"undone by document, to be undone", {.estado = 6}, kTipoDesfazDocumento, 6, "0420"},
      {"undone by document, confirmed", {.estado = 4}, kTipoDesfazDocumento, 4, ""},
      {"undone by document, sent", {.estado = 1, .cod_resposta = ""}, kTipoDesfazDocumento, 1, ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // The host captures accumulate across the loop, so they are cleared per case. The PDV replies
    // are not cleared, because no row may produce one.
    EnviosHost().clear();
    // Each row logs a fresh transaction with its own NSU, so earlier rows' records cannot be the
    // one a request finds.
    const std::string nsu = Loga(c.transacao);
    ProcessaPedido(Pedido(c.tipo, data_, nsu));
    EXPECT_EQ(Registro(nsu).Estado, c.estado_final);
    EXPECT_TRUE(Respostas().empty()) << "the confirmation family is not answered";
    if (*c.advice == '\0') {
      EXPECT_TRUE(EnviosHost().empty());
      continue;
    }
    ASSERT_EQ(EnviosHost().size(), 1u);
    const EnvioHostLido e = EnvioHost(0);
    EXPECT_EQ(e.mti, c.advice);
    // The route is "00" followed by the transaction's NSU, which ties the advice to the record it
    // reports.
    EXPECT_EQ(e.rota, "00" + nsu);
    EXPECT_EQ(e.tipo, std::string(c.advice) == "0202" ? 1 : 0)
        << "the 0202 goes with the kind the host does not answer";
  }
}

TEST_F(ConfirmacaoTeste, TheConfirmationAdviceCarriesTheRecordAsLogged) {
  const std::string nsu = Loga();
  ProcessaPedido(Pedido(kTipoConfirmacao, data_, nsu));
  ASSERT_EQ(EnviosHost().size(), 1u);
  const EnvioHostLido e = EnvioHost(0);
  const RegistroLog r = Registro(nsu);
  EXPECT_EQ(e.mti, "0202");
  // The advice rebuilds the ISO 8583 fields from the logged record. Field 7 is the record's date
  // and time, 11 is its NSU, 39 is the "00" response code and 127 is the host document, both of
  // which Loga wrote.
  EXPECT_EQ(e.campo(3), "003000");
  EXPECT_EQ(e.campo(4), "000000001500");
  EXPECT_EQ(e.campo(7), std::string(r.Data) + r.Hora);
  EXPECT_EQ(e.campo(11), nsu);
  EXPECT_EQ(e.campo(22), "011");
  EXPECT_EQ(e.campo(39), "00");
  EXPECT_EQ(e.campo(41), "T0000001");
  EXPECT_EQ(e.campo(42), kEstabTick);
  EXPECT_EQ(e.campo(49), "076");
  EXPECT_EQ(e.campo(127), "000123456");
  EXPECT_TRUE(e.campo(2).empty() && e.campo(35).empty()) << "no card data in the advice";
  RegistroLog lido{};
  RegistroLogSecundario sec{};
  // Reading the record back shows the advice also rewrote the log. The secondary record's NSU and
  // date/time copies now match the primary record.
  ASSERT_EQ(LeLog(kEmpresaTick, &lido, &sec, nsu.c_str(), data_.c_str()), 0);
  EXPECT_STREQ(sec.NsuCopia, nsu.c_str()) << "the copies are refreshed for the rewrite";
  EXPECT_EQ(std::string(sec.DataHoraCopia), std::string(r.Data) + r.Hora);
}

// Requests that name no transaction they may change leave the log as it is
// and send nothing, whatever their type.
TEST_F(ConfirmacaoTeste, RequestsNamingNothingTheyMayChangeAreDropped) {
  // A second registered company, so the "another company's" case names a company that exists but
  // does not own the logged NSU.
  EmpresaTeste outra;
  outra.codigo = "00000002";
  Registra(outra);
  const std::string nsu = Loga();
  struct Entrada {
    const char* nome;
    // Each builder takes the request type, today's date and the logged NSU. The same malformed
    // requests are then replayed for all four types in the family.
    Bytes (*monta)(uint8_t tipo, const std::string& data, const std::string& nsu);
  };
  const Entrada entradas[] = {
      {"unknown NSU", [](uint8_t t, const std::string& d, const std::string&) {
         // An NSU that was never logged.
         return Pedido(t, d, "089999");
       }},
      {"another company's", [](uint8_t t, const std::string& d, const std::string& n) {
         return Pedido(t, d, n, "00000002");
       }},
      {"an unregistered company", [](uint8_t t, const std::string& d, const std::string& n) {
         return Pedido(t, d, n, "00000077");
       }},
      {"31 February", [](uint8_t t, const std::string&, const std::string& n) {
         // A date that cannot exist, so the date check itself must reject it.
         return Pedido(t, "0231", n);
       }},
      {"another day", [](uint8_t t, const std::string&, const std::string& n) {
         // A valid date other than the one the NSU was logged on, so the lookup goes to a day's
         // file without that transaction.
         return Pedido(t, "0314", n);
       }},
      {"a short data area", [](uint8_t t, const std::string& d, const std::string&) {
         PedidoPdvTeste p;
         p.tipo = t;
         // The data area holds the date and two digits, shorter than the date plus the
         // six-character NSU that these requests carry.
         p.crus = Texto(d + "12");
         return MontaPedidoPdv(p);
       }},
  };
  for (uint8_t tipo : {kTipoConfirmacao, kTipoNaoConfirmacao, kTipoConfirmaDocumento,
                       kTipoDesfazDocumento}) {
    for (const Entrada& e : entradas) {
      SCOPED_TRACE(std::string(e.nome) + " of type " + std::to_string(tipo));
      EnviosHost().clear();
      ProcessaPedido(e.monta(tipo, data_, nsu));
      // The record stays in state 2, the TransacaoTeste default, for every type and every
      // malformed request.
      EXPECT_EQ(Registro(nsu).Estado, 2);
      EXPECT_TRUE(Respostas().empty());
      EXPECT_TRUE(EnviosHost().empty());
    }
  }
}

TEST_F(ConfirmacaoTeste, AnUndoByDocumentLeavesTheCurrentTransactionAlone) {
  const std::string nsu = Loga();
  // RegLog and RegLogSec are filled with distinct byte patterns. Any write the undo made to them
  // would show in the memcmp below, while the logged record still moves to 134.
  std::memset(&RegLog, 0x5a, sizeof RegLog);
  std::memset(&RegLogSec, 0xa5, sizeof RegLogSec);
  const RegistroLog atual = RegLog;
  const RegistroLogSecundario atual_sec = RegLogSec;
  ProcessaPedido(Pedido(kTipoDesfazDocumento, data_, nsu));
  EXPECT_EQ(Registro(nsu).Estado, 134);
  EXPECT_EQ(std::memcmp(&RegLog, &atual, sizeof atual), 0);
  EXPECT_EQ(std::memcmp(&RegLogSec, &atual_sec, sizeof atual_sec), 0);
}

TEST_F(ConfirmacaoTeste, ByDocumentTheNsuIsReadWithoutItsLeadingZeros) {
  const std::string nsu = Loga();
  const std::string curto = nsu.substr(nsu.find_first_not_of('0'));
  // Leading zeros are stripped and the NSU is padded with NUL bytes back to six characters. For an
  // NSU "000123" that is "123" followed by three NULs. The advice's field 11 still carries the
  // full NSU.
  ProcessaPedido(Pedido(kTipoConfirmaDocumento, data_, curto + std::string(6 - curto.size(), '\0')));
  EXPECT_EQ(Registro(nsu).Estado, 132);
  ASSERT_EQ(EnviosHost().size(), 1u);
  EXPECT_EQ(EnvioHost(0).campo(11), nsu);
}

TEST_F(ConfirmacaoTeste, AnApprovedCancellationMarksTheSaleItCancelled) {
  const std::string venda = Loga({.estado = 4});
  const std::string cancel = Loga({.cod_trn = '6', .estado = 4});
  RegistroLog c = Registro(cancel);
  std::memcpy(c.NsuOriginal, venda.data(), 6);
  std::memcpy(c.DataOriginal, data_.data(), 4);
  // The cancellation's original NSU and date point at the sale. Marking sets the sale to state 135
  // and stores the cancellation's NSU in the sale's NsuOriginal, so each record points at the
  // other.
  MarcaCancelada(c);
  const RegistroLog v = Registro(venda);
  EXPECT_EQ(v.Estado, 135);
  EXPECT_STREQ(v.NsuOriginal, cancel.c_str());
  // The cancellation now names an NSU that was never logged, and the sale keeps its state 135.
  std::memcpy(c.NsuOriginal, "089999", 6);
  MarcaCancelada(c);   // no such sale: nothing to mark
  EXPECT_EQ(Registro(venda).Estado, 135);
}

}  // namespace
