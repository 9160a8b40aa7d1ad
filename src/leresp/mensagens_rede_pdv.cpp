// The replies to a PDV that asked for a table load, built on the answered
// record once the load's outcome is known.
#include <cstring>

#include "basico/interpdv/interpdv.h"
#include "kovtiquetal/modulo.h"
#include "leresp/cod_resposta.h"
#include "leresp/leresp.h"
#include "leresp/mensagens_rede.h"
#include "leresp/resposta_registro.h"
#include "registros/ctx_resposta.h"
#include "registros/empresa.h"

namespace {

// The header from the record and the display text, when there is one.
size_t IniciaRespostaCarga(uint16_t formato) {
  size_t tam = IniciaRespostaRegistro(RespostaPdv, RegResposta, CtxResposta.FilaResposta, formato,
                                      ByteResultadoCodigo(RegResposta.CodResposta));
  if (CtxResposta.TamTexto > 0)
    (void)AnexaCampoResposta(&tam, kTagTexto, CtxResposta.Texto, CtxResposta.TamTexto);   // 16 at most: fits
  return tam;
}

}  // namespace

void RespostaCargaPdv() {
  size_t tam = IniciaRespostaCarga(LeU16(RegResposta.IdPdv));
  // The print buffer holds encoded fields already.
  const size_t n = CtxResposta.TamImpressao;
  if (n > 0 && n <= sizeof RespostaPdv - tam) {
    std::memcpy(RespostaPdv + tam, CtxResposta.Impressao, n);
    tam += n;
  }
  char bloco[kTamBlocoResultadoHost];
  MontaBlocoResultado(RegResposta, CtxResposta.Estabelecimento, bloco);
  if (!AnexaCampoResposta(&tam, kTagResultado, bloco, sizeof bloco)) return;
  EnviaRespostaPdv(RespostaPdv, tam);
}

void RespostaCargaCurtaPdv() {
  const uint16_t formato = EmpresaAtual != nullptr ? EmpresaAtual->FormatoMsg : 0;
  const size_t tam = IniciaRespostaCarga(formato);
  EnviaRespostaPdv(RespostaPdv, tam);
}
