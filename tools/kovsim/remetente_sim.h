// A sending thread for a stand-in that reads and writes at once.  The
// module's queues hold few datagrams: a reader that blocked on a write to
// the module's full request queue would stop draining its own reply queue,
// and the module, blocked on that reply, would drop it when its write wait
// ran out.  Requests are handed over here and written in order by a thread
// of their own while the reader goes on reading.
#pragma once
#include <deque>

#include "biblkovra/msgqueue.h"
#include "nvpr/nv_process.h"
#include "sim_comum.h"

class RemetenteSim {
 public:
  // Writes to `fila` (opened for writing, owned by the caller); on a failed
  // write wakes `leitor` so that its read ends.
  RemetenteSim(NV_MsgQueue* fila, NV_MsgQueue* leitor);
  ~RemetenteSim();   // writes what is queued, then joins the thread
  RemetenteSim(const RemetenteSim&) = delete;
  RemetenteSim& operator=(const RemetenteSim&) = delete;

  // Queues one request (scrambled when written).
  void Envia(Bytes pedido);
  // The first failed write's code, NV_OK while none failed.
  int Erro();
  // Whether the thread runs; when it does not, nothing is written.
  bool Ativo() const { return ativo_; }
  // Survives a module that dies: a failed write opens the queue `nome`
  // again (waiting up to espera_ms for it) and writes once more; a request
  // that still fails is dropped and the thread goes on.  Set before the
  // first Envia.
  void Sobrevive(const char* nome, int espera_ms);
  // The requests dropped so far.
  int Perdidos();

 private:
  static int Corpo(void* dados);
  int Escreve(const Bytes& pedido);

  const char* nome_ = nullptr;   // set: the survival mode
  int espera_ms_ = 0;
  NV_MsgQueuePtr reaberta_;      // the queue opened again, owned here
  int perdidos_ = 0;

  NV_MsgQueue* fila_;
  NV_MsgQueue* leitor_;
  NV_Mutex mutex_;
  NV_Cond cond_;
  std::deque<Bytes> pendentes_;
  bool fim_ = false;
  int erro_ = 0;
  bool ativo_ = false;
  NV_Thread thread_;
};
