// The host-message state instance, its reset and the builders' accessors.
#include "hostmsg/estado_hostmsg.h"
#include "nvpr/nv_reinicio.h"

#include <cstring>

// Holds the host-message state and its reset: ReiniciaHostMsg clears both messages and returns the
// builders' values, the sequence number that NumSeqRede aliases included, to their defaults.
EstadoHostMsgModulo EstadoHostMsg{};

uint32_t& NumSeqRede = EstadoHostMsg.builders.num_seq_rede;

void ReiniciaHostMsg() {
  ReiniciaMsgEnvio();
  ReiniciaMsgResposta();
  EstadoHostMsg.builders = EstadoBuilders{};
}

NV_REINICIO(hostmsg, 7, ReiniciaHostMsg);

void DefineCodResposta0610(const char* codigo) {
  std::memset(EstadoHostMsg.builders.cod_resposta_0610, 0,
              sizeof EstadoHostMsg.builders.cod_resposta_0610);
  // A null code leaves the field all zeros; otherwise at most two characters are copied.
  if (codigo != nullptr) std::memcpy(EstadoHostMsg.builders.cod_resposta_0610, codigo, strnlen(codigo, 2));
}

const RegistroLog& RegistroOriginal() { return EstadoHostMsg.builders.original; }
