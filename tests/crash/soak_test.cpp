// The soak's rule on made-up series, and a short soak through the real
// module whose series all stay flat.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "empresa_exemplo.h"
#include "soak.h"
#include "support/drive.h"

namespace {

struct CasoSerie {
  const char* nome;
  std::vector<double> valores;
  bool cresce;
};

// 40 samples: a warm-up of 5, then thirds of 11 or 12.
std::vector<double> Serie(double (*f)(int)) {
  std::vector<double> v;
  for (int i = 0; i < 40; ++i) v.push_back(f(i));
  return v;
}

TEST(RegraDoSoak, GrowthPastTheAllowanceFailsAndFlatOrSpikyDoesNot) {
  const CasoSerie casos[] = {
      {"flat", Serie([](int) { return 100.0; }), false},
      {"warm-up growth then flat", Serie([](int i) { return i < 5 ? 20.0 * i : 100.0; }), false},
      {"spikes of a stalled host", Serie([](int i) { return i % 7 == 0 ? 150.0 : 100.0; }), false},
      {"noise within the allowance", Serie([](int i) { return 100.0 + (i % 3) * 3; }), false},
      {"slow steady leak", Serie([](int i) { return 100.0 + i; }), true},
      {"step up in the last third", Serie([](int i) { return i < 28 ? 100.0 : 120.0; }), true},
      {"too short to judge", {1, 2, 3, 4, 5, 60, 70}, false},
  };
  for (const CasoSerie& c : casos) {
    const SerieSoak s = SerieCresce(c.nome, c.valores, 10, 0.05);
    EXPECT_EQ(s.cresce, c.cresce) << c.nome << ": median " << s.mediana_inicio << " -> " << s.mediana_fim;
    EXPECT_EQ(s.maximo, *std::max_element(c.valores.begin(), c.valores.end())) << c.nome;
  }
}

TEST(RegraDoSoak, TheAllowanceIsTheLargerOfAbsoluteAndRelative) {
  const std::vector<double> v = Serie([](int i) { return i < 28 ? 1000.0 : 1080.0; });
  EXPECT_FALSE(SerieCresce("relative", v, 10, 0.10).cresce);
  EXPECT_TRUE(SerieCresce("absolute", v, 50, 0.01).cresce);
  EXPECT_FALSE(SerieCresce("absolute", v, 100, 0.01).cresce);
}

TEST(SoakCurto, TwentySecondsOfFaultyHostLeaveEverySeriesFlat) {
  DriveTemp drive;
  std::string erro;
  ASSERT_TRUE(PreparaEmpresaExemplo(&drive, &erro)) << erro;
  OpcoesSoak o;
  o.segundos = 20;
  o.terminais = 4;
  o.vendas_por_rodada = 10;
  o.imprime = false;
  // Under the sanitizers the module's allocator keeps growing its shadow
  // and quarantine for a while after the start, which a 20-second run
  // cannot tell from a leak; this short run proves the wiring and the other
  // series, and the release soak holds memory to the default 4 MB.
  o.folga_rss_kb = 16 * 1024;
  const ResultadoSoak r = ExecutaSoak(drive, o);
  ASSERT_EQ(r.erro, "") << drive.le("saida/pdv.err") << drive.le("saida/modulo.err");
  EXPECT_GE(r.amostras.size(), 20u);
  EXPECT_GE(r.rodadas, 2) << ResumoSoak(r);   // both amounts: approvals and declines
  EXPECT_GT(r.aprovadas, 0) << ResumoSoak(r);
  EXPECT_GT(r.vendas, r.aprovadas) << ResumoSoak(r);
  EXPECT_GT(r.timeouts, 0) << ResumoSoak(r);   // the host's lost answers reached the module
  for (const AmostraSoak& a : r.amostras) EXPECT_GT(a.rss_kb, 0) << ResumoSoak(r);
  EXPECT_FALSE(r.Falhou()) << ResumoSoak(r);
}

}  // namespace
