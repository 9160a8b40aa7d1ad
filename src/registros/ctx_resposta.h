// `CtxResposta`: the context of the host message being processed, which the
// response dispatch fills from the answer's fields and the pending entry,
// and the answer handlers and receipts read.  The print buffer holds the
// receipt lines as encoded PDV reply fields.
#pragma once
#include <cstdint>

inline constexpr int kTamBufferImpressao = 9000;
inline constexpr int kMaxTextoResposta = 16;

struct ContextoResposta {
  char CodResposta[3];                       // field 39
  char Texto[kMaxTextoResposta + 1];         // display text for the PDV
  uint16_t TamTexto;
  uint8_t Impressao[kTamBufferImpressao];    // receipt fields (tags I and /)
  uint16_t TamImpressao;
  int32_t TextoHost;                         // 1 when the host sent its own text
  char Estabelecimento[16];                  // field 42
  char SufixoCartao[9];                      // from field 62
  char NomeAssinatura[27];                   // from field 62
  char Terminal[9];                          // field 41
  uint8_t Tipo;                              // Tipo of the pending entry
  char DataLog[5];                           // log date of the pending entry, MMDD
  char FilaResposta[3];                      // reply queue of the pending entry
};

extern ContextoResposta& CtxResposta;

// Clears the whole context (start-up, tests; the response dispatch clears
// its per-message parts itself).
void LimpaCtxResposta();
