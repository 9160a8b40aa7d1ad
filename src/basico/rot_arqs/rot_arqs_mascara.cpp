// Which scans of the card masking (services/mascara_cartao.h) each kind of
// audit record goes through.
#include "basico/rot_arqs/rot_arqs_mascara.h"

#include "services/mascara_cartao.h"

void MascaraRegistroAudit(uint8_t tipo, uint8_t* dados, size_t tam, const MascaraAudit* lista,
                          int num) {
  // The caller's list is applied to every kind, before the kind-specific scans.
  AplicaMascarasAudit(dados, tam, lista, num);
  if (TipoAuditComTrilhas(tipo)) {
    MascaraTrilha2Audit(dados, tam);
    MascaraTrilha1Audit(dados, tam);
  }
  // Only kinds 51 and 52 give a start of 0 or more. Every other kind gets -1 and skips the host
  // masking.
  if (const int inicio = InicioMensagemHostAudit(tipo); inicio >= 0)
    MascaraCamposHostAudit(dados, tam, static_cast<size_t>(inicio));
}

bool TipoAuditComTrilhas(uint8_t tipo) { return tipo == 50; }

int InicioMensagemHostAudit(uint8_t tipo) {
  if (tipo == 51) return 0;
  if (tipo == 52) return 9;
  return -1;
}
