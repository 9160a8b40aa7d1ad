// The module's shared records and process-wide tables, grouped in one state
// with one reset: the PDV transaction record, the company being processed
// and the company table, the log record buffers, the pending-request and
// timeout tables, the response context and the two request buffers.  Data
// and their resets only: the flows that use them live above.  All are
// guarded by the module's global mutex.
#pragma once
#include "registros/buffers_envio.h"
#include "registros/ctx_resposta.h"
#include "registros/empresa.h"
#include "registros/registros_log.h"
#include "registros/tab_pendentes.h"
#include "registros/tab_timeout.h"
#include "registros/transacao_pdv.h"

struct EstadoRegistros {
  DadosTransacaoPdv transacao;
  RegistroEmpresa* empresa_atual;
  BuffersLog log;
  TabelaEmpresas empresas;
  TabelaPendentes pendentes;
  TabelaTimeout timeout;
  ContextoResposta ctx_resposta;
  char envio[kTamBufferEnvio];
  char envio_resposta[kTamBufferEnvio];
};

extern EstadoRegistros Registros;

// Clears every record and table and forgets the current company.
void ReiniciaRegistros();
