// The fixture of the sales run end to end.
#include "vendas_e2e_apoio.h"

#include <sys/wait.h>

#include "empresa_exemplo.h"
#include "support/msg_pdv.h"
#include "support/processo.h"

namespace vendas_e2e {

namespace {

const std::string kExemplo = std::string(KOV_FONTES) + "/examples";

}  // namespace

// Splits on '\n', so a last line with no newline is ignored; empty lines are skipped, and a line
// that is not JSON adds a non-fatal failure and is left out while the others are kept.
std::vector<ValorJson> LinhasJson(const std::string& saida) {
  std::vector<ValorJson> v;
  size_t inicio = 0;
  for (size_t fim; (fim = saida.find('\n', inicio)) != std::string::npos; inicio = fim + 1) {
    const std::string linha = saida.substr(inicio, fim - inicio);
    if (linha.empty()) continue;
    ValorJson j;
    std::string erro;
    if (!LeJson(linha, &j, &erro)) {
      ADD_FAILURE() << erro << ": " << linha;
      continue;
    }
    v.push_back(std::move(j));
  }
  return v;
}

// Pointers into linhas, valid only while that vector lives unchanged.
std::vector<const ValorJson*> Mensagens(const std::vector<ValorJson>& linhas,
                                        const std::string& dir, const std::string& tipo) {
  std::vector<const ValorJson*> v;
  for (const ValorJson& l : linhas)
    if (l["dir"].texto == dir && l["type"].texto == tipo) v.push_back(&l);
  return v;
}

// The first message of that type that came into the host, or nullptr.
const ValorJson* Recebida(const std::vector<ValorJson>& linhas, const std::string& tipo) {
  const std::vector<const ValorJson*> v = Mensagens(linhas, "in", tipo);
  return v.empty() ? nullptr : v.front();
}

// The ledger of the first line that carries one as a list; empty when no line does.
std::vector<ValorJson> Livro(const std::vector<ValorJson>& linhas) {
  for (const ValorJson& l : linhas)
    if (l["ledger"].tipo == ValorJson::LISTA) return l["ledger"].lista;
  return {};
}

// Searches the ledgers of every line for the NSU; the pointer points into linhas.
const ValorJson* NoLivro(const std::vector<ValorJson>& linhas, const std::string& nsu) {
  for (const ValorJson& l : linhas)
    for (const ValorJson& e : l["ledger"].lista)
      if (e["nsu"].texto == nsu) return &e;
  return nullptr;
}

// From '  field Z: date "1213" … nsu "004711"' it gives mmdd "1213" and nsu "004711", taking 4 and
// 6 characters as they are. Returns false if either marker is missing, possibly after mmdd was
// already written.
bool ChaveZ(const std::string& saida, std::string* mmdd, std::string* nsu) {
  const std::string inicio = "  field Z: date \"";
  const size_t p = saida.find(inicio);
  if (p == std::string::npos) return false;
  *mmdd = saida.substr(p + inicio.size(), 4);
  const size_t q = saida.find("nsu \"", p);
  if (q == std::string::npos) return false;
  *nsu = saida.substr(q + 5, 6);
  return true;
}

// Swaps the two halves: "1213" becomes "1312".
std::string DiaMes(const std::string& mmdd) { return mmdd.substr(2, 2) + mmdd.substr(0, 2); }

void VendasE2e::SetUp() {
  std::string erro;
  ASSERT_TRUE(PreparaEmpresaExemplo(&drive_, &erro)) << erro;
}

// Recreates the company through kovtool with the given seconds and the other settings fixed; a
// non-zero exit ends the test.
void VendasE2e::SegundosDoHost(int segundos) {
  const SaidaProcesso r =
      ExecutaProcesso({KOV_BIN_KOVTOOL, "empresa", "cria", kEmpresa, "--versao", "272",
                       "--segundos", std::to_string(segundos), "--layout", "00000000",
                       "--dias", "30", "--parcelas", "12"});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
}

// mensagens is the host's --count; the extra options come after the defaults.
std::unique_ptr<ProcessoFilho> VendasE2e::IniciaHost(int mensagens,
                                                     const std::vector<std::string>& extra) {
  std::vector<std::string> args = {"--tables", kExemplo + "/host", "--parts", "3", "--json",
                                   "--count", std::to_string(mensagens), "--wait",
                                   std::to_string(kEsperaMs)};
  args.insert(args.end(), extra.begin(), extra.end());
  return IniciaKovsimHost(args);
}

// kovsim is started before the module so it is there for the module's first messages; it sends the
// terminal open and expects 3 messages. Waiting for it to end well means the terminal is open
// before any sale is sent.
std::unique_ptr<ProcessoFilho> VendasE2e::IniciaModuloComTerminalAberto(
    const std::vector<std::string>& ambiente) {
  PedidoPdvTeste abre;
  abre.subtipo = 1;
  abre.empresa = kEmpresa;
  abre.terminal = kTerminal;
  auto pdv = IniciaKovsim("abre", {"pdv", "--send-hex", HexMinusculo(MontaPedidoPdv(abre)),
                                   "--count", "3", "--wait", std::to_string(kEsperaMs)});
  auto modulo = IniciaModulo(ambiente);
  EsperaFimBem(pdv.get(), "abre");
  return modulo;
}

std::unique_ptr<ProcessoFilho> VendasE2e::Pdv(const std::string& nome, int respostas,
                                              const std::vector<std::string>& opcoes,
                                              const std::string& terminal,
                                              const std::string& seq) {
  // With no reply expected kovsim waits only 1000 ms instead of the full bound.
  std::vector<std::string> args = {"pdv",    "--terminal", terminal, "--company", kEmpresa,
                                   "--seq",  seq,          "--count",  std::to_string(respostas),
                                   "--wait", respostas > 0 ? std::to_string(kEsperaMs) : "1000"};
  args.insert(args.end(), opcoes.begin(), opcoes.end());
  return IniciaKovsim(nome, args);
}

// Allows twice the usual bound, 120000 ms. Only a process that does not end stops the test; a bad
// exit status is a non-fatal failure that shows every output.
void VendasE2e::EsperaFimBem(ProcessoFilho* p, const std::string& nome) {
  int status = -1;
  ASSERT_TRUE(p->Espera(2 * kEsperaMs, &status)) << Saida(nome + ".out");
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << nome << "\n" << Saida(nome + ".out") << Saida(nome + ".err") << Saida("host.out")
      << Saida("modulo.err");
}

void VendasE2e::VendeUma(std::string* nsu, std::string* mmdd) {
  auto venda = Pdv("venda", 1, {"--sale", "12345", "--track", kTrilha, "--pin", kSenha});
  EsperaFimBem(venda.get(), "venda");
  ASSERT_NO_FATAL_FAILURE(SaidaNoHost(nsu, mmdd));
}

// Polls the host's output until at least ordem 0200s have come in, then takes the ordem-th,
// counted from 1, reading NSU from field 011 and the day from field 013; lengths other than 6 and
// 4 end the test.
void VendasE2e::SaidaNoHost(std::string* nsu, std::string* mmdd, size_t ordem) {
  std::vector<const ValorJson*> vendas;
  std::vector<ValorJson> linhas;
  ASSERT_TRUE(EsperaAte(
      [&] {
        linhas = LinhasJson(Saida("host.out"));
        vendas = Mensagens(linhas, "in", "0200");
        return vendas.size() >= ordem;
      },
      kEsperaMs))
      << Saida("host.out");
  const ValorJson& venda = *vendas[ordem - 1];
  *nsu = venda["fields"]["011"].texto;
  *mmdd = venda["fields"]["013"].texto;
  ASSERT_EQ(nsu->size(), 6u) << Saida("host.out");
  ASSERT_EQ(mmdd->size(), 4u) << Saida("host.out");
}

// Field 127 of the 0210 the host sent for that NSU; without one, a failure is added and ""
// returned.
std::string VendasE2e::Documento(const std::string& nsu) {
  const std::vector<ValorJson> linhas = LinhasJson(Saida("host.out"));
  for (const ValorJson* m : Mensagens(linhas, "out", "0210"))
    if ((*m)["fields"]["011"].texto == nsu) return (*m)["fields"]["127"].texto;
  ADD_FAILURE() << "no 0210 for " << nsu << "\n" << Saida("host.out");
  return "";
}

// False when kovtool fails or prints something that is not JSON; otherwise only the "principal"
// part is kept.
bool VendasE2e::Registro(const std::string& nsu, const std::string& mmdd, ValorJson* principal) {
  const SaidaProcesso r = ExecutaProcesso(
      {KOV_BIN_KOVTOOL, "log", "show", nsu, mmdd, "--company", kEmpresa, "--json"});
  ValorJson v;
  std::string erro;
  if (r.status != 0 || !LeJson(r.out, &v, &erro)) return false;
  *principal = v["principal"];
  return true;
}

// -1 stands for a record that cannot be read.
int VendasE2e::Estado(const std::string& nsu, const std::string& mmdd) {
  ValorJson principal;
  if (!Registro(nsu, mmdd, &principal)) return -1;
  return static_cast<int>(principal["Estado"].numero);
}

void VendasE2e::EsperaEstado(const std::string& nsu, const std::string& mmdd, int estado) {
  int visto = -1;
  // visto keeps the last state seen, so a timeout reports it.
  EXPECT_TRUE(EsperaAte([&] { return (visto = Estado(nsu, mmdd)) == estado; }, kEsperaMs))
      << "record " << nsu << " of " << mmdd << " is in state " << visto << ", not " << estado;
}

std::vector<ValorJson> VendasE2e::LogDoDia(const std::string& mmdd) {
  // The day's primary file: the company's own, or the root's shared one
  // before the company dates begin.
  const std::string nome = "LOG_" + mmdd + ".";
  std::string arquivo;
  // Takes a file whose name starts with LOG_ and the day, skipping anything under /saida/; a later
  // match under this company's directory replaces an earlier one, so the company's file wins over
  // the shared one.
  for (const std::string& a : ArquivosDoDrive("")) {
    const std::string base = a.substr(a.find_last_of('/') + 1);
    if (base.compare(0, nome.size(), nome) != 0 || a.find("/saida/") != std::string::npos) continue;
    if (arquivo.empty() || a.find(std::string("/empresas/") + kEmpresa + "/") != std::string::npos)
      arquivo = a;
  }
  EXPECT_FALSE(arquivo.empty()) << "no log file of " << mmdd;
  if (arquivo.empty()) return {};
  const SaidaProcesso r = ExecutaProcesso({KOV_BIN_KOVTOOL, "log", "dump", arquivo, "--json"});
  EXPECT_EQ(r.status, 0) << r.err;
  std::vector<ValorJson> registros;
  // Only the main records of this company are returned.
  for (const ValorJson& l : LinhasJson(r.out))
    if (l["principal"]["Empresa"].texto == kEmpresa) registros.push_back(l["principal"]);
  return registros;
}

std::vector<ValorJson> VendasE2e::FimDoHost(ProcessoFilho* host) {
  EsperaFimBem(host, "host");
  return LinhasJson(Saida("host.out"));
}

void VendasE2e::EsperaDesfeitaNoHost(const std::vector<ValorJson>& linhas, const std::string& nsu,
                                     const std::string& estado) {
  const ValorJson* aviso = Recebida(linhas, "0420");
  ASSERT_NE(aviso, nullptr) << Saida("host.out");
  // Field 090 starts with the original type and the 6-digit NSU, "0200" plus "004711" making the
  // 10 characters compared.
  EXPECT_EQ((*aviso)["fields"]["090"].texto.substr(0, 10), "0200" + nsu);
  const ValorJson* livro = NoLivro(linhas, nsu);
  ASSERT_NE(livro, nullptr) << Saida("host.out");
  EXPECT_EQ((*livro)["state"].texto, estado);
  EXPECT_EQ((*livro)["undone"].numero, 1);
}

void VendasE2e::SemCartaoEmClaro() {
  int vistos = 0;
  for (const std::string& arq : ArquivosDoDrive("")) {
    // Files under /saida/ are skipped; at least one other file must be checked, so an empty drive
    // cannot pass.
    if (arq.find("/saida/") != std::string::npos) continue;
    ++vistos;
    EXPECT_EQ(LeArquivoInteiro(arq).find(kCartao), std::string::npos) << arq;
  }
  EXPECT_GT(vistos, 0);
}

}  // namespace vendas_e2e
