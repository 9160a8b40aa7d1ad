// The audit lines of the table load.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "leresp/carga_tabelas.h"
#include "leresp/carga_tabelas_interno.h"
#include "services/trace.h"

// Formats into a 256-byte buffer, so a longer text is cut by vsnprintf; the audit record carries
// no extra data and names "leresp" with the caller's source line.
void AuditaCarga(int linha, const char* formato, ...) {
  char texto[256];
  va_list ap;
  va_start(ap, formato);
  std::vsnprintf(texto, sizeof texto, formato, ap);
  va_end(ap);
  GravaAudit(0, texto, std::strlen(texto), nullptr, 0, "leresp", linha);
}

// The refused mark is set before the audit line and stays set until ZeraContadoresCarga clears it;
// the text shows at most 8 characters of the company code.
void RecusaCarga(RegistroEmpresa* empresa, int linha, const char* motivo) {
  empresa->CargaRecusada = 1;
  AuditaCarga(linha, "Carga da empresa %.8s recusada: %s", empresa->Codigo, motivo);
}
