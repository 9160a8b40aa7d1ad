// The timeout table `TabTimeout`: one entry per host request that waits for
// its answer, in order of insertion.  A host answer is matched to its
// transaction through it, and the tick ends the entries whose deadline has
// passed.  Data only; its operations are the module's (kovtiquetal/tab_timeout.h).
#pragma once
#include <cstddef>
#include <cstdint>

inline constexpr int kMaxTimeout = 1999;

struct EntradaTimeout {
  uint32_t Prazo;               // local time in seconds at insertion + timeout
  char Terminal[8];
  char Nsu[7];                  // 6 digits and a zero
  char Empresa[8];
  uint8_t CodTrn;               // 1 initialisation 0800, 12 PDV table load
  char Data[5];                 // MMDD and a zero
  char Estabelecimento[15];
  char RespostaEsperada[4];     // "0810", "0210", "0410", "0110"
  uint8_t Tipo;                 // 1 initialisation, 12 PDV table load, else CodTrn
  int32_t DesfazerPedido;       // 1 when the PDV asked to undo while waiting
  char FilaResposta[3];         // the request's reply queue (header bytes 12-14); zeros none
};

struct TabelaTimeout {
  EntradaTimeout Entradas[kMaxTimeout];
  uint16_t Num;
};

extern TabelaTimeout& TabTimeout;

// Empties the table (start-up, tests).
void LimpaTabTimeout();
