// When a repeating fault is told: the first occurrence at once, then one
// count line a period on the run-time's clock, and the recovery once with
// every occurrence of the fault.
#include <gtest/gtest.h>

#include "nvpr/nv_time.h"
#include "services/aviso_contado.h"

namespace {

class AvisoContadoTeste : public ::testing::Test {
 protected:
  void TearDown() override { NV_RelogioReal(); }
  AvisoContado aviso_;
};

TEST_F(AvisoContadoTeste, FirstAtOnceThenOneCountLineAPeriodThenTheRecovery) {
  uint64_t n = 99;
  EXPECT_EQ(AvisoContadoFalha(&aviso_, &n), AvisoFalha::Primeiro);
  EXPECT_EQ(n, 1u);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(AvisoContadoFalha(&aviso_, &n), AvisoFalha::Calar);
    EXPECT_EQ(n, 0u);
  }
  NV_RelogioAvanca(kPeriodoAvisoMs - 1000);
  EXPECT_EQ(AvisoContadoFalha(&aviso_, &n), AvisoFalha::Calar);
  NV_RelogioAvanca(1000);
  // The five silent ones, the one just before the period ran out and this.
  EXPECT_EQ(AvisoContadoFalha(&aviso_, &n), AvisoFalha::Contagem);
  EXPECT_EQ(n, 7u);
  // The period counts again from that line.
  EXPECT_EQ(AvisoContadoFalha(&aviso_, &n), AvisoFalha::Calar);
  NV_RelogioAvanca(kPeriodoAvisoMs);
  EXPECT_EQ(AvisoContadoFalha(&aviso_, &n), AvisoFalha::Contagem);
  EXPECT_EQ(n, 2u);

  EXPECT_EQ(AvisoContadoRecupera(&aviso_), 10u);
  // Nothing more to say, and a new fault is a first one again.
  EXPECT_EQ(AvisoContadoRecupera(&aviso_), 0u);
  EXPECT_EQ(AvisoContadoFalha(&aviso_, nullptr), AvisoFalha::Primeiro);
}

TEST_F(AvisoContadoTeste, RecoveryWithoutAFaultSaysNothing) {
  EXPECT_EQ(AvisoContadoRecupera(&aviso_), 0u);
  EXPECT_FALSE(aviso_.em_falha);
}

}  // namespace
