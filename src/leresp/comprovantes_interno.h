// What the receipt units share among themselves and no one else uses.
#pragma once
#include <cstddef>

#include "registros/empresa.h"

// The company of the answered record's Empresa, with its configuration and
// establishment record, or null.
const RegistroEmpresa* EmpresaDoComprovante();
// Whether the company asks for the reduced receipt.
bool TicketReduzidoHabilitado(const RegistroEmpresa* empresa);
// The last two digits of today's year.
int AnoCurto();
// The card number of the answered record through the receipt mask into
// saida (room bytes): its length, or 0 with an empty text when it does not
// fit.
size_t CartaoMascarado(char* saida, size_t room);
