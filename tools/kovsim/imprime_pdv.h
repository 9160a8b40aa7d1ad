// Reading and printing what the module sends the switch's PDV side: the
// routing number, the header fields, each reply field decoded, and the
// receipt lines as the PDV's printer would print them.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "sim_comum.h"

// One field of a reply's data area: its tag and where its value lies.
struct CampoRespostaSim {
  uint8_t tag;
  const uint8_t* valor;
  size_t tam;
  bool enquadrado = false;   // a long field behind a byte with its size plus one
};

// The card-query and fuel fields (blocks 1 and 2, the key block, the fuel
// texts, the Q and R fields) decoded into their parts: false when the
// field is none of them, and nothing was printed.
bool ImprimeCampoCartao(const CampoRespostaSim& c);

// The fields of the data area [pos, fim) of message m, short and long form,
// in order.  The position where a malformed field begins, or fim when all
// were read.
size_t CamposRespostaPdv(const uint8_t* m, size_t pos, size_t fim, std::vector<CampoRespostaSim>* campos);

// One frame as read from the reply queue (unscrambled): routing number and
// message.  With `hex` the frame's bytes follow.
void ImprimeQuadroPdv(int numero, const Bytes& quadro, bool hex);
