// Placeholder of the table-load and 0600 handlers until the network
// management messages land: the 0810 has been matched and its fields parsed
// (table-load state, version, table data), but the load goes no further and
// the record is left as it is; the 0600's document lookup has worked out
// its answer code, but no 0610 is sent.
#include "leresp/mensagens_rede.h"

void TrataResposta0810() {}
void TrataPedido0600() {}
