// What the units of the table-load answer share.
#pragma once
#include "registros/empresa.h"

// Kind of a pending 0800 whose load a PDV asked for and waits for.
inline constexpr uint8_t kTipoCargaPdv = 12;
// Kind of a pending 0800 of a company initialisation.
inline constexpr uint8_t kTipoInicializacao = 1;

// The position of a company in TabEmpresas.
int IndiceEmpresa(const RegistroEmpresa& empresa);

// Completes a load whose last part came with "00": the counts, date, time
// and version into the "tmp" file, the decision to apply or block it, the
// check and the commit or deletion, the reload and the EMV table; then the
// company is made available.
void ConcluiCarga(RegistroEmpresa& empresa);
