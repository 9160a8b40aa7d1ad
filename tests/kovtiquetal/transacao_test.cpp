// The transaction request flow: a PDV's sale becomes the host request,
// logged in state 1 and awaited in TabTimeout, or is refused with the reply
// of its failure; a request for a company that initialises waits for it.
#include <algorithm>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "fluxo_venda_teste.h"
#include "kovtiquetal/inicializacao_empresa.h"
#include "kovtiquetal/tab_timeout.h"
#include "nvpr/nv_time.h"
#include "registros/registros_log.h"
#include "registros/tab_pendentes.h"
#include "registros/tab_timeout.h"
#include "txlog/txlog.h"

namespace {

using Transacao = FluxoVendaTeste;

// Reads the secondary record that the log keeps beside the main one for that NSU and day.
RegistroLogSecundario Secundario(const std::string& nsu, const std::string& data) {
  RegistroLog r{};
  RegistroLogSecundario s{};
  EXPECT_EQ(LeLog(kEmpresaTick, &r, &s, nsu.c_str(), data.c_str()), 0) << nsu;
  return s;
}

// Whether a reply went to the sale's terminal; the company's range list,
// which a reload of its tables announces to every PDV, is none.
bool RespondeuAoPedido(const std::vector<Bytes>& respostas) {
  for (const Bytes& m : respostas)
    if (m.size() > kPosSubTipoPdv && m[kPosSubTipoPdv] != kSubAnuncio) return true;
  return false;
}

TEST_F(Transacao, AStripeSaleBecomesA0200LoggedInState1AndAwaitedFor0210) {
  PedidoPdvTeste p;
  p.subtipo = '0';
  p.seq = 9;
  p.empresa = kEmpresaTick;
  p.parms_ger = "002042003";
  // The third ";"-separated value of adm, FROTA7, ends up in the secondary record's FrotaCampo1.
  p.adm = "12345678;123456;FROTA7;x";
  p.strings = {"1500", kTrilhaCredito, "", "", ""};
  ProcessaPedido(MontaPedidoPdv(p));

  EXPECT_TRUE(Respostas().empty()) << "the PDV waits for the host's answer";
  ASSERT_EQ(EnviosHost().size(), 1u);
  const EnvioHostLido e = EnvioHost(0);
  const std::string nsu = NsuEnviado(0);
  // A sale goes out as type 0, with a route beginning "00".
  EXPECT_EQ(e.tipo, 0);
  EXPECT_EQ(e.rota.substr(0, 2), "00");
  EXPECT_EQ(e.mti, "0200");
  EXPECT_EQ(e.campo(11), nsu);

  const RegistroLog r = Registro(nsu);
  EXPECT_EQ(r.Estado, 1);
  EXPECT_EQ(r.CodTrn, '0');
  EXPECT_EQ(r.SeqPdv, 9);
  EXPECT_EQ(r.Rede, 77);
  // The request's format, kFormatoEstendido, is stored in IdPdv.
  EXPECT_EQ(LeU16(r.IdPdv), kFormatoEstendido);
  EXPECT_STREQ(r.Terminal, "T0000001");
  EXPECT_STREQ(r.Empresa, kEmpresaTick);
  EXPECT_STREQ(r.Estabelecimento, kEstabTick);
  EXPECT_STREQ(r.Valor, "1500");
  EXPECT_EQ(r.Data, data_);
  EXPECT_EQ(e.campo(13), r.Data);
  EXPECT_EQ(e.campo(12), r.Hora);
  // Field 13 is the MMDD, field 12 the time, and field 7 both together; the send date and time are
  // the log's own.
  EXPECT_EQ(e.campo(7), std::string(r.Data) + r.Hora);
  EXPECT_STREQ(r.DataEnvio, r.Data);
  EXPECT_STREQ(r.HoraEnvio, r.Hora);
  EXPECT_STREQ(Secundario(nsu, data_).FrotaCampo1, "FROTA7");

  ASSERT_EQ(TabTimeout.Num, 1);
  const EntradaTimeout& t = TabTimeout.Entradas[0];
  EXPECT_EQ(std::string(t.Nsu), nsu);
  EXPECT_EQ(std::string(t.Terminal, 8), "T0000001");
  EXPECT_EQ(std::string(t.Estabelecimento, 15), kEstabTick);
  EXPECT_EQ(std::string(t.RespostaEsperada, 4), "0210");
  EXPECT_EQ(t.CodTrn, '0');
  EXPECT_EQ(t.Tipo, '0');
  // The deadline is the table's current second plus the default 30.
  EXPECT_EQ(t.Prazo, SegundosTabTimeout() + 30);
}

// Each refusal of the flow: one reply, nothing sent to the host and nothing
// left waiting.
struct CasoRecusa {
  const char* nome;
  // A plain function pointer, so only lambdas without captures fit here.
  Bytes (*pedido)(FluxoVendaTeste&);   // prepares the ground, gives the request
  uint8_t resultado;
  const char* texto;
  const char* codigo;
  // When left null, the audit is not checked.
  const char* auditado = nullptr;   // the audit record of kind 0 it writes
};

// Lets gtest print the case by its name instead of its raw bytes.
void PrintTo(const CasoRecusa& c, std::ostream* os) { *os << c.nome; }

class RecusaTransacao : public FluxoVendaTeste,
                        public ::testing::WithParamInterface<CasoRecusa> {};

TEST_P(RecusaTransacao, AnswersWithItsResultTextAndCodeAndSendsNothing) {
  const CasoRecusa& c = GetParam();
  ProcessaPedido(c.pedido(*this));
  ASSERT_EQ(Respostas().size(), 1u);
  const RespostaPdvLida r = Resposta(0);
  EXPECT_EQ(r.resultado(), c.resultado);
  EXPECT_EQ(r.valor('D'), c.texto);
  EXPECT_EQ(r.valor('H').substr(0, 2), c.codigo);
  EXPECT_TRUE(EnviosHost().empty());
  EXPECT_EQ(TabTimeout.Num, 0);
  if (c.auditado != nullptr) {
    const std::vector<std::string> a = Auditados(0);
    EXPECT_NE(std::find(a.begin(), a.end(), c.auditado), a.end());
  }
}

Bytes VendaEmpresaDesconhecida(FluxoVendaTeste&) {
  PedidoPdvTeste p;
  p.subtipo = '0';
  p.empresa = "00000009";
  p.strings = {"1500", kTrilhaCredito};
  return MontaPedidoPdv(p);
}

Bytes VendaComPendentesCheios(FluxoVendaTeste& t) {
  // The company initialises, so the request would be held, but TabPendentes is already at
  // kMaxPendentesUsados, so it is refused with 131 and S0 instead.
  t.Empresa().Estado = kEmpresaInicializando;
  t.Empresa().HoraInicializacao = static_cast<uint32_t>(NV_AgoraSeg());
  TabPendentes.Num = kMaxPendentesUsados;
  return FluxoVendaTeste::Venda();
}

// Test names come from nome, so each case name must be unique and a valid identifier.
INSTANTIATE_TEST_SUITE_P(
    Transacao, RecusaTransacao,
    ::testing::Values(
        CasoRecusa{"UnknownCompany", VendaEmpresaDesconhecida, 255, "Nao existe conf.", "S5"},
        CasoRecusa{"HeldTableFull", VendaComPendentesCheios, 131, "Servico indisp.", "S0"},
        CasoRecusa{"ParseRefusesAZeroAmount",
                   [](FluxoVendaTeste&) { return FluxoVendaTeste::Venda("0"); }, 255,
                   "Dados invalidos", "S4"},
        CasoRecusa{"FuelProductListWithoutFuelControl",
                   [](FluxoVendaTeste&) { return PedidoPdv(kTipoTransacao, kSubCombustivel); },
                   255, "Consulta nao permitida", "FF"},
        CasoRecusa{"BuildRefusesAMissingPin",
                   [](FluxoVendaTeste&) { return FluxoVendaTeste::Venda("1500", kTrilhaComSenha); },
                   255, "Senha invalida  ", "S8"},
        CasoRecusa{"LogWriteFails",
                   [](FluxoVendaTeste&) {
                     // With the log removed, the record cannot be written, and the audit names the
                     // failure.
                     FluxoVendaTeste::TiraLog();
                     return FluxoVendaTeste::Venda();
                   },
                   131, "Servico indisp.", "S0", "Erro na gravacao da Log [1]"}),
    [](const ::testing::TestParamInfo<CasoRecusa>& i) { return std::string(i.param.nome); });

TEST_F(Transacao, AFullTimeoutTableRefusesAndLeavesTheRecordInState1Unsent) {
  // Only the count is forced to the limit, so the insertion fails after the record is already
  // logged.
  TabTimeout.Num = kMaxTimeout;
  ProcessaPedido(Venda());

  ASSERT_EQ(Respostas().size(), 1u);
  EXPECT_EQ(Resposta(0).resultado(), kResultadoIndisponivel);
  EXPECT_EQ(Resposta(0).valor('D'), "Servico indisp.");
  EXPECT_EQ(Resposta(0).valor('H').substr(0, 2), "S0");
  EXPECT_TRUE(EnviosHost().empty());
  RegistroLog r{};
  RegistroLogSecundario s{};
  // RegLog.Nsu is the NSU that the failed request was logged under.
  ASSERT_EQ(LeLog(kEmpresaTick, &r, &s, RegLog.Nsu, data_.c_str()), 0);
  EXPECT_EQ(r.Estado, 1) << "the next start-up marks it to be undone";
}

// A company found unavailable is initialised again; the request waits for
// its 0810 and is served when the company becomes available.
TEST_F(Transacao, ARequestForAnInitialisingCompanyIsHeldAndReplayed) {
  // An unavailable company is initialised again with an 0800, and the request is held in
  // TabPendentes without a reply to the terminal; range-list announcements do not count as
  // replies.
  Empresa().Estado = kEmpresaIndisponivel;
  ProcessaPedido(Venda());

  EXPECT_FALSE(RespondeuAoPedido(Respostas()));
  ASSERT_EQ(EnviosHost().size(), 1u);
  EXPECT_EQ(EnvioHost(0).mti, "0800");
  EXPECT_EQ(Empresa().Estado, kEmpresaInicializando);
  EXPECT_EQ(TabPendentes.Num, 1);

  // Making the company available replays the held request as an 0200, which empties TabPendentes
  // and logs the sale in state 1.
  EmpresaDisponivel(indice_);
  EXPECT_EQ(TabPendentes.Num, 0);
  EXPECT_FALSE(RespondeuAoPedido(Respostas()));
  ASSERT_EQ(EnviosHost().size(), 2u);
  EXPECT_EQ(EnvioHost(1).mti, "0200");
  const std::string nsu = NsuEnviado(1);
  EXPECT_EQ(Registro(nsu).Estado, 1);
  EXPECT_EQ(Registro(nsu).CodTrn, '0');
}

// When the same terminal sends a second sale while its first is still waiting, the first record
// goes to state 6, and only the second stays in TabTimeout.
TEST_F(Transacao, ASecondRequestOfATerminalMarksItsWaitingFirstToBeUndone) {
  ProcessaPedido(Venda("1500", kTrilhaCredito, "T0000001", 7));
  ProcessaPedido(Venda("2500", kTrilhaCredito, "T0000001", 8));

  ASSERT_EQ(EnviosHost().size(), 2u);
  const std::string primeiro = NsuEnviado(0);
  const std::string segundo = NsuEnviado(1);
  EXPECT_EQ(Registro(primeiro).Estado, 6);
  EXPECT_EQ(Registro(segundo).Estado, 1);
  ASSERT_EQ(TabTimeout.Num, 1);
  EXPECT_EQ(std::string(TabTimeout.Entradas[0].Nsu), segundo);
}

}  // namespace
