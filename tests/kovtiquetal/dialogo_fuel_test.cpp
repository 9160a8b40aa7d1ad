// The fuel dialogue in-process: the product list in chunks, the product
// query, and the fuel sale whose host request carries the answers and the
// products; answers the PDV enciphered (PIN-block and "S0:" forms), which
// reach the host deciphered but no drive file in clear, and answers too long
// for their fields; and the example drive's fuel files for its company.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fluxo_venda_teste.h"
#include "kovtiquetal/arquivos_estab.h"
#include "registros/empresa.h"
#include "rotfrotas/config_fuel.h"
#include "services/chaves.h"
#include "services/ini/ini.h"
#include "support/loja_chaves.h"

namespace {

// Catalogue products "01" to "60", each line "NN,Combustivel n.NN,,;" of
// 22 characters: ten fill a chunk past 217.
std::string Catalogo() {
  std::string s = "[Geral]\n";
  char linha[40];
  for (int i = 1; i <= 60; ++i) {
    std::snprintf(linha, sizeof linha, "%02d=Combustivel n.%02d\n", i, i);
    s += linha;
  }
  return s;
}

class DialogoFuelTeste : public FluxoVendaTeste {
 protected:
  void SetUp() override {
    FluxoVendaTeste::SetUp();
    drive_.escreve("kovra/config/combustivel/prodcomb.ini", Catalogo());
    drive_.escreve("kovra/config/combustivel/fuel-ctrl2.ini", "[Tiquetal]\n01=01\n02=02\n03=03\n");
    drive_.escreve("kovra/config/combustivel/basefuelctrl.ini",
                   "[Tiquetal]\n01=Gasolina comum\n02=Diesel S10\n03=Etanol\n");
    drive_.escreve("kovra/config/fuel-ctrl.ini",
                   "[FUEL-CTRL]\n01=GAS\n02=DIE\n03=ETA\n[Produtos]\nGAS=Gasolina\nDIE=Diesel\n"
                   "ETA=Etanol hidratado\n[rede_77]\nGAS=01\nDIE=02\nETA=03\n");
    // The establishment allows products 01 and 03.
    std::string fuel = "0201Gasolina        03Etanol          ";
    fuel.resize(kTamBlocoFuelEstab, '0');
    Empresa().Tabelas[kTabProdutosFuel].assign(fuel.begin(), fuel.end());
    Empresa().TemFuelCtrl2 = TemFuelCtrl2(kEmpresaTick);
  }

  RespostaPdvLida Pede(uint8_t subtipo, const Parametros& parametros,
                       const std::vector<std::string>& strings = {}) {
    PedidoPdvTeste p;
    p.subtipo = subtipo;
    p.empresa = kEmpresaTick;
    p.strings = strings;
    p.parametros = parametros;
    const size_t antes = Respostas().size();
    ProcessaPedido(MontaPedidoPdv(p));
    EXPECT_EQ(Respostas().size(), antes + 1);
    return Resposta(Respostas().size() - 1);
  }

  // The fields 5 of a reply.
  static std::vector<std::string> Textos(const RespostaPdvLida& r) {
    std::vector<std::string> t;
    for (const CampoPdvLido& c : r.campos)
      if (c.tag == '5') t.push_back(c.valor);
    return t;
  }
};

// The chunk of products a to b as the list sends them.
std::string Pedaco(int de, int ate) {
  std::string s = "PRODC:";
  char linha[40];
  for (int i = de; i <= ate; ++i) {
    std::snprintf(linha, sizeof linha, "%02d,Combustivel n.%02d,,;", i, i);
    s += linha;
  }
  return s;
}

TEST_F(DialogoFuelTeste, ProductListOf60GoesInChunksAndContinues) {
  RespostaPdvLida r = Pede(kSubCombustivel, {{"FUELCTRL:", "1"}});
  EXPECT_EQ(r.resultado(), kResultadoOk);
  // 50 read, 40 fit in 4 chunks: the next request starts at the 41st.
  EXPECT_EQ(Textos(r), (std::vector<std::string>{Pedaco(1, 10), Pedaco(11, 20), Pedaco(21, 30),
                                                 Pedaco(31, 40), "PRODQ:5;CONT:40;"}));
  EXPECT_EQ(r.valor(kTagTexto), "Transacao OK");
  EXPECT_EQ(r.campos.back().tag, kTagTexto);

  r = Pede(kSubCombustivel, {{"FUELCTRL:", "1"}, {"CONT:", "40;"}});
  EXPECT_EQ(Textos(r), (std::vector<std::string>{Pedaco(41, 50), Pedaco(51, 60), "PRODQ:5;CONT:0;"}));
}

TEST_F(DialogoFuelTeste, ProductListFromTheFuelControlFileWithoutNetworkProducts) {
  Empresa().TemFuelCtrl2 = 0;
  const RespostaPdvLida r = Pede(kSubCombustivel, {{"FUELCTRL:", "1"}, {"CONT:", "1"}});
  EXPECT_EQ(Textos(r), (std::vector<std::string>{"PRODC:02,Diesel,,;03,Etanol hidratado,,;",
                                                 "PRODQ:5;CONT:0;"}));
}

TEST_F(DialogoFuelTeste, ProductListRefusals) {
  struct Caso {
    const char* nome;
    Parametros parametros;
    const char* texto;
  } casos[] = {
      {"no FUELCTRL", {}, "Consulta nao permitida"},
      {"FUELCTRL 0", {{"FUELCTRL:", "0"}}, "Consulta nao permitida"},
      {"CONT of 7", {{"FUELCTRL:", "1"}, {"CONT:", "1234567;"}}, "Sequencia nao permitida"},
      {"CONT of 40 characters", {{"FUELCTRL:", "1"}, {"CONT:", std::string(40, '9')}},
       "Sequencia nao permitida"},
      {"CONT beyond the end", {{"FUELCTRL:", "1"}, {"CONT:", "999;"}}, "Nao ha tabela definida"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    const RespostaPdvLida r = Pede(kSubCombustivel, c.parametros);
    EXPECT_EQ(r.resultado(), kResultadoRecusa);
    EXPECT_EQ(r.valor(kTagTexto), c.texto);
    EXPECT_EQ(r.valor(kTagResultado).substr(0, 2), "FF");
  }
  Empresa().TemFuelCtrl2 = 0;
  std::remove(drive_.caminho("kovra/config/fuel-ctrl.ini").c_str());
  EXPECT_EQ(Pede(kSubCombustivel, {{"FUELCTRL:", "1"}}).valor(kTagTexto), "Nao ha tabela definida");
}

TEST_F(DialogoFuelTeste, ProductQueryAsksTheQuestionsAndKeepsThePermittedProducts) {
  const std::string perguntas = "PERG:01,KM,0,1,6;PERG:02,Matricula,0,1,12;";
  RespostaPdvLida r = Pede(kSubCombustivel, {{"CONSPRO:", "1"}});
  EXPECT_EQ(r.resultado(), kResultadoOk);
  EXPECT_EQ(Textos(r), std::vector<std::string>{perguntas});
  EXPECT_EQ(r.campo(kTagTexto), nullptr);

  r = Pede(kSubCombustivel, {{"CONSPRO:", "1"}, {"PRODC:", "1,a,5,;2,b,,;03,c,,;"}});
  EXPECT_EQ(Textos(r), std::vector<std::string>{perguntas + "PRODC:1,Gasolina comum,5,;03,Etanol,,;"});

  r = Pede(kSubCombustivel, {{"CONSPRO:", "1"}, {"PRODC:", "02,b,,;99,z,,;"}});
  EXPECT_EQ(r.resultado(), kResultadoRecusa);
  EXPECT_EQ(r.valor(kTagTexto), "Nenhum produto permitido");
}

// A debit fuel sale of the fuel card kTrilhaFuel.
class VendaFuelTeste : public DialogoFuelTeste {
 protected:
  // The sale: a refused one is answered at once, an accepted one goes to
  // the host.
  void Vende(const Parametros& fuel) {
    PedidoPdvTeste p;
    p.subtipo = ' ';
    p.empresa = kEmpresaTick;
    p.strings = {"1500", kTrilhaFuel, "0123456789ABCDEF"};
    p.parametros = {{"FUELCTRL:", "1"}};
    p.parametros.insert(p.parametros.end(), fuel.begin(), fuel.end());
    ProcessaPedido(MontaPedidoPdv(p));
  }
  RespostaPdvLida Recusada(const Parametros& fuel) {
    const size_t antes = Respostas().size();
    Vende(fuel);
    EXPECT_EQ(Respostas().size(), antes + 1);
    return Resposta(Respostas().size() - 1);
  }
  // Field 62 of the only host request.
  std::string Campo62() {
    EXPECT_EQ(EnviosHost().size(), 1u);
    return EnviosHost().empty() ? "" : EnvioHost(0).campo(62);
  }
};

// What field 62 carries: AdmItem3, Km and Matricula right-aligned, then
// one 26-character entry per product line (code, values 3 and 4).
std::string Campo62Esperado(const std::string& km, const std::string& matricula,
                            const std::vector<std::string>& entradas) {
  std::string s = "000000000000@" + km + "@" + matricula + "@";
  for (const std::string& e : entradas) s += e;
  return s + "@";
}

TEST_F(VendaFuelTeste, AnswersAndPermittedProductsGoToTheHostRequest) {
  struct Caso {
    const char* nome;
    int tem_fuel_ctrl2;
  } casos[] = {{"company product list", 1}, {"fuel-control file", 0}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    EnviosHost().clear();
    Empresa().TemFuelCtrl2 = c.tem_fuel_ctrl2;
    Vende({{"PERG:", "01,4321,0;"},
                 {"PERG:", "02,MAT7,0;"},
                 {"PRODC:", "01,x,100,7;02,y,200,8;03,z,300,9;"}});
    // The second product is not allowed: the first and third are lines 1
    // and 2.
    const std::string linha1 = "01" + std::string(9, '0') + "100" + std::string(11, '0') + "7";
    const std::string linha3 = "03" + std::string(9, '0') + "300" + std::string(11, '0') + "9";
    EXPECT_EQ(Campo62(), Campo62Esperado("004321", "00000000MAT7", {linha1, linha3}));
  }
}

TEST_F(VendaFuelTeste, FuelSaleRefusals) {
  struct Caso {
    const char* nome;
    Parametros fuel;
  } casos[] = {
      {"no PERG", {{"PRODC:", "01,x,100,7;"}}},
      {"a malformed PERG only", {{"PERG:", "01," + std::string(41, '1') + ",0;"}, {"PRODC:", "01,x,1,;"}}},
      {"no product allowed", {{"PERG:", "01,12,0;"}, {"PRODC:", "02,y,1,;"}}},
      {"no product", {{"PERG:", "01,12,0;"}}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    const RespostaPdvLida r = Recusada(c.fuel);
    EXPECT_EQ(r.resultado(), kResultadoRecusa);
    EXPECT_EQ(r.valor(kTagTexto), "Dados invalidos");
  }
  // Six products read through the fuel-control file: more than 5 refuses.
  Empresa().TemFuelCtrl2 = 0;
  EXPECT_EQ(Recusada({{"PERG:", "01,12,0;"}, {"PRODC:", "01,a,1,;01,a,1,;01,a,1,;01,a,1,;01,a,1,;01,a,1,;"}})
                .valor(kTagTexto),
            "Dados invalidos");
  EXPECT_TRUE(EnviosHost().empty());
}

// Fuel sales whose answers the PDV enciphered: the key set-up has run on a
// test key store, so PIN-block fields under the working key and "S0:"
// fields under the card data decipher.
class VendaFuelCifradaTeste : public VendaFuelTeste {
 protected:
  void SetUp() override {
    VendaFuelTeste::SetUp();
    GravaLojaChaves(drive_, TextoLojaChaves(LojaChavesTeste()));
    ASSERT_EQ(IniciaChaves(77), CHAVES_PRODUCAO);
  }
  // `claro` (8 characters) enciphered under the first 8 characters of the
  // fuel card's track, as the "S0:" field.
  static std::string CampoS0(const std::string& claro) {
    const uint8_t chave[8] = {'6', '0', '1', '1', '1', '1', '1', '1'};
    uint8_t cripto[8];
    DesTeste(chave, reinterpret_cast<const uint8_t*>(claro.data()), cripto, true);
    return "S0:" + HexTeste(cripto, 8);
  }
  // `pin` as the PIN-block field of the fuel card (account digits 4 to 15).
  static std::string CampoPin(const std::string& pin) { return PinBlockTeste(pin, "111111111111"); }
  // The drive files whose raw bytes hold `texto`.
  std::vector<std::string> ArquivosCom(const std::string& texto) const {
    std::vector<std::string> achados;
    for (const auto& e : std::filesystem::recursive_directory_iterator(drive_.raiz())) {
      if (!e.is_regular_file()) continue;
      const std::string rel = std::filesystem::relative(e.path(), drive_.raiz()).string();
      if (drive_.le(rel).find(texto) != std::string::npos) achados.push_back(rel);
    }
    return achados;
  }
  const std::vector<std::string> nenhum_;
};

TEST_F(VendaFuelCifradaTeste, EncipheredAnswersReachTheHostRequestDeciphered) {
  Vende({{"PERG:", "01," + CampoPin("758293") + ",1;"},
         {"PERG:", "02," + CampoS0("MAT90817") + ",1;"},
         {"PRODC:", "01,x,100,7;"}});
  const std::string linha1 = "01" + std::string(9, '0') + "100" + std::string(11, '0') + "7";
  EXPECT_EQ(Campo62(), Campo62Esperado("758293", "0000MAT90817", {linha1}));
  // Neither the message log nor the audit keeps a clear answer.
  EXPECT_EQ(ArquivosCom("758293"), nenhum_);
  EXPECT_EQ(ArquivosCom("MAT90817"), nenhum_);
}

TEST_F(VendaFuelCifradaTeste, APinBlockWithWrongCheckLettersIsTakenAsItsFirst8Characters) {
  std::string campo = CampoPin("4455");
  campo[17] = campo[17] == 'a' ? 'b' : 'a';
  Vende({{"PERG:", "01,12,0;"}, {"PERG:", "02," + campo + ",1;"}, {"PRODC:", "01,x,100,7;"}});
  const std::string linha1 = "01" + std::string(9, '0') + "100" + std::string(11, '0') + "7";
  EXPECT_EQ(Campo62(), Campo62Esperado("000012", "0000" + campo.substr(0, 8), {linha1}));
}

// An answer longer than the width the host request carries it in (6 for
// the odometer, 12 for the registration, as the questions announce) is
// refused before anything is built, whether typed or deciphered.
TEST_F(VendaFuelCifradaTeste, AnswersLongerThanTheirFieldsAreRefusedNotCut) {
  struct Caso {
    const char* nome;
    Parametros perguntas;
    const char* claro;  // a deciphered answer that must stay off the drive
  } casos[] = {
      {"Km of 7", {{"PERG:", "01,1234567,0;"}}, nullptr},
      {"Km of 21", {{"PERG:", "01," + std::string(21, '1') + ",0;"}}, nullptr},
      {"Matricula of 13", {{"PERG:", "01,12,0;"}, {"PERG:", "02,ABCDEFGHIJKLM,0;"}}, nullptr},
      {"Matricula of 21", {{"PERG:", "01,12,0;"}, {"PERG:", "02," + std::string(21, 'M') + ",0;"}},
       nullptr},
      {"deciphered Km of 8", {{"PERG:", "01," + CampoPin("86420975") + ",1;"}}, "86420975"},
      {"deciphered Matricula of 12 and Km of 7",
       {{"PERG:", "02,MAT,0;"}, {"PERG:", "01," + CampoPin("9753186") + ",1;"}}, "9753186"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Parametros fuel = c.perguntas;
    fuel.push_back({"PRODC:", "01,x,100,7;"});
    const RespostaPdvLida r = Recusada(fuel);
    EXPECT_EQ(r.resultado(), kResultadoRecusa);
    EXPECT_EQ(r.valor(kTagTexto), "Dados invalidos");
    EXPECT_TRUE(EnviosHost().empty());
    if (c.claro != nullptr) {
      EXPECT_EQ(ArquivosCom(c.claro), nenhum_);
    }
  }
}

// The example drive's fuel files and establishment table for company
// 00000001, as the demo and the end-to-end runs lay them.
class ExemploFuelTeste : public VendaFuelTeste {
 protected:
  void SetUp() override {
    VendaFuelTeste::SetUp();
    const std::string origem = std::string(KOV_FONTES) + "/examples/drive/";
    for (const char* arq : {"kovra/config/empresas/00000001/combustivel/prodcomb.ini",
                            "kovra/config/combustivel/fuel-ctrl2.ini",
                            "kovra/config/combustivel/basefuelctrl.ini", "kovra/config/fuel-ctrl.ini",
                            "kovra/config/tiquetal/00000001/tiquetal.ini"})
      drive_.escreve(arq, LeFonte(origem + arq));
    std::remove(drive_.caminho("kovra/config/combustivel/prodcomb.ini").c_str());
    ReiniciaCacheIni();
    RegistroEmpresa estab{};
    std::snprintf(estab.Codigo, sizeof estab.Codigo, "%s", kEmpresaTick);
    CarregaTabelasEstabelecimento(&estab);
    Empresa().Tabelas[kTabProdutosFuel] = estab.Tabelas[kTabProdutosFuel];
    Empresa().TemFuelCtrl2 = TemFuelCtrl2(kEmpresaTick);
  }
  static std::string LeFonte(const std::string& caminho) {
    std::ifstream f(caminho, std::ios::binary);
    EXPECT_TRUE(f.is_open()) << caminho;
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  }
  // The product codes of the "PRODC:" chunks of a list reply.
  static std::vector<std::string> Codigos(const std::vector<std::string>& textos) {
    std::vector<std::string> c;
    for (const std::string& t : textos) {
      if (t.rfind("PRODC:", 0) != 0) continue;
      for (size_t p = 6; p < t.size(); p = t.find(';', p) + 1) c.push_back(t.substr(p, t.find(',', p) - p));
    }
    return c;
  }
};

TEST_F(ExemploFuelTeste, ListsTheCatalogueInPagesAsksAndSellsAnAllowedProduct) {
  EXPECT_EQ(Empresa().TemFuelCtrl2, 1);
  std::vector<std::string> codigos;
  std::string cont = "0;";
  for (int pagina = 0; pagina < 3; ++pagina) {
    SCOPED_TRACE(pagina);
    const RespostaPdvLida r = Pede(kSubCombustivel, {{"FUELCTRL:", "1"}, {"CONT:", cont}});
    ASSERT_EQ(r.resultado(), kResultadoOk);
    const std::vector<std::string> t = Textos(r);
    for (const std::string& c : Codigos(t)) codigos.push_back(c);
    const size_t p = t.back().find("CONT:");
    ASSERT_NE(p, std::string::npos) << t.back();
    cont = t.back().substr(p + 5);
    if (cont == "0;") break;
  }
  EXPECT_EQ(cont, "0;");
  ASSERT_EQ(codigos.size(), 60u);
  EXPECT_EQ(codigos.front(), "01");
  EXPECT_EQ(codigos.back(), "60");

  // Products 04 and 05 are the network's but not the establishment's.
  const RespostaPdvLida q =
      Pede(kSubCombustivel, {{"CONSPRO:", "1"}, {"PRODC:", "01,x,,;04,y,,;02,z,,;05,w,,;"}});
  EXPECT_EQ(Textos(q), std::vector<std::string>{"PERG:01,KM,0,1,6;PERG:02,Matricula,0,1,12;"
                                                "PRODC:01,GASOLINA COMUM,,;02,ETANOL,,;"});

  for (int tem_fuel_ctrl2 : {1, 0}) {
    SCOPED_TRACE(tem_fuel_ctrl2);
    EnviosHost().clear();
    Empresa().TemFuelCtrl2 = tem_fuel_ctrl2;
    Vende({{"PERG:", "01,4321,0;"}, {"PERG:", "02,MAT7,0;"}, {"PRODC:", "03,x,100,7;04,y,200,8;"}});
    const std::string linha3 = "03" + std::string(9, '0') + "100" + std::string(11, '0') + "7";
    EXPECT_EQ(Campo62(), Campo62Esperado("004321", "00000000MAT7", {linha3}));
  }
}

}  // namespace
