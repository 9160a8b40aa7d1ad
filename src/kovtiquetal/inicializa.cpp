// The start-up sequence of the module, in the order the switch expects:
// console trace, tables and global lock, audit trail, transaction log and
// its recovery, establishment index, PDV link, brand and product registry,
// host link, network sequence number, brand tables, service announcement.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "basico/intercom/libcomdrivers.h"
#include "basico/interpdv/interpdv.h"
#include "basico/prodkovra/prodkovra.h"
#include "basico/rot_arqs/rot_arqs.h"
#include "basico/rot_aux/rot_aux.h"
#include "hostmsg/estado_builders.h"
#include "kovtiquetal/despacha_pdv.h"
#include "kovtiquetal/modulo.h"
#include "kovtiquetal/processo.h"
#include "nvpr/nv_reinicio.h"
#include "nvpr/nv_time.h"
#include "registros/registros.h"
#include "services/codigo_rede.h"
#include "services/depura.h"
#include "services/trace.h"
#include "txlog/txlog.h"

namespace {

constexpr int kArquivosRecuperacao = 1;

// The secondary record as the mirror log carries it, set as the switch's
// modules set it: first the whole record, then (replacing it) the ranges
// (0, 407) and (407, 10), which together carry the 417 bytes once.
constexpr int kTamEspelhoInteiro = 417;
constexpr int kTamEspelhoPrimeiraFaixa = 407;
constexpr FaixaEspelho kFaixasEspelho[] = {{407, 10}};

void DefineLogModulo() {
  DefinicaoLog def;
  DefinicaoLogModulo(&def);
  if (DefineLog(&def) != 0) EncerraProcesso(kSaidaLog, "Erro na definicao da Log");
  // Fixed ranges within the record: they cannot be refused.
  (void)DefineFaixasEspelho(kTamEspelhoInteiro, nullptr, 0);
  (void)DefineFaixasEspelho(kTamEspelhoPrimeiraFaixa, kFaixasEspelho,
                      sizeof kFaixasEspelho / sizeof kFaixasEspelho[0]);
  // Fails only before DefineLog, which has succeeded.
  (void)RecuperaPendentesLog(&RegLog, &RegLogSec, kArquivosRecuperacao, RecuperaRegistroModulo);
  LimpaRegistrosLog();
}

void IniciaTabEstab() {
  if (NV_ThreadStart(&Threads.tab_estab, TabEstab, nullptr, 0, true) != 0) {
    Depura("ERRO no beginthread");
    EncerraProcesso(kSaidaThread, "ERRO no beginthread (TabEstab)");
  }
}

void SemeiaNumSeqRede() {
  char hora[16] = {};
  // An empty text when the clock cannot be read.
  (void)NV_FormataHoraLocal(hora, sizeof hora, "%H:%M:%S");
  NumSeqRede = SementeNumSeqRede(hora);
}

void CarregaTabelasBandeira() {
  Modulo.bandeiras_habilitadas = BandeirasHabilitadas() == 1;
  if (!Modulo.bandeiras_habilitadas) return;
  CarregaBandeiras(kTabBandeiraCredito);
  CarregaBandeiras(kTabBandeiraDebito);
}

}  // namespace

uint32_t SementeNumSeqRede(const char* hora) {
  const long hh = std::strtol(hora, nullptr, 10);
  const long mm = std::strlen(hora) >= 5 ? std::strtol(hora + 3, nullptr, 10) : 0;
  return static_cast<uint32_t>(kNumSeqRedeInicio + hh * 60 + mm);
}

int RecuperaRegistroModulo(void* principal, void*, const char*) {
  auto* r = static_cast<RegistroLog*>(principal);
  if (r->Rede != CodigoRede || r->Estado != kEstadoEnviado) return 0;
  std::memset(r->CodResposta, 0, sizeof r->CodResposta);
  std::memcpy(r->CodResposta, "00", 2);
  r->Estado = kEstadoDesfazer;
  return kRecuperaRegrava;
}

bool Inicializa() {
  // Every table and buffer of every subsystem back to its start-up values:
  // among them the pending-request and company tables, emptied.
  NV_ReiniciaTudo();
  AtualizaDataHoje();
  IniciaTraceConsole();
  if (NV_MutexCreate(&MutexGlobal) != 0) ParadaFatal(9);
  AbreAudit(CodigoRede);
  DefineLogModulo();
  Depura("inicializa_comunicacao_pdv");
  IniciaTabEstab();
  if (!inicia_comunicacao_pdv(CodigoRede)) return false;
  CarregaProdutos(CodigoRede);
  DefineModoProdutos(1);
  Depura("inicializa_comunicacao_pdv");
  if (IniciaDrivers(CodigoRede) < 0) {
    Depura("ERRO no beginthread");
    EncerraProcesso(kSaidaThread, "ERRO no beginthread (Drivers)");
  }
  SemeiaNumSeqRede();
  CarregaTabelasBandeira();
  AnunciaServicos();
  return true;
}
