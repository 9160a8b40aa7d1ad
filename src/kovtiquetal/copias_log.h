// The copies that the secondary log record keeps of its primary record's
// NSU and date and time, refreshed before every rewrite of a record by the
// flows, and the pair of record buffers that a flow reads an older
// transaction into without disturbing the current one.
#pragma once
#include "services/apaga.h"
#include "txlog/registro_log.h"

// NsuCopia = "%.06d" of Nsu, DataHoraCopia = "%.04d%.06d" of Data and Hora.
void AtualizaCopiasLog(const RegistroLog& principal, RegistroLogSecundario* secundario);

// A primary and a secondary record read from the log, wiped when the scope
// ends since the primary record holds the card number.
struct RegistroLogLido {
  RegistroLog principal{};
  RegistroLogSecundario secundario{};

  RegistroLogLido() = default;
  ~RegistroLogLido() {
    Apaga(&principal, sizeof principal);
    Apaga(&secundario, sizeof secundario);
  }
  RegistroLogLido(const RegistroLogLido&) = delete;
  RegistroLogLido& operator=(const RegistroLogLido&) = delete;
};
