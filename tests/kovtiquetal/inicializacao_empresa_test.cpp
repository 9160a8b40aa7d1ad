// A company's initialisation with the host: the 0800 that registration
// sends and its waiting entry, the requests held meanwhile (one per
// terminal, at most 199), their replay when the company becomes available
// and their refusal when it does not, and the 90-second limit.
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>

#include "kovtiquetal/empresas.h"
#include "kovtiquetal/inicializacao_empresa.h"
#include "kovtiquetal/modulo.h"
#include "nvpr/nv_time.h"
#include "registros/registros.h"
#include "support/fluxo_teste.h"
#include "txlog/txlog.h"

namespace {

constexpr char kEmpresa[] = "00000001";
constexpr uint8_t kSubVenda = 0x10;

class InicializacaoTeste : public FluxoTeste {
 protected:
  void SetUp() override {
    FluxoTeste::SetUp();
    Relogio(2026, 3, 15, 10, 0, 0);
    CriaEmpresa(drive_, EmpresaTeste{});
  }
  static void DefineLogModulo() {
    DefinicaoLog def;
    DefinicaoLogModulo(&def);
    ASSERT_EQ(DefineLog(&def), 0);
  }
  // A sale request of a terminal, told apart by its sequence byte.
  static Bytes Pedido(const std::string& terminal, uint8_t seq) {
    PedidoPdvTeste p;
    p.subtipo = kSubVenda;
    p.terminal = terminal;
    p.seq = seq;
    p.empresa = kEmpresa;
    p.strings = {"1000", "4111111111111111"};
    return MontaPedidoPdv(p);
  }
  static void Atual(const Bytes& m) {
    std::memcpy(MsgPdv, m.data(), m.size());
    TamMsgPdv = static_cast<uint16_t>(m.size());
  }
  // The company registered by a request of `terminal`: index 0.
  static RegistroEmpresa& Registra(const std::string& terminal = "T0000001") {
    Atual(Pedido(terminal, 0));
    int i = -1;
    EXPECT_EQ(CarregaEmpresa(&i), 1);
    EXPECT_EQ(i, 0);
    return TabEmpresas.Entradas[0];
  }
  // Holds a request as the transaction flow does for a company initialising.
  static int Guarda(const std::string& terminal, uint8_t seq) {
    Atual(Pedido(terminal, seq));
    return GuardaPendente();
  }
  static std::string Terminal(int n) {
    char t[9];
    std::snprintf(t, sizeof t, "T%07d", n);
    return t;
  }
  // Checks that reply i refuses the request of `terminal` and `seq`.
  void EsperaRecusa(size_t i, const std::string& terminal, uint8_t seq) const {
    const RespostaPdvLida r = Resposta(i);
    EXPECT_EQ(r.resultado(), kResultadoIndisponivel);
    EXPECT_EQ(std::string(r.cabecalho.Terminal, 8), terminal);
    EXPECT_EQ(r.cabecalho.SeqPdv, seq);
    EXPECT_EQ(r.valor('D'), "Servico indisp.");
    EXPECT_EQ(r.valor('H').substr(0, 2), "S0");
  }
};

TEST_F(InicializacaoTeste, RegistrationSendsThe0800AndAwaitsIts0810) {
  DefineLogModulo();
  RegistroEmpresa& e = Registra("T0000007");
  EXPECT_EQ(e.Estado, kEmpresaInicializando);
  EXPECT_EQ(e.HoraInicializacao, static_cast<uint32_t>(NV_AgoraSeg()));
  EXPECT_EQ(EmpresaAtual, &e);

  ASSERT_EQ(EnviosHost().size(), 1u);
  const EnvioHostLido h = EnvioHost(0);
  EXPECT_EQ(h.mti, "0800");
  EXPECT_EQ(h.tipo, 0);
  const std::string nsu = h.campo(11);
  ASSERT_EQ(nsu.size(), 6u);
  EXPECT_NE(nsu, "000000");
  EXPECT_EQ(h.rota, "00" + nsu);
  EXPECT_EQ(h.campo(7), "0315100000");
  EXPECT_EQ(h.campo(42), "12345          ");

  ASSERT_EQ(TabTimeout.Num, 1);
  const EntradaTimeout& t = TabTimeout.Entradas[0];
  EXPECT_EQ(std::string(t.Terminal, 8), "T0000007");
  EXPECT_EQ(std::string(t.Nsu, 6), nsu);
  EXPECT_EQ(std::string(t.Empresa, 8), kEmpresa);
  EXPECT_EQ(std::string(t.RespostaEsperada, 4), "0810");
  EXPECT_EQ(t.CodTrn, 1);
  EXPECT_EQ(t.Tipo, 1);

  RegistroLog p{};
  RegistroLogSecundario s{};
  ASSERT_EQ(LeLog(kEmpresa, &p, &s, nsu.c_str(), "0315"), LOG_OK);
  EXPECT_EQ(p.Estado, 1);
  EXPECT_EQ(p.CodTrn, 1);
  EXPECT_EQ(p.Rede, 77);
  EXPECT_STREQ(p.Terminal, "T0000007");
  EXPECT_STREQ(p.Empresa, kEmpresa);
  EXPECT_STREQ(p.Data, "0315");
  EXPECT_STREQ(p.Hora, "100000");
  // The secondary record's copies, taken before the write handed out the NSU.
  EXPECT_STREQ(RegLogSec.NsuCopia, "000000");
  EXPECT_STREQ(RegLogSec.DataHoraCopia, "0315100000");
  EXPECT_TRUE(Respostas().empty());
}

// When the 0800 cannot go out the company stays unavailable and nothing
// reaches the host.
TEST_F(InicializacaoTeste, AFailedInitialisationKeepsTheCompanyUnavailable) {
  struct Caso {
    const char* nome;
    bool log;
    bool timeout_cheio;
  } casos[] = {{"log not defined", false, false}, {"timeout table full", true, true}};
  for (const Caso& c : casos) {
    ReiniciaRegistros();
    if (c.log) DefineLogModulo();
    if (c.timeout_cheio) TabTimeout.Num = kMaxTimeout;
    EnviosHost().clear();
    const RegistroEmpresa& e = Registra();
    EXPECT_EQ(e.Estado, kEmpresaIndisponivel) << c.nome;
    EXPECT_TRUE(EnviosHost().empty()) << c.nome;
    EXPECT_EQ(TabTimeout.Num, c.timeout_cheio ? kMaxTimeout : 0) << c.nome;
  }
}

TEST_F(InicializacaoTeste, AHeldRequestWaitsForAvailabilityAndIsThenReplayed) {
  DefineLogModulo();
  Registra();
  const Bytes pedido = Pedido("T0000002", 9);
  Atual(pedido);
  EXPECT_EQ(GuardaPendente(), 1);
  EXPECT_TRUE(Respostas().empty());
  ASSERT_EQ(TabPendentes.Num, 1);
  EXPECT_EQ(TabPendentes.Entradas[0].Msg, pedido);

  Atual(Pedido("T0000099", 1));   // the message of the 0810's handling
  EmpresaDisponivel(0);
  EXPECT_EQ(TabEmpresas.Entradas[0].Estado, kEmpresaAberta);
  EXPECT_EQ(TabPendentes.Num, 0);
  EXPECT_TRUE(TabPendentes.Entradas[0].Msg.empty());
  // The held request went to the transaction flow as the current message.
  EXPECT_EQ(Bytes(MsgPdv, MsgPdv + TamMsgPdv), pedido);
}

TEST_F(InicializacaoTeste, OnlyTheLatestRequestOfATerminalIsHeld) {
  DefineLogModulo();
  Registra();
  EXPECT_EQ(Guarda("T0000002", 1), 1);
  EXPECT_EQ(Guarda("T0000003", 2), 1);
  EXPECT_EQ(Guarda("T0000002", 3), 1);
  EXPECT_EQ(TabPendentes.Num, 2);
  EXPECT_TRUE(Respostas().empty());

  EmpresaDisponivel(0);
  EXPECT_EQ(TabPendentes.Num, 0);
  // T0000002's entry came first, so T0000003's request was replayed last.
  EXPECT_EQ(MsgPdv[offsetof(CabecalhoPdv, SeqPdv)], 2);
  Respostas().clear();   // the replayed requests' own answers

  // Refused the same way, the replaced request gets no answer of its own.
  EXPECT_EQ(Guarda("T0000002", 1), 1);
  EXPECT_EQ(Guarda("T0000002", 3), 1);
  EmpresaIndisponivel(0);
  ASSERT_EQ(Respostas().size(), 1u);
  EsperaRecusa(0, "T0000002", 3);
}

TEST_F(InicializacaoTeste, The200thTerminalIsRefusedAtOnce) {
  DefineLogModulo();
  Registra();
  for (int n = 1; n <= kMaxPendentesUsados; ++n) ASSERT_EQ(Guarda(Terminal(n), 1), 1) << n;
  EXPECT_TRUE(Respostas().empty());

  EXPECT_EQ(Guarda(Terminal(200), 7), 0);
  ASSERT_EQ(Respostas().size(), 1u);
  EsperaRecusa(0, Terminal(200), 7);
  EXPECT_EQ(TabPendentes.Num, kMaxPendentesUsados);

  // A terminal already held still replaces its copy.
  EXPECT_EQ(Guarda(Terminal(5), 8), 1);
  EXPECT_EQ(Respostas().size(), 1u);
  EXPECT_EQ(TabPendentes.Entradas[4].Msg, Pedido(Terminal(5), 8));
}

TEST_F(InicializacaoTeste, OtherCompaniesRequestsStayHeld) {
  DefineLogModulo();
  Registra();
  EXPECT_EQ(Guarda("T0000002", 1), 1);
  PedidoPdvTeste outra;
  outra.subtipo = kSubVenda;
  outra.empresa = "00000002";
  Atual(MontaPedidoPdv(outra));
  EXPECT_EQ(GuardaPendente(), 1);
  EXPECT_EQ(Guarda("T0000003", 2), 1);

  EmpresaIndisponivel(0);
  ASSERT_EQ(Respostas().size(), 2u);
  EsperaRecusa(0, "T0000002", 1);
  EsperaRecusa(1, "T0000003", 2);
  ASSERT_EQ(TabPendentes.Num, 1);
  EXPECT_EQ(std::string(TabPendentes.Entradas[0].Empresa, 8), "00000002");
}

TEST_F(InicializacaoTeste, At91SecondsTheHeldRequestsAreRefusedAndA0800Follows) {
  DefineLogModulo();
  RegistroEmpresa& e = Registra();
  EXPECT_EQ(Guarda("T0000002", 1), 1);

  Avanca(90 * 1000);
  EXPECT_EQ(VerificaInicializacao(0), kEmpresaInicializando);
  EXPECT_EQ(Guarda("T0000003", 2), 1);
  EXPECT_TRUE(Respostas().empty());

  Avanca(1000);
  const Bytes atual = Pedido("T0000004", 3);
  Atual(atual);
  EXPECT_EQ(VerificaInicializacao(0), kEmpresaIndisponivel);
  EXPECT_EQ(e.Estado, kEmpresaIndisponivel);
  ASSERT_EQ(Respostas().size(), 2u);
  EsperaRecusa(0, "T0000002", 1);
  EsperaRecusa(1, "T0000003", 2);
  EXPECT_EQ(TabPendentes.Num, 0);
  // The request being processed is the current message again, and the
  // company's next initialisation sends a new 0800 for it.
  ASSERT_EQ(Bytes(MsgPdv, MsgPdv + TamMsgPdv), atual);
  EXPECT_EQ(InicializaEmpresa(e), 1);
  EXPECT_EQ(e.Estado, kEmpresaInicializando);
  EXPECT_EQ(e.HoraInicializacao, static_cast<uint32_t>(NV_AgoraSeg()));
  ASSERT_EQ(EnviosHost().size(), 2u);
  EXPECT_EQ(EnvioHost(1).mti, "0800");
  EXPECT_NE(EnvioHost(1).campo(11), EnvioHost(0).campo(11));
}

}  // namespace
