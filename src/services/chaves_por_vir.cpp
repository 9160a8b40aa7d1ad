// Placeholder of the key store until it lands: the master key counts as not
// verified, so no activation banner claims a valid key.
#include "services/chaves.h"

int IniciaChaves(int) { return -2; }
