// A short crash campaign through the real module: a few hundred sales, a
// few kills, every invariant held.
#include <gtest/gtest.h>

#include "campanha.h"
#include "empresa_exemplo.h"
#include "support/drive.h"

TEST(CampanhaDeQuedas, AShortRunWithKillsLosesNothing) {
  DriveTemp drive;
  std::string erro;
  ASSERT_TRUE(PreparaEmpresaExemplo(&drive, &erro)) << erro;
  OpcoesCampanha o;
  o.vendas = 240;
  o.semente = 20261213;
  o.terminais = 4;
  o.vendas_por_morte = 30;
  o.atraso_host_ms = 5;
  const ResultadoCampanha r = ExecutaCampanha(drive, o);
  ASSERT_EQ(r.erro, "") << drive.le("saida/pdv.err") << drive.le("saida/modulo.err");
  EXPECT_GE(r.mortes, 4);
  EXPECT_EQ(r.vendas, 240);
  EXPECT_GT(r.registros, 0);
  std::string lista;
  for (const std::string& v : r.violacoes) lista += v + "\n";
  EXPECT_TRUE(r.violacoes.empty()) << TabelaCampanha(o, r) << lista;
}
