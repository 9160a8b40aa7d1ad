// The shared steps of the confirmation family.
#include "kovtiquetal/confirmacao_comum.h"

#include <cstring>

#include "basico/intercom/intercom.h"
#include "hostmsg/msg_envio.h"
#include "hostmsg/resultados.h"
#include "kovtiquetal/copias_log.h"
#include "kovtiquetal/empresas.h"
#include "kovtiquetal/metricas.h"
#include "kovtiquetal/modulo.h"
#include "registros/buffers_envio.h"
#include "registros/registros_log.h"
#include "services/apaga.h"
#include "services/trace.h"
#include "txlog/txlog.h"

namespace {

// The request's data area starts with a 4-character date followed by the 6-character NSU.
constexpr size_t kTamDataPedido = 4;
constexpr size_t kTamNsuPedido = 6;
constexpr uint8_t kAuditErroConfirmacao = 0;

}  // namespace

bool LePedidoConfirmacao(PedidoConfirmacao* p) {
  // Zeroing first leaves every field NUL-terminated, since the company copy stops one byte short
  // of the array.
  std::memset(p, 0, sizeof *p);
  const size_t dados = LeU16(MsgPdv + kPosTamDadosPdv);
  // A data area under 10 bytes is refused, leaving p all zeros.
  if (dados < kTamDataPedido + kTamNsuPedido) return false;
  const uint8_t* area = MsgPdv + kTamCabecalhoPdv;
  std::memcpy(p->empresa, MsgPdv + kPosEmpresaPdv, sizeof p->empresa - 1);
  std::memcpy(p->data, area, kTamDataPedido);
  std::memcpy(p->nsu, area + kTamDataPedido, kTamNsuPedido);
  return true;
}

bool EmpresaDaConfirmacao() {
  int indice = -1;
  // When BuscaEmpresa returns 0 the company is loaded with CarregaEmpresa; RegLog and RegLogSec
  // are saved and restored around it so the caller's record buffers come back unchanged.
  if (BuscaEmpresa(reinterpret_cast<const char*>(MsgPdv + kPosEmpresaPdv), &indice) == 0) {
    RegistroLogLido guardado;
    guardado.principal = RegLog;
    guardado.secundario = RegLogSec;
    const int registrou = CarregaEmpresa(&indice);
    RegLog = guardado.principal;
    RegLogSec = guardado.secundario;
    if (registrou == 0) return false;
  }
  // Succeeds only when SelecionaEmpresa returns an entry for the index.
  return SelecionaEmpresa(indice) != nullptr;
}

bool LeTransacaoEmpresa(const char* empresa, RegistroLog* reg, RegistroLogSecundario* sec,
                        const char* nsu, const char* data) {
  // A record read by NSU and date must also carry the same 8-character company code.
  return LeLog(empresa, reg, sec, nsu, data) == LOG_OK &&
         std::strncmp(reg->Empresa, empresa, 8) == 0;
}

void RegravaConfirmacao(const char* empresa, RegistroLog* reg, RegistroLogSecundario* sec,
                        const char* nsu, const char* data, const char* erro) {
  // Copies are updated before the rewrite, whether or not the rewrite then succeeds.
  AtualizaCopiasLog(*reg, sec);
  // The rewrite is timed by MedeGravacaoLog; a failure only writes the erro text to the audit
  // trail and callers go on.
  if (MedeGravacaoLog([&] { return RegravaLog(empresa, reg, sec, nsu, data); }) != LOG_OK)
    GravaAudit(kAuditErroConfirmacao, erro, std::strlen(erro), nullptr, 0, __FILE__, __LINE__);
}

void EnviaConfirmacao() {
  // BufferEnvio is erased on every exit, sent or not.
  ApagaAoSair apaga_envio(&BufferEnvio);
  if (montaconfirmacao(BufferEnvio) != RES_MONTADA) return;
  uint8_t rota[kTamRoteamentoHost];
  // The route is "00" and the NSU of the current RegLog, so RegLog must still hold the confirmed
  // transaction.
  std::memcpy(rota, "00", 2);
  std::memcpy(rota + 2, RegLog.Nsu, 6);
  envia_host(1, rota, BufferEnvio, MsgEnvio.tamanho);
}
