// The PDV protocol of the module: the dispatch of the current request, the
// reply builders that every flow uses and the service announcement.  All
// run under MutexGlobal on the current message and the reply buffer
// (kovtiquetal/modulo.h); the message format itself is the PDV link's
// (basico/interpdv/protocolo_pdv.h).
#pragma once
#include <cstddef>
#include <cstdint>

// Dispatches the current PDV message by its type (and, for type 1, its
// sub-type).  A message shorter than its header, or whose data length runs
// past what was received, is refused and reported; one of an unknown type
// gets the "MSG PDV ERRADO" dump on the console.  Neither is answered.
// Before every type-1 request an older waiting transaction of the same
// terminal and company is settled (ResolveAnterior, kovtiquetal/tab_timeout.h)
// unless it is a company initialisation's.
void DespachaMsgPdv();

// A refusal or notice in the reply buffer: the current request's header
// with byte 2 = resultado, a D field with the text (at most 254
// characters), an H field with the two-character code and 83 zero bytes.
// The message length (text length + 119).
uint16_t MontaRespostaPdv(uint8_t resultado, const char* texto, const char* codigo);
// The current request's header with byte 2 = resultado and no data: 30.
uint16_t MontaRespostaVazia(uint8_t resultado);

// Sends the service announcement: type 0, sub-type 254, company
// "********", one y field "1;2;3;4;" (40 bytes).
void AnunciaServicos();
