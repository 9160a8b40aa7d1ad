// The PDV's answer to an approval as kovsim pdv --auto-confirm gives it:
// every approval received is confirmed at once.
#pragma once
#include "biblkovra/msgqueue.h"
#include "sim_comum.h"

class AutoConfirmacao {
 public:
  const char* fila = "";   // the module's request queue
  int espera_ms = 5000;    // the longest wait for it

  // Looks at one frame read from the reply queue (unscrambled); when it is
  // an approval, sends its confirmation and prints one line.
  void Trata(const Bytes& quadro);

 private:
  NV_MsgQueuePtr escritor_;   // opened at the first confirmation
};
