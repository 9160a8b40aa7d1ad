// Placeholder of host-response processing until it lands: the message is
// dropped, as nothing waits for the host yet.
#include "leresp/leresp.h"

void leresp() {}
