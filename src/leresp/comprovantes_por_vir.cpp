// Placeholder of the receipts until they land with the sales flow: the
// host's receipt text is not printed, so the host text flag stays clear, as
// it does for a text the printer cannot take.
#include "leresp/comprovantes.h"

void ImprimeTextoHost(const char*, size_t) {}
