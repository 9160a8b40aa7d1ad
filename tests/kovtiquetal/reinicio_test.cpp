// The one reset of all process-wide state: its table holds every subsystem,
// top layer first, and what one flow leaves behind does not reach the next.
#include <cstring>
#include <memory>
#include <set>
#include <string>

#include "hostmsg/estado_builders.h"
#include "kovtiquetal/modulo.h"
#include "kovtiquetal/tab_timeout.h"
#include "nvpr/nv_reinicio.h"
#include "nvpr/nv_time.h"
#include "registros/registros.h"
#include "services/depura.h"
#include "support/fluxo_teste.h"
#include "txlog/txlog.h"

namespace {

// Each name may appear once, and layers must not increase along the table; the first entry is
// checked only against 99.
TEST(TabReinicios, HoldsEverySubsystemTopLayerFirst) {
  std::set<std::string> nomes;
  int anterior = 99;
  for (int i = 0; i < NV_NumReinicios(); ++i) {
    const NV_Reinicio& r = NV_TabReinicios()[i];
    EXPECT_TRUE(nomes.insert(r.nome).second) << "twice: " << r.nome;
    EXPECT_LE(r.camada, anterior) << r.nome;
    anterior = r.camada;
  }
  // Each of these 17 names must be in the table.
  for (const char* n : {"modulo", "registros", "hostmsg", "log", "espelho", "audit", "interpdv",
                        "intercom", "drivers", "produtos", "filas", "link", "ini", "trace",
                        "depura", "relogio", "nv_trace"})
    EXPECT_EQ(nomes.count(n), 1u) << n;
}

// Even a value-initialised entry reads "000000", so the type supplies zeros rather than an empty
// string.
TEST(RegistroEmpresa, ANewEntryHasTableVersionZeros) {
  const RegistroEmpresa e{};
  EXPECT_STREQ(e.VersaoTabela, "000000");
}

class Reinicio : public FluxoTeste {};

TEST_F(Reinicio, StateLeftByOneFlowDoesNotReachTheNext) {
  // One flow leaves its marks in every layer...
  Relogio(2020, 3, 15, 9, 30);
  // Leaves marks in several layers: a reply, a log definition, a company with config and table
  // version, a timeout entry, a pending message, transaction and log buffers, the sequence number,
  // the block setting and console trace.
  ProcessaPedido(PedidoPdv(1, 2));
  ASSERT_EQ(Respostas().size(), 1u);
  DefinicaoLog def;
  DefinicaoLogModulo(&def);
  ASSERT_EQ(DefineLog(&def), 0);
  RegistroEmpresa& e = TabEmpresas.Entradas[0];
  std::memcpy(e.Codigo, "00000009", 8);
  e.Config = std::make_unique<ConfigEmpresa>();
  std::memcpy(e.VersaoTabela, "000123", 6);
  TabEmpresas.Num = 1;
  EmpresaAtual = &e;
  ASSERT_EQ(InsereTabTimeout("T0000001", "000001", 30, "00000009", 3, "0315", "12345          ",
                             "0210", 3), 1);
  TabPendentes.Entradas[0].Msg = {1, 2, 3};
  TabPendentes.Num = 1;
  std::strcpy(TransacaoPdv.Cartao, "4111111111111111");
  RegLog.Estado = 2;
  CtxResposta.TamImpressao = 5;
  BufferEnvio[0] = 'X';
  NumSeqRede = 981234;
  BloqueioDaCargaTabela = 7;
  DefineTraceConsole(true);

  // ...and the next starts from the one reset.
  TearDown();
  SetUp();
  EXPECT_TRUE(Respostas().empty());
  EXPECT_EQ(TamMsgPdv, 0);
  EXPECT_EQ(TabEmpresas.Num, 0);
  EXPECT_EQ(TabEmpresas.Entradas[0].Config, nullptr);
  EXPECT_STREQ(TabEmpresas.Entradas[0].VersaoTabela, "000000");
  EXPECT_EQ(EmpresaAtual, nullptr);
  EXPECT_EQ(TabTimeout.Num, 0);
  EXPECT_EQ(TabPendentes.Num, 0);
  EXPECT_TRUE(TabPendentes.Entradas[0].Msg.empty());
  EXPECT_EQ(TransacaoPdv.Cartao[0], 0);
  EXPECT_EQ(RegLog.Estado, 0);
  EXPECT_EQ(CtxResposta.TamImpressao, 0);
  EXPECT_EQ(BufferEnvio[0], 0);
  // The sequence number goes back to kNumSeqRedeInicio, not to zero.
  EXPECT_EQ(NumSeqRede, kNumSeqRedeInicio);
  EXPECT_EQ(BloqueioDaCargaTabela, 0);
  EXPECT_FALSE(TraceConsoleLigado());
  // Defining mirror ranges fails (non-zero) once the log definition is gone.
  EXPECT_NE(DefineFaixasEspelho(417, nullptr, 0), 0) << "the log is no longer defined";
  char agora[5] = {};
  // The year from the clock must no longer be the fixed 2020.
  ASSERT_GT(NV_FormataHoraLocal(agora, sizeof agora, "%Y"), 0);
  EXPECT_STRNE(agora, "2020") << "the clock is back to the real one";
}

}  // namespace
