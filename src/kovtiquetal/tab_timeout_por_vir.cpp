// Placeholder of the periodic tasks and of the resolution of an older
// entry until they land: nothing expires and nothing is resolved, and an
// entry found for a terminal is left where it is.
#include "kovtiquetal/tab_timeout.h"

void VerificaTimeouts() {}
void VerificaNovoDia() {}
void ResolveAnterior(int) {}
