// Terminal open, close and the range-list request (type 1, sub-types 1 to
// 4), on the current PDV message.
#pragma once

// Sub-type 1 (open) and 3 (range list, "SolicitaCarga").
void AbreTerminal();
// Sub-type 2 is answered "Terminal Fechado", sub-type 4 is not answered.
void FechaTerminal();
