// The module's live metrics in process: the counters follow the traffic
// of sales, answers, a deadline and its undo; the file is replaced by
// rename, never rewritten in place; a directory that cannot take it is
// told once and its return once; and the file reads back through the
// Prometheus client's own text-format parser with the same figures.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "fluxo_venda_teste.h"
#include "kovtiquetal/metricas.h"
#include "kovtiquetal/processo.h"
#include "kovtiquetal/modulo.h"
#include "services/ini/ini.h"
#include "txlog/txlog.h"
#include "support/metricas_prometheus.h"
#include "support/msg_cartao.h"

namespace {

constexpr char kArquivo[] = "/kovra/metricas/kovtiquetal.prom";

std::string Resposta0210(const std::string& nsu, const std::string& codigo, const std::string& terminal) {
  return MensagemHost("0210", {{11, nsu}, {38, "A1B2C3"}, {39, codigo}, {41, terminal},
                               {42, kEstabTick}, {127, "4567"}});
}

class MetricasTeste : public FluxoVendaTeste {
 protected:
  // The counters start from the ground laid, so they count the test's
  // own traffic only.
  void SetUp() override {
    FluxoVendaTeste::SetUp();
    ReiniciaMetricas();
  }
  // Three sales of three terminals: the first approved, the second
  // declined, the third left to its deadline (timeout, undo advice).
  void Trafego() {
    ProcessaPedido(Venda("1500", kTrilhaCredito, "T0000001"));
    ProcessaPedido(Venda("1551", kTrilhaCredito, "T0000002"));
    ProcessaPedido(Venda("1600", kTrilhaCredito, "T0000003"));
    ASSERT_EQ(EnviosHost().size(), 3u);
    ProcessaHost(Resposta0210(NsuEnviado(0), "00", "T0000001"));
    ProcessaHost(Resposta0210(NsuEnviado(1), "51", "T0000002"));
    for (int i = 0; i < 120 && EnviosHost().size() < 4; ++i) {
      Avanca(1000);
      ExecutaTick();
    }
    ASSERT_EQ(EnviosHost().size(), 4u);
    ASSERT_EQ(EnvioHost(3).mti, "0420");
    ASSERT_EQ(Respostas().size(), 3u);
  }
  std::string SubTipoVenda() const { return std::to_string(Venda()[kPosSubTipoPdv]); }

  // The file through its writer, at the path of the ini.
  void Arquivo(const std::string& caminho) {
    ASSERT_EQ(GravaIniString(kSecaoMetricas, kChaveArquivoMetricas, caminho.c_str(), kArqConfigModulo), 1);
  }
  void Ticks(int n) {
    for (int i = 0; i < n; ++i) MetricasTick();
  }
};

bool Contem(const std::string& texto, const std::string& linha) {
  return texto.find("\n" + linha + "\n") != std::string::npos;
}

TEST_F(MetricasTeste, TheCountersEqualTheTrafficSent) {
  Trafego();
  const std::string t = TextoMetricas();
  const std::string sub = SubTipoVenda();
  EXPECT_TRUE(Contem(t, "kovtiquetal_pedidos_pdv_total{tipo=\"1\",subtipo=\"" + sub + "\"} 3")) << t;
  EXPECT_TRUE(Contem(t, "kovtiquetal_respostas_pdv_total{resultado=\"0\"} 1")) << t;
  EXPECT_TRUE(Contem(t, "kovtiquetal_respostas_pdv_total{resultado=\"51\"} 1")) << t;
  EXPECT_TRUE(Contem(t, "kovtiquetal_respostas_pdv_total{resultado=\"131\"} 1")) << t;
  EXPECT_TRUE(Contem(t, "kovtiquetal_mensagens_host_enviadas_total{tipo=\"" + EnvioHost(0).mti + "\"} 3")) << t;
  EXPECT_TRUE(Contem(t, "kovtiquetal_mensagens_host_enviadas_total{tipo=\"0420\"} 1")) << t;
  EXPECT_TRUE(Contem(t, "kovtiquetal_mensagens_host_recebidas_total{tipo=\"0210\"} 2")) << t;
  EXPECT_TRUE(Contem(t, "kovtiquetal_timeouts_total 1")) << t;
  EXPECT_TRUE(Contem(t, "kovtiquetal_desfazimentos_enviados_total 1")) << t;
  EXPECT_TRUE(Contem(t, "kovtiquetal_falhas_fila_resposta_pdv_total 0")) << t;
  EXPECT_TRUE(Contem(t, "kovtiquetal_entradas_tab_timeout 0")) << t;
  EXPECT_TRUE(Contem(t, "kovtiquetal_empresas{estado=\"1\"} 1")) << t;
  // Three request writes, the two answers' rewrites and the deadline's
  // rewrite, all timed.
  EXPECT_TRUE(Contem(t, "kovtiquetal_gravacao_log_segundos_count 6")) << t;
  EXPECT_TRUE(Contem(t, "kovtiquetal_gravacao_log_segundos_bucket{le=\"+Inf\"} 6")) << t;
}

TEST_F(MetricasTeste, AWaitingSaleShowsInTheTimeoutTableGauge) {
  ProcessaPedido(Venda());
  EXPECT_TRUE(Contem(TextoMetricas(), "kovtiquetal_entradas_tab_timeout 1"));
}

TEST_F(MetricasTeste, TheFileIsWrittenOnTheFifthTickAndReplacedByRename) {
  Arquivo(kArquivo);
  ASSERT_TRUE(drive_.existe("kovra/bin")) ;
  mkdir(drive_.caminho("kovra/metricas").c_str(), 0755);
  Ticks(kTicksEntreMetricas - 1);
  EXPECT_FALSE(drive_.existe("kovra/metricas/kovtiquetal.prom"));
  Ticks(1);
  ASSERT_TRUE(drive_.existe("kovra/metricas/kovtiquetal.prom"));
  const std::string antigo = drive_.le("kovra/metricas/kovtiquetal.prom");

  // A reader holding the old file (a second name of it) keeps the old
  // text whole: the new text went to another file renamed over the target.
  const std::string leitor = drive_.caminho("kovra/metricas/leitor");
  ASSERT_EQ(link(drive_.caminho("kovra/metricas/kovtiquetal.prom").c_str(), leitor.c_str()), 0);
  ProcessaPedido(Venda());
  Ticks(kTicksEntreMetricas);
  EXPECT_EQ(drive_.le("kovra/metricas/leitor"), antigo);
  const std::string novo = drive_.le("kovra/metricas/kovtiquetal.prom");
  EXPECT_NE(novo, antigo);
  EXPECT_EQ(novo, TextoMetricas());
  EXPECT_FALSE(drive_.existe("kovra/metricas/.kovtiquetal.prom.tmp")) << "no temporary is left behind";
}

// A company met for the first time: its initialisation goes to the host
// and the sale that asked for it is held meanwhile.
class MetricasInicializacao : public FluxoTeste {
 protected:
  void SetUp() override {
    FluxoTeste::SetUp();
    Relogio(2026, 3, 15, 10, 0, 0);
    CriaEmpresa(drive_, EmpresaTeste{});
    DefinicaoLog def;
    DefinicaoLogModulo(&def);
    ASSERT_EQ(DefineLog(&def), 0);
  }
};

TEST_F(MetricasInicializacao, TheHeldSaleTheInitialisingCompanyAndItsWaitAreGauged) {
  PedidoPdvTeste p;
  p.subtipo = '0';
  p.terminal = "T0000002";
  p.empresa = "00000001";
  p.strings = {"1000", "4111111111111111"};
  ProcessaPedido(MontaPedidoPdv(p));
  ASSERT_EQ(EnviosHost().size(), 1u) << Respostas().size();
  ASSERT_EQ(EnvioHost(0).mti, "0800");
  const std::string t = TextoMetricas();
  EXPECT_TRUE(Contem(t, "kovtiquetal_pedidos_retidos 1")) << t;
  EXPECT_TRUE(Contem(t, "kovtiquetal_empresas{estado=\"3\"} 1")) << t;
  EXPECT_TRUE(Contem(t, "kovtiquetal_entradas_tab_timeout 1")) << t;
  EXPECT_TRUE(Contem(t, "kovtiquetal_mensagens_host_enviadas_total{tipo=\"0800\"} 1")) << t;
  EXPECT_TRUE(Respostas().empty()) << "a held sale has no reply yet";
}

struct CasoDiretorio {
  const char* nome;
  bool arquivo_no_lugar;   // a plain file where the directory should be
};

class MetricasDiretorio : public MetricasTeste, public ::testing::WithParamInterface<CasoDiretorio> {};

TEST_P(MetricasDiretorio, IsToldOnceTheModuleGoesOnAndItsReturnOnce) {
  if (GetParam().arquivo_no_lugar) drive_.escreve("kovra/metricas", "not a directory");
  Arquivo(kArquivo);
  Ticks(kTicksEntreMetricas * 4);
  EXPECT_EQ(ContaLinhas("arquivo de metricas"), 1);
  EXPECT_EQ(ContaLinhas("nao gravado"), 1);

  // The module goes on serving.
  ProcessaPedido(Venda());
  EXPECT_EQ(EnviosHost().size(), 1u);

  std::remove(drive_.caminho("kovra/metricas").c_str());
  mkdir(drive_.caminho("kovra/metricas").c_str(), 0755);
  Ticks(kTicksEntreMetricas * 2);
  EXPECT_TRUE(drive_.existe("kovra/metricas/kovtiquetal.prom"));
  EXPECT_EQ(ContaLinhas("voltou a ser gravado"), 1);
  EXPECT_EQ(ContaLinhas("arquivo de metricas"), 1) << "the return line is the only new one";
}

INSTANTIATE_TEST_SUITE_P(Casos, MetricasDiretorio,
                         ::testing::Values(CasoDiretorio{"Missing", false}, CasoDiretorio{"AFileInItsPlace", true}),
                         [](const auto& i) { return std::string(i.param.nome); });

TEST_F(MetricasTeste, ThePrometheusParserReadsTheFileWithTheTrafficFigures) {
  if (!TemParserPrometheus())
    GTEST_SKIP() << "python3-prometheus-client is not installed (apt-get install python3-prometheus-client)";
  Trafego();
  mkdir(drive_.caminho("kovra/metricas").c_str(), 0755);
  ASSERT_EQ(EscreveArquivoMetricas(kArquivo), 0);
  int status = -1;
  auto m = AnalisaMetricas(drive_.caminho("kovra/metricas/kovtiquetal.prom"), &status);
  ASSERT_EQ(status, 0) << "the parser refused the file";

  EsperaMetricas(m, {
                        {"family|kovtiquetal_pedidos_pdv", "counter"},
                        {"family|kovtiquetal_gravacao_log_segundos", "histogram"},
                        {"family|kovtiquetal_empresas", "gauge"},
                        {"kovtiquetal_pedidos_pdv_total|subtipo=" + SubTipoVenda() + ",tipo=1", "3"},
                        {"kovtiquetal_respostas_pdv_total|resultado=0", "1"},
                        {"kovtiquetal_respostas_pdv_total|resultado=51", "1"},
                        {"kovtiquetal_respostas_pdv_total|resultado=131", "1"},
                        {"kovtiquetal_mensagens_host_enviadas_total|tipo=0420", "1"},
                        {"kovtiquetal_mensagens_host_recebidas_total|tipo=0210", "2"},
                        {"kovtiquetal_timeouts_total|", "1"},
                        {"kovtiquetal_desfazimentos_enviados_total|", "1"},
                        {"kovtiquetal_gravacao_log_segundos_count|", "6"},
                        {"kovtiquetal_gravacao_log_segundos_bucket|le=+Inf", "6"},
                    });
}

TEST_F(MetricasTeste, ThePrometheusParserRefusesABrokenFile) {
  if (!TemParserPrometheus())
    GTEST_SKIP() << "python3-prometheus-client is not installed (apt-get install python3-prometheus-client)";
  drive_.escreve("quebrado.prom", "# TYPE x counter\nx{a=\"1} 2\n");
  int status = -1;
  (void)AnalisaMetricas(drive_.caminho("quebrado.prom"), &status);
  EXPECT_NE(status, 0) << "the check could not fail";
}

}  // namespace
