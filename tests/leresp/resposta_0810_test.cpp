// The table-load conversation with the host: each 0810 part asks for the
// next with its processing code, the last completes, checks and applies
// the load (or keeps the old tables when blocked), a refusal mid-load ends
// it, and answers that match nothing change nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "kovtiquetal/inicializacao_empresa.h"
#include "kovtiquetal/modulo.h"
#include "kovtiquetal/tab_timeout.h"
#include "leresp/carga_rede_teste.h"
#include "leresp/carga_tabelas_teste.h"
#include "leresp/leresp.h"
#include "leresp/mensagens_rede.h"
#include "registros/ctx_resposta.h"
#include "registros/registros_log.h"
#include "registros/tab_pendentes.h"
#include "registros/tab_timeout.h"
#include "txlog/txlog.h"

namespace {

constexpr char kEmv[] = "kovra/config/empresas/00000001/TAB_0077.EMV";
const std::string kEstab = CaminhoEstab("00000001");

using Carga0810 = CargaRede;

TEST_F(Carga0810, AThreePartLoadAsksEachPartWithItsCodeAndIsApplied) {
  RegistroEmpresa& e = Registra();
  Guarda("T0000002");
  EXPECT_EQ(EnvioHost(0).campo(3), "960000");
  const std::vector<std::string> partes = PartesConsistentes();
  const char* codigos[] = {"960001", "960002", "960000"};
  for (size_t i = 0; i < 3; ++i) {
    const std::string nsu = EnvioHost(i).campo(11);
    ProcessaHost(Parte(i, codigos[i], partes[i]));
    EXPECT_EQ(Registro(nsu).Estado, 4) << "part " << i + 1 << " closed";
    if (i < 2) {
      ASSERT_EQ(EnviosHost().size(), i + 2);
      const EnvioHostLido proximo = EnvioHost(i + 1);
      EXPECT_EQ(proximo.mti, "0800");
      EXPECT_EQ(proximo.campo(3), codigos[i]) << "the next 0800 carries the code";
      EXPECT_EQ(proximo.tipo, 0);
      EXPECT_EQ(proximo.rota, "T0000001");
      EXPECT_NE(proximo.campo(11), nsu);
      const RegistroLog r = Registro(proximo.campo(11));
      EXPECT_EQ(r.Estado, 1);
      EXPECT_EQ(r.CodTrn, 12);
      EXPECT_STREQ(r.CodResposta, "") << "the new request has no answer yet";
      ASSERT_EQ(TabTimeout.Num, 1);
      EXPECT_EQ(TabTimeout.Entradas[0].Tipo, 1) << "kind of the initialisation passed on";
      EXPECT_EQ(e.Estado, kEmpresaInicializando);
    }
  }
  EXPECT_EQ(EnviosHost().size(), 3u);
  EXPECT_EQ(TabTimeout.Num, 0);
  EXPECT_EQ(e.Estado, kEmpresaAberta);
  EXPECT_EQ(TabPendentes.Num, 0) << "the held request was replayed";
  EXPECT_TRUE(drive_.existe(kEstab));
  EXPECT_FALSE(drive_.existe("kovra/config/tiquetal/00000001/tiquetal.tmp"));
  EXPECT_TRUE(drive_.existe(kEmv));
  EXPECT_EQ(Valor("ini", "Geral", "VersaoTabela"), "000002");
  EXPECT_EQ(Valor("ini", "Geral", "DataUltimaInicializacao"), "20260315");
  EXPECT_EQ(Valor("ini", "Geral", "HorarioUltimaInicializacao"), "100000");
  const int32_t esperadas[kNumTabelasEstab] = {1, 1, 1, 1, 1, 1};
  for (int t = 0; t < kNumTabelasEstab; ++t) EXPECT_EQ(e.Contagens[t], esperadas[t]) << t;

  // The next initialisation loads again and replaces the tables.
  EXPECT_EQ(InicializaEmpresa(e), 1);
  const std::string duas_faixas =
      partes[0] + Bloco(1, FaixaEstab("606283000", "606283999", "01"));
  ProcessaHost(Parte(3, "960000", duas_faixas + partes[1] + partes[2]));
  EXPECT_EQ(e.Estado, kEmpresaAberta);
  EXPECT_EQ(e.Contagens[kTabFaixas], 2);
  EXPECT_EQ(Valor("ini", "DadosDoEstabelecimento", "Range_002"),
            FaixaEstab("606283000", "606283999", "01"));
}

// A "05" for the second part ends the load: a company with complete old
// tables keeps them and serves its held requests; one without becomes
// unavailable and its held requests are refused.
class RecusaNoMeio : public CargaRede, public testing::WithParamInterface<bool> {};

TEST_P(RecusaNoMeio, ARefusalMidLoadEndsIt) {
  const bool antigas = GetParam();
  RegistroEmpresa& e = Registra(antigas ? ComTabelasAntigas() : EmpresaTeste{});
  Guarda("T0000002");
  ProcessaHost(Parte(0, "960001", PartesConsistentes()[0]));
  const std::string nsu = EnvioHost(1).campo(11);
  ProcessaHost(Parte(1, "960002", PartesConsistentes()[1], "05"));
  EXPECT_EQ(Registro(nsu).Estado, 4);
  EXPECT_EQ(EnviosHost().size(), 2u) << "no further part asked for";
  EXPECT_EQ(e.EstadoCarga, antigas ? 1 : 0);
  EXPECT_EQ(e.Estado, antigas ? kEmpresaAberta : kEmpresaIndisponivel);
  EXPECT_EQ(TabPendentes.Num, 0);
  EXPECT_EQ(e.Contagens[kTabFaixas], antigas ? 1 : 0);
  if (antigas) {
    EXPECT_EQ(Valor("ini", "Geral", "VersaoTabela"), "000001");
  } else {
    ASSERT_EQ(Respostas().size(), 1u);
    EXPECT_EQ(Resposta(0).resultado(), kResultadoIndisponivel);
    EXPECT_EQ(std::string(Resposta(0).cabecalho.Terminal, 8), "T0000002");
    EXPECT_EQ(Resposta(0).valor('D'), "Servico indisp.");
  }
}

INSTANTIATE_TEST_SUITE_P(TabelasAntigas, RecusaNoMeio, testing::Bool());

// A finished load is blocked only by BloqueioDaCargaTabela 1 and only for a
// company whose old tables are complete.
struct CasoBloqueio {
  int bloqueio;
  bool antigas;
  bool bloqueada;
};

class Bloqueio : public CargaRede, public testing::WithParamInterface<CasoBloqueio> {};

TEST_P(Bloqueio, OnlyOneKeepsCompleteOldTables) {
  const CasoBloqueio c = GetParam();
  RegistroEmpresa& e = Registra(c.antigas ? ComTabelasAntigas() : EmpresaTeste{});
  BloqueioDaCargaTabela = c.bloqueio;
  const std::vector<std::string> p = PartesConsistentes();
  ProcessaHost(Parte(0, "960000", p[0] + p[1] + p[2]));
  EXPECT_EQ(e.Estado, kEmpresaAberta);
  EXPECT_EQ(Auditou("Carga bloqueada da empresa 00000001"), c.bloqueada);
  EXPECT_EQ(Valor("ini", "Geral", "VersaoTabela"), c.bloqueada ? "000001" : "000002");
  EXPECT_EQ(Valor("ini", "DadosDoEstabelecimento", "Range_001").substr(0, 6),
            c.bloqueada ? "111111" : "606282");
  EXPECT_EQ(drive_.existe("kovra/config/tiquetal/00000001/tiquetal.tmp"), c.bloqueada)
      << "a blocked load leaves its file";
  if (c.bloqueada) {
    EXPECT_EQ(e.EstadoCarga, 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Valores, Bloqueio,
                         testing::Values(CasoBloqueio{1, true, true}, CasoBloqueio{2, true, false},
                                         CasoBloqueio{0, true, false},
                                         CasoBloqueio{1, false, false}));

TEST_F(Carga0810, AnInconsistentLoadIsDeletedAndAudited) {
  RegistroEmpresa& e = Registra(ComTabelasAntigas());
  const std::string sem_produto = Bloco(1, FaixaEstab("606282000", "606282999", "09"));
  const std::vector<std::string> p = PartesConsistentes();
  ProcessaHost(Parte(0, "960000", sem_produto + p[0] + p[1] + p[2]));
  EXPECT_TRUE(Auditou("Nao foi encontrado nenhum produto para a tabela 606282000"));
  EXPECT_TRUE(Auditou("Tabela da empresa 00000001 inconsistente"));
  EXPECT_FALSE(drive_.existe("kovra/config/tiquetal/00000001/tiquetal.tmp"));
  EXPECT_EQ(Valor("ini", "Geral", "VersaoTabela"), "000001") << "old tables kept";
  EXPECT_EQ(e.Contagens[kTabFaixas], 1);
  EXPECT_EQ(e.Estado, kEmpresaAberta);
}

// With no room in TabTimeout for the next part's 0800, that 0800 is not
// sent, its record is not left waiting, and the company becomes
// unavailable.  The answer's own entry frees a place when it is matched, so
// the handler is called here as leresp calls it, on a full table.
TEST_F(Carga0810, ANextPartWithoutRoomToWaitMakesTheCompanyUnavailable) {
  RegistroEmpresa& e = Registra();
  Guarda("T0000002");
  const std::string nsu = EnvioHost(0).campo(11);
  while (TabTimeout.Num < kMaxTimeout)
    ASSERT_EQ(InsereTabTimeout("T9999999", "999999", 30, "00000009", 1, "0315",
                               "999            ", "0210", 1), 1);
  RegistroLogSecundario sec{};
  ASSERT_EQ(LeLog("00000001", &RegResposta, &sec, nsu.c_str(), "0315"), 0);
  std::memcpy(RegResposta.CodResposta, "00", 2);
  std::memcpy(CtxResposta.DataLog, "0315", 4);
  CtxResposta.Tipo = 1;
  EmpresaAtual = &e;
  e.EstadoCarga = 3;
  TrataResposta0810();
  EXPECT_EQ(EnviosHost().size(), 1u);
  EXPECT_TRUE(Auditou("Nao inseriu TabTimeout (0800)"));
  EXPECT_EQ(e.Estado, kEmpresaIndisponivel);
  EXPECT_EQ(Registro(nsu).Estado, 4);
  const std::string proximo = RegLog.Nsu;
  EXPECT_NE(proximo, nsu);
  EXPECT_EQ(Registro(proximo).Estado, 6) << "the 0800 never sent is not left waiting";
  ASSERT_EQ(Respostas().size(), 1u);
  EXPECT_EQ(Resposta(0).valor('D'), "Servico indisp.") << "the held request is refused";
}

// Answers that match no waiting 0800 change nothing: a repeated one, one
// of another establishment, one for an unknown NSU, one of a type the
// response table lacks.
TEST_F(Carga0810, AnswersThatMatchNothingChangeNothing) {
  RegistroEmpresa& e = Registra();
  const std::string primeira = Parte(0, "960001", PartesConsistentes()[0]);
  ProcessaHost(primeira);
  ASSERT_EQ(EnviosHost().size(), 2u);
  const std::string nsu = EnvioHost(1).campo(11);
  std::string outro_estab = Parte(1, "960000", PartesConsistentes()[1]);
  outro_estab.replace(outro_estab.find("12345          "), 15, "99999          ");
  std::string nsu_desconhecido = Parte(1, "960000", PartesConsistentes()[1]);
  nsu_desconhecido.replace(nsu_desconhecido.find(nsu), 6, "777777");
  std::string tipo_desconhecido = Parte(1, "960000", PartesConsistentes()[1]);
  tipo_desconhecido.replace(0, 4, "0820");
  for (const std::string& m : {primeira, outro_estab, nsu_desconhecido, tipo_desconhecido}) {
    testing::internal::CaptureStdout();
    ProcessaHost(m);
    (void)testing::internal::GetCapturedStdout();
    EXPECT_EQ(EnviosHost().size(), 2u);
    EXPECT_EQ(e.Estado, kEmpresaInicializando);
    EXPECT_EQ(e.EstadoCarga, 3);
    EXPECT_EQ(Registro(nsu).Estado, 1);
    EXPECT_EQ(TabTimeout.Num, 1);
    EXPECT_TRUE(Respostas().empty());
  }
  // The real answer still completes the load.
  ProcessaHost(Parte(1, "960000", PartesConsistentes()[1] + PartesConsistentes()[2]));
  EXPECT_EQ(e.Estado, kEmpresaAberta);
}

}  // namespace
