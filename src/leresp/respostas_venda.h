// The handlers of the answers to the module's financial requests: the 0210
// (answer to a sale) and the 0110 (answer to a fuel-controlled
// authorisation) share TrataResposta0210; the 0410 (answer to a
// cancellation) has TrataResposta0410.  Each closes the transaction's record
// and answers the PDV that waits for it.  Called by leresp with the
// answered record, CtxResposta and the field slots filled.
#pragma once

void TrataResposta0210();
void TrataResposta0410();
