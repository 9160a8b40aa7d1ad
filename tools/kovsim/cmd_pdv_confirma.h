// The PDV's answer to an approval as kovsim pdv --auto-confirm gives it:
// every approval received is confirmed at once.
#pragma once
#include <string>
#include <vector>

#include "biblkovra/msgqueue.h"
#include "imprime_pdv.h"
#include "sim_comum.h"

// The reply fields of a frame read from the reply queue (unscrambled, at
// least a routing number and a header long): the whole fields before a
// malformed one.
std::vector<CampoRespostaSim> CamposDoQuadro(const Bytes& quadro);

// The confirmation (type 128) of a frame read from the reply queue
// (unscrambled), under the reply's own header fields, with the result
// block's date and NSU: true when the frame is an approval (a host-answered
// reply, with the log key Z, whose result code is "00").
bool ConfirmacaoDaAprovacao(const Bytes& quadro, Bytes* pedido, std::string* mmdd, std::string* nsu);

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
