// The example drive's company 00000001 laid on a test drive for the
// end-to-end runs that start the real module with it.
#pragma once
#include <string>

#include "support/drive.h"

// Its configuration record, establishment code, the switch's brands and
// product database (built with kovtool), without its establishment file:
// its tables come from its first load.  The mirror log is on.  False, with
// the tool's output in *erro, when the product database was not built.
bool PreparaEmpresaExemplo(DriveTemp* drive, std::string* erro);
