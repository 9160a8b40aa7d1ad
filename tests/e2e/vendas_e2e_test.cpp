// Sales through the real module, kovsim pdv and kovsim host on the test's
// drive: the example company 00000001 opens and loads its tables, then a
// sale is approved and confirmed, declined, or met by a silent host.  The
// module's log (read with kovtool), the PDV's replies with their receipt
// lines and the host's ledger tell the same story, and no file the module
// writes on the drive holds the card number in clear.
#include <chrono>
#include <sstream>
#include <sys/wait.h>

#include "e2e_apoio.h"
#include "empresa_exemplo.h"
#include "json_teste.h"
#include "support/msg_pdv.h"
#include "support/processo.h"

namespace {

constexpr int kEsperaMs = 60000;
constexpr const char* kEmpresa = "00000001";
constexpr const char* kTerminal = "T0000001";
// A credit card of the example's meal range (product 02, PIN required).
constexpr const char* kCartao = "6062825000000001";
constexpr const char* kSenha = "0123456789ABCDEF";
const std::string kTrilha = std::string(kCartao) + "=3012101";
const std::string kExemplo = std::string(KOV_FONTES) + "/examples";

// States of a log record.
constexpr int kEnviado = 1;
constexpr int kRespondido = 2;
constexpr int kConfirmado = 4;
constexpr int kSemResposta = 5;
constexpr int kDesfeito = 6;
constexpr int kConfirmadoPorDocumento = 132;
constexpr int kDesfeitoPorDocumento = 134;

// The complete JSON lines of an output (a line still being written is
// left out); a line that does not parse fails the test.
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

// The first message of type `tipo` that kovsim host received; null when none.
const ValorJson* Recebida(const std::vector<ValorJson>& linhas, const std::string& tipo) {
  for (const ValorJson& l : linhas)
    if (l["dir"].texto == "in" && l["type"].texto == tipo) return &l;
  return nullptr;
}

// The ledger entry of an NSU; null when none.
const ValorJson* NoLivro(const std::vector<ValorJson>& linhas, const std::string& nsu) {
  for (const ValorJson& l : linhas)
    for (const ValorJson& e : l["ledger"].lista)
      if (e["nsu"].texto == nsu) return &e;
  return nullptr;
}

// The date and NSU of the log key Z of a reply printed by kovsim pdv.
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

class VendasE2e : public E2eTeste {
 protected:
  void SetUp() override {
    std::string erro;
    ASSERT_TRUE(PreparaEmpresaExemplo(&drive_, &erro)) << erro;
  }

  // The company with `segundos` for a host answer (the example's other values).
  static void SegundosDoHost(int segundos) {
    const SaidaProcesso r =
        ExecutaProcesso({KOV_BIN_KOVTOOL, "empresa", "cria", kEmpresa, "--versao", "272",
                         "--segundos", std::to_string(segundos), "--layout", "00000000",
                         "--dias", "30", "--parcelas", "12"});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
  }

  // kovsim host with the example's tables in three parts (three 0800s),
  // printing JSON, ending after `mensagens` messages.
  std::unique_ptr<ProcessoFilho> IniciaHost(int mensagens, const std::vector<std::string>& extra) {
    std::vector<std::string> args = {"--tables", kExemplo + "/host", "--parts", "3", "--json",
                                     "--count", std::to_string(mensagens), "--wait",
                                     std::to_string(kEsperaMs)};
    args.insert(args.end(), extra.begin(), extra.end());
    return IniciaKovsimHost(args);
  }

  // The module serving a terminal of the company: the terminal's open is
  // answered, and the range list follows once the company's load has ended.
  std::unique_ptr<ProcessoFilho> IniciaModuloComTerminalAberto() {
    PedidoPdvTeste abre;
    abre.subtipo = 1;
    abre.empresa = kEmpresa;
    abre.terminal = kTerminal;
    auto pdv = IniciaKovsim("abre", {"pdv", "--send-hex", HexMinusculo(MontaPedidoPdv(abre)),
                                     "--count", "3", "--wait", std::to_string(kEsperaMs)});
    auto modulo = IniciaModulo();
    EsperaFimBem(pdv.get(), "abre");
    return modulo;
  }

  // kovsim pdv with the terminal's header and these options, started.
  std::unique_ptr<ProcessoFilho> Pdv(const std::string& nome, int respostas,
                                     const std::vector<std::string>& opcoes) {
    std::vector<std::string> args = {"pdv",     "--terminal", kTerminal, "--company", kEmpresa,
                                     "--seq",   "1",          "--count", std::to_string(respostas),
                                     "--wait",  respostas > 0 ? std::to_string(kEsperaMs) : "1000"};
    args.insert(args.end(), opcoes.begin(), opcoes.end());
    return IniciaKovsim(nome, args);
  }

  void EsperaFimBem(ProcessoFilho* p, const std::string& nome) {
    int status = -1;
    ASSERT_TRUE(p->Espera(2 * kEsperaMs, &status)) << Saida(nome + ".out");
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << nome << "\n" << Saida(nome + ".out") << Saida(nome + ".err") << Saida("host.out")
        << Saida("modulo.err");
  }

  // A stripe sale of 123,45 sent and answered; its NSU and log date as the
  // host saw them.
  void VendeUma(std::string* nsu, std::string* mmdd) {
    auto venda = Pdv("venda", 1, {"--sale", "12345", "--track", kTrilha, "--pin", kSenha});
    EsperaFimBem(venda.get(), "venda");
    ASSERT_NO_FATAL_FAILURE(SaidaNoHost(nsu, mmdd));
  }

  // The sale as kovsim host received it: its NSU (field 11) and local
  // date (field 13), waited for.
  void SaidaNoHost(std::string* nsu, std::string* mmdd) {
    const ValorJson* venda = nullptr;
    std::vector<ValorJson> linhas;
    ASSERT_TRUE(EsperaAte(
        [&] {
          linhas = LinhasJson(Saida("host.out"));
          venda = Recebida(linhas, "0200");
          return venda != nullptr;
        },
        kEsperaMs))
        << Saida("host.out");
    *nsu = (*venda)["fields"]["011"].texto;
    *mmdd = (*venda)["fields"]["013"].texto;
    ASSERT_EQ(nsu->size(), 6u) << Saida("host.out");
    ASSERT_EQ(mmdd->size(), 4u) << Saida("host.out");
  }

  // The state of the company's log record NSU of day MMDD, as kovtool
  // reads it; -1 when it cannot be read.
  static int Estado(const std::string& nsu, const std::string& mmdd) {
    const SaidaProcesso r = ExecutaProcesso(
        {KOV_BIN_KOVTOOL, "log", "show", nsu, mmdd, "--company", kEmpresa, "--json"});
    ValorJson v;
    std::string erro;
    if (r.status != 0 || !LeJson(r.out, &v, &erro)) return -1;
    return static_cast<int>(v["principal"]["Estado"].numero);
  }

  // Waits for the record to reach `estado`.
  void EsperaEstado(const std::string& nsu, const std::string& mmdd, int estado) {
    int visto = -1;
    EXPECT_TRUE(EsperaAte([&] { return (visto = Estado(nsu, mmdd)) == estado; }, kEsperaMs))
        << "record " << nsu << " of " << mmdd << " is in state " << visto << ", not " << estado;
  }

  // kovsim host's end and its JSON lines, ledger last.
  std::vector<ValorJson> FimDoHost(ProcessoFilho* host) {
    EsperaFimBem(host, "host");
    return LinhasJson(Saida("host.out"));
  }

  // The host got the 0420 that undoes sale NSU (field 90 names it), and
  // its ledger has the sale in `estado`, undone once.
  void EsperaDesfeitaNoHost(const std::vector<ValorJson>& linhas, const std::string& nsu,
                            const std::string& estado) {
    const ValorJson* aviso = Recebida(linhas, "0420");
    ASSERT_NE(aviso, nullptr) << Saida("host.out");
    EXPECT_EQ((*aviso)["fields"]["090"].texto.substr(0, 10), "0200" + nsu);
    const ValorJson* livro = NoLivro(linhas, nsu);
    ASSERT_NE(livro, nullptr) << Saida("host.out");
    EXPECT_EQ((*livro)["state"].texto, estado);
    EXPECT_EQ((*livro)["undone"].numero, 1);
  }

  // No file on the drive but the stand-ins' own output holds the card
  // number in clear: log, mirror, audit, message log, establishment files.
  void SemCartaoEmClaro() {
    int vistos = 0;
    for (const std::string& arq : ArquivosDoDrive("")) {
      if (arq.find("/saida/") != std::string::npos) continue;
      ++vistos;
      EXPECT_EQ(LeArquivoInteiro(arq).find(kCartao), std::string::npos) << arq;
    }
    EXPECT_GT(vistos, 0);
  }
};

TEST_F(VendasE2e, AnApprovedSaleIsAnsweredWithItsReceiptAndConfirmed) {
  // The answer to the sale (the 4th message) is held back, so that the
  // record is seen waiting for it.
  auto host = IniciaHost(5, {"--late", "8000@4"});
  auto modulo = IniciaModuloComTerminalAberto();
  auto venda = Pdv("venda", 1, {"--sale", "12345", "--track", kTrilha, "--pin", kSenha});

  std::string nsu, mmdd;
  ASSERT_NO_FATAL_FAILURE(SaidaNoHost(&nsu, &mmdd));
  EXPECT_EQ(Estado(nsu, mmdd), kEnviado);

  EsperaFimBem(venda.get(), "venda");
  const std::string resposta = Saida("venda.out");
  std::string mmdd_z, nsu_z;
  ASSERT_TRUE(ChaveZ(resposta, &mmdd_z, &nsu_z)) << resposta;
  EXPECT_EQ(nsu_z, nsu);
  EXPECT_EQ(mmdd_z, mmdd);
  EXPECT_NE(resposta.find("type 0, subtype 48, terminal \"T0000001\""), std::string::npos) << resposta;
  EXPECT_NE(resposta.find("  receipt:\n"), std::string::npos) << resposta;
  EXPECT_NE(resposta.find("  |         COMPROVANTE DE VENDA"), std::string::npos) << resposta;
  EXPECT_NE(resposta.find("VALOR DA VENDA: R$ 123,45"), std::string::npos) << resposta;
  EXPECT_EQ(resposta.find(kCartao), std::string::npos) << "the receipt masks the card\n" << resposta;
  EXPECT_EQ(Estado(nsu, mmdd), kRespondido);

  // The PDV confirms: the record is confirmed and the host gets its 0202.
  auto confirma = Pdv("confirma", 0, {"--confirm", mmdd, nsu});
  EsperaFimBem(confirma.get(), "confirma");
  const std::vector<ValorJson> linhas = FimDoHost(host.get());
  EsperaEstado(nsu, mmdd, kConfirmado);
  ParaModulo(modulo.get());

  ASSERT_NE(Recebida(linhas, "0202"), nullptr) << Saida("host.out");
  EXPECT_EQ((*Recebida(linhas, "0202"))["fields"]["011"].texto.size(), 6u);
  const ValorJson* livro = NoLivro(linhas, nsu);
  ASSERT_NE(livro, nullptr) << Saida("host.out");
  EXPECT_EQ((*livro)["type"].texto, "0200");
  EXPECT_EQ((*livro)["amount"].texto, "000000012345");
  EXPECT_EQ((*livro)["code"].texto, "00");
  EXPECT_EQ((*livro)["state"].texto, "approved");
  EXPECT_EQ((*livro)["confirmed"].numero, 1);
  EXPECT_EQ((*livro)["undone"].numero, 0);
  SemCartaoEmClaro();
}

TEST_F(VendasE2e, ADeclineIsShownWithItsCodeAndNoReceipt) {
  auto host = IniciaHost(4, {"--amount-code", "51:51"});
  auto modulo = IniciaModuloComTerminalAberto();
  auto venda = Pdv("venda", 1,
                   {"--auto-confirm", "--sale", "12351", "--track", kTrilha, "--pin", kSenha});
  EsperaFimBem(venda.get(), "venda");
  const std::vector<ValorJson> linhas = FimDoHost(host.get());
  std::string nsu, mmdd;
  ASSERT_NO_FATAL_FAILURE(SaidaNoHost(&nsu, &mmdd));

  const std::string resposta = Saida("venda.out");
  EXPECT_NE(resposta.find("type 51, "), std::string::npos) << resposta;
  EXPECT_NE(resposta.find("field D (16 bytes): \"51 Excede Limite\""), std::string::npos) << resposta;
  EXPECT_EQ(resposta.find("receipt:"), std::string::npos) << resposta;
  EXPECT_EQ(resposta.find("auto-confirm:"), std::string::npos) << "a decline is not confirmed";
  EsperaEstado(nsu, mmdd, kConfirmado);
  ParaModulo(modulo.get());

  const ValorJson* livro = NoLivro(linhas, nsu);
  ASSERT_NE(livro, nullptr) << Saida("host.out");
  EXPECT_EQ((*livro)["code"].texto, "51");
  EXPECT_EQ((*livro)["state"].texto, "declined");
  EXPECT_EQ((*livro)["confirmed"].numero, 0);
  SemCartaoEmClaro();
}

TEST_F(VendasE2e, ASilentHostIsUndoneAfterTheCompanysSeconds) {
  constexpr int kSegundos = 3;
  ASSERT_NO_FATAL_FAILURE(SegundosDoHost(kSegundos));
  auto host = IniciaHost(5, {"--silent-type", "0200"});
  auto modulo = IniciaModuloComTerminalAberto();
  const auto inicio = std::chrono::steady_clock::now();
  auto venda = Pdv("venda", 1, {"--sale", "12345", "--track", kTrilha, "--pin", kSenha});
  EsperaFimBem(venda.get(), "venda");
  const auto passados = std::chrono::steady_clock::now() - inicio;
  const std::vector<ValorJson> linhas = FimDoHost(host.get());
  std::string nsu, mmdd;
  ASSERT_NO_FATAL_FAILURE(SaidaNoHost(&nsu, &mmdd));

  const std::string resposta = Saida("venda.out");
  EXPECT_NE(resposta.find("type 131, "), std::string::npos) << resposta;
  EXPECT_NE(resposta.find("field D (15 bytes): \"Servico indisp.\""), std::string::npos) << resposta;
  EXPECT_EQ(resposta.find("receipt:"), std::string::npos) << resposta;
  EXPECT_GE(passados, std::chrono::seconds(kSegundos)) << "answered before the host's time ran out";
  EsperaEstado(nsu, mmdd, kSemResposta);
  ParaModulo(modulo.get());

  ASSERT_NO_FATAL_FAILURE(EsperaDesfeitaNoHost(linhas, nsu, "unanswered"));
  SemCartaoEmClaro();
}

TEST_F(VendasE2e, TheLastSaleIsUndoneByItsTerminal) {
  auto host = IniciaHost(5, {});
  auto modulo = IniciaModuloComTerminalAberto();
  std::string nsu, mmdd;
  ASSERT_NO_FATAL_FAILURE(VendeUma(&nsu, &mmdd));
  EXPECT_EQ(Estado(nsu, mmdd), kRespondido);

  // The sale went with SeqPdv 1: its undo carries 2.
  auto desfaz = Pdv("desfaz", 0, {"--undo-last", "1"});
  EsperaFimBem(desfaz.get(), "desfaz");
  const std::vector<ValorJson> linhas = FimDoHost(host.get());
  EsperaEstado(nsu, mmdd, kDesfeito);
  ParaModulo(modulo.get());

  ASSERT_NO_FATAL_FAILURE(EsperaDesfeitaNoHost(linhas, nsu, "approved"));
  EXPECT_EQ((*NoLivro(linhas, nsu))["confirmed"].numero, 0);
  SemCartaoEmClaro();
}

// The PDV's word on a sale named by its date and NSU: confirmation (134)
// or undo (135), each kept in its own state.
struct PalavraPorDocumento {
  const char* opcao;
  int estado;
  const char* aviso;   // what the host gets: 0202 or 0420
  int confirmada;
  int desfeita;
};

class VendasPorDocumentoE2e : public VendasE2e,
                              public ::testing::WithParamInterface<PalavraPorDocumento> {};

TEST_P(VendasPorDocumentoE2e, TheSaleNamedByDateAndNsuIsSettled) {
  const PalavraPorDocumento& p = GetParam();
  auto host = IniciaHost(5, {});
  auto modulo = IniciaModuloComTerminalAberto();
  std::string nsu, mmdd;
  ASSERT_NO_FATAL_FAILURE(VendeUma(&nsu, &mmdd));

  auto palavra = Pdv("palavra", 0, {p.opcao, mmdd, nsu});
  EsperaFimBem(palavra.get(), "palavra");
  const std::vector<ValorJson> linhas = FimDoHost(host.get());
  EsperaEstado(nsu, mmdd, p.estado);
  ParaModulo(modulo.get());

  EXPECT_NE(Recebida(linhas, p.aviso), nullptr) << Saida("host.out");
  const ValorJson* livro = NoLivro(linhas, nsu);
  ASSERT_NE(livro, nullptr) << Saida("host.out");
  EXPECT_EQ((*livro)["state"].texto, "approved");
  EXPECT_EQ((*livro)["confirmed"].numero, p.confirmada);
  EXPECT_EQ((*livro)["undone"].numero, p.desfeita);
  SemCartaoEmClaro();
}

INSTANTIATE_TEST_SUITE_P(ConfirmaOuDesfaz, VendasPorDocumentoE2e,
                         ::testing::Values(PalavraPorDocumento{"--confirm-doc", kConfirmadoPorDocumento, "0202", 1, 0},
                                           PalavraPorDocumento{"--undo-doc", kDesfeitoPorDocumento, "0420", 0, 1}));

}  // namespace
