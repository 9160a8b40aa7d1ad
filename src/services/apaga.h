// The wipe of buffers that held card data or keys: one call that wipes now
// and one guard that wipes at scope exit, whatever way the scope is left.
//
// Contract: both write zeros over the whole of [dados, dados + tam) with
// explicit_bzero, which the compiler may not drop as a dead store; a null
// pointer or a zero size wipes nothing.  The guard holds the range it was
// given: the buffer must outlive it and must not move (a vector that may
// grow is wiped by the caller with Apaga before it does).  No result codes.
#pragma once
#include <string.h>  // explicit_bzero (glibc)

#include <cstddef>

// Wipes [dados, dados + tam) now.
inline void Apaga(void* dados, size_t tam) {
  if (dados != nullptr && tam > 0) explicit_bzero(dados, tam);
}

// Wipes [dados, dados + tam) when the scope that holds it ends.
class ApagaAoSair {
 public:
  ApagaAoSair(void* dados, size_t tam) : dados_(dados), tam_(tam) {}
  // The whole of a fixed array or record.
  template <typename T>
  explicit ApagaAoSair(T* objeto) : ApagaAoSair(objeto, sizeof *objeto) {}
  ~ApagaAoSair() { Apaga(dados_, tam_); }

  ApagaAoSair(const ApagaAoSair&) = delete;
  ApagaAoSair& operator=(const ApagaAoSair&) = delete;

 private:
  void* dados_;
  size_t tam_;
};
