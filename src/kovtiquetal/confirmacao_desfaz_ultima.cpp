// The undo of a terminal's last transaction (type 2): the newest record of
// the terminal and company in today's log, else in the previous day's (an
// undo just after midnight), is undone when it is approved and waiting for
// the PDV and the request's SeqPdv follows its own.  Anything else is
// answered "Trn nao existe"; a transaction still waiting for the host is
// then marked so that its answer or deadline undoes it.
#include <cstdio>
#include <cstring>

#include "basico/interpdv/interpdv.h"
#include "kovtiquetal/confirmacao.h"
#include "kovtiquetal/confirmacao_comum.h"
#include "kovtiquetal/copias_log.h"
#include "kovtiquetal/despacha_pdv.h"
#include "kovtiquetal/modulo.h"
#include "kovtiquetal/tab_timeout.h"
#include "nvpr/nv_time.h"
#include "registros/tab_timeout.h"
#include "services/datas.h"
#include "services/trace.h"
#include "txlog/txlog.h"

namespace {

constexpr uint8_t kRedeTiquetal = 77;
constexpr uint8_t kAuditErroDesfazimento = 0;
constexpr char kErroRegrava[] = "Erro regrava desfaz ultima";

// Today's MMDD and the previous calendar day's.
void DiasDaBusca(char (&hoje)[5], char (&ontem)[5]) {
  NV_DataHora agora{};
  NV_HoraLocal(&agora);
  int ano = agora.ano, mes = agora.mes, dia = agora.dia - 1;
  if (dia < 1) {
    if (--mes < 1) {
      mes = 12;
      --ano;
    }
    dia = UltimoDiaDoMes(ano, mes);
  }
  std::snprintf(hoje, sizeof hoje, "%02d%02d", DoisDigitos(agora.mes), DoisDigitos(agora.dia));
  std::snprintf(ontem, sizeof ontem, "%02d%02d", DoisDigitos(mes), DoisDigitos(dia));
}

// The newest record of the day's file of the terminal and company that is
// not of CodTrn 1, left as the scan's current record.  False when the file
// cannot be opened or holds none.
bool BuscaUltima(VarreduraLog* v, const char* terminal, const char* empresa, const char* mmdd,
                 RegistroLogLido* lido) {
  if (AbreVarreduraLog(v, empresa, mmdd, LOG_VARREDURA_TRAS) != LOG_OK) return false;
  while (ProximoLog(v, &lido->principal, &lido->secundario) == LOG_OK) {
    const RegistroLog& r = lido->principal;
    if (std::strncmp(r.Terminal, terminal, 8) == 0 && std::strncmp(r.Empresa, empresa, 8) == 0 &&
        r.CodTrn != 1)
      return true;
  }
  return false;
}

// The scan's files closed on every way out; closing only releases them,
// so its result carries nothing to act on.
struct VarreduraAberta {
  VarreduraLog v;
  VarreduraAberta() = default;
  ~VarreduraAberta() { (void)FechaVarreduraLog(&v); }
  VarreduraAberta(const VarreduraAberta&) = delete;
  VarreduraAberta& operator=(const VarreduraAberta&) = delete;
};

}  // namespace

void DesfazUltima() {
  const char* terminal = reinterpret_cast<const char*>(MsgPdv + kPosTerminalPdv);
  const char* empresa = reinterpret_cast<const char*>(MsgPdv + kPosEmpresaPdv);
  const int seq_pdv = MsgPdv[offsetof(CabecalhoPdv, SeqPdv)];
  char hoje[5], ontem[5];
  DiasDaBusca(hoje, ontem);

  uint16_t tam = 0;
  {
    RegistroLogLido lido;
    RegistroLog& r = lido.principal;
    VarreduraAberta busca;
    // Opening the previous day's file closes today's.
    const bool achou = BuscaUltima(&busca.v, terminal, empresa, hoje, &lido) ||
                       BuscaUltima(&busca.v, terminal, empresa, ontem, &lido);
    if (achou && r.Estado == kEstadoAprovado && seq_pdv == r.SeqPdv + 1 &&
        r.Rede == kRedeTiquetal) {
      EnviaDesfazimento(r.Nsu, r.Empresa, r.Data);
      tam = MontaRespostaVazia(kResultadoOk);
      r.Estado = kEstadoDesfazer;
      AtualizaCopiasLog(r, &lido.secundario);
      if (RegravaCorrenteLog(&busca.v, &r, &lido.secundario) != LOG_OK)
        GravaAudit(kAuditErroDesfazimento, kErroRegrava, std::strlen(kErroRegrava), nullptr, 0,
                   __FILE__, __LINE__);
    } else {
      tam = MontaRespostaPdv(kResultadoRecusa, "Trn nao existe", "FF");
      int pos = 0;
      if (achou && BuscaTabTimeout(1, terminal, empresa, nullptr, &pos))
        TabTimeout.Entradas[pos].DesfazerPedido = 1;
    }
  }
  EnviaRespostaPdv(RespostaPdv, tam);
}
