// The module's shared records and tables, and their resets.
#include "registros/registros.h"

#include <cstring>

#include "nvpr/nv_reinicio.h"

// Every shared record lives in this one zero-initialised object so that ReiniciaRegistros can
// reset them all together; the references below bind each header's extern name to a member of it,
// so they alias the same storage for the whole run.
EstadoRegistros Registros{};

DadosTransacaoPdv& TransacaoPdv = Registros.transacao;
RegistroEmpresa*& EmpresaAtual = Registros.empresa_atual;
RegistroLog& RegLog = Registros.log.atual;
RegistroLogSecundario& RegLogSec = Registros.log.atual_sec;
RegistroLog& RegLog2 = Registros.log.segundo;
RegistroLogSecundario& RegLog2Sec = Registros.log.segundo_sec;
TabelaEmpresas& TabEmpresas = Registros.empresas;
TabelaPendentes& TabPendentes = Registros.pendentes;
TabelaTimeout& TabTimeout = Registros.timeout;
ContextoResposta& CtxResposta = Registros.ctx_resposta;
char (&BufferEnvio)[kTamBufferEnvio] = Registros.envio;
char (&BufferEnvioResposta)[kTamBufferEnvio] = Registros.envio_resposta;

// memset is used only on plain records; the company and pending tables are reset by assignment
// instead, because their entries hold unique_ptr and vector members that memset would corrupt.
void LimpaTransacaoPdv() { std::memset(&Registros.transacao, 0, sizeof Registros.transacao); }

void LimpaRegistrosLog() {
  std::memset(&Registros.log.atual, 0, sizeof Registros.log.atual);
  std::memset(&Registros.log.atual_sec, 0, sizeof Registros.log.atual_sec);
}

void LimpaTabEmpresas() {
  // Assigning a default-constructed entry releases Config, Estab, the table vectors and the fuel
  // list, and sets VersaoTabela back to "000000".
  for (RegistroEmpresa& e : Registros.empresas.Entradas) e = RegistroEmpresa{};
  Registros.empresas.Num = 0;
}

void LimpaTabPendentes() {
  for (PendenteEmpresa& p : Registros.pendentes.Entradas) p = PendenteEmpresa{};
  Registros.pendentes.Num = 0;
}

void LimpaTabTimeout() { std::memset(&Registros.timeout, 0, sizeof Registros.timeout); }

void LimpaCtxResposta() { std::memset(&Registros.ctx_resposta, 0, sizeof Registros.ctx_resposta); }

void ReiniciaRegistros() {
  LimpaTransacaoPdv();
  // The whole log block is cleared here, the second pair included, whereas LimpaRegistrosLog
  // clears only the current pair.
  std::memset(&Registros.log, 0, sizeof Registros.log);
  // The current company is forgotten before the company table is emptied, so it never points at a
  // reset entry.
  Registros.empresa_atual = nullptr;
  LimpaTabEmpresas();
  LimpaTabPendentes();
  LimpaTabTimeout();
  LimpaCtxResposta();
  std::memset(Registros.envio, 0, sizeof Registros.envio);
  std::memset(Registros.envio_resposta, 0, sizeof Registros.envio_resposta);
}

NV_REINICIO(registros, 6, ReiniciaRegistros);
