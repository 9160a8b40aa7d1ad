// The PDV's word on its approved transaction: the confirmation (type 128),
// which finishes it and tells the host with the 0202 advice, and the
// non-confirmation (type 129), which has an approved one undone with the
// 0420 advice.  Neither is answered; a transaction that cannot be read or
// is in another state is left as it is.
#include <cstring>

#include "kovtiquetal/confirmacao.h"
#include "kovtiquetal/confirmacao_comum.h"
#include "registros/registros_log.h"
#include "services/apaga.h"

namespace {

bool Aprovada(const RegistroLog& r) { return std::strncmp(r.CodResposta, "00", 2) == 0; }

// Cancellation codes: of a read card, of a typed card, and of a sale made
// by another code path of the switch.
bool Cancelamento(const RegistroLog& r) {
  return r.CodTrn == '6' || r.CodTrn == '7' || r.CodTrn == '#';
}

// The request's company, then its transaction into the current record
// buffers.  False when either is missing.
bool LeTransacaoPedido(PedidoConfirmacao* p) {
  if (!LePedidoConfirmacao(p) || !EmpresaDaConfirmacao()) return false;
  return LeTransacaoEmpresa(p->empresa, &RegLog, &RegLogSec, p->nsu, p->data);
}

}  // namespace

void ConfirmaTransacao() {
  // The card number read with the record goes when the request is done.
  ApagaAoSair apaga_cartao(&RegLog.Cartao);
  PedidoConfirmacao p;
  if (!LeTransacaoPedido(&p) || RegLog.Estado != kEstadoAprovado) return;
  RegLog.Estado = kEstadoFinalizado;
  RegravaConfirmacao(p.empresa, &RegLog, &RegLogSec, p.nsu, p.data, "Erro regrava confirmacao");
  EnviaConfirmacao();
}

void NaoConfirmaTransacao() {
  ApagaAoSair apaga_cartao(&RegLog.Cartao);
  PedidoConfirmacao p;
  if (!LeTransacaoPedido(&p)) return;
  const bool aguarda = RegLog.Estado == kEstadoAprovado;
  const bool cancelamento_aprovado =
      Cancelamento(RegLog) && RegLog.Estado == kEstadoFinalizado && Aprovada(RegLog);
  if (!aguarda && !cancelamento_aprovado) return;
  const bool desfaz = Aprovada(RegLog);
  RegLog.Estado = desfaz ? kEstadoDesfazer : kEstadoFinalizado;
  RegravaConfirmacao(p.empresa, &RegLog, &RegLogSec, p.nsu, p.data,
                     "Erro regrava nao confirmacao");
  if (!desfaz) return;
  // The advice is built from the record as now stored, read into the
  // second pair of buffers, so these fields stay as they are meanwhile.
  EnviaDesfazimento(RegLog.Nsu, RegLog.Empresa, RegLog.Data);
}
