// The pending-request table `TabPendentes`: the PDV requests held while
// their company initialises with the host, at most one per terminal and
// company, replayed or refused when the initialisation ends.  Data only;
// the flows that fill and empty it are the company initialisation's.
#pragma once
#include <cstdint>
#include <vector>

inline constexpr int kMaxPendentes = 200;   // 199 used at the most

struct PendenteEmpresa {
  char Empresa[8];
  char Terminal[8];
  std::vector<uint8_t> Msg;   // the whole request as received; empty when released
};

struct TabelaPendentes {
  PendenteEmpresa Entradas[kMaxPendentes];
  uint16_t Num = 0;
};

extern TabelaPendentes& TabPendentes;

// Empties the table and releases every held copy (start-up, tests).
void LimpaTabPendentes();
