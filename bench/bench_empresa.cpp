// Speed of a company's table load and of what follows it, each figure next
// to a bare-disk baseline measured in the same run on the same disk:
//  BM_TrataCampo63: one full field 63 of 999 characters (27 blocks: ranges,
//    products and the tags) parsed and stored into a new "tmp"
//    establishment file of the company, as the first part of a load, against one write + flush of the same 999 bytes
//    to a plain file; counters blocos_s, us_campo, us_escrita and razao
//    (the field's time over the plain write's).
//  BM_GeraTabelaEmv: the EMV table of a company holding the example
//    drive's tables, rebuilt when nothing changed (/0) and when an AID
//    changed since the last build (/1), against one write + flush of the
//    bytes of "TAB_0077.EMV"; counters ms_geracao, ms_escrita and razao.
//  BM_Leresp0810: leresp of an 0810 with a continuation processing code,
//    matched to its waiting entry: the answered record is closed and the
//    next part asked for with a new 0800 (logged, awaited in TabTimeout,
//    handed to a sink instead of the drivers), whose NSU the next 0810
//    answers.  Against two appends + flushes of one log record (the close
//    and the new record); counters us_resposta, us_escrita and razao.
// Every benchmark starts from NV_ReiniciaTudo on a drive of its own.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "basico/intercom/intercom.h"
#include "basico/interpdv/interpdv.h"
#include "hostmsg/iso_resposta.h"
#include "hostmsg/iso_texto.h"
#include "kovtiquetal/arquivos_estab.h"
#include "kovtiquetal/modulo.h"
#include "kovtiquetal/tab_timeout.h"
#include "leresp/carga_tabelas.h"
#include "leresp/leresp.h"
#include "nvpr/nv_file.h"
#include "nvpr/nv_process.h"
#include "nvpr/nv_reinicio.h"
#include "nvpr/nv_time.h"
#include "registros/registros.h"
#include "registros/tab_timeout.h"
#include "services/bytes_le.h"
#include "services/codigo_rede.h"
#include "services/ini/ini.h"
#include "tables/tabela_emv.h"
#include "txlog/txlog.h"
#include "bench_apoio.h"
#include "drive_bench.h"

namespace {

namespace fs = std::filesystem;

constexpr char kEmpresa[] = "00000001";
constexpr char kEstab[] = "12345          ";
constexpr char kTerminal[] = "T0000001";
constexpr size_t kTamCampo63 = 999;
constexpr uint8_t kTipoInicializacao = 1;   // the exchange kind of a company's first 0800
constexpr uint8_t kCodTrnCarga = 12;

// The sends the module makes go nowhere: the figures are the module's own.
void DescartaHost(uint8_t, const uint8_t*, const uint8_t*, size_t) {}
void DescartaPdv(const uint8_t*, size_t) {}

// A drive of its own with every subsystem reset and the links' sends
// diverted to sinks.
class DriveEmpresa : public DriveTemporario {
 public:
  DriveEmpresa() {
    NV_ReiniciaTudo();
    DesviaEnvioHost(DescartaHost);
    DesviaRespostaPdv(DescartaPdv);
  }
  ~DriveEmpresa() { NV_ReiniciaTudo(); }
  DriveEmpresa(const DriveEmpresa&) = delete;
  DriveEmpresa& operator=(const DriveEmpresa&) = delete;
};

// Company kEmpresa registered as the first entry, with its establishment.
RegistroEmpresa& RegistraEmpresa() {
  RegistroEmpresa& e = TabEmpresas.Entradas[0];
  std::memcpy(e.Codigo, kEmpresa, 8);
  e.Estado = kEmpresaInicializando;
  e.Config = std::make_unique<ConfigEmpresa>();
  e.Estab = std::make_unique<RegistroEstab>();
  std::memcpy(e.Estab->CodigoEstabelecimento, kEstab, 15);
  TabEmpresas.Num = 1;
  EmpresaAtual = &e;
  return e;
}

double Segundos(int64_t inicio) {
  return static_cast<double>(NV_RelogioMonotonico() - inicio) / 1e9;
}

// One write of `bytes` at `pos` of the plain file `nome` (a drive path, as
// the module names its files) and its flush:
// seconds taken, the open and close included.
double EscritaBruta(const char* nome, const std::vector<char>& bytes, int64_t pos = 0) {
  const int64_t t0 = NV_RelogioMonotonico();
  NV_Arquivo f;
  Exige(NV_FileOpen(&f, nome, NV_O_RDWR | NV_O_CREAT), "the plain file");
  size_t escritos = 0;
  Exige(NV_FileWriteAt(&f, pos, bytes.data(), bytes.size(), &escritos), "the plain write");
  Exige(NV_FileFlush(&f), "the plain flush");
  Exige(NV_FileClose(&f), "the close of the plain file");
  return Segundos(t0);
}

// ---- BM_TrataCampo63 ----

std::string Bloco(int tipo, const std::string& dados) {
  char cab[8];
  std::snprintf(cab, sizeof cab, "%03zu%02d", dados.size() + 2, tipo);
  return cab + dados;
}

std::string Ajusta(std::string s, size_t n, char c) {
  s.resize(n, c);
  return s;
}

// 13 ranges each with its product, then the tags filling the field to 999
// characters: `blocos` gets the number of blocks.
std::string Campo63Cheio(int* blocos) {
  std::string campo;
  *blocos = 0;
  for (unsigned i = 0; i < 13; ++i) {
    char codigo[3], de[10], ate[10];
    std::snprintf(codigo, sizeof codigo, "%02u", (i + 1) % 100u);
    std::snprintf(de, sizeof de, "6062%02u000", i % 100u);
    std::snprintf(ate, sizeof ate, "6062%02u999", i % 100u);
    campo += Bloco(1, std::string(de) + ate + codigo);
    campo += Bloco(2, Ajusta(std::string(codigo) + "CPRODUTO", 38, ' ') + "N00" + codigo);
    *blocos += 2;
  }
  const size_t resto = kTamCampo63 - campo.size() - 5;
  std::string tags;
  while (tags.size() < resto) tags += "9F26";
  campo += Bloco(22, tags.substr(0, resto));
  *blocos += 1;
  return campo;
}

void BM_TrataCampo63(benchmark::State& state) {
  DriveEmpresa drive;
  RegistroEmpresa& e = RegistraEmpresa();
  int blocos = 0;
  const std::string campo = Campo63Cheio(&blocos);
  if (campo.size() != kTamCampo63) std::abort();
  const std::vector<char> bytes(campo.begin(), campo.end());
  const char* bruto = "/kovra/campo63.bruto";
  double t_campo = 0, t_bruto = 0;
  for (auto _ : state) {
    NV_Trava trava(&MutexGlobal);
    // Each field starts a load into a new "tmp" file: entries that are
    // already there with the same values would not be written again.
    ZeraContadoresCarga(&e);
    Exige(ApagaArqEstab(kEmpresa, kExtEstabCarga) == 1 ? 0 : 1, "the removal of the tmp file");
    const int64_t t0 = NV_RelogioMonotonico();
    TrataCampo63(campo.data(), campo.size());
    t_campo += Segundos(t0);
    t_bruto += EscritaBruta(bruto, bytes);
  }
  if (e.CargaRecusada || e.Recebidos[kTabFaixas] != 13 || e.Recebidos[kTabProdutos] != 13)
    state.SkipWithError("the field was not stored whole");
  const double n = static_cast<double>(state.iterations());
  state.counters["blocos"] = blocos;
  state.counters["blocos_s"] = blocos * n / t_campo;
  state.counters["us_campo"] = 1e6 * t_campo / n;
  state.counters["us_escrita"] = 1e6 * t_bruto / n;
  state.counters["razao"] = t_campo / t_bruto;
}
BENCHMARK(BM_TrataCampo63)->Unit(benchmark::kMillisecond);

// ---- BM_GeraTabelaEmv ----

// The example drive's establishment file as the company's file in use,
// found from this source file's place in the tree (the build names sources
// by their full path).
void CopiaTabelasExemplo(const DriveEmpresa& drive) {
  const fs::path origem = fs::path(__FILE__).parent_path().parent_path() /
                          "examples/drive/kovra/config/tiquetal/00000001/tiquetal.ini";
  const fs::path destino = drive.raiz_ + "/kovra/config/tiquetal/00000001";
  fs::create_directories(destino);
  std::error_code ec;
  fs::copy_file(origem, destino / "tiquetal.ini", fs::copy_options::overwrite_existing, ec);
  Exige(ec ? 1 : 0, "the copy of the example establishment file");
}

// The version "geral.emv" holds for the company.
std::string VersaoEmv() {
  char versao[32];
  const int n = LeIniString("Geral", "VersaoTabela", "", versao, sizeof versao,
                            "/kovra/config/empresas/00000001/geral.emv");
  return std::string(versao, static_cast<size_t>(n));
}

void BM_GeraTabelaEmv(benchmark::State& state) {
  const bool muda = state.range(0) != 0;
  DriveEmpresa drive;
  CopiaTabelasExemplo(drive);
  RegistroEmpresa& e = RegistraEmpresa();
  NV_Trava trava(&MutexGlobal);
  CarregaTabelasEstabelecimento(&e);
  Exige(e.Contagens[kTabAids] > 0 && e.Contagens[kTabCaKeys] > 0 ? 0 : 1,
        "the example tables with AIDs and CA keys");
  Exige(GeraTabelaEmv(&e), "the first EMV table");
  const std::string tabela = drive.raiz_ + "/kovra/config/empresas/00000001/TAB_0077.EMV";
  const std::vector<char> bytes(static_cast<size_t>(fs::file_size(tabela)), 'x');
  const char* bruto = "/kovra/emv.bruto";
  // The last character of the first AID's parameters: flipped before each
  // build of the changing case, so the records differ from the table's.
  // One flip here shows that a change does reach the version.
  char& parametro = e.Tabelas[kTabAids][kLargAidEstab - 1];
  const std::string primeira = VersaoEmv();
  parametro = parametro == 'A' ? 'B' : 'A';
  Exige(GeraTabelaEmv(&e), "the changed EMV table");
  const std::string versao = VersaoEmv();
  Exige(versao != primeira ? 0 : 1, "a new version for changed contents");
  double t_gera = 0, t_bruto = 0;
  for (auto _ : state) {
    if (muda) parametro = parametro == 'A' ? 'B' : 'A';
    const int64_t t0 = NV_RelogioMonotonico();
    const int rc = GeraTabelaEmv(&e);
    t_gera += Segundos(t0);
    if (rc != kEmvGerada) state.SkipWithError("GeraTabelaEmv failed");
    t_bruto += EscritaBruta(bruto, bytes);
  }
  if (!muda && VersaoEmv() != versao) state.SkipWithError("the version moved with no change");
  const double n = static_cast<double>(state.iterations());
  state.counters["bytes"] = static_cast<double>(bytes.size());
  state.counters["ms_geracao"] = 1e3 * t_gera / n;
  state.counters["ms_escrita"] = 1e3 * t_bruto / n;
  state.counters["razao"] = t_gera / t_bruto;
}
BENCHMARK(BM_GeraTabelaEmv)->ArgName("muda")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// ---- BM_Leresp0810 ----

// The company's first 0800 as the initialisation logs it and awaits its
// 0810; the NSU and the log day (MMDD) it got.
void PrimeiroPedidoCarga(std::string* nsu, std::string* data) {
  DefinicaoLog def;
  DefinicaoLogModulo(&def);
  Exige(DefineLog(&def), "the log definition");
  Exige(AssociaEstabelecimento(kEmpresa, kEstab), "the establishment of the log");
  RegistroLog r{};
  RegistroLogSecundario s{};
  std::memcpy(r.Terminal, kTerminal, 8);
  std::memcpy(r.Empresa, kEmpresa, 8);
  std::memcpy(r.Estabelecimento, kEstab, 15);
  r.CodTrn = kCodTrnCarga;
  r.Estado = 1;
  r.Rede = CodigoRede;
  char n[7] = {}, d[5] = {};
  const SaidaLog saidas[] = {{LOG_SAIDA_NSU_TEXTO, n}, {LOG_SAIDA_MMDD_TEXTO, d},
                             {LOG_SAIDA_FIM, nullptr}};
  Exige(GravaLog(kEmpresa, &r, &s, saidas), "the first 0800's record");
  Exige(InsereTabTimeout(kTerminal, n, 30, kEmpresa, kCodTrnCarga, d, kEstab, "0810",
                         kTipoInicializacao) == 1 ? 0 : 1,
        "the first 0800's pending entry");
  *nsu = n;
  *data = d;
}

// The host's 0810 to the part of NSU `nsu`: more parts follow.
std::string Resposta0810(const std::string& nsu, const std::string& data) {
  const std::vector<CampoTexto> campos = {
      {3, "950000"},  {7, data + "100000"}, {11, nsu},      {12, "100000"},
      {13, data},     {39, "00"},           {42, kEstab},   {47, "000002"},
      {48, "003"},    {70, "001"},          {127, "000123456"},
  };
  std::string msg, motivo;
  if (CodificaIso("0810", campos, &msg, &motivo) != 0) {
    std::fprintf(stderr, "kovbench: the 0810: %s\n", motivo.c_str());
    std::abort();
  }
  return msg;
}

// The NSU of the one entry awaiting an answer, "" when there is not exactly one.
std::string NsuPendente() {
  return TabTimeout.Num == 1 ? std::string(TabTimeout.Entradas[0].Nsu) : std::string();
}

void BM_Leresp0810(benchmark::State& state) {
  DriveEmpresa drive;
  RegistroEmpresa& e = RegistraEmpresa();
  GravaU16(e.Config->SegundosResposta, 30);
  NV_Trava trava(&MutexGlobal);
  std::string nsu, data;
  PrimeiroPedidoCarga(&nsu, &data);
  const char* bruto = "/kovra/./log/registro.bruto";
  const std::vector<char> registro(kTamRegistroLog, 'r');
  int64_t fim = 0;
  double t_resposta = 0, t_bruto = 0;
  for (auto _ : state) {
    const std::string msg = Resposta0810(nsu, data);
    const int64_t t0 = NV_RelogioMonotonico();
    if (!CarregaMsgResposta(msg.data(), msg.size())) state.SkipWithError("the 0810 was refused");
    leresp();
    t_resposta += Segundos(t0);
    const std::string proximo = NsuPendente();
    if (proximo.empty() || proximo == nsu) {
      state.SkipWithError("the 0810 did not ask for the next part");
      break;
    }
    nsu = proximo;
    for (int i = 0; i < 2; ++i, fim += kTamRegistroLog)
      t_bruto += EscritaBruta(bruto, registro, fim);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["us_resposta"] = 1e6 * t_resposta / n;
  state.counters["us_escrita"] = 1e6 * t_bruto / n;
  state.counters["razao"] = t_resposta / t_bruto;
}
BENCHMARK(BM_Leresp0810)->Unit(benchmark::kMicrosecond);

}  // namespace
