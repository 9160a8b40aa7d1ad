// Placeholder of the sale and cancellation answer handlers until they land
// with the sales flow: the answer has been matched (its timeout entry is
// gone) and its fields parsed, but the record is left as it is and nothing
// is sent to the PDV.
#include "leresp/respostas_venda.h"

void TrataResposta0210() {}
void TrataResposta0410() {}
