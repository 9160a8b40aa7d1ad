// The PDV reply of a transaction whose host answer never came.  There is no
// current request to copy a header from: the reply is built from the
// transaction's log record, which holds the header fields of its request,
// and routed by the reply queue its waiting entry kept.
#include <cstring>

#include "basico/interpdv/protocolo_pdv.h"
#include "kovtiquetal/empresas.h"
#include "kovtiquetal/tab_timeout.h"
#include "leresp/resposta_registro.h"

namespace {

constexpr const char* kTextoIndisponivel = "Servico indisp.";
constexpr const char* kCodigoIndisponivel = "S0";

// The company's FormatoMsg, 0 when it is not registered.
uint16_t FormatoDaEmpresa(const char* empresa) {
  int indice = -1;
  if (BuscaEmpresa(empresa, &indice) == 0) return 0;
  return TabEmpresas.Entradas[indice].FormatoMsg;
}

}  // namespace

uint16_t MontaRespostaTimeout(const RegistroLog& r, const char* fila_pedido,
                              uint8_t (&resposta)[kTamMsgPdv]) {
  IniciaRespostaRegistro(resposta, r, fila_pedido, FormatoDaEmpresa(r.Empresa), kResultadoIndisponivel);

  uint8_t bloco[kTamBlocoResultado] = {};
  std::memcpy(bloco, kCodigoIndisponivel, std::strlen(kCodigoIndisponivel));
  uint8_t* dados = resposta + kTamCabecalhoPdv;
  const size_t room = sizeof resposta - kTamCabecalhoPdv;
  size_t n = EscreveCampoPdv(dados, room, kTagTexto, kTextoIndisponivel, std::strlen(kTextoIndisponivel));
  n += EscreveCampoPdv(dados + n, room - n, kTagResultado, bloco, sizeof bloco);
  GravaU16(resposta + kPosTamDadosPdv, static_cast<uint16_t>(n));
  return static_cast<uint16_t>(kTamCabecalhoPdv + n);
}
