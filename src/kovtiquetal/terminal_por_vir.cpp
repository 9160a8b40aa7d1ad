// Placeholder of the terminal open and range-list request until they land:
// the request is not answered.
#include "kovtiquetal/terminal.h"

void AbreTerminal() {}
