// kovtool metricas through the real binary: the default file of the
// module's ini and a file given, printed family by family with labels and
// values and a histogram as count, sum and buckets; a missing file and one
// that is not the format refused with one line.
#include <string>

#include "kovtool_apoio.h"

namespace {

constexpr char kTexto[] =
    "# HELP kovtiquetal_respostas_pdv_total Replies.\n"
    "# TYPE kovtiquetal_respostas_pdv_total counter\n"
    "kovtiquetal_respostas_pdv_total{resultado=\"0\"} 7\n"
    "kovtiquetal_respostas_pdv_total{resultado=\"a\\\"b\"} 2\n"
    "# TYPE kovtiquetal_timeouts_total counter\n"
    "kovtiquetal_timeouts_total 1\n"
    "# TYPE kovtiquetal_gravacao_log_segundos histogram\n"
    "kovtiquetal_gravacao_log_segundos_bucket{le=\"0.001\"} 3\n"
    "kovtiquetal_gravacao_log_segundos_bucket{le=\"+Inf\"} 4\n"
    "kovtiquetal_gravacao_log_segundos_sum 0.25\n"
    "kovtiquetal_gravacao_log_segundos_count 4\n";

constexpr char kLido[] =
    "kovtiquetal_respostas_pdv_total (counter)\n"
    "  resultado=0                              7\n"
    "  resultado=a\"b                            2\n"
    "kovtiquetal_timeouts_total (counter)\n"
    "  -                                        1\n"
    "kovtiquetal_gravacao_log_segundos (histogram)\n"
    "  count 4  sum 0.25\n"
    "  le=0.001                                 3\n"
    "  le=+Inf                                  4\n";

using KovtoolMetricas = KovtoolTeste;

TEST_F(KovtoolMetricas, TheDefaultFileAndAGivenOneArePrintedReadably) {
  drive_.escreve("kovra/metricas/kovtiquetal.prom", kTexto);
  const SaidaProcesso padrao = Kovtool({"metricas"});
  EXPECT_EQ(padrao.status, 0) << padrao.err;
  EXPECT_EQ(padrao.out, kLido);

  drive_.escreve("kovra/outra.prom", kTexto);
  drive_.escreve("kovra/config/kovracfg.ini", "[Metricas]\nArquivoMetricas=/kovra/outra.prom\n");
  std::remove(drive_.caminho("kovra/metricas/kovtiquetal.prom").c_str());
  EXPECT_EQ(Kovtool({"metricas"}).out, kLido) << "the ini's key names the file";
  EXPECT_EQ(Kovtool({"metricas", "../outra.prom"}).out, kLido) << "a path of the system";
  EXPECT_EQ(Kovtool({"metricas", drive_.caminho("kovra/outra.prom")}).out, kLido) << "a Linux path";
}

TEST_F(KovtoolMetricas, AMissingOrBrokenFileIsRefusedWithOneLine) {
  EsperaRecusa({"metricas"}, 1, "cannot read");
  drive_.escreve("kovra/quebrado.prom", "# TYPE x counter\nx{a=\"1} 2\n");
  EsperaRecusa({"metricas", "../quebrado.prom"}, 1, "not a metrics file (line 2)");
  drive_.escreve("kovra/vazio.prom", "");
  EsperaRecusa({"metricas", "../vazio.prom"}, 1, "not a metrics file");
  EsperaRecusa({"metricas", "a", "b"}, 2, "at most one FILE");
}

}  // namespace
