// The live metrics of the real module: the example company's load from
// kovsim host, then kovsim pdv opens terminals and sends sales that it
// confirms; the metrics file that the module writes on its ticks is read
// by the Prometheus client's parser and its counters equal that traffic.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <string>

#include "basico/interpdv/protocolo_pdv.h"
#include "e2e_apoio.h"
#include "empresa_exemplo.h"
#include "support/metricas_prometheus.h"

namespace {

// Bounds every wait in this file, in milliseconds, and is also handed to kovsim as its --wait so
// the simulators outlast the module's ticks.
constexpr int kEsperaMs = 60000;
constexpr int kTerminais = 2;
constexpr int kVendas = 3;
// Two terminals with three sales each gives 6, the value every per-sale counter below must reach.
constexpr int kTotal = kTerminais * kVendas;
const std::string kExemplo = std::string(KOV_FONTES) + "/examples";

class MetricasE2e : public E2eTeste {
 protected:
  // Each test starts from the example company, plus a metrics directory made here; mkdir must
  // return 0, so a directory already present fails the test.
  void SetUp() override {
    std::string erro;
    ASSERT_TRUE(PreparaEmpresaExemplo(&drive_, &erro)) << erro;
    ASSERT_EQ(mkdir(drive_.caminho("kovra/metricas").c_str(), 0755), 0);
  }
  std::string Arquivo() const { return drive_.caminho("kovra/metricas/kovtiquetal.prom"); }
};

TEST_F(MetricasE2e, TheFileOfTheRunningModuleCountsTheSalesSent) {
  // The file is read with the Prometheus client's parser, so without it the test is skipped rather
  // than failed.
  if (!TemParserPrometheus())
    GTEST_SKIP() << "python3-prometheus-client is not installed (apt-get install python3-prometheus-client)";
  // The host expects 3 + 2 * 6 = 15 messages: the load's three 0800 parts, then a 0200 and a 0202
  // for each of the six sales.
  auto host = IniciaKovsimHost({"--tables", kExemplo + "/host", "--parts", "3", "--count",
                                std::to_string(3 + 2 * kTotal), "--wait", std::to_string(kEsperaMs)});
  auto modulo = IniciaModulo();
  // kovsim pdv runs to its end, and its output is checked, before any metrics are read.
  ASSERT_EQ(ExecutaKovsim("pdv", {"pdv", "--terminals", std::to_string(kTerminais), "--sales",
                                  std::to_string(kVendas), "--company", "00000001", "--sale", "12345",
                                  "--track", "6062825000000001=3012101", "--pin", "0123456789ABCDEF",
                                  "--wait", std::to_string(kEsperaMs), "--json"}),
            0)
      << Saida("pdv.out") << Saida("pdv.err") << Saida("modulo.err");

  // The file follows within a few ticks.
  ASSERT_TRUE(EsperaAte([&] { return access(Arquivo().c_str(), R_OK) == 0; }, kEsperaMs)) << Saida("modulo.err");
  std::map<std::string, std::string> m;
  int status = -1;
  // The file is rewritten on ticks, so it is parsed again until it parses cleanly and counts all
  // six 0202s, which are the last traffic each sale sends.
  const bool visto = EsperaAte(
      [&] {
        m = AnalisaMetricas(Arquivo(), &status);
        return status == 0 && m["kovtiquetal_mensagens_host_enviadas_total|tipo=0202"] == std::to_string(kTotal);
      },
      kEsperaMs);
  ASSERT_TRUE(visto) << LeArquivoInteiro(Arquivo()) << Saida("modulo.err");

  const std::string total = std::to_string(kTotal);
  // Keys are the metric name, a bar, then the labels as the parser helper joins them; a "family|"
  // key holds the family's type. Subtype 48 is the character '0'.
  EsperaMetricas(m, {
                        {"family|kovtiquetal_pedidos_pdv", "counter"},
                        {"kovtiquetal_pedidos_pdv_total|subtipo=" + std::to_string(kSubAbreTerminal) + ",tipo=1",
                         std::to_string(kTerminais)},
                        {"kovtiquetal_pedidos_pdv_total|subtipo=48,tipo=1", total},   // stripe sales ('0')
                        {"kovtiquetal_pedidos_pdv_total|subtipo=0,tipo=" + std::to_string(kTipoConfirmacao), total},
                        {"kovtiquetal_mensagens_host_enviadas_total|tipo=0200", total},
                        {"kovtiquetal_mensagens_host_enviadas_total|tipo=0800", "3"},   // the load's parts
                        {"kovtiquetal_mensagens_host_recebidas_total|tipo=0810", "3"},
                        {"kovtiquetal_mensagens_host_recebidas_total|tipo=0210", total},
                        {"kovtiquetal_timeouts_total|", "0"},
                        {"kovtiquetal_desfazimentos_enviados_total|", "0"},
                        {"kovtiquetal_falhas_fila_resposta_pdv_total|", "0"},
                        {"kovtiquetal_entradas_tab_timeout|", "0"},
                        {"kovtiquetal_empresas|estado=1", "1"},
                    });
  // Every observation of a histogram falls in its +Inf bucket, so that bucket must equal the
  // count.
  EXPECT_EQ(m["kovtiquetal_gravacao_log_segundos_count|"], m["kovtiquetal_gravacao_log_segundos_bucket|le=+Inf"]);
  EXPECT_NE(m["kovtiquetal_inicio_processo_segundos|"], "0");

  int st = -1;
  // The host ends only after its 15 messages, which confirms no extra host traffic was expected.
  ASSERT_TRUE(host->Espera(kEsperaMs, &st)) << Saida("host.out");
  ParaModulo(modulo.get());
}

}  // namespace
