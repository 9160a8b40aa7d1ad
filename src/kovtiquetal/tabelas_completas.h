// Whether a company can serve with the establishment tables it holds: its
// counts of ranges, products, enabled transactions, fuel products, AIDs and
// CA keys are all above zero.  A table load that ends without new tables
// keeps a company with complete tables available.
#pragma once
#include "registros/empresa.h"

inline bool TabelasCompletas(const RegistroEmpresa& empresa) {
  for (int t = 0; t < kNumTabelasEstab; ++t)
    if (empresa.Contagens[t] <= 0) return false;
  return true;
}
