#include "remetente_sim.h"

#include <utility>

#include "nvpr/nv_error.h"

RemetenteSim::RemetenteSim(NV_MsgQueue* fila, NV_MsgQueue* leitor) : fila_(fila), leitor_(leitor) {
  ativo_ = NV_CondCreate(&cond_) == NV_OK && NV_ThreadStart(&thread_, Corpo, this, 0, true) == NV_OK;
}

RemetenteSim::~RemetenteSim() {
  if (ativo_) {
    {
      NV_Trava trava(&mutex_);
      fim_ = true;
      (void)NV_CondSignal(&cond_);   // a lost signal is covered by the wait's bound
    }
    (void)NV_ThreadJoin(&thread_, nullptr);   // the thread always ends once fim_ is set
  }
  (void)NV_CondDestroy(&cond_);   // nothing waits on it any more
}

void RemetenteSim::Envia(Bytes pedido) {
  NV_Trava trava(&mutex_);
  pendentes_.push_back(std::move(pedido));
  (void)NV_CondSignal(&cond_);   // a lost signal is covered by the wait's bound
}

int RemetenteSim::Erro() {
  NV_Trava trava(&mutex_);
  return erro_;
}

void RemetenteSim::Sobrevive(const char* nome, int espera_ms) {
  NV_Trava trava(&mutex_);
  nome_ = nome;
  espera_ms_ = espera_ms;
}

int RemetenteSim::Perdidos() {
  NV_Trava trava(&mutex_);
  return perdidos_;
}

// Writes one request; in the survival mode a failure opens the queue
// again and writes once more, and a request that still fails is counted
// as dropped (NV_OK: the thread goes on).
int RemetenteSim::Escreve(const Bytes& pedido) {
  NV_MsgQueue* fila = reaberta_ ? reaberta_.get() : fila_;
  int rc = EnviaEmbaralhado(fila, pedido);
  if (rc == NV_OK || nome_ == nullptr) return rc;
  NV_MsgQueue* nova = nullptr;
  if (AbreEscritaComEspera(&nova, nome_, espera_ms_) == NV_OK) {
    reaberta_.reset(nova);
    rc = EnviaEmbaralhado(nova, pedido);
  }
  if (rc != NV_OK) {
    NV_Trava trava(&mutex_);
    ++perdidos_;
  }
  return NV_OK;
}

int RemetenteSim::Corpo(void* dados) {
  auto* r = static_cast<RemetenteSim*>(dados);
  for (;;) {
    Bytes pedido;
    {
      NV_Trava trava(&r->mutex_);
      while (r->pendentes_.empty() && !r->fim_)
        (void)NV_CondWaitMs(&r->cond_, &r->mutex_, 100);   // a timeout only rechecks
      if (r->pendentes_.empty() || r->erro_ != NV_OK) return 0;
      pedido = std::move(r->pendentes_.front());
      r->pendentes_.pop_front();
    }
    const int rc = r->Escreve(pedido);
    if (rc != NV_OK) {
      NV_Trava trava(&r->mutex_);
      r->erro_ = rc;
      (void)NV_MsgQueueWake(r->leitor_);   // nothing more will be written: end the read
    }
  }
}
