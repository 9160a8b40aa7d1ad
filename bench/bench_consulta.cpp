// Speed of the card query handled in process, next to a bare build of the
// same reply fields measured in the same run:
//  BM_ConsultaCartao/0: a credit card, /1: a fleet fuel card, both in the
//    extended form, on a company held in memory (ranges, products,
//    enabled-transaction entries, fuel products, a type-0 key); the reply
//    goes to a sink instead of the PDV link.  Against EscreveCampoPdv of
//    fixed values of the same fields and sizes into a reply buffer (1, 2,
//    3, and for fuel 4, 5 and Q); counters us_consulta, us_montagem and
//    razao (the query's time over the bare build's).
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "basico/interpdv/interpdv.h"
#include "basico/interpdv/protocolo_pdv.h"
#include "kovtiquetal/consulta_cartao.h"
#include "kovtiquetal/modulo.h"
#include "nvpr/nv_process.h"
#include "nvpr/nv_reinicio.h"
#include "nvpr/nv_time.h"
#include "registros/empresa.h"
#include "services/bytes_le.h"
#include "drive_bench.h"

namespace {

constexpr char kEmpresa[] = "00000001";
constexpr char kCartaoCredito[] = "4111111111111111=2512101";
constexpr char kCartaoFuel[] = "6011111111111111=2512101";

size_t g_respostas = 0;
// Counts the answered queries (result 0) that reach the PDV link.
void ContaPdv(const uint8_t* m, size_t tam) {
  if (tam > kPosTipoPdv && m[kPosTipoPdv] == kResultadoOk) ++g_respostas;
}

class DriveConsulta : public DriveTemporario {
 public:
  DriveConsulta() {
    NV_ReiniciaTudo();
    DesviaRespostaPdv(ContaPdv);
  }
  ~DriveConsulta() { NV_ReiniciaTudo(); }
  DriveConsulta(const DriveConsulta&) = delete;
  DriveConsulta& operator=(const DriveConsulta&) = delete;
};

// One table of fixed-width entries: each value filled with '0' to `largura`.
void Tabela(RegistroEmpresa& e, int t, const std::vector<std::string>& valores, size_t largura) {
  for (std::string v : valores) {
    v.resize(largura, '0');
    e.Tabelas[t].insert(e.Tabelas[t].end(), v.begin(), v.end());
  }
  e.Contagens[t] = static_cast<int32_t>(valores.size());
}

std::string Produto(const char* codigo, char tipo, char pin) {
  std::string p = std::string(codigo) + tipo;
  p.resize(38, ' ');
  return p + pin + "00" + "01";
}

RegistroEmpresa& RegistraEmpresa() {
  RegistroEmpresa& e = TabEmpresas.Entradas[0];
  std::memcpy(e.Codigo, kEmpresa, 8);
  e.Estado = kEmpresaAberta;
  e.FormatoMsg = kFormatoEstendido;
  e.Config = std::make_unique<ConfigEmpresa>();
  e.Estab = std::make_unique<RegistroEstab>();
  Tabela(e, kTabFaixas, {"411111   411119   01", "60       69       04"}, kLargFaixaEstab + 1);
  Tabela(e, kTabProdutos, {Produto("01", 'C', 'S'), Produto("04", 'F', 'S')},
         kLargProdutoEstab + 1);
  Tabela(e, kTabTrnHabilitadas, {"011ABCDuvwxyz"}, kLargTrnHabilitadaEstab + 1);
  std::memset(e.ChavesCartao, ' ', sizeof e.ChavesCartao);
  std::memcpy(e.ChavesCartao + 3, "000123456789ABCDEF", 18);
  TabEmpresas.Num = 1;
  EmpresaAtual = &e;
  return e;
}

// A card query in the extended form, as a PDV sends it.
std::vector<uint8_t> Pedido(const char* tipo, const char* cartao) {
  const std::string strings[] = {"ParmsGerPdv:002042003", "Adm:12345678;123456;ITEM3;", tipo,
                                 cartao, "", "", "", "", ""};
  std::vector<uint8_t> dados;
  for (const std::string& s : strings) {
    dados.insert(dados.end(), s.begin(), s.end());
    dados.push_back(0);
  }
  CabecalhoPdv c{};
  GravaU16(c.FormatoMsg, kFormatoEstendido);
  c.Tipo = kTipoTransacao;
  c.SubTipo = kSubConsultaCartao;
  std::memcpy(c.Terminal, "T0000001", 8);
  std::memcpy(c.FilaResposta, "001", 3);
  std::memcpy(c.Empresa, kEmpresa, 8);
  GravaU16(c.TamDados, static_cast<uint16_t>(dados.size()));
  std::vector<uint8_t> m(sizeof c);
  std::memcpy(m.data(), &c, sizeof c);
  m.insert(m.end(), dados.begin(), dados.end());
  return m;
}

// The same fields written bare: fixed values of the reply's sizes.
size_t MontagemBruta(uint8_t* buf, size_t room, bool fuel) {
  static const std::string b1(43, '0'), b2(11, '0'), b2d(10, '0'), chave(20, '5'),
      texto5(71, 'F'), q(23, '9');
  size_t n = 0;
  n += EscreveCampoPdv(buf + n, room - n, '1', b1.data(), b1.size());
  n += EscreveCampoPdv(buf + n, room - n, '2', fuel ? b2d.data() : b2.data(),
                       fuel ? b2d.size() : b2.size());
  n += EscreveCampoPdv(buf + n, room - n, '3', chave.data(), chave.size());
  if (fuel) {
    n += EscreveCampoPdv(buf + n, room - n, '4', "4;", 2);
    n += EscreveCampoPdv(buf + n, room - n, '5', texto5.data(), texto5.size());
    n += EscreveCampoPdv(buf + n, room - n, 'Q', q.data(), q.size());
  }
  return n;
}

double Segundos(int64_t inicio) {
  return static_cast<double>(NV_RelogioMonotonico() - inicio) / 1e9;
}

void BM_ConsultaCartao(benchmark::State& state) {
  const bool fuel = state.range(0) == 1;
  DriveConsulta drive;
  (void)RegistraEmpresa();
  const std::vector<uint8_t> pedido = Pedido(fuel ? "7" : "0", fuel ? kCartaoFuel : kCartaoCredito);
  std::vector<uint8_t> bruto(kTamMsgPdv);
  double t_consulta = 0, t_bruto = 0;
  size_t escritos = 0;
  g_respostas = 0;
  for (auto _ : state) {
    NV_Trava trava(&MutexGlobal);
    std::memcpy(MsgPdv, pedido.data(), pedido.size());
    TamMsgPdv = static_cast<uint16_t>(pedido.size());
    const int64_t t0 = NV_RelogioMonotonico();
    ConsultaCartao();
    t_consulta += Segundos(t0);
    const int64_t t1 = NV_RelogioMonotonico();
    escritos += MontagemBruta(bruto.data(), bruto.size(), fuel);
    benchmark::DoNotOptimize(bruto.data());
    t_bruto += Segundos(t1);
  }
  if (g_respostas != static_cast<size_t>(state.iterations()) || escritos == 0)
    state.SkipWithError("the query was not answered every time");
  const double n = static_cast<double>(state.iterations());
  state.counters["us_consulta"] = 1e6 * t_consulta / n;
  state.counters["us_montagem"] = 1e6 * t_bruto / n;
  state.counters["razao"] = t_consulta / t_bruto;
}
BENCHMARK(BM_ConsultaCartao)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
