// The reply builders of the PDV protocol: the refusal or notice with its D
// and H fields, and the header-only reply.  Replies are built in the reply
// buffer from the header of the current request.
#include <cstring>

#include "basico/interpdv/protocolo_pdv.h"
#include "kovtiquetal/despacha_pdv.h"
#include "kovtiquetal/modulo.h"

namespace {

constexpr size_t kTamCodigoResultado = 2;

// The reply buffer starts as the current request's header with the result.
void CopiaCabecalho(uint8_t resultado) {
  std::memcpy(RespostaPdv, MsgPdv, kTamCabecalhoPdv);
  RespostaPdv[kPosTipoPdv] = resultado;
}

}  // namespace

uint16_t MontaRespostaPdv(uint8_t resultado, const char* texto, const char* codigo) {
  CopiaCabecalho(resultado);
  const size_t n_texto = texto != nullptr ? strnlen(texto, kMaxTextoDisplay) : 0;
  uint8_t bloco[kTamBlocoResultado] = {};
  if (codigo != nullptr) std::memcpy(bloco, codigo, strnlen(codigo, kTamCodigoResultado));

  uint8_t* p = RespostaPdv + kTamCabecalhoPdv;
  const size_t room = sizeof RespostaPdv - kTamCabecalhoPdv;
  size_t n = EscreveCampoPdv(p, room, kTagTexto, texto, n_texto);
  n += EscreveCampoPdv(p + n, room - n, kTagResultado, bloco, sizeof bloco);
  GravaU16(RespostaPdv + kPosTamDadosPdv, static_cast<uint16_t>(n));
  return static_cast<uint16_t>(kTamCabecalhoPdv + n);
}

uint16_t MontaRespostaVazia(uint8_t resultado) {
  CopiaCabecalho(resultado);
  GravaU16(RespostaPdv + kPosTamDadosPdv, 0);
  return static_cast<uint16_t>(kTamCabecalhoPdv);
}
