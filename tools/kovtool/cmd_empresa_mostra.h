// kovtool empresa COMPANY [--json]: what the module reads for a company.
#pragma once

// argv[0] is "empresa", argv[1] the company code or "--help".
int MostraEmpresa(int argc, char** argv);
