// What the units of the table load share: their audit lines, with the
// source name "leresp".
#pragma once
#include <cstddef>

// One audit record (kind 0) of the text made by the printf format, with the
// source line of the caller.
void AuditaCarga(int linha, const char* formato, ...) __attribute__((format(printf, 2, 3)));

struct RegistroEmpresa;

// Marks the company's load in progress as refused, with the reason in the
// audit trail.
void RecusaCarga(RegistroEmpresa* empresa, int linha, const char* motivo);

// The card-data keys of a type 18 block into the company's key block.
void TrataChavesCarga(RegistroEmpresa* empresa, const char* dados, size_t tam);
