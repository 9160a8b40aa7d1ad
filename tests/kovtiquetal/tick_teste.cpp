// The ground of the tick tests.
#include "tick_teste.h"

#include <cstring>
#include <utility>

#include "kovtiquetal/empresas.h"
#include "kovtiquetal/modulo.h"
#include "kovtiquetal/processo.h"
#include "kovtiquetal/tab_timeout.h"
#include "registros/tab_timeout.h"
#include "services/trace.h"
#include "txlog/txlog.h"

namespace {

// Every audit record written since SetUp, as kind and text in write order; it lives at file scope
// so the plain callback can reach it.
std::vector<std::pair<uint8_t, std::string>> g_auditados;

int CapturaAudit(const NV_TraceVarAudit* reg) {
  // Exactly tam bytes are copied, so embedded NULs survive in the text.
  g_auditados.emplace_back(reg->tipo, std::string(static_cast<const char*>(reg->dados), reg->tam));
  return 0;
}

}  // namespace

// Order matters: the capture is cleared and installed before anything can audit, and data_ "0315"
// must match the clock's MMDD so Registro finds the day's records; a failed DefineLog aborts
// SetUp.
void TickTeste::SetUp() {
  FluxoTeste::SetUp();
  g_auditados.clear();
  InstalaGravadorAudit(CapturaAudit);
  Relogio(2026, 3, 15, 10, 0, 0);
  data_ = "0315";
  DefinicaoLog def;
  DefinicaoLogModulo(&def);
  ASSERT_EQ(DefineLog(&def), 0);
}

int TickTeste::Registra(const EmpresaTeste& e, int formato) {
  CriaEmpresa(drive_, e);
  PedidoPdvTeste p;
  p.subtipo = 1;
  p.empresa = e.codigo;
  p.formato = formato;
  Atual(p);
  int indice = -1;
  // CarregaEmpresa must report 1 and fill indice; if it does not, -1 is returned.
  EXPECT_EQ(CarregaEmpresa(&indice), 1) << e.codigo;
  // Registration starts the company's initialisation; each test puts the
  // company in the state it needs, with nothing waiting and nothing sent.
  LimpaTabTimeout();
  Respostas().clear();
  EnviosHost().clear();
  return indice;
}

void TickTeste::Atual(const PedidoPdvTeste& p) {
  const Bytes m = MontaPedidoPdv(p);
  // The whole buffer is zeroed so a longer earlier message leaves no bytes past the new size.
  std::memset(MsgPdv, 0, sizeof MsgPdv);
  std::memcpy(MsgPdv, m.data(), m.size());
  // The size is narrowed to 16 bits.
  TamMsgPdv = static_cast<uint16_t>(m.size());
}

std::string TickTeste::Espera(const EsperaTeste& t) {
  RegistroLog r{};
  RegistroLogSecundario s{};
  std::memcpy(r.Terminal, t.terminal.data(), 8);
  // Produto carries the request's reply-queue number, which is where the timeout reply later finds
  // it.
  std::memcpy(r.Produto, t.fila.data(), 3);
  std::memcpy(r.Empresa, kEmpresaTick, 8);
  std::memcpy(r.Estabelecimento, kEstabTick, 15);
  std::strcpy(r.Cartao, "4111111111111111");
  std::strcpy(r.Valor, "000000001500");
  std::strcpy(r.Validade, "2512");
  std::strcpy(r.CodProcessamento, "003000");
  std::strcpy(r.Adquirente, "41111111111");
  std::memcpy(r.ModoEntrada, "011", 3);
  r.CodTrn = t.cod_trn;
  r.Estado = t.estado;
  r.SeqPdv = t.seq;
  r.Rede = 77;
  // GravaLog fills the NSU, MMDD and time into r through this list, which LOG_SAIDA_FIM ends; the
  // waiting entry then uses those same values.
  const SaidaLog saidas[] = {{LOG_SAIDA_NSU_TEXTO, r.Nsu},   {LOG_SAIDA_MMDD_TEXTO, r.Data},
                             {LOG_SAIDA_HORA_TEXTO, r.Hora}, {LOG_SAIDA_FIM, nullptr}};
  EXPECT_EQ(GravaLog(kEmpresaTick, &r, &s, saidas), 0);
  // Code 12 waits for an 0810, any other code waits for an 0210.
  const char* resposta = t.cod_trn == 12 ? "0810" : "0210";
  EXPECT_EQ(InsereTabTimeout(t.terminal.c_str(), r.Nsu, t.segundos, kEmpresaTick, t.cod_trn,
                             r.Data, kEstabTick, resposta, t.tipo),
            1);
  return r.Nsu;
}

RegistroLog TickTeste::Registro(const std::string& nsu) {
  RegistroLog r{};
  RegistroLogSecundario s{};
  // The record is looked up by NSU and the log day data_, and LeLog must return 0.
  EXPECT_EQ(LeLog(kEmpresaTick, &r, &s, nsu.c_str(), data_.c_str()), 0) << nsu;
  return r;
}

void TickTeste::Tick() { ExecutaTick(); }

void TickTeste::DefineTabelas(RegistroEmpresa& e, bool completas) {
  // Each of the kNumTabelasEstab counts is set to 1, or each to 0.
  for (int t = 0; t < kNumTabelasEstab; ++t) e.Contagens[t] = completas ? 1 : 0;
}

std::vector<std::string> TickTeste::Auditados(uint8_t tipo) {
  std::vector<std::string> v;
  // Keeps only records of the given kind, in write order.
  for (const auto& [t, texto] : g_auditados)
    if (t == tipo) v.push_back(texto);
  return v;
}
