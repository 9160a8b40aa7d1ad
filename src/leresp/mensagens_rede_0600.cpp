// The host's administrative request 0600 and its answer 0610.  The field
// parsers have already looked the transaction up (its answer code is in the
// 0610 builders' state); here a transaction of another establishment than
// the one asking is told as unknown, and the 0610 goes out, echoing the
// 0600's fields.
#include <cstring>

#include "basico/intercom/intercom.h"
#include "hostmsg/estado_builders.h"
#include "hostmsg/iso_envio.h"
#include "hostmsg/iso_resposta.h"
#include "hostmsg/msg_envio.h"
#include "hostmsg/resultados.h"
#include "leresp/leresp.h"
#include "leresp/mensagens_rede.h"
#include "registros/buffers_envio.h"

namespace {

constexpr size_t kTamEstabelecimento = 15;

// Field 42 of the 0600 names the answered record's establishment.  A
// message without it names none.
bool MesmoEstabelecimento() {
  const char* estab;
  uint16_t tam;
  if (!CampoRecebido(42, &estab, &tam) || tam != kTamEstabelecimento) return false;
  return std::memcmp(estab, RegResposta.Estabelecimento, kTamEstabelecimento) == 0;
}

}  // namespace

void TrataPedido0600() {
  if (!MesmoEstabelecimento()) DefineCodResposta0610("80");
  if (montamsg(MODO_TIPO, "0610", BufferEnvioResposta) != RES_MONTADA) return;
  uint8_t rota[kTamRoteamentoHost];
  std::memcpy(rota, RegResposta.Terminal, sizeof rota);
  envia_host(1, rota, BufferEnvioResposta, MsgEnvio.tamanho);
}
