// Placeholder of the confirmation and undo flows until they land: the
// requests are not answered.
#include "kovtiquetal/confirmacao.h"

void DesfazUltima() {}
void ConfirmaTransacao() {}
void NaoConfirmaTransacao() {}
void ConfirmaPorDocumento() {}
void DesfazPorDocumento() {}
