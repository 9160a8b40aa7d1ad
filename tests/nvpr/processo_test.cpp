// Threads and synchronisation: recursive mutexes, once guards, condition
// variables with deadline records, semaphores, threads with copied data,
// time differences and per-thread data.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "nvpr/nv_error.h"
#include "nvpr/nv_process.h"
#include "nvpr/nv_time.h"

namespace {

// Runs f on another thread and returns its result.
template <typename F>
int NoutraThread(F f) {
  // The function runs on a separate thread, so it never owns what the caller owns. The join before
  // returning ensures r holds its result.
  int r = -1;
  std::thread t([&] { r = f(); });
  t.join();
  return r;
}

// The mutex counts its locks. Two locks and one successful try make three, so after two unlocks
// another thread still gets EBUSY, and only the third unlock frees it.
TEST(Mutex, LockedTwiceAndUnlockedTwiceIsFree) {
  NV_Mutex mx;
  ASSERT_EQ(NV_MutexCreate(&mx), NV_OK);
  ASSERT_EQ(NV_MutexLock(&mx), NV_OK);
  ASSERT_EQ(NV_MutexLock(&mx), NV_OK);
  EXPECT_EQ(NV_MutexTryLock(&mx), NV_OK);   // the owner may take it again
  EXPECT_EQ(NoutraThread([&] { return NV_MutexTryLock(&mx); }), NV_EBUSY);
  EXPECT_EQ(NV_MutexUnlock(&mx), NV_OK);
  EXPECT_EQ(NV_MutexUnlock(&mx), NV_OK);
  EXPECT_EQ(NoutraThread([&] { return NV_MutexTryLock(&mx); }), NV_EBUSY);
  EXPECT_EQ(NV_MutexUnlock(&mx), NV_OK);
  EXPECT_EQ(NoutraThread([&] {
              int r = NV_MutexTryLock(&mx);
              // The other thread unlocks what it took, so the mutex is free again when the destroy
              // below runs.
              if (r == NV_OK) (void)NV_MutexUnlock(&mx);
              return r;
            }),
            NV_OK);
  EXPECT_EQ(NV_MutexDestroy(&mx), NV_OK);
}

// A static mutex is ready before any constructor runs.
constinit NV_Mutex g_estatico;

// This mutex was never created; it is locked and unlocked as it stands.
TEST(Mutex, StaticMutexNeedsNoCreation) {
  EXPECT_EQ(NV_MutexLock(&g_estatico), NV_OK);
  EXPECT_EQ(NV_MutexUnlock(&g_estatico), NV_OK);
}

TEST(Mutex, UnlockByAThreadThatDoesNotHoldItIsRefused) {
  NV_Mutex mx;
  // A thread that does not hold the mutex gets EPERM, whether the mutex is free or held by another
  // thread.
  EXPECT_EQ(NV_MutexUnlock(&mx), NV_EPERM);
  (void)NV_MutexLock(&mx);
  EXPECT_EQ(NoutraThread([&] { return NV_MutexUnlock(&mx); }), NV_EPERM);
  // A mutex that is held cannot be destroyed.
  EXPECT_EQ(NV_MutexDestroy(&mx), NV_EBUSY);
  EXPECT_EQ(NV_MutexUnlock(&mx), NV_OK);
  {
    // The scoped lock holds the mutex until the block ends. Afterwards the mutex is free, so one
    // more unlock is refused.
    NV_Trava t(&mx);
    EXPECT_EQ(NoutraThread([&] { return NV_MutexTryLock(&mx); }), NV_EBUSY);
  }
  EXPECT_EQ(NV_MutexUnlock(&mx), NV_EPERM);
}

// ---- once ----
struct Reentrada {
  // This starts as NV_ONCE_INIT and holds 1 once the function has run to the end.
  NV_Once guarda = NV_ONCE_INIT;
  int execucoes = 0;
  int interno = -1;
  bool chegou_ao_fim = false;
};

// Calls the same guard again from inside its own run. It stores the inner result and marks that it
// got past that call.
void Reentra(void* p) {
  auto* r = static_cast<Reentrada*>(p);
  r->execucoes++;
  // The inner call returns NV_EDEADLK at once, instead of running again or waiting on itself.
  r->interno = NV_OnceRun(&r->guarda, Reentra, r);
  r->chegou_ao_fim = true;
}

TEST(Once, RunsOnceAndReentryGets35) {
  Reentrada r;
  EXPECT_EQ(NV_OnceRun(&r.guarda, Reentra, &r), NV_OK);
  EXPECT_EQ(r.execucoes, 1);
  EXPECT_EQ(r.interno, NV_EDEADLK);
  EXPECT_TRUE(r.chegou_ao_fim);
  EXPECT_EQ(r.guarda, 1);
  // Once finished, the guard returns NV_FINISHED without calling the function. A null guard is
  // refused.
  EXPECT_EQ(NV_OnceRun(&r.guarda, Reentra, &r), NV_FINISHED);
  EXPECT_EQ(r.execucoes, 1);
  EXPECT_EQ(NV_OnceRun(nullptr, Reentra, &r), NV_EINVAL);
}

// The flags let the test see that the first caller is inside the function, and then let it leave.
// The counter shows how many times it ran.
struct Lenta {
  std::atomic<bool> dentro{false};
  std::atomic<bool> solta{false};
  std::atomic<int> execucoes{0};
};

void Lento(void* p) {
  auto* l = static_cast<Lenta*>(p);
  l->execucoes++;
  l->dentro = true;
  while (!l->solta) std::this_thread::yield();
}

TEST(Once, ASecondThreadWaitsForTheFirstAndGets301) {
  NV_Once g = NV_ONCE_INIT;
  Lenta l;
  int r1 = -1;
  std::thread t1([&] { r1 = NV_OnceRun(&g, Lento, &l); });
  while (!l.dentro) std::this_thread::yield();
  std::atomic<int> r2{-1};
  std::thread t2([&] { r2 = NV_OnceRun(&g, Lento, &l); });
  // After 20 ms the second caller has still not returned, so it is waiting for the first rather
  // than skipping ahead.
  NV_Sleep(20);
  EXPECT_EQ(r2.load(), -1) << "the second caller must wait for the first";
  l.solta = true;
  t1.join();
  t2.join();
  EXPECT_EQ(r1, NV_OK);
  EXPECT_EQ(r2.load(), NV_FINISHED);
  EXPECT_EQ(l.execucoes, 1);
}

// ---- time-out records and condition variables ----
struct Cond : ::testing::Test {
  // The mutex is not created here; it is used as it stands.
  NV_Mutex mx;
  NV_Cond c;
  void SetUp() override { ASSERT_EQ(NV_CondCreate(&c), NV_OK); }
  void TearDown() override {
    (void)NV_CondDestroy(&c);
    // Tests here move the clock forward with NV_RelogioAvanca, so teardown sets it back to real
    // time.
    NV_RelogioReal();
  }
};

TEST_F(Cond, TimeoutRecordIsADeadline) {
  NV_Timeout t;
  // Initialising the record does not start it. The first NV_TimeoutRestante starts it and returns
  // the full 100.
  NV_TimeoutInicia(&t, 100);
  EXPECT_EQ(t.estado, NV_TIMEOUT_NAO_INICIADO);
  EXPECT_EQ(NV_TimeoutRestante(&t), 100);
  EXPECT_EQ(t.estado, NV_TIMEOUT_INICIADO);
  NV_RelogioAvanca(60);
  const int64_t resta = NV_TimeoutRestante(&t);
  EXPECT_LE(resta, 40);
  EXPECT_GE(resta, 0);
  // After 60 + 50 = 110 ms of a 100 ms record, the remaining time is 0, never negative. A record
  // with no limit reports -1, and a negative duration reports 0.
  NV_RelogioAvanca(50);
  EXPECT_EQ(NV_TimeoutRestante(&t), 0);
  NV_TimeoutSemLimite(&t);
  EXPECT_EQ(NV_TimeoutRestante(&t), -1);
  NV_TimeoutInicia(&t, -5);
  EXPECT_EQ(NV_TimeoutRestante(&t), 0);
}

TEST_F(Cond, WaitTimesOutWith110AndKeepsTheMutex) {
  (void)NV_MutexLock(&mx);
  // A wait that times out still returns with the mutex held, so another thread cannot take it.
  EXPECT_EQ(NV_CondWaitMs(&c, &mx, 5), NV_ETIMEDOUT);
  EXPECT_EQ(NoutraThread([&] { return NV_MutexTryLock(&mx); }), NV_EBUSY);
  (void)NV_MutexUnlock(&mx);
  EXPECT_EQ(NV_CondWaitMs(&c, &mx, 5), NV_EPERM);   // the caller must hold it
}

TEST_F(Cond, AWaitAfterAWakeWaitsOnlyForWhatIsLeft) {
  // A 100 ms record; the first wait is woken "at 60 ms" (the clock is moved
  // on by 60 ms before the wake); the second wait then has at most 40 ms.
  NV_Timeout t;
  NV_TimeoutInicia(&t, 100);
  std::atomic<bool> esperando{false};
  // This thread can lock the mutex only once the waiter has released it inside the wait. The clock
  // is advanced before the signal, so the wake lands 60 ms into the record.
  std::thread acorda([&] {
    while (!esperando) std::this_thread::yield();
    (void)NV_MutexLock(&mx);   // the waiter has released it: it is in the wait
    NV_RelogioAvanca(60);
    (void)NV_CondSignal(&c);
    (void)NV_MutexUnlock(&mx);
  });
  (void)NV_MutexLock(&mx);
  esperando = true;
  EXPECT_EQ(NV_CondWait(&c, &mx, &t), NV_OK);
  acorda.join();
  const int64_t resta = NV_TimeoutRestante(&t);
  EXPECT_LE(resta, 40);
  const int64_t antes = NV_RelogioMonotonico();
  // The second wait uses what is left of the record, not a fresh 100 ms. It ends timed out, and
  // the record is then at 0.
  EXPECT_EQ(NV_CondWait(&c, &mx, &t), NV_ETIMEDOUT);
  EXPECT_LE(NV_DiferencaTempo(antes, NV_RelogioMonotonico(), NV_UNID_MS), 40 + 1000)
      << "a generous bound: the wait must not start the 100 ms again";
  EXPECT_EQ(NV_TimeoutRestante(&t), 0);
  (void)NV_MutexUnlock(&mx);
}

TEST_F(Cond, RecursivelyHeldMutexIsReleasedForTheWait) {
  (void)NV_MutexLock(&mx);
  (void)NV_MutexLock(&mx);
  bool pronto = false;
  // The signaller can lock the mutex only because the wait releases both levels of the doubly held
  // mutex.
  std::thread sinal([&] {
    (void)NV_MutexLock(&mx);   // possible only while the waiter waits
    pronto = true;
    (void)NV_CondSignal(&c);
    (void)NV_MutexUnlock(&mx);
  });
  while (!pronto) ASSERT_EQ(NV_CondWaitMs(&c, &mx, -1), NV_OK);
  sinal.join();
  // After the wait both levels are held again, so exactly two unlocks succeed.
  EXPECT_EQ(NV_MutexUnlock(&mx), NV_OK);
  EXPECT_EQ(NV_MutexUnlock(&mx), NV_OK);
  EXPECT_EQ(NV_MutexUnlock(&mx), NV_EPERM);
}

TEST_F(Cond, BroadcastWakesEveryWaiterAndAWakeWithoutWaitersIsLost) {
  // The signal is not kept: a wait that starts afterwards still times out at 1 ms.
  EXPECT_EQ(NV_CondSignal(&c), NV_OK);   // nobody waits: nothing is kept
  (void)NV_MutexLock(&mx);
  EXPECT_EQ(NV_CondWaitMs(&c, &mx, 1), NV_ETIMEDOUT);
  (void)NV_MutexUnlock(&mx);

  constexpr int kN = 4;
  int acordados = 0;
  bool liberado = false;
  int esperando = 0;
  std::thread ts[kN];
  for (auto& t : ts)
    t = std::thread([&] {
      NV_Trava tr(&mx);
      esperando++;
      while (!liberado) (void)NV_CondWaitMs(&c, &mx, -1);
      acordados++;
    });
  // The main thread checks the count under the lock until all four threads have waited. It then
  // sets the flag and broadcasts under that same lock, so no thread can check the flag between the
  // set and the broadcast.
  for (;;) {
    NV_Trava tr(&mx);
    if (esperando == kN) {
      liberado = true;
      (void)NV_CondBroadcast(&c);
      break;
    }
  }
  for (auto& t : ts) t.join();
  EXPECT_EQ(acordados, kN);
}

TEST_F(Cond, ManyProducersAndConsumersLoseNoWake) {
  constexpr int kItens = 2000;
  int fila = 0, consumidos = 0;
  // Each consumer waits while the queue is empty, with a 50 ms timeout. The one that takes the
  // last item broadcasts, so the other one leaves its wait and returns.
  auto consome = [&] {
    NV_Trava tr(&mx);
    for (;;) {
      while (fila == 0 && consumidos < kItens) (void)NV_CondWaitMs(&c, &mx, 50);
      if (consumidos >= kItens) return;
      fila--;
      consumidos++;
      if (consumidos == kItens) (void)NV_CondBroadcast(&c);
    }
  };
  // The two producers put in 1000 items each, for 2000 in all, and signal once per item.
  auto produz = [&] {
    for (int i = 0; i < kItens / 2; i++) {
      NV_Trava tr(&mx);
      fila++;
      (void)NV_CondSignal(&c);
    }
  };
  std::thread c1(consome), c2(consome), p1(produz), p2(produz);
  p1.join();
  p2.join();
  c1.join();
  c2.join();
  EXPECT_EQ(consumidos, kItens);
  EXPECT_EQ(fila, 0);
}

// ---- semaphores ----
TEST(Semaforo, CountsAndLimits) {
  NV_Semaforo s;
  // The initial count must lie between 0 and the maximum, so 3 with a maximum of 2 and -1 are both
  // refused.
  EXPECT_EQ(NV_SemaforoCreate(&s, 3, 2), NV_EINVAL);
  EXPECT_EQ(NV_SemaforoCreate(&s, -1, 2), NV_EINVAL);
  ASSERT_EQ(NV_SemaforoCreate(&s, 1, 2), NV_OK);
  // Starting at 1, one wait with no time takes the unit. The next wait times out after 1 ms.
  EXPECT_EQ(NV_SemaforoWait(&s, 0), NV_OK);
  EXPECT_EQ(NV_SemaforoWait(&s, 1), NV_ETIMEDOUT);
  // Posting 2 brings the count to the maximum of 2. One more is EOVERFLOW, and a post of 0 is
  // refused.
  EXPECT_EQ(NV_SemaforoPost(&s, 2), NV_OK);
  EXPECT_EQ(NV_SemaforoPost(&s, 1), NV_EOVERFLOW);
  EXPECT_EQ(NV_SemaforoPost(&s, 0), NV_EINVAL);
  // A timeout of -1 waits without limit. The two waits take the two units posted above.
  EXPECT_EQ(NV_SemaforoWait(&s, -1), NV_OK);
  EXPECT_EQ(NV_SemaforoWait(&s, INT64_MAX), NV_OK);   // no overflow in the clock arithmetic
  std::thread t([&] { (void)NV_SemaforoPost(&s, 1); });
  EXPECT_EQ(NV_SemaforoWait(&s, -1), NV_OK);
  t.join();
  EXPECT_EQ(NV_SemaforoDestroy(&s), NV_OK);
  EXPECT_EQ(NV_SemaforoWait(&s, 0), NV_EINVAL);
}

// ---- threads ----
struct Bloco {
  // The text is checked by the thread. The semaphore holds the thread back until the caller has
  // overwritten its own copy.
  char texto[32];
  NV_Semaforo* comeca;
};

// Returns 42 only if the text it reads is still the original.
int LeBloco(void* p) {
  auto* b = static_cast<Bloco*>(p);
  (void)NV_SemaforoWait(b->comeca, -1);
  return std::strcmp(b->texto, "dados do chamador") == 0 ? 42 : -1;
}

TEST(Thread, CopiedUserDataOutlivesTheCaller) {
  NV_Semaforo comeca;
  ASSERT_EQ(NV_SemaforoCreate(&comeca, 0, 1), NV_OK);
  NV_Thread t;
  {
    Bloco b{};
    std::strcpy(b.texto, "dados do chamador");
    b.comeca = &comeca;
    // The size asks for the data to be copied, and the last argument makes the thread joinable.
    ASSERT_EQ(NV_ThreadStart(&t, LeBloco, &b, sizeof b, true), NV_OK);
    std::memset(b.texto, 'X', sizeof b.texto);   // the caller's copy goes away
  }
  (void)NV_SemaforoPost(&comeca, 1);
  int r = 0;
  ASSERT_EQ(NV_ThreadJoin(&t, &r), NV_OK);
  EXPECT_EQ(r, 42);
  // The join clears impl, so a second join is refused.
  EXPECT_EQ(t.impl, nullptr);
  EXPECT_EQ(NV_ThreadJoin(&t, &r), NV_EINVAL);
  (void)NV_SemaforoDestroy(&comeca);
}

int Sinaliza(void* p) {
  (void)NV_SemaforoPost(static_cast<NV_Semaforo*>(p), 1);
  return 0;
}

TEST(Thread, DetachedThreadRunsWithoutAJoin) {
  NV_Semaforo fim;
  ASSERT_EQ(NV_SemaforoCreate(&fim, 0, 1), NV_OK);
  NV_Thread t;
  // A thread started without join keeps no impl in the handle.
  ASSERT_EQ(NV_ThreadStart(&t, Sinaliza, &fim, 0, false), NV_OK);
  EXPECT_EQ(t.impl, nullptr);   // nothing for the caller to keep
  EXPECT_EQ(NV_SemaforoWait(&fim, 10000), NV_OK);
  // A null function is refused, and so is a nonzero size with null data.
  EXPECT_EQ(NV_ThreadStart(&t, nullptr, nullptr, 0, true), NV_EINVAL);
  EXPECT_EQ(NV_ThreadStart(&t, Sinaliza, nullptr, 4, true), NV_EINVAL);
  // The 5 ms pause lets the detached thread finish before the semaphore is destroyed.
  NV_Sleep(5);   // let the detached thread free its record before the semaphore goes
  (void)NV_SemaforoDestroy(&fim);
}

TEST(Tempo, DifferencesInEachUnit) {
  // The gap is 3,500,000,000 ns. In each unit the result is truncated toward zero: 3,500,000 µs,
  // 3,500 ms, 3 s.
  const int64_t a = 1000, b = 3'500'001'000LL;
  EXPECT_EQ(NV_DiferencaTempo(a, b, NV_UNID_NS), 3'500'000'000LL);
  EXPECT_EQ(NV_DiferencaTempo(a, b, NV_UNID_US), 3'500'000LL);
  EXPECT_EQ(NV_DiferencaTempo(a, b, NV_UNID_MS), 3'500LL);
  EXPECT_EQ(NV_DiferencaTempo(a, b, NV_UNID_S), 3LL);
  // Units 0 and 5 are not known and give 0. Swapping the arguments gives a negative result.
  EXPECT_EQ(NV_DiferencaTempo(a, b, 0), 0);
  EXPECT_EQ(NV_DiferencaTempo(a, b, 5), 0);
  EXPECT_EQ(NV_DiferencaTempo(b, a, NV_UNID_MS), -3'500LL);
}

TEST(DadosThread, OneBlockPerThread) {
  // Repeated calls on one thread return the same block. Another thread gets a different block,
  // whose trace_reentrada starts at 0.
  NV_DadosThread* meu = NV_DadosDaThread();
  ASSERT_NE(meu, nullptr);
  EXPECT_EQ(NV_DadosDaThread(), meu);
  NV_DadosThread* outro = nullptr;
  std::thread t([&] {
    outro = NV_DadosDaThread();
    EXPECT_EQ(outro->trace_reentrada, 0);
  });
  t.join();
  EXPECT_NE(outro, meu);
}

}  // namespace
