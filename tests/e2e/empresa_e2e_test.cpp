// A company comes to life through the real module: the first terminal open
// of a company the module has never seen is answered at once, the module
// initialises the company with kovsim host (an 0800 for each of the three
// parts of its tables), keeps the tables in the company's establishment
// file, generates its EMV table and sends the PDV side its range list, then
// again when the PDV side asks for it; the 0800 is in the mirror log and
// reads back with kovtool.
#include <filesystem>
#include <sstream>
#include <sys/wait.h>

#include "e2e_apoio.h"
#include "empresa_exemplo.h"
#include "support/msg_pdv.h"
#include "support/processo.h"

namespace {

namespace fs = std::filesystem;

constexpr int kEsperaMs = 60000;
constexpr const char* kEmpresa = "00000001";
constexpr const char* kArqEstab = "kovra/config/tiquetal/00000001/tiquetal.ini";
constexpr const char* kArqEmv = "kovra/config/empresas/00000001/TAB_0077.EMV";
const std::string kExemplo = std::string(KOV_FONTES) + "/examples";

// The lines of an output that begin with `inicio`.
std::vector<std::string> Linhas(const std::string& saida, const std::string& inicio) {
  std::vector<std::string> v;
  std::istringstream in(saida);
  for (std::string l; std::getline(in, l);)
    if (l.rfind(inicio, 0) == 0) v.push_back(l);
  return v;
}

// The value of field NNN on a kovsim host line ("" when absent).
std::string CampoHost(const std::string& linha, const std::string& numero) {
  const std::string chave = " " + numero + "=";
  const size_t p = linha.find(chave);
  if (p == std::string::npos) return "";
  const size_t i = p + chave.size();
  return linha.substr(i, linha.find(' ', i) - i);
}

// The messages printed by kovsim pdv, each from its "message N:" line on.
std::vector<std::string> MensagensPdv(const std::string& saida) {
  std::vector<std::string> v;
  std::istringstream in(saida);
  for (std::string l; std::getline(in, l);) {
    if (l.rfind("message ", 0) == 0) v.emplace_back();
    if (!v.empty()) v.back() += l + "\n";
  }
  return v;
}

class EmpresaE2e : public E2eTeste {
 protected:
  // The example drive's company 00000001, its establishment code, the
  // switch's brands and product database, without its establishment file:
  // a company whose tables come from its first load.  The mirror is on.
  void SetUp() override {
    std::string erro;
    ASSERT_TRUE(PreparaEmpresaExemplo(&drive_, &erro)) << erro;
    ASSERT_FALSE(drive_.existe(kArqEstab));
  }

  // kovsim host with the example tables in three parts.
  std::unique_ptr<ProcessoFilho> IniciaHost() {
    return IniciaKovsimHost(
        {"--tables", kExemplo + "/host", "--parts", "3", "--count", "3", "--wait", "60000"});
  }

  // A PDV request of type 1 of the company, sub-type 1 (open) or 3.
  static std::string Abertura(uint8_t subtipo, bool solicita_carga) {
    PedidoPdvTeste p;
    p.subtipo = subtipo;
    p.empresa = kEmpresa;
    if (solicita_carga) p.parametros = {{"SolicitaCarga:", "1"}};
    return HexMinusculo(MontaPedidoPdv(p));
  }

  // Runs kovsim pdv to its end: every message expected must come.
  void EsperaPdv(ProcessoFilho* pdv, const std::string& nome) {
    int status = -1;
    ASSERT_TRUE(pdv->Espera(2 * kEsperaMs, &status)) << Saida(nome + ".out");
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << Saida(nome + ".out") << Saida(nome + ".err") << Saida("host.out")
        << Saida("modulo.err");
  }

  // The service announcement that goes before a range list.
  static void EsperaAnuncio(const std::string& msg) {
    EXPECT_NE(msg.find("type 0, subtype 254, terminal \"\""), std::string::npos) << msg;
    EXPECT_NE(msg.find("company \"********\""), std::string::npos) << msg;
    EXPECT_NE(msg.find("field y (8 bytes): \"1;2;3;4;\""), std::string::npos) << msg;
  }

  // The range list the company's tables give the PDV side: the ranges whose
  // products the example's registry routes to this network (`kovtool
  // multibandeira 00000001` says 1 for 001 and 002, 0 for the fleet
  // product 003), tagged by the product's kind.
  static void EsperaListaFaixas(const std::string& msg) {
    EXPECT_NE(msg.find("type 0, subtype 254, terminal \"\""), std::string::npos) << msg;
    EXPECT_NE(msg.find("company \"00000001\", data 42\n"), std::string::npos) << msg;
    EXPECT_NE(msg.find("field d (19 bytes): \"606282000-606282499\""), std::string::npos) << msg;
    EXPECT_NE(msg.find("field c (19 bytes): \"606282500-606282799\""), std::string::npos) << msg;
    EXPECT_EQ(msg.find("606282800"), std::string::npos) << msg;
  }
};

TEST_F(EmpresaE2e, ANewCompanyIsOpenedInitialisedAndLoadedInThreeParts) {
  auto host = IniciaHost();
  // The announcement, the open's reply, and the range list once the load
  // has ended.
  auto pdv = IniciaKovsim("pdv", {"pdv", "--send-hex", Abertura(1, false), "--count", "3",
                                  "--wait", "60000"});
  auto modulo = IniciaModulo();
  ASSERT_NO_FATAL_FAILURE(EsperaPdv(pdv.get(), "pdv"));

  const std::vector<std::string> msgs = MensagensPdv(Saida("pdv.out"));
  ASSERT_EQ(msgs.size(), 3u) << Saida("pdv.out");
  EsperaAnuncio(msgs[0]);
  EXPECT_NE(msgs[1].find("type 0, subtype 1, terminal \"T0000001\""), std::string::npos) << msgs[1];
  EXPECT_NE(msgs[1].find("field D (15 bytes): \"Terminal Aberto\""), std::string::npos) << msgs[1];
  EXPECT_NE(msgs[1].find("field C (81 bytes)"), std::string::npos) << msgs[1];
  EsperaListaFaixas(msgs[2]);

  // Three 0800s, each asking for the part after the one answered.
  int status = -1;
  ASSERT_TRUE(host->Espera(kEsperaMs, &status)) << Saida("host.out");
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << Saida("host.err");
  const std::vector<std::string> pedidos = Linhas(Saida("host.out"), "in 0800 ");
  const std::vector<std::string> respostas = Linhas(Saida("host.out"), "out 0810 ");
  ASSERT_EQ(pedidos.size(), 3u) << Saida("host.out");
  ASSERT_EQ(respostas.size(), 3u) << Saida("host.out");
  const char* processamento[] = {"960000", "960001", "960002"};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(CampoHost(pedidos[i], "003"), processamento[i]) << pedidos[i];
    EXPECT_EQ(CampoHost(pedidos[i], "042"), "000000000000001") << pedidos[i];
    EXPECT_EQ(CampoHost(respostas[i], "039"), "00") << respostas[i];
    EXPECT_EQ(CampoHost(respostas[i], "011"), CampoHost(pedidos[i], "011")) << respostas[i];
  }
  EXPECT_EQ(CampoHost(respostas[2], "003"), "960000");

  // The company's establishment file holds the whole load; its EMV table
  // has a record for each AID and CA key.
  ASSERT_TRUE(EsperaAte([&] { return drive_.existe(kArqEstab) && drive_.existe(kArqEmv); },
                        kEsperaMs));
  const std::string estab = drive_.le(kArqEstab);
  for (const char* linha : {"NumeroRange=3", "NumeroProduto=3", "NumeroTrnHabilitada=2",
                            "NumeroProdutoFuel=3", "NumeroAid=2", "NumeroCaKey=1",
                            "VersaoTabela=000001"})
    EXPECT_NE(estab.find(linha), std::string::npos) << linha << "\n" << estab;
  const SaidaProcesso emv = ExecutaProcesso({KOV_BIN_KOVTOOL, "emv", kEmpresa});
  EXPECT_EQ(emv.status, 0) << emv.out << emv.err;
  EXPECT_NE(emv.out.find("A0000004941010"), std::string::npos) << emv.out;
  EXPECT_NE(emv.out.find("A0000004942020"), std::string::npos) << emv.out;

  // The PDV side asks for the ranges again: the announcement, then the list.
  auto pdv2 = IniciaKovsim("pdv2", {"pdv", "--send-hex", Abertura(3, true), "--count", "2",
                                    "--wait", "60000"});
  ASSERT_NO_FATAL_FAILURE(EsperaPdv(pdv2.get(), "pdv2"));
  const std::vector<std::string> pedida = MensagensPdv(Saida("pdv2.out"));
  ASSERT_EQ(pedida.size(), 2u) << Saida("pdv2.out");
  EsperaAnuncio(pedida[0]);
  EsperaListaFaixas(pedida[1]);
  ParaModulo(modulo.get());

  // The first 0800 in the mirror: a new record of the company in state 1,
  // transaction code 1, under the NSU the host saw in its field 11.
  const std::string nsu = CampoHost(pedidos[0], "011");
  ASSERT_EQ(nsu.size(), 6u) << pedidos[0];
  std::string arquivo;
  for (const auto& e : fs::directory_iterator(drive_.caminho("kovra/espelho.log")))
    arquivo = e.path().string();
  ASSERT_FALSE(arquivo.empty());
  const SaidaProcesso espelho = ExecutaProcesso({KOV_BIN_KOVTOOL, "mirror", "read", arquivo});
  EXPECT_EQ(espelho.status, 0) << espelho.out << espelho.err;
  const std::string registro = "new net 77 ";
  const std::string empresa_nsu = " company 00000001 nsu " + nsu + " | " + nsu + "   1   1 00000001 T0000001";
  bool achou = false;
  for (const std::string& l : Linhas(espelho.out, registro))
    achou = achou || l.find(empresa_nsu) != std::string::npos;
  EXPECT_TRUE(achou) << empresa_nsu << "\n" << espelho.out;
}

}  // namespace
