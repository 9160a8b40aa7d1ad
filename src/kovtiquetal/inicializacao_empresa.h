// Company initialisation with the host and the requests held meanwhile.
// A company is initialised with an 0800 before its requests are served;
// while the 0810 is awaited (Estado 3) the company's PDV requests wait in
// TabPendentes (registros/tab_pendentes.h), at most one per terminal and
// company, and are replayed through the transaction flow when the company
// becomes available (Estado 1) or refused with "Servico indisp." when it
// becomes unavailable (Estado 5).
//
// Company states are those of registros/empresa.h: kEmpresaAberta (1),
// kEmpresaInicializando (3), kEmpresaIndisponivel (5).
//
// All operations run under MutexGlobal and use the current PDV message
// (MsgPdv, TamMsgPdv) and the reply buffer.
#pragma once
#include <cstdint>

#include "registros/empresa.h"
#include "registros/tab_pendentes.h"   // kMaxPendentes

// Seconds an initialisation may run before a request for the company gives
// it up: a request at exactly this many seconds is still held.
inline constexpr uint32_t kLimiteInicializacaoSeg = 90;
// Held requests at the most; a request of a new terminal beyond them is
// refused at once.
inline constexpr int kMaxPendentesUsados = kMaxPendentes - 1;   // 199

// Sends the company's 0800 for the current PDV request: the log record of
// the 0800 (state 1, transaction code 1) is written, its answer "0810" is
// awaited in TabTimeout (kind 1, the company's host-answer seconds; an
// older waiting entry of the same terminal and company is resolved first),
// the company becomes EmpresaAtual with its table-load state 0, its Estado
// becomes 3 and HoraInicializacao now.  1 when the 0800 was sent.  0 when
// it could not be built, logged ("Erro na gravacao da Log [2]" in the
// audit) or entered in a full TabTimeout ("Overflow InsereTabTimeout  *"):
// nothing goes to the host and the company keeps its Estado.
int InicializaEmpresa(RegistroEmpresa& empresa);

// For a company found in state 3: when more than 90 seconds have passed
// since its HoraInicializacao the company is made unavailable
// (EmpresaIndisponivel) and 5 is returned; otherwise 3.  An index outside
// the registered companies gives 5 and changes nothing.
int VerificaInicializacao(int indice);

// Estado 1, then each held request of the company, in the order held, is
// made the current PDV message, removed from the table and processed as a
// new transaction request (TrataTransacao).  Requests of other companies
// stay held.  An index outside the registered companies does nothing.
void EmpresaDisponivel(int indice);

// Estado 5, then each held request of the company is removed and refused
// with (131, "Servico indisp.", "S0") on its own header.  Requests of
// other companies stay held.  An index outside the registered companies
// does nothing.
void EmpresaIndisponivel(int indice);

// A table load that ended without new tables (no answer, or the load was
// given up): with complete tables (TabelasCompletas) the company keeps them
// (EstadoCarga 1) and, with `disponivel`, is made available again; without
// them EstadoCarga is 0 and the company is made unavailable.  An index
// outside the registered companies does nothing.
void EncerraCargaSemTabelas(int indice, bool disponivel);

// Holds the current PDV request for its company (header bytes 20 to 27)
// and terminal (bytes 4 to 11); nothing is sent to the PDV.  A request of
// a terminal already held for that company replaces the held copy.  1 when
// held; 0 when refused at once with (131, "Servico indisp.", "S0") because
// 199 requests are already held or there is no memory for the copy.
int GuardaPendente();
