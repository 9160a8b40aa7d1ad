// PDV replies built from a logged record.
#include "leresp/resposta_registro.h"

#include <cstdio>
#include <cstring>

#include "basico/interpdv/protocolo_pdv.h"
#include "kovtiquetal/modulo.h"
#include "services/codigo_rede.h"

namespace {

constexpr char kNomeRede[] = "TIQUETAL";

// The text of a record field (up to n characters, stopping at its zero)
// right-aligned in n characters filled with "0".
void AlinhaDireita(char* destino, const char* texto, size_t n) {
  const size_t k = strnlen(texto, n);
  std::memset(destino, '0', n - k);
  std::memcpy(destino + (n - k), texto, k);
}

// A record field copied into its place, zero bytes for what it lacks.
void CopiaCampo(char* destino, const char* texto, size_t n) {
  std::memcpy(destino, texto, strnlen(texto, n));
}

// Produto holds the request's reply queue, except when the brand tables put
// '#' and the brand code there for the other readers of the log: the reply
// then goes to the queue that the waiting entry kept from the request, as
// a queue number taken from a brand code would address another PDV link or
// none.  Without a kept queue the record's bytes are all there is.
const char* FilaDaResposta(const RegistroLog& r, const char* fila_pedido) {
  if (r.Produto[0] != kMarcaBandeira || fila_pedido == nullptr || fila_pedido[0] == 0)
    return r.Produto;
  return fila_pedido;
}

}  // namespace

size_t IniciaRespostaRegistro(uint8_t (&resposta)[kTamMsgPdv], const RegistroLog& r,
                              const char* fila_pedido, uint16_t formato, uint8_t resultado) {
  CabecalhoPdv c{};
  GravaU16(c.FormatoMsg, formato);
  c.Tipo = resultado;
  c.SubTipo = r.CodTrn;
  std::memcpy(c.Terminal, r.Terminal, sizeof c.Terminal);
  std::memcpy(c.FilaResposta, FilaDaResposta(r, fila_pedido), sizeof c.FilaResposta);
  c.SeqPdv = r.SeqPdv;
  std::memcpy(c.Empresa, r.Empresa, sizeof c.Empresa);
  std::memcpy(resposta, &c, sizeof c);
  return kTamCabecalhoPdv;
}

bool AnexaCampoResposta(size_t* tam, uint8_t tag, const void* valor, size_t n) {
  const size_t escritos = EscreveCampoPdv(RespostaPdv + *tam, sizeof RespostaPdv - *tam, tag, valor, n);
  if (escritos == 0) return false;
  *tam += escritos;
  GravaU16(RespostaPdv + kPosTamDadosPdv, static_cast<uint16_t>(*tam - kTamCabecalhoPdv));
  return true;
}

void MontaBlocoResultado(const RegistroLog& r, const char* estabelecimento,
                         char bloco[kTamBlocoResultadoHost]) {
  std::memset(bloco, 0, kTamBlocoResultadoHost);
  CopiaCampo(bloco + 0, r.CodResposta, 2);
  CopiaCampo(bloco + 2, r.Data, 4);
  CopiaCampo(bloco + 6, r.Hora, 6);
  AlinhaDireita(bloco + 12, r.DocHost, 9);
  CopiaCampo(bloco + 21, estabelecimento, 15);
  AlinhaDireita(bloco + 36, r.CodAutorizacao, 6);
  std::memset(bloco + 42, '0', 9 + 4 + 6);
  std::memset(bloco + 61, ' ', 16);
  std::memcpy(bloco + 61, kNomeRede, sizeof kNomeRede - 1);
  CopiaCampo(bloco + 77, r.Nsu, 6);
  char rede[3];
  std::snprintf(rede, sizeof rede, "%02i", CodigoRede % 100);
  std::memcpy(bloco + 83, rede, 2);
}
