// The end of unanswered host requests on the tick: the deadline second
// itself is kept, entries expiring together are ended in table order, the
// PDV is told "Servico indisp." unless it asked to undo, the undo advice
// goes out for financial transactions, and an unanswered 0800 or table
// load settles its company.
#include <cstring>
#include <string>
#include <vector>

#include "kovtiquetal/empresas.h"
#include "kovtiquetal/inicializacao_empresa.h"
#include "kovtiquetal/tab_timeout.h"
#include "registros/tab_timeout.h"
#include "tick_teste.h"

namespace {

class ExpiraTeste : public TickTeste {
 protected:
  void SetUp() override {
    TickTeste::SetUp();
    EmpresaTeste e;
    e.estabelecimento = "12345";
    indice_ = Registra(e);
    TabEmpresas.Entradas[indice_].Estado = kEmpresaAberta;
  }
  RegistroEmpresa& Empresa() { return TabEmpresas.Entradas[indice_]; }

  // The PDV was told the transaction of `terminal` is not served.
  void EsperaIndisponivel(size_t i, const std::string& terminal) {
    const RespostaPdvLida r = Resposta(i);
    EXPECT_EQ(r.resultado(), 131);
    EXPECT_EQ(std::string(r.cabecalho.Terminal, 8), terminal);
    EXPECT_EQ(r.valor('D'), "Servico indisp.");
    EXPECT_EQ(r.valor('H').substr(0, 2), "S0");
  }

  int indice_ = -1;
};

TEST_F(ExpiraTeste, TheDeadlineSecondIsKeptAndTheNextTickEndsTheTransaction) {
  const std::string nsu = Espera({.segundos = 30});
  Avanca(30 * 1000);
  Tick();
  ASSERT_EQ(TabTimeout.Num, 1) << "a deadline equal to now has not passed";
  EXPECT_EQ(Registro(nsu).Estado, 1);
  EXPECT_TRUE(Respostas().empty());
  EXPECT_TRUE(EnviosHost().empty());

  Avanca(1000);
  Tick();
  EXPECT_EQ(TabTimeout.Num, 0);
  EXPECT_EQ(Registro(nsu).Estado, 5);
  ASSERT_EQ(Respostas().size(), 1u);
  EsperaIndisponivel(0, "T0000001");
  ASSERT_EQ(EnviosHost().size(), 1u);
  EXPECT_EQ(EnvioHost(0).mti, "0420");
  EXPECT_EQ(EnvioHost(0).rota, "00" + nsu);
}

TEST_F(ExpiraTeste, AZeroSecondAnswerTimeExpiresInTheFirstLaterSecond) {
  Avanca(600);   // inserted at 10:00:00.6, which rounds to 10:00:01
  Espera({.segundos = 0});
  Avanca(600);   // 10:00:01.2: still that second
  Tick();
  EXPECT_EQ(TabTimeout.Num, 1);
  Avanca(400);   // 10:00:01.6 rounds to 10:00:02
  Tick();
  EXPECT_EQ(TabTimeout.Num, 0);
}

TEST_F(ExpiraTeste, EntriesExpiringInOneTickAreAllEndedInTableOrder) {
  const std::string a = Espera({.terminal = "T0000001", .segundos = 5});
  const std::string b = Espera({.terminal = "T0000002", .segundos = 60});
  const std::string c = Espera({.terminal = "T0000003", .segundos = 5});
  const std::string d = Espera({.terminal = "T0000004", .segundos = 5});
  TabTimeout.Entradas[2].DesfazerPedido = 1;   // the PDV of c asked to undo it
  Avanca(6 * 1000);
  Tick();

  ASSERT_EQ(TabTimeout.Num, 1);
  EXPECT_STREQ(TabTimeout.Entradas[0].Nsu, b.c_str());
  for (const std::string& nsu : {a, c, d}) EXPECT_EQ(Registro(nsu).Estado, 5) << nsu;
  EXPECT_EQ(Registro(b).Estado, 1);
  ASSERT_EQ(Respostas().size(), 2u) << "the PDV that asked to undo had its answer already";
  EsperaIndisponivel(0, "T0000001");
  EsperaIndisponivel(1, "T0000004");
  ASSERT_EQ(EnviosHost().size(), 3u);
  const std::string esperadas[] = {a, c, d};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(EnvioHost(i).mti, "0420");
    EXPECT_EQ(EnvioHost(i).rota, "00" + esperadas[i]);
  }
}

TEST_F(ExpiraTeste, AnUnansweredInitialisationMakesTheCompanyUnavailableAndRefusesItsHeldRequests) {
  PedidoPdvTeste abre;
  abre.subtipo = 1;
  Atual(abre);
  ASSERT_EQ(InicializaEmpresa(Empresa()), 1);
  ASSERT_EQ(Empresa().Estado, kEmpresaInicializando);
  ASSERT_EQ(TabTimeout.Num, 1);
  const std::string nsu = TabTimeout.Entradas[0].Nsu;
  for (const char* terminal : {"T0000002", "T0000003"}) {
    PedidoPdvTeste venda;
    venda.subtipo = '0';
    venda.terminal = terminal;
    venda.seq = 9;
    Atual(venda);
    ASSERT_EQ(GuardaPendente(), 1);
  }
  const size_t envios = EnviosHost().size();

  Avanca(31 * 1000);
  Tick();
  EXPECT_EQ(TabTimeout.Num, 0);
  EXPECT_EQ(Empresa().Estado, kEmpresaIndisponivel);
  EXPECT_EQ(TabPendentes.Num, 0);
  EXPECT_EQ(Registro(nsu).Estado, 5);
  ASSERT_EQ(Respostas().size(), 2u) << "only the held requests are answered";
  EsperaIndisponivel(0, "T0000002");
  EsperaIndisponivel(1, "T0000003");
  EXPECT_EQ(Resposta(0).cabecalho.SeqPdv, 9) << "on the held request's own header";
  EXPECT_EQ(EnviosHost().size(), envios) << "an initialisation has no undo advice";
}

TEST_F(ExpiraTeste, AnUnreadableInitialisationRecordStillMakesTheCompanyUnavailable) {
  ASSERT_EQ(InsereTabTimeout("T0000001", "000999", 0, kEmpresaTick, 1, data_.c_str(), kEstabTick,
                             "0810", 1),
            1);
  Empresa().Estado = kEmpresaInicializando;
  Avanca(2000);
  Tick();
  EXPECT_EQ(TabTimeout.Num, 0);
  EXPECT_EQ(Empresa().Estado, kEmpresaIndisponivel);
  EXPECT_EQ(Auditados('1'), std::vector<std::string>{"Erro na leitura da LOG * 3 *"});
}

// A part of a table load the host left unanswered: the company keeps
// serving with complete old tables, else it is unavailable; the PDV that
// asked for the load is told, the module's own load tells nobody.
TEST_F(ExpiraTeste, AnUnansweredTableLoadKeepsCompleteTablesOrMakesTheCompanyUnavailable) {
  struct Caso {
    uint8_t tipo;
    bool completas;
    uint8_t estado_empresa;
    int estado_carga;
    size_t respostas;
  } casos[] = {
      {1, true, kEmpresaAberta, 1, 0},
      {1, false, kEmpresaIndisponivel, 0, 0},
      {12, true, kEmpresaInicializando, 1, 1},
      {12, false, kEmpresaIndisponivel, 0, 1},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::to_string(c.tipo) + (c.completas ? " complete" : " incomplete"));
    Respostas().clear();
    DefineTabelas(Empresa(), c.completas);
    Empresa().Estado = kEmpresaInicializando;
    Empresa().EstadoCarga = 3;
    const std::string nsu = Espera({.cod_trn = 12, .tipo = c.tipo, .segundos = 1});
    Avanca(2000);
    Tick();
    EXPECT_EQ(TabTimeout.Num, 0);
    EXPECT_EQ(Registro(nsu).Estado, 5);
    EXPECT_EQ(Empresa().Estado, c.estado_empresa);
    EXPECT_EQ(Empresa().EstadoCarga, c.estado_carga);
    ASSERT_EQ(Respostas().size(), c.respostas);
    if (c.respostas == 1) EsperaIndisponivel(0, "T0000001");
  }
  EXPECT_TRUE(EnviosHost().empty()) << "a table load has no undo advice";
}

}  // namespace
