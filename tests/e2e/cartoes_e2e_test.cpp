// Card numbers against the real module fed through the real links: the
// console dump of wrong PDV requests (card numbers in the header and digit
// runs longer than a card number hidden, a few dumps a minute at most),
// and a sweep after a run fed with PDV requests and host messages that
// carry card numbers everywhere (PDV headers and data, tracks, fields 35,
// 48 and 55, host messages that do not parse): no file on the drive, no
// console output and no audit record read back with its key holds any of
// them in clear.
#include <sys/wait.h>

#include <cstring>
#include <filesystem>
#include <map>

#include "e2e_apoio.h"
#include "support/msg_cartao.h"
#include "support/msg_pdv.h"
#include "support/processo.h"

namespace {

namespace fs = std::filesystem;
constexpr int kEsperaMs = 60000;

// A card number over the header bytes 4 to 19 (terminal, queue, sequence,
// reserved) of a PDV message.
void CartaoNoCabecalho(Bytes* m, const std::string& cartao) {
  std::memcpy(m->data() + 4, cartao.data(), 16);
}

// Bytes as the console dump prints them, "%02x  " each.
std::string ComoDespejo(const std::string& s) {
  std::string h;
  for (unsigned char c : s) {
    char par[5];
    std::snprintf(par, sizeof par, "%02x  ", c);
    h += par;
  }
  return h;
}

std::string HexTexto(const std::string& s) { return HexMinusculo(Bytes(s.begin(), s.end())); }

// The data of the JSON records of `kovtool audit read --json`, deciphered
// by kovtool and turned back from hexadecimal.
std::string DadosJson(const std::string& json) {
  std::string dados;
  const std::string chave = "\"data\":\"";
  for (size_t p = json.find(chave); p != std::string::npos; p = json.find(chave, p + 1)) {
    const size_t i = p + chave.size();
    const size_t fim = json.find('"', i);
    if (fim == std::string::npos) break;
    for (size_t k = i; k + 1 < fim; k += 2)
      dados.push_back(static_cast<char>(std::stoi(json.substr(k, 2), nullptr, 16)));
    dados += '\n';
  }
  return dados;
}

// The PDV side: the requests, then a terminal close whose reply tells that
// the module handled everything before it.
std::vector<std::string> ArgsPdv(const std::vector<Bytes>& pedidos) {
  std::vector<std::string> args = {"pdv"};
  for (const Bytes& p : pedidos) {
    args.push_back("--send-hex");
    args.push_back(HexMinusculo(p));
  }
  for (const char* a : {"--close", "--terminal", "T0000001", "--company", "00000001", "--subtype",
                        "2", "--count", "2", "--wait", "30000"})
    args.push_back(a);
  return args;
}

TEST_F(E2eTeste, WrongPdvRequestsAreDumpedWithoutCardNumbersAFewAMinute) {
  const std::string cabecalho = "4761739001010010";
  const std::string dados = "6363680000457713725" "2512";   // a card number and its expiry
  Bytes errado = PedidoPdv(3, 1, Texto(dados));
  CartaoNoCabecalho(&errado, cabecalho);
  const std::vector<Bytes> pedidos(12, errado);
  auto pdv = IniciaKovsim("pdv", ArgsPdv(pedidos));
  auto modulo = IniciaModulo();
  int status = -1;
  ASSERT_TRUE(pdv->Espera(kEsperaMs, &status));
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << Saida("pdv.err") << Saida("modulo.err");
  ParaModulo(modulo.get());

  const std::string console = Saida("modulo.out");
  EXPECT_EQ(ContaNaSaida("modulo.out", "MSG PDV ERRADO\n"), 5) << console;
  for (const std::string& cartao : {cabecalho, std::string("6363680000457713725")}) {
    EXPECT_EQ(console.find(ComoDespejo(cartao)), std::string::npos) << cartao << "\n" << console;
    EXPECT_EQ(console.find(ComoDespejo(cartao.substr(6))), std::string::npos) << cartao;
  }
  // What is shown: the first six and last four digits of each run.
  EXPECT_NE(console.find(ComoDespejo("476173**************0001")), std::string::npos) << console;
  EXPECT_NE(console.find(ComoDespejo("636368*************2512")), std::string::npos) << console;
}

// The card numbers of the sweep, one for each place they are sent in.
const char* const kCartaoCabecalho = "4761739001010010";
const char* const kCartaoDados = "6363680000457713725";
const char* const kCartaoExpira = "5555444433332226";
const char* const kCartaoTrilhaPdv = "4111111111111111";
const char* const kCartaoCampo35 = "4000001234562";
const char* const kCartaoCampo48 = "6062820001234567";
const char* const kCartaoCampo55 = "5204740000001002";
const char* const kCartaoIlegivel = "4539578763621486";
const char* const kCartaoTipo = "371449635398431";
const char* const kCartoes[] = {kCartaoCabecalho, kCartaoDados,    kCartaoExpira,
                                kCartaoTrilhaPdv, kCartaoCampo35,  kCartaoCampo48,
                                kCartaoCampo55,   kCartaoIlegivel, kCartaoTipo};

class CartoesE2e : public E2eTeste {
 protected:
  // One host message through the drivers, waited for until RxHost has it.
  void InjetaHost(const std::string& nome, const std::string& msg) {
    ASSERT_EQ(ExecutaKovsim(nome, {"drivers", "--inject-hex", HexTexto(msg), "--wait", "200"}), 0)
        << Saida(nome + ".err");
    const std::string chegou = "RxHost: msg do Host de " + std::to_string(msg.size()) + " bytes";
    ASSERT_TRUE(EsperaAte([&] { return ContaNaSaida("modulo.err", chegou) > contagem_[chegou]; },
                          kEsperaMs))
        << Saida("modulo.err");
    ++contagem_[chegou];
  }
  std::map<std::string, int> contagem_;
};

TEST_F(CartoesE2e, NoCardNumberInClearInFilesConsoleOrAuditAfterARunFedWithThemEverywhere) {
  const std::string chave = "kovra/config/chaves/audit.key";
  drive_.escreve(chave, "# chave do teste\n00112233445566778899aabbccddeeff\n");
  fs::permissions(drive_.caminho(chave), fs::perms::owner_read | fs::perms::owner_write);

  // PDV requests: a card number in the header of a wrong one and of a
  // sale, in the data alone, followed by its expiry, and in a track 2.
  Bytes errado = PedidoPdv(3, 1, Texto(std::string(kCartaoDados) + "=" + kCartaoExpira + "2512"));
  CartaoNoCabecalho(&errado, kCartaoCabecalho);
  PedidoPdvTeste venda;
  venda.subtipo = 0x10;
  venda.strings = {kCartaoDados, "0411", "000000001500", "01"};
  Bytes venda_cabecalho = MontaPedidoPdv(venda);
  CartaoNoCabecalho(&venda_cabecalho, kCartaoCabecalho);
  venda.strings = {std::string(kCartaoExpira) + "2512", "000000001500", "01"};
  const Bytes venda_expira = MontaPedidoPdv(venda);
  venda.subtipo = 0x11;
  venda.strings = {";" + std::string(kCartaoTrilhaPdv) + "=2512101123456789?", "000000000990", "01"};
  const Bytes venda_trilha = MontaPedidoPdv(venda);
  auto pdv = IniciaKovsim("pdv", ArgsPdv({errado, venda_cabecalho, venda_expira, venda_trilha}));
  auto modulo = IniciaModulo();
  int status = -1;
  ASSERT_TRUE(pdv->Espera(kEsperaMs, &status));
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << Saida("pdv.err") << Saida("modulo.err");

  // Host messages: a 0600 ending in a short track 2, a card number in the
  // text of field 48, a tag 57 whose length runs past field 55, a bitmap
  // with a bad field length and a type that is not digits.
  const std::map<int, std::string> horario = {
      {7, "0315084200"}, {11, "000123"}, {12, "084200"}, {13, "0315"}};
  auto com = [&](std::map<int, std::string> campos) {
    campos.insert(horario.begin(), horario.end());
    return campos;
  };
  InjetaHost("drivers1", MensagemHost("0600", com({{35, std::string(kCartaoCampo35) + "=2512"}})));
  InjetaHost("drivers2",
             MensagemHost("0210", com({{39, "00"}, {48, "CARTAO " + std::string(kCartaoCampo48)}})));
  InjetaHost("drivers3", MensagemHost("0210", com({{55, "9F260811223344556677885718" +
                                                             std::string(kCartaoCampo55) +
                                                             "D2512201"}})));
  InjetaHost("drivers4", "0210E000000000000000::16" + std::string(kCartaoIlegivel));
  InjetaHost("drivers5", "X210" "4000000000000000" "15" + std::string(kCartaoTipo));
  ParaModulo(modulo.get());

  // (a) No file on the drive holds a card number in clear.
  for (const std::string& p : ArquivosDoDrive("audit.key")) {
    const std::string bytes = LeArquivoInteiro(p);
    for (const char* c : kCartoes) {
      EXPECT_EQ(bytes.find(c), std::string::npos) << c << " in clear in " << p;
      EXPECT_EQ(bytes.find(ComoDespejo(c)), std::string::npos) << c << " dumped in " << p;
    }
  }
  // (b) Nor does the console, in clear or dumped in hexadecimal.
  const std::string console = Saida("modulo.out") + Saida("modulo.err");
  EXPECT_NE(console.find("MSG PDV ERRADO"), std::string::npos) << console;
  for (const char* c : kCartoes) {
    EXPECT_EQ(console.find(c), std::string::npos) << c << "\n" << console;
    EXPECT_EQ(console.find(ComoDespejo(c)), std::string::npos) << c << "\n" << console;
  }
  // (c) Nor does any audit record read back with its key.
  std::string auditado;
  int arquivos = 0;
  for (const auto& e : fs::directory_iterator(drive_.caminho("kovra/audit"))) {
    const std::string arquivo = "/kovra/audit/" + e.path().filename().string();
    const SaidaProcesso texto = ExecutaProcesso({KOV_BIN_KOVTOOL, "audit", "read", arquivo});
    ASSERT_EQ(texto.status, 0) << texto.out << texto.err;
    const SaidaProcesso json = ExecutaProcesso({KOV_BIN_KOVTOOL, "audit", "read", arquivo, "--json"});
    ASSERT_EQ(json.status, 0) << json.out << json.err;
    auditado += texto.out + DadosJson(json.out);
    ++arquivos;
  }
  ASSERT_GT(arquivos, 0);
  // The records are there: the fixed fields of the 0600 stay readable and
  // each card number shows its first six digits at most.
  EXPECT_NE(auditado.find("0315084200" "000123" "084200" "0315"), std::string::npos) << auditado;
  EXPECT_NE(auditado.find("CARTAO 606282******4567"), std::string::npos) << auditado;
  for (const char* c : kCartoes) {
    EXPECT_EQ(auditado.find(c), std::string::npos) << c << "\n" << auditado;
    EXPECT_EQ(auditado.find(std::string(c).substr(5)), std::string::npos) << c << "\n" << auditado;
  }
}

}  // namespace
