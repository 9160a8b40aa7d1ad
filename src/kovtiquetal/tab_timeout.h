// The timeout table's operations and the periodic tasks: entering a host
// request that waits for its answer, finding and removing entries, the
// once-a-second scan for expired entries, the resolution of a terminal's
// older waiting transaction and the daily 08:00 task.  The table itself is
// registros/tab_timeout.h.  All run under MutexGlobal.
#pragma once
#include <cstdint>

// Appends an entry with DesfazerPedido 0 and the deadline now + segundos
// (local time in seconds).  Texts are copied up to their field's width.
// 1, or 0 when the table already holds 1999 entries.
int InsereTabTimeout(const char* terminal, const char* nsu, int segundos, const char* empresa,
                     uint8_t cod_trn, const char* data, const char* estabelecimento,
                     const char* resposta_esperada, uint8_t tipo);

// Removes the entry at pos; the later ones move down one place.  A position
// outside the table does nothing.
void RemoveTabTimeout(int pos);

// The first entry in table order that matches: mode 1 compares Terminal (8)
// with chave1 and Empresa (8) with chave2; mode 2 compares Nsu (6) with
// chave1, Estabelecimento (15) with chave2 and RespostaEsperada (4) with
// chave3, each key holding at least that many characters.  1 with *pos set,
// or 0 (also for any other mode).
int BuscaTabTimeout(int modo, const char* chave1, const char* chave2, const char* chave3,
                    int* pos);

// The tick's tasks, in this order.
void VerificaTimeouts();
void VerificaNovoDia();

// Ends the older waiting entry at pos of a terminal that sent a new
// request: the entry is removed and its record, when still in state 1, is
// marked to be undone.  The current transaction's record buffers are kept.
void ResolveAnterior(int pos);
