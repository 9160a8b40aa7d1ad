// The 0810 of a table load: each answered part either asks for the next one
// with a new 0800, completes the load, or ends it.  The answered record is
// always closed (state 4) before anything else happens, so an 0810 that
// comes twice or late finds it no longer in state 1 and changes nothing.
#include "leresp/mensagens_rede.h"

#include <cstring>

#include "basico/intercom/intercom.h"
#include "basico/interpdv/interpdv.h"
#include "hostmsg/grava_envio.h"
#include "hostmsg/msg_envio.h"
#include "hostmsg/resultados.h"
#include "kovtiquetal/copias_log.h"
#include "kovtiquetal/inicializacao_empresa.h"
#include "kovtiquetal/metricas.h"
#include "kovtiquetal/modulo.h"
#include "kovtiquetal/tab_timeout.h"
#include "leresp/carga_tabelas_interno.h"
#include "leresp/leresp.h"
#include "leresp/mensagens_rede_interno.h"
#include "nvpr/nv_time.h"
#include "registros/buffers_envio.h"
#include "registros/ctx_resposta.h"
#include "registros/registros_log.h"
#include "services/bytes_le.h"
#include "services/depura.h"
#include "txlog/txlog.h"

namespace {

constexpr uint8_t kCodTrnCarga = 12;
constexpr int kSaidaRegravaLog = 5;

bool Aprovada() { return std::strncmp(RegResposta.CodResposta, "00", 3) == 0; }

// The answered record finished: state 4, its copies refreshed, rewritten
// with its secondary record.  False when the rewrite failed.
bool FechaRegistroRespondido() { return RegravaRespondido(kEstadoFinalizado); }

void FechaOuAudita(const char* texto) {
  if (!FechaRegistroRespondido()) AuditaCarga(__LINE__, "%s", texto);
}

// The PDV that waits for the load is refused with "Servico indisp." on a
// header taken from the answered record.
void RecusaCargaPdv() {
  if (CtxResposta.Tipo != kTipoCargaPdv) return;
  EnviaRespostaPdv(RespostaPdv,
                   MontaRespostaTimeout(RegResposta, CtxResposta.FilaResposta, RespostaPdv));
}

// The load ends without a new part: the company as EncerraCarga leaves it,
// without the short reply (the caller answered the PDV).
void EncerraSemResposta(RegistroEmpresa& e) {
  EncerraCargaSemTabelas(IndiceEmpresa(e), CtxResposta.Tipo == kTipoInicializacao);
}

// S 2 or 3: asks for the next part with a new 0800, its own transaction.
void PedeProximaParte(RegistroEmpresa& e) {
  // The new record starts as a copy of the answered one (terminal, company,
  // establishment, PDV header values).
  std::memcpy(&RegLog, &RegResposta, sizeof RegLog);
  std::memcpy(&RegLogSec, &RegRespostaSec, sizeof RegLogSec);
  FechaOuAudita("Erro GravaLog [3]");
  if (!Aprovada() || montamsg(MODO_TIPO, "0800", BufferEnvioResposta) != RES_MONTADA) {
    EncerraCarga();
    return;
  }
  // The answer of the part just closed belongs to its own record: the new
  // request waits for its own.
  std::memset(RegLog.CodResposta, 0, sizeof RegLog.CodResposta);
  std::memset(RegLog.DocHost, 0, sizeof RegLog.DocHost);
  RegLog.CodTrn = kCodTrnCarga;
  RegLog.Estado = kEstadoEnviado;
  const int erro = MedeGravacaoLog([] { return GravaLogEnvio(RegLog.Empresa); });
  if (erro != LOG_OK) {
    AuditaCarga(__LINE__, "Erro na gravacao da Log [3.1] - Erro: %d", erro);
    RecusaCargaPdv();
    EncerraSemResposta(e);
    return;
  }
  const int segundos = e.Config != nullptr ? LeU16(e.Config->SegundosResposta) : 0;
  if (InsereTabTimeout(RegLog.Terminal, RegLog.Nsu, segundos, e.Codigo,
                       kCodTrnCarga, RegLog.Data, RegLog.Estabelecimento, "0810",
                       CtxResposta.Tipo, CtxResposta.FilaResposta) == 1) {
    uint8_t rota[kTamRoteamentoHost];
    std::memcpy(rota, RegLog.Terminal, sizeof rota);
    envia_host(0, rota, BufferEnvioResposta, MsgEnvio.tamanho);
    e.HoraInicializacao = static_cast<uint32_t>(NV_AgoraSeg());
    return;
  }
  // No room to wait for the answer: the 0800 logged but never sent is
  // marked to be undone rather than left waiting in state 1.
  RegLog.Estado = kEstadoDesfazer;
  if (MedeGravacaoLog([] { return RegravaLog(RegLog.Empresa, &RegLog, &RegLogSec, RegLog.Nsu, RegLog.Data); }) !=
      LOG_OK)
    AuditaCarga(__LINE__, "%s", "Erro regrava 0800[5]");
  RecusaCargaPdv();
  EmpresaIndisponivel(IndiceEmpresa(e));
  AuditaCarga(__LINE__, "%s", "Nao inseriu TabTimeout (0800)");
}

// S 4: the last part.
void RecebeUltimaParte(RegistroEmpresa& e) {
  FechaOuAudita("Erro GravaLog [4]");
  if (Aprovada()) {
    ConcluiCarga(e);
  } else {
    e.EstadoCarga = 1;
    EmpresaIndisponivel(IndiceEmpresa(e));
  }
  if (CtxResposta.Tipo == kTipoCargaPdv) RespostaCargaPdv();
}

// S 0 or 1: the answer of an initialisation that loaded no tables.
void RecebeInicializacao(RegistroEmpresa& e) {
  if (e.Estado != kEmpresaInicializando) return;
  if (!FechaRegistroRespondido()) ParadaFatal(kSaidaRegravaLog);
  if (Aprovada()) {
    EmpresaDisponivel(IndiceEmpresa(e));
  } else {
    EmpresaIndisponivel(IndiceEmpresa(e));
  }
}

}  // namespace

int IndiceEmpresa(const RegistroEmpresa& empresa) {
  return static_cast<int>(&empresa - TabEmpresas.Entradas);
}

void TrataResposta0810() {
  if (RegResposta.Estado != kEstadoEnviado || EmpresaAtual == nullptr) return;
  RegistroEmpresa& e = *EmpresaAtual;
  std::memcpy(CtxResposta.Terminal, RegResposta.Terminal, sizeof CtxResposta.Terminal - 1);
  const int32_t s = e.EstadoCarga;
  if (s == 2 || s == 3) {
    PedeProximaParte(e);
  } else if (s == 4) {
    RecebeUltimaParte(e);
  } else if (s == 0 || s == 1) {
    RecebeInicializacao(e);
  } else if (s >= 5) {
    std::memset(RegResposta.CodResposta, 0, sizeof RegResposta.CodResposta);
    std::memcpy(RegResposta.CodResposta, "FF", 2);
    FechaOuAudita("Erro GravaLog [5]");
    EncerraCarga();
  }
}

void EncerraCarga() {
  if (EmpresaAtual == nullptr) return;
  if (CtxResposta.Tipo == kTipoCargaPdv) RespostaCargaCurtaPdv();
  EncerraSemResposta(*EmpresaAtual);
}
