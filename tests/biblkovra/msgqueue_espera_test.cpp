// A write with a bound of its own: a full queue fails it with 110 within
// that bound, whatever the process-wide write bound, and leaves the handle
// usable; a reader that is gone fails it as any write.
#include "msgqueue_apoio.h"

namespace {

constexpr const char* kNome = "Kovra/queues/pdvrd.25";

// Writes until the queue refuses: the result of the refused write.
int EncheFila(NV_MsgQueue* f, int espera_ms) {
  int rc = 0;
  for (int i = 0; i < 100000 && rc == 0; ++i) rc = NV_MsgQueueWriteEspera(f, "cheia", 5, espera_ms);
  return rc;
}

TEST_F(FilaTeste, ABoundOfItsOwnEndsAWriteToAFullQueueWhateverTheProcessWideOne) {
  // A process-wide bound this long would hang the test if it were used.
  NV_MsgQueueDefineEsperas(600000, 0);
  LeitorCru leitor(kNome);   // reads only when told
  NV_MsgQueue* f = nullptr;
  ASSERT_EQ(NV_MsgQueueOpen(&f, kNome), 0);
  NV_MsgQueuePtr escritor(f);
  EXPECT_EQ(EncheFila(f, 0), 110);
  EXPECT_EQ(NV_MsgQueueWriteEspera(f, "cheia", 5, 20), 110);
  EXPECT_EQ(NV_MsgQueueWriteEspera(f, "cheia", 5, -1), 110);
  // Once the reader takes a datagram the same handle writes again.
  Bytes d;
  ASSERT_TRUE(leitor.Recebe(&d));
  EXPECT_EQ(NV_MsgQueueWriteEspera(f, "volta", 5, 0), 0);
  // An empty message sends nothing, even to a full queue.
  EXPECT_EQ(NV_MsgQueueWriteEspera(f, "", 0, 0), 0);

  leitor.Fecha();
  EXPECT_EQ(NV_MsgQueueWriteEspera(f, "sem leitor", 10, 0), 111);
}

}  // namespace
