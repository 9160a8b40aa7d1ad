// The steps that the PDV's confirmation family (types 128, 129, 134, 135)
// shares: its request's company, the date and NSU of its fixed data area,
// the rewrite of a record with its secondary copies refreshed, and the 0202
// confirmation advice.  All run under MutexGlobal on the current message.
#pragma once
#include <cstdint>

#include "txlog/registro_log.h"

// The transaction a confirmation-family request names: its company (the
// header's, 8 characters), the date MMDD and the NSU of the data area, each
// with a terminating zero.
struct PedidoConfirmacao {
  char empresa[9];
  char data[5];
  char nsu[7];
};

// Reads the current request's company, date and NSU: false when its data
// area is shorter than the date and the NSU.
[[nodiscard]] bool LePedidoConfirmacao(PedidoConfirmacao* p);

// Finds the request's company, registering it when it is not (which starts
// its initialisation); the company becomes current.  Registration reuses
// the current log record buffers, so they are kept across it.  False when
// registration fails: the request is then dropped.
[[nodiscard]] bool EmpresaDaConfirmacao();

// Reads the record of (empresa, nsu, data): false when it cannot be read or
// belongs to another company, which a log shared by the companies holds
// under the same NSUs.
[[nodiscard]] bool LeTransacaoEmpresa(const char* empresa, RegistroLog* reg,
                                      RegistroLogSecundario* sec, const char* nsu,
                                      const char* data);

// Refreshes the secondary copies and rewrites the record of (empresa, nsu,
// data); a failure writes `erro` to the audit trail (kind 0).
void RegravaConfirmacao(const char* empresa, RegistroLog* reg, RegistroLogSecundario* sec,
                        const char* nsu, const char* data, const char* erro);

// Builds the 0202 confirmation advice from the current record RegLog and
// sends it with kind 1, which the host does not answer, routed by "00" and
// the record's NSU.  Nothing is sent when it cannot be built.
void EnviaConfirmacao();
