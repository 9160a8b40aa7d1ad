// The two request buffers of host-request assembly: the general one, used
// by the flows that serve a PDV request, start an initialisation or send an
// undo or a confirmation, and the response-time one, used while a host
// answer is being handled (the next part of a table load, the 0610), so
// that an answer never overwrites a request the flows are building.
#pragma once
#include <cstddef>

inline constexpr size_t kTamBufferEnvio = 4096;

extern char (&BufferEnvio)[kTamBufferEnvio];
extern char (&BufferEnvioResposta)[kTamBufferEnvio];
