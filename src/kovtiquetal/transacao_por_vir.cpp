// Placeholder of the transaction request flow until it lands: the request
// is not answered, as the PDV sees when the module does not serve it.
#include "kovtiquetal/transacao.h"

void TrataTransacao() {}
