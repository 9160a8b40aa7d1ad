// The replies of the sale and cancellation answers: header from the answered
// record, display text, receipt fields, result block, pending-entry block
// and chip answer, in that order.
#include <cstdio>
#include <cstring>

#include "basico/interpdv/interpdv.h"
#include "basico/interpdv/protocolo_pdv.h"
#include "hostmsg/iso_resposta.h"
#include "kovtiquetal/modulo.h"
#include "leresp/cod_resposta.h"
#include "leresp/comprovantes.h"
#include "leresp/leresp.h"
#include "leresp/resposta_registro.h"
#include "leresp/respostas_venda_interno.h"
#include "registros/ctx_resposta.h"
#include "services/apaga.h"
#include "services/bytes_le.h"
#include "services/codigo_rede.h"

namespace {

constexpr uint8_t kTagBlocoPendente = 'Z';
constexpr uint8_t kTagChip = 'R';
constexpr const char* kTextoFalhaHost = "Falha resp. host.";
constexpr const char* kCodigoFalhaHost = "FF";

// Z: the log date of the pending entry (MMDD), the NSU, the network code.
constexpr size_t kTamBlocoPendente = 12;
// A short field's length byte and tag; a long field's 1, 'X', length, tag.
constexpr size_t kMolduraCurta = 2;
constexpr size_t kMolduraLonga = 5;

// The chip answer: "11", "00", the response code (2), the length of field
// 55 ("%03d"), the field, "000", "000".  Field 55 is at most 999
// characters on the wire.
constexpr size_t kMaxCampoChip = 999;
constexpr size_t kTamFixoChip = 2 + 2 + 2 + 3 + 3 + 3;
constexpr size_t kMaxValorChip = kTamFixoChip + kMaxCampoChip;

void MontaBlocoPendente(char (&bloco)[kTamBlocoPendente]) {
  // Zero bytes stand for what the record lacks, as in the result block.
  std::memset(bloco, 0, sizeof bloco);
  std::memcpy(bloco, CtxResposta.DataLog, strnlen(CtxResposta.DataLog, 4));
  std::memcpy(bloco + 4, RegResposta.Nsu, strnlen(RegResposta.Nsu, 6));
  char rede[3];
  std::snprintf(rede, sizeof rede, "%02i", CodigoRede % 100);
  std::memcpy(bloco + 10, rede, 2);
}

// The chip answer's value from a non-empty field 55: its length, 0 when
// the answer carries none.
size_t MontaValorChip(char (&valor)[kMaxValorChip]) {
  const char* campo;
  uint16_t tam_campo;
  if (!CampoRecebido(55, &campo, &tam_campo) || tam_campo == 0) return 0;
  const size_t n = tam_campo < kMaxCampoChip ? tam_campo : kMaxCampoChip;
  std::memset(valor, 0, sizeof valor);
  std::memcpy(valor, "1100", 4);
  std::memcpy(valor + 4, RegResposta.CodResposta, strnlen(RegResposta.CodResposta, 2));
  char tam_texto[4];
  std::snprintf(tam_texto, sizeof tam_texto, "%03d", static_cast<int>(n));
  std::memcpy(valor + 6, tam_texto, 3);
  std::memcpy(valor + 9, campo, n);
  std::memcpy(valor + 9 + n, "000000", 6);
  return kTamFixoChip + n;
}

// Appends the chip answer in the long form and sets the data length.
void AnexaChip(size_t* tam, const char* valor, size_t n) {
  const size_t escritos = EscreveCampoLongoPdv(RespostaPdv + *tam, sizeof RespostaPdv - *tam, kTagChip, valor, n);
  *tam += escritos;
  GravaU16(RespostaPdv + kPosTamDadosPdv, static_cast<uint16_t>(*tam - kTamCabecalhoPdv));
}

// The leading receipt fields that fit before the closing fields' room.
void AnexaImpressao(size_t* tam, size_t reserva) {
  const size_t livre = sizeof RespostaPdv - *tam;
  if (livre <= reserva) return;
  const size_t n = TamImpressaoQueCabe(livre - reserva);
  std::memcpy(RespostaPdv + *tam, CtxResposta.Impressao, n);
  *tam += n;
}

size_t IniciaResposta(uint16_t formato, uint8_t resultado, const char* texto, size_t tam_texto) {
  size_t tam =
      IniciaRespostaRegistro(RespostaPdv, RegResposta, CtxResposta.FilaResposta, formato, resultado);
  if (tam_texto > 0) (void)AnexaCampoResposta(&tam, kTagTexto, texto, tam_texto);   // fits an empty reply
  return tam;
}

}  // namespace

void RespondeTransacao(uint16_t formato, bool com_chip) {
  size_t tam = IniciaResposta(formato, ByteResultadoCodigo(RegResposta.CodResposta), CtxResposta.Texto,
                              CtxResposta.TamTexto);
  char chip[kMaxValorChip];
  ApagaAoSair apaga_chip(&chip);
  const size_t tam_chip = com_chip ? MontaValorChip(chip) : 0;

  const size_t reserva = kMolduraCurta + kTamBlocoResultadoHost + kMolduraCurta + kTamBlocoPendente +
                         (tam_chip > 0 ? kMolduraLonga + tam_chip : 0);
  AnexaImpressao(&tam, reserva);

  char bloco[kTamBlocoResultadoHost];
  MontaBlocoResultado(RegResposta, CtxResposta.Estabelecimento, bloco);
  char pendente[kTamBlocoPendente];
  MontaBlocoPendente(pendente);
  // The room was kept: both fit.
  (void)AnexaCampoResposta(&tam, kTagResultado, bloco, sizeof bloco);
  (void)AnexaCampoResposta(&tam, kTagBlocoPendente, pendente, sizeof pendente);
  if (tam_chip > 0) AnexaChip(&tam, chip, tam_chip);
  EnviaRespostaPdv(RespostaPdv, tam);
}

void RespondeFalhaHost(uint16_t formato) {
  size_t tam = IniciaResposta(formato, kResultadoRecusa, kTextoFalhaHost, std::strlen(kTextoFalhaHost));
  uint8_t bloco[kTamBlocoResultado] = {};
  std::memcpy(bloco, kCodigoFalhaHost, std::strlen(kCodigoFalhaHost));
  (void)AnexaCampoResposta(&tam, kTagResultado, bloco, sizeof bloco);   // fits after 17 characters
  EnviaRespostaPdv(RespostaPdv, tam);
}
