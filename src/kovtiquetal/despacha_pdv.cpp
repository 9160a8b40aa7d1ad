// The dispatch of a PDV request: the checks of its header against what was
// received, then one table by message type and, for type 1, one by
// sub-type.  Requests of unknown types are dumped on the console
// (kovtiquetal/despejo_pdv.h) and never answered.

#include "kovtiquetal/confirmacao.h"
#include "kovtiquetal/despacha_pdv.h"
#include "kovtiquetal/despejo_pdv.h"
#include "kovtiquetal/metricas.h"
#include "kovtiquetal/modulo.h"
#include "kovtiquetal/tab_timeout.h"
#include "kovtiquetal/terminal.h"
#include "kovtiquetal/transacao.h"
#include "registros/tab_timeout.h"
#include "services/trace.h"

namespace {

using TratadorPdv = void (*)();

struct RotaPdv {
  uint8_t codigo;
  TratadorPdv trata;
};

// Type 1 by sub-type; any other sub-type is a transaction request.
constexpr RotaPdv kRotasTransacao[] = {
    {kSubAbreTerminal, AbreTerminal},
    {kSubSolicitaCarga, AbreTerminal},
    {kSubFechaTerminal, FechaTerminal},
    {kSubFechaSemResposta, FechaTerminal},
};

// An older entry of the same terminal and company still waits for the host:
// it is settled before the new request, unless it is a company
// initialisation's (CodTrn 1), or a table load that the module itself
// started (CodTrn 12 with Tipo 1), which only the host's answer or the
// deadline ends.
void ResolveAnteriorDoTerminal() {
  const char* terminal = reinterpret_cast<const char*>(MsgPdv + kPosTerminalPdv);
  const char* empresa = reinterpret_cast<const char*>(MsgPdv + kPosEmpresaPdv);
  int pos = 0;
  if (!BuscaTabTimeout(1, terminal, empresa, nullptr, &pos)) return;
  const EntradaTimeout& e = TabTimeout.Entradas[pos];
  if (e.CodTrn == 1 || (e.CodTrn == 12 && e.Tipo == 1)) return;
  ResolveAnterior(pos);
}

void DespachaTransacao() {
  ResolveAnteriorDoTerminal();
  const uint8_t sub = MsgPdv[kPosSubTipoPdv];
  for (const RotaPdv& r : kRotasTransacao)
    if (r.codigo == sub) return r.trata();
  TrataTransacao();
}

constexpr RotaPdv kRotasTipo[] = {
    {kTipoTransacao, DespachaTransacao},
    {kTipoDesfazUltima, DesfazUltima},
    {kTipoConfirmacao, ConfirmaTransacao},
    {kTipoNaoConfirmacao, NaoConfirmaTransacao},
    {kTipoConfirmaDocumento, ConfirmaPorDocumento},
    {kTipoDesfazDocumento, DesfazPorDocumento},
};

void DespejaMsgErrada() { DespejaMsgPdvErrada(MsgPdv, TamMsgPdv); }

// A request whose header does not hold together: a line in the message log
// and the console dump, no reply.
bool CabecalhoValido() {
  if (TamMsgPdv < kTamCabecalhoPdv) {
    EscreveMensagemF("Erro - msg PDV de %u bytes, menor que o cabecalho", TamMsgPdv);
    DespejaMsgErrada();
    return false;
  }
  const unsigned dados = LeU16(MsgPdv + kPosTamDadosPdv);
  if (kTamCabecalhoPdv + dados > TamMsgPdv) {
    EscreveMensagemF("Erro - msg PDV com %u bytes de dados e %u recebidos", dados,
                     static_cast<unsigned>(TamMsgPdv - kTamCabecalhoPdv));
    DespejaMsgErrada();
    return false;
  }
  return true;
}

}  // namespace

void DespachaMsgPdv() {
  if (!CabecalhoValido()) return;
  MetricaPedidoPdv(MsgPdv[kPosTipoPdv], MsgPdv[kPosSubTipoPdv]);
  const uint8_t tipo = MsgPdv[kPosTipoPdv];
  for (const RotaPdv& r : kRotasTipo)
    if (r.codigo == tipo) return r.trata();
  DespejaMsgErrada();
}
