// The company's initialisation with the host: the 0800 logged as its own
// transaction (code 1), awaited in TabTimeout for its 0810, and the
// 90-second limit after which a request for the company gives it up.
#include "kovtiquetal/inicializacao_empresa.h"

#include <cstddef>
#include <cstdio>
#include <cstring>

#include "basico/intercom/intercom.h"
#include "hostmsg/grava_envio.h"
#include "hostmsg/msg_envio.h"
#include "hostmsg/resultados.h"
#include "kovtiquetal/copias_log.h"
#include "kovtiquetal/empresas.h"
#include "kovtiquetal/metricas.h"
#include "kovtiquetal/modulo.h"
#include "kovtiquetal/tab_timeout.h"
#include "leresp/carga_tabelas.h"
#include "nvpr/nv_time.h"
#include "registros/buffers_envio.h"
#include "registros/registros_log.h"
#include "services/bytes_le.h"
#include "services/datas.h"
#include "services/trace.h"
#include "txlog/txlog.h"

namespace {

constexpr uint8_t kCodTrnInicializacao = 1;
constexpr uint8_t kTipoTimeoutInicializacao = 1;
constexpr char kAuditGravaLog[] = "Erro na gravacao da Log [2]";
constexpr char kAuditOverflow[] = "Overflow InsereTabTimeout  *";   // 28 bytes

// The log record of the 0800, from the current request and the company.
void PreparaRegistro() {
  LimpaRegistrosLog();
  RegLog.SeqPdv = MsgPdv[offsetof(CabecalhoPdv, SeqPdv)];
  // The product of an initialisation is the request's header bytes 12 to 14.
  std::memcpy(RegLog.Produto, MsgPdv + offsetof(CabecalhoPdv, FilaResposta), sizeof RegLog.Produto);
  RegLog.CodTrn = kCodTrnInicializacao;
  RegLog.Rede = static_cast<uint8_t>(CodigoRede);
}

void CompletaRegistro(const RegistroEmpresa& empresa) {
  RegLog.Estado = 1;
  std::memcpy(RegLog.Terminal, MsgPdv + kPosTerminalPdv, sizeof RegLog.Terminal - 1);
  std::memcpy(RegLog.Empresa, empresa.Codigo, sizeof RegLog.Empresa - 1);
  DataMMDD(RegLog.Data);
  HoraHHMMSS(RegLog.Hora);
  std::memcpy(RegLog.Estabelecimento, empresa.Estab->CodigoEstabelecimento,
              sizeof RegLog.Estabelecimento - 1);
  // The index only serves the host's 0600 lookups: a company missing from
  // it is answered as unknown there, which is no reason to stop here.
  (void)AssociaEstabelecimento(empresa.Codigo, RegLog.Estabelecimento);
  // The copies are taken from the fields as they stand before GravaLog.
  AtualizaCopiasLog(RegLog, &RegLogSec);
}

// Stores the record and puts its NSU, date and time into the 0800.
bool GravaRegistro(const RegistroEmpresa& empresa) {
  return MedeGravacaoLog([&] { return GravaLogEnvio(empresa.Codigo); }) == LOG_OK;
}

void AuditaTexto(uint8_t tipo, const char* texto, size_t tam) {
  GravaAudit(tipo, texto, tam, nullptr, 0, __FILE__, __LINE__);
}

}  // namespace

int InicializaEmpresa(RegistroEmpresa& empresa) {
  if (empresa.Config == nullptr || empresa.Estab == nullptr) return 0;
  PreparaRegistro();
  EmpresaAtual = &empresa;
  empresa.EstadoCarga = 0;
  ZeraContadoresCarga(&empresa);
  if (montamsg(MODO_TIPO, "0800", BufferEnvio) != RES_MONTADA) return 0;

  CompletaRegistro(empresa);
  if (!GravaRegistro(empresa)) {
    AuditaTexto(0, kAuditGravaLog, sizeof kAuditGravaLog - 1);
    return 0;
  }

  int pos = 0;
  if (BuscaTabTimeout(1, RegLog.Terminal, empresa.Codigo, nullptr, &pos)) ResolveAnterior(pos);
  if (!InsereTabTimeout(RegLog.Terminal, RegLog.Nsu, LeU16(empresa.Config->SegundosResposta),
                        empresa.Codigo, kCodTrnInicializacao, RegLog.Data,
                        RegLog.Estabelecimento, "0810", kTipoTimeoutInicializacao)) {
    AuditaTexto('1', kAuditOverflow, sizeof kAuditOverflow - 1);
    return 0;
  }

  empresa.Estado = kEmpresaInicializando;
  empresa.HoraInicializacao = static_cast<uint32_t>(NV_AgoraSeg());
  uint8_t rota[kTamRoteamentoHost];
  std::memcpy(rota, "00", 2);
  std::memcpy(rota + 2, RegLog.Nsu, 6);
  envia_host(0, rota, BufferEnvio, MsgEnvio.tamanho);
  return 1;
}

int VerificaInicializacao(int indice) {
  if (indice < 0 || indice >= TabEmpresas.Num) return kEmpresaIndisponivel;
  const RegistroEmpresa& empresa = TabEmpresas.Entradas[indice];
  const int64_t passados = NV_AgoraSeg() - static_cast<int64_t>(empresa.HoraInicializacao);
  if (passados <= static_cast<int64_t>(kLimiteInicializacaoSeg)) return kEmpresaInicializando;
  EmpresaIndisponivel(indice);
  return kEmpresaIndisponivel;
}
