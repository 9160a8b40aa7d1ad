// The table-load conversation fixture.
#include "carga_rede_teste.h"

#include <cstring>

#include "kovtiquetal/arquivos_estab.h"
#include "kovtiquetal/empresas.h"
#include "kovtiquetal/inicializacao_empresa.h"
#include "kovtiquetal/modulo.h"
#include "leresp/carga_tabelas_teste.h"
#include "services/trace.h"
#include "support/msg_cartao.h"
#include "txlog/txlog.h"

namespace {

// Sets up the table-load conversation: a company's files are written to the drive, a PDV sale
// makes it load, and the 0800 it sends is the request that the host's 0810 answers are built from.
// Audit records go to g_audit through the writer installed in SetUp, which clears it so each test
// starts empty. Parte copies fields from a host send already made, so Registra must run first;
// Registro and Valor read the log and the establishment file of company "00000001".
std::vector<std::string> g_audit;

// Keeps exactly tam bytes of the record's data, not up to a terminator.
int GuardaAudit(const NV_TraceVarAudit* reg) {
  g_audit.emplace_back(static_cast<const char*>(reg->dados), reg->tam);
  return 0;
}

std::string Ajusta(std::string s, size_t n, char c) {
  s.resize(n, c);
  return s;
}

// An AID entry: a 4-character prefix, the AID padded with spaces to 16 and a label, then filled
// with '5' to 199 characters.
const std::string kAid = Ajusta("0107" + Ajusta("A0000000031010", 16, ' ') + "CREDITO", 199, '5');
const std::string kCaKey = Ajusta("A00000000301", 567, '7');

// Makes m the current PDV request; m must fit MsgPdv and its size 16 bits.
void Atual(const Bytes& m) {
  std::memcpy(MsgPdv, m.data(), m.size());
  TamMsgPdv = static_cast<uint16_t>(m.size());
}

Bytes Venda(const std::string& terminal) {
  PedidoPdvTeste p;
  p.subtipo = 0x10;
  p.terminal = terminal;
  p.strings = {"1000", "4111111111111111"};
  return MontaPedidoPdv(p);
}

}  // namespace

void CargaRede::SetUp() {
  FluxoTeste::SetUp();
  // The clock is fixed so that the day used for log lookups does not change during a test.
  Relogio(2026, 3, 15, 10, 0, 0);
  DefinicaoLog def;
  DefinicaoLogModulo(&def);
  ASSERT_EQ(DefineLog(&def), 0);
  g_audit.clear();
  InstalaGravadorAudit(GuardaAudit);
}

RegistroEmpresa& CargaRede::Registra(const EmpresaTeste& e) {
  CriaEmpresa(drive_, e);
  Atual(Venda("T0000001"));
  // i stays -1 if CarregaEmpresa does not set it; index 0 is then returned so the test can go on
  // past the failed expectation.
  int i = -1;
  EXPECT_EQ(CarregaEmpresa(&i), 1);
  EXPECT_EQ(EnviosHost().size(), 1u) << "the company's 0800";
  return TabEmpresas.Entradas[i < 0 ? 0 : i];
}

void CargaRede::Guarda(const std::string& terminal) {
  Atual(Venda(terminal));
  EXPECT_EQ(GuardaPendente(), 1);
}

std::string CargaRede::Parte(size_t i, const std::string& cod_processamento,
                             const std::string& campo63, const std::string& codigo) const {
  const EnvioHostLido pedido = EnvioHost(i);
  // Fields 7, 11 and 42 are copied from the 0800 sent, so the answer matches that request; the
  // others are fixed.
  std::map<int, std::string> campos = {{3, cod_processamento}, {7, pedido.campo(7)},
                                       {11, pedido.campo(11)}, {12, "100000"},
                                       {13, "0315"},           {39, codigo},
                                       {42, pedido.campo(42)}, {47, "000002"},
                                       {48, "003"},            {70, "001"},
                                       {127, "000123456"}};
  // Field 63 is left out, not sent empty, when no blocks are given.
  if (!campo63.empty()) campos[63] = campo63;
  return MensagemHost("0810", campos);
}

std::vector<std::string> CargaRede::PartesConsistentes() {
  return {Bloco(1, FaixaEstab("606282000", "606282999", "01")) +
              Bloco(2, ProdutoEstab("01", 'C', 'N', "01", "01")),
          Bloco(16, "0110000111111") + Bloco(17, "01" + Ajusta("01GASOLINA", 18, ' ')),
          Bloco(20, kAid) + Bloco(21, kCaKey) + Bloco(22, "9F269F27")};
}

EmpresaTeste CargaRede::ComTabelasAntigas() {
  EmpresaTeste e;
  e.faixas = {FaixaEstab("111111000", "111111999", "07")};
  e.produtos = {ProdutoEstab("07", 'D', 'N', "00", "02")};
  e.trn_habilitadas = {"0210000111111"};
  e.fuel = {"02:DIESEL"};
  e.aids = {kAid};
  e.ca_keys = {kCaKey};
  e.versao_tabela = "000001";
  return e;
}

RegistroLog CargaRede::Registro(const std::string& nsu) const {
  RegistroLog r{};
  RegistroLogSecundario s{};
  // On failure the test is marked and the zeroed record is returned.
  EXPECT_EQ(LeLog("00000001", &r, &s, nsu.c_str(), "0315"), 0) << nsu;
  return r;
}

std::string CargaRede::Valor(const char* ext, const char* secao, const char* chave) const {
  char v[1024];
  const int n = LeIniEstabString("00000001", ext, secao, chave, "<none>", v, sizeof v);
  return std::string(v, static_cast<size_t>(n));
}

bool CargaRede::Auditou(const std::string& trecho) {
  for (const std::string& a : g_audit)
    if (a.find(trecho) != std::string::npos) return true;
  return false;
}

std::vector<std::string>& CargaRede::Audit() { return g_audit; }
