// Host-response processing: every message that arrives from the host goes
// through `leresp`.  It splits the message in MsgResposta, picks the
// response definition of its type from `TabRespostas`, ties an answer to the
// request it answers (its TabTimeout entry and its record in the log, the
// answered record), runs the definition's field parsers, which store what
// the handlers need in CtxResposta and the answered record, and calls the
// definition's handler.  The host's own request (0600) skips the matching.
// Runs in RxHost under MutexGlobal.
#pragma once
#include <cstddef>
#include <cstdint>

#include "txlog/registro_log.h"

// A field parser: the field's data (not terminated) and its length.
using ParserCampo = void (*)(const char* dados, size_t tam);
// A handler: reads the answered record, CtxResposta and the field slots.
using TratadorResposta = void (*)();

inline constexpr int kMaxCamposResposta = 32;

struct CampoResposta {
  uint8_t numero;
  ParserCampo parser;   // null: the field has no effect
};

struct DefinicaoResposta {
  char tipo[5];               // message type and a zero
  TratadorResposta trata;     // null: nothing beyond the matching (0430)
  int num_campos;
  CampoResposta campos[kMaxCamposResposta];   // ascending field numbers
};

// The six definitions, searched in order: 0810, 0210, 0410, 0430, 0600, 0110.
inline constexpr int kNumDefinicoesResposta = 6;
extern const DefinicaoResposta TabRespostas[kNumDefinicoesResposta];

// The definition of a message type (4 characters), or null.
const DefinicaoResposta* BuscaDefinicaoResposta(const char* tipo);

// Processes the message in MsgResposta.
void leresp();

// The answered record: the log record of the matched request (for a 0600,
// the one its field 125 names) with its secondary record.  Cleared at the
// start of every message, so no handler ever sees an earlier message's
// record.
extern RegistroLog& RegResposta;
extern RegistroLogSecundario& RegRespostaSec;

// Closes the answered record in `estado`: the secondary record's copies are
// refreshed and both records rewritten under the pending entry's log date
// (CtxResposta.DataLog).  True when the rewrite went through.
[[nodiscard]] bool RegravaRespondido(uint8_t estado);

// ---- The field parsers of the answers to the module's requests ----
void CampoRespostaAutorizacao(const char* dados, size_t tam);   // 38 of the 0210
void CampoRespostaCodigo(const char* dados, size_t tam);        // 39
void CampoRespostaTerminal(const char* dados, size_t tam);      // 41
void CampoRespostaEstabelecimento(const char* dados, size_t tam);  // 42
void CampoRespostaDadosVenda(const char* dados, size_t tam);    // 62 of the 0210 and 0410
void CampoRespostaTextoAutorizacao(const char* dados, size_t tam);  // 62 of the 0110
void CampoRespostaTextoCodigo(const char* dados, size_t tam);   // 63 of the 0210
void CampoRespostaDocHost(const char* dados, size_t tam);       // 127
