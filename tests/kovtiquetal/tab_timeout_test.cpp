// The timeout table's operations: the deadline, the two lookups in table
// order, removal keeping the order, and the full table.
#include <cstring>
#include <string>

#include "kovtiquetal/tab_timeout.h"
#include "nvpr/nv_time.h"
#include "registros/tab_timeout.h"
#include "support/fluxo_teste.h"

namespace {

class TabTimeoutTeste : public FluxoTeste {
 protected:
  // Inserts a waiting entry with fixed code 3, date "0315" and establishment; it yields 1 when
  // stored and 0 when the table is full, and the deadline defaults to 30 seconds.
  int Insere(const char* terminal, const char* nsu, const char* empresa, const char* resposta,
             int segundos = 30) {
    return InsereTabTimeout(terminal, nsu, segundos, empresa, 3, "0315", "12345          ", resposta, 3);
  }
};

TEST_F(TabTimeoutTeste, DeadlineLookupsAndRemovalInOrderOfInsertion) {
  Relogio(2026, 3, 15, 10, 0, 0);
  // The deadline is this second plus the entry's seconds: 30 gives agora + 30, and 0 gives agora
  // itself.
  const uint32_t agora = static_cast<uint32_t>(NV_AgoraSeg());
  ASSERT_EQ(Insere("T0000001", "000001", "00000001", "0210"), 1);
  ASSERT_EQ(Insere("T0000002", "000002", "00000001", "0210", 0), 1);
  ASSERT_EQ(Insere("T0000001", "000003", "00000001", "0410"), 1);
  ASSERT_EQ(TabTimeout.Num, 3);
  const EntradaTimeout& e = TabTimeout.Entradas[0];
  EXPECT_EQ(e.Prazo, agora + 30);
  EXPECT_EQ(TabTimeout.Entradas[1].Prazo, agora);
  EXPECT_STREQ(e.Nsu, "000001");
  EXPECT_STREQ(e.Data, "0315");
  EXPECT_EQ(e.DesfazerPedido, 0);

  struct Caso {
    int modo;
    const char *c1, *c2, *c3;
    int achou, pos;
  } casos[] = {
      {1, "T0000001", "00000001", nullptr, 1, 0},   // the first in table order
      {1, "T0000002", "00000001", nullptr, 1, 1},
      {1, "T0000001", "00000002", nullptr, 0, -1},
      {2, "000003", "12345          ", "0410", 1, 2},
      {2, "000003", "12345          ", "0210", 0, -1},   // another answer type
      {3, "T0000001", "00000001", nullptr, 0, -1},        // no such mode
  };
  for (const Caso& c : casos) {
    int pos = -1;
    EXPECT_EQ(BuscaTabTimeout(c.modo, c.c1, c.c2, c.c3, &pos), c.achou) << c.modo << " " << c.c1;
    EXPECT_EQ(pos, c.pos) << c.modo << " " << c.c1;
  }

  // Removal shifts later entries down in order and clears the slot it vacates, so Entradas[2]
  // reads as empty.
  RemoveTabTimeout(0);
  // An index at or past Num is ignored.
  RemoveTabTimeout(7);   // outside the table: nothing
  ASSERT_EQ(TabTimeout.Num, 2);
  EXPECT_STREQ(TabTimeout.Entradas[0].Nsu, "000002");
  EXPECT_STREQ(TabTimeout.Entradas[1].Nsu, "000003");
  EXPECT_EQ(TabTimeout.Entradas[2].Nsu[0], 0);
  int pos = -1;
  // After removal, T0000001's remaining entry, NSU 000003, sits at position 1.
  EXPECT_EQ(BuscaTabTimeout(1, "T0000001", "00000001", nullptr, &pos), 1);
  EXPECT_EQ(pos, 1);
}

TEST_F(TabTimeoutTeste, FullTableRefusesThe2000thEntry) {
  // Identical entries are all accepted; only the count limits the table.
  for (int i = 0; i < kMaxTimeout; ++i) ASSERT_EQ(Insere("T0000001", "000001", "00000001", "0210"), 1);
  EXPECT_EQ(Insere("T0000001", "000001", "00000001", "0210"), 0);
  EXPECT_EQ(TabTimeout.Num, kMaxTimeout);
}

}  // namespace
