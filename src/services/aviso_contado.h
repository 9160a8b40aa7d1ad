// A fault that may repeat many times a second, told to the operator without
// flooding the channel: the first occurrence at once, then at most one line
// a period with the count of the occurrences since the last line, and the
// end of the fault once, with how many occurrences it had.  The caller owns
// the record (inside its subsystem's state, reset with it) and the texts;
// the record only says when to speak.  Time is the run-time's monotonic
// clock (nvpr/nv_time.h), so tests move it by hand.
#pragma once
#include <cstdint>

struct AvisoContado {
  bool em_falha = false;
  uint64_t total = 0;           // occurrences since the fault began
  uint64_t nao_ditos = 0;       // occurrences since the last line
  int64_t ultimo_aviso_ns = 0;  // monotonic time of the last line
};

inline constexpr int64_t kPeriodoAvisoMs = 60000;

enum class AvisoFalha {
  Calar,      // counted, nothing to say now
  Primeiro,   // the fault began: say so
  Contagem,   // a period has passed: say how many since the last line
};

// One more occurrence.  *contados (may be null) gets how many occurrences
// the line to write tells: 1 for the first, those since the previous line
// (this one included) for a count, 0 when silent.
[[nodiscard]] AvisoFalha AvisoContadoFalha(AvisoContado* a, uint64_t* contados,
                                           int64_t periodo_ms = kPeriodoAvisoMs);

// The operation went through again.  The occurrences the fault had (the
// recovery line tells them), or 0 when there was no fault: nothing to say.
// The record is clear afterwards.
[[nodiscard]] uint64_t AvisoContadoRecupera(AvisoContado* a);
