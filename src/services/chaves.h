// The module's key store: the master key that chooses the activation
// banner and from which the PDV working keys come.
#pragma once

// The master key check of network `rede`: 0 production key valid, -3
// another accepted key, -2 invalid.  The activation banner is written only
// for 0.
int IniciaChaves(int rede);
