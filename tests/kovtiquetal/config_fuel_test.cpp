// The fuel-control configuration lookups over files of a test drive.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "registros/empresa.h"
#include "rotfrotas/config_fuel.h"
#include "services/ini/ini.h"
#include "support/fluxo_teste.h"

namespace {

// The company-specific catalogue. Its company code 00000001 is the code that Codigos passes to
// every reader, so this file is the one the company's lookups see first.
const std::string kCatalogoEmpresa = "kovra/config/empresas/00000001/combustivel/prodcomb.ini";
const std::string kCatalogoGeral = "kovra/config/combustivel/prodcomb.ini";
const std::string kFuelCtrlEmpresa = "kovra/config/empresas/00000001/fuel-ctrl.ini";
const std::string kFuelCtrlGeral = "kovra/config/fuel-ctrl.ini";
const std::string kRedeGeral = "kovra/config/combustivel/fuel-ctrl2.ini";
const std::string kDescricoes = "kovra/config/combustivel/basefuelctrl.ini";
// One character over the 20-character limit that the catalogue and fuel-control readers keep for
// keys. The tests use it to show that such a key is skipped and does not take up a list position.
const std::string kChave21 = "ABCDEFGHIJKLMNOPQRSTU";   // 21 characters

// Builds on FluxoTeste, whose drive_ writes the configuration files that the readers under test
// then open.
class ConfigFuelTeste : public FluxoTeste {
 protected:
  // The codes of a list read with `leitor` from `inicio`, and the start
  // index it gives back.
  template <typename Leitor>
  std::vector<std::string> Codigos(Leitor leitor, int inicio, int maximo, int* proximo) {
    // The reader fills at most maximo entries of this buffer and returns how many it filled. Only
    // those first n entries are read back below.
    std::vector<ProdutoComb> lista(static_cast<size_t>(maximo));
    *proximo = inicio;
    const int n = leitor("00000001", proximo, lista.data(), maximo);
    std::vector<std::string> codigos;
    // Joining code and description as "Codigo=Descricao" lets one vector comparison check both. An
    // entry with an empty description shows as "K3=".
    for (int i = 0; i < n; ++i) codigos.push_back(std::string(lista[i].Codigo) + "=" + lista[i].Descricao);
    return codigos;
  }
};

TEST_F(ConfigFuelTeste, CompanyCatalogueHidesTheSwitchWideOneEntirely) {
  drive_.escreve(kCatalogoGeral, "[Geral]\nA1=Geral um\nA2=Geral dois\n");
  drive_.escreve(kCatalogoEmpresa, "[Geral]\nB1=Proprio\n");
  int proximo = 0;
  // With room for 10 entries, only the company's one entry comes back. The switch-wide A1 and A2
  // are not appended after it, and proximo returns to 0 because the list ended.
  EXPECT_EQ(Codigos(ListaCatalogo, 0, 10, &proximo), std::vector<std::string>{"B1=Proprio"});
  EXPECT_EQ(proximo, 0);
}

TEST_F(ConfigFuelTeste, CatalogueCountsOnlyKeysOfAtMost20WithValuesOf1To20) {
  // Of these seven lines only A1, A4, A5 and A6 count. The rest are a key of 21 characters, an
  // empty value (A2) and a value of 21 characters (A3). So "position 1" means A4, not the rejected
  // long key.
  drive_.escreve(kCatalogoGeral, "[Geral]\nA1=Um\n" + kChave21 + "=Longa\nA2=\nA3=" +
                                     std::string(21, 'x') + "\nA4=Quatro\nA5=Cinco\nA6=Seis\n");
  struct Caso {
    int inicio, maximo;
    std::vector<std::string> esperado;
    int proximo;
  } casos[] = {
      {0, 2, {"A1=Um", "A4=Quatro"}, 2},
      {2, 2, {"A5=Cinco", "A6=Seis"}, 0},   // nothing remains
      {1, 10, {"A4=Quatro", "A5=Cinco", "A6=Seis"}, 0},
      {9, 10, {}, 0},
      {-3, 1, {"A1=Um"}, 1},
  };
  // Each case starts from a fresh proximo and rereads the same file, so the cases do not depend on
  // each other's paging.
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.inicio);
    int proximo = 0;
    EXPECT_EQ(Codigos(ListaCatalogo, c.inicio, c.maximo, &proximo), c.esperado);
    EXPECT_EQ(proximo, c.proximo);
  }
}

TEST_F(ConfigFuelTeste, FuelCtrlKeyOf21IsNeitherListedNorCountedAndALateStartRestarts) {
  // Three keys count here: K1, K2 and K3. The 21-character key is dropped. Each description is
  // looked up in [Produtos] by the key's value, so K2 and the dropped key would both read
  // "Diesel".
  drive_.escreve(kFuelCtrlGeral, "[FUEL-CTRL]\nK1=GAS\n" + kChave21 +
                                     "=DIE\nK2=DIE\nK3=NOME\n[Produtos]\nGAS=Gasolina\nDIE=Diesel\n");
  struct Caso {
    int inicio, maximo;
    std::vector<std::string> esperado;
    int proximo;
  } casos[] = {
      {0, 2, {"K1=Gasolina", "K2=Diesel"}, 2},
      {2, 2, {"K3="}, 0},   // a name without a description lists an empty one
      {3, 5, {}, 0},        // at the end: nothing left
      {4, 2, {"K1=Gasolina", "K2=Diesel"}, 2},   // beyond the keys: from the start
  };
  // Unlike the catalogue, where a start of 9 past the four entries gives nothing, here a start
  // beyond the three keys (4) restarts at the first key. A start equal to the count (3) still
  // gives an empty page.
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.inicio);
    int proximo = 0;
    EXPECT_EQ(Codigos(ListaFuelCtrl, c.inicio, c.maximo, &proximo), c.esperado);
    EXPECT_EQ(proximo, c.proximo);
  }
}

TEST_F(ConfigFuelTeste, CompanyFuelCtrlNeedsTheSwitchWideFileToo) {
  drive_.escreve(kFuelCtrlEmpresa, "[FUEL-CTRL]\nK1=GAS\n");
  int proximo = 0;
  // The company file names K1, but with no switch-wide file yet there is no [Produtos] to describe
  // it, and nothing is listed.
  EXPECT_TRUE(Codigos(ListaFuelCtrl, 0, 5, &proximo).empty());
  drive_.escreve(kFuelCtrlGeral, "[Produtos]\nGAS=Gasolina\n");
  // Once the switch-wide file exists, K1 from the company file is described from the switch-wide
  // [Produtos] section.
  EXPECT_EQ(Codigos(ListaFuelCtrl, 0, 5, &proximo), std::vector<std::string>{"K1=Gasolina"});
}

TEST_F(ConfigFuelTeste, ProdutoDaRedeNeedsNameDescriptionAndNetworkCode) {
  // GAS has a 7-digit network code and a 24-character description, so truncation shows. ALCOOLX
  // appears in [Produtos] and [rede_77] only under its first five letters. SEMRD has a description
  // but no [rede_77] entry.
  drive_.escreve(kFuelCtrlGeral,
                 "[FUEL-CTRL]\n01=GAS\n02=DIE\n03=ALCOOLX\n04=SEMRD\n"
                 "[Produtos]\nGAS=Gasolina aditivada comum\nDIE=Diesel\nALCOO=Alcool\nSEMRD=Sem rede\n"
                 "[rede_77]\nGAS=1234567\nDIE=22\nALCOO=33\n");
  struct Caso {
    const char* produto;
    int esperado;
    const char* rede;
    const char* descricao;
  } casos[] = {
      {"01", 1, "123456", "Gasolina aditiva"},   // kept to 6 and 16
      {"02", 1, "22", "Diesel"},
      {"03", 1, "33", "Alcool"},                  // the name kept to 5
      {"04", 0, "", ""},                          // no network code
      {"05", 0, "", ""},                          // not in FUEL-CTRL
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.produto);
    // Buffers of 7 and 17 bytes bound the copies: "1234567" becomes "123456" and "Gasolina
    // aditivada comum" becomes "Gasolina aditiva". Both end with their terminator.
    char rede[7];
    char descricao[17];
    EXPECT_EQ(ProdutoDaRede(77, "00000001", c.produto, rede, sizeof rede, descricao, sizeof descricao),
              c.esperado);
    // On a miss the outputs are expected as empty strings, not left as they were. That matters
    // because the buffers are reused across cases.
    EXPECT_STREQ(rede, c.rede);
    EXPECT_STREQ(descricao, c.descricao);
  }
  char rede[7];
  char descricao[17];
  // The file has no [rede_55] section, so even a product that network 77 knows yields 0 for
  // network 55.
  EXPECT_EQ(ProdutoDaRede(55, "00000001", "02", rede, sizeof rede, descricao, sizeof descricao), 0);
}

TEST_F(ConfigFuelTeste, ProdutoPermitidoComparesDecimalValues) {
  RegistroEmpresa e;
  // A two-digit count ("02") followed by entries that each start with a two-digit code and a
  // space-padded name. The resize below pads the block with '0' characters.
  std::string tabela = "02" + std::string("01GASOLINA        ") + std::string("12DIESEL          ");
  tabela.resize(kTamBlocoFuelEstab, '0');
  e.Tabelas[kTabProdutosFuel].assign(tabela.begin(), tabela.end());
  EXPECT_EQ(ProdutoPermitido(e, "1"), 1);
  // Codes are compared as decimal values, so "1" matches entry 01 and "012" matches entry 12.
  EXPECT_EQ(ProdutoPermitido(e, "012"), 1);
  EXPECT_EQ(ProdutoPermitido(e, "00"), 0);   // the filler past the count is no entry
  EXPECT_EQ(ProdutoPermitido(e, "3"), 0);
  // A non-numeric code matches nothing, and neither does any code on an empty company record.
  EXPECT_EQ(ProdutoPermitido(e, "GAS"), 0);
  EXPECT_EQ(ProdutoPermitido(RegistroEmpresa{}, "1"), 0);
}

TEST_F(ConfigFuelTeste, CompanyListTakesKeysWithNetworkCodeDescriptionAndCatalogueEntry) {
  RegistroEmpresa e;
  std::memcpy(e.Codigo, "00000001", 9);
  // Keys 1 and 02 have a network code, a catalogue entry and, once the descriptions file exists, a
  // description. 03 maps to X3, which has no description. 04 has no network code. The 21-character
  // key is not in the catalogue.
  drive_.escreve(kRedeGeral, "[Tiquetal]\n1=G1\n02=D2\n03=X3\n04=\n" + kChave21 + "=G1\n");
  drive_.escreve(kCatalogoGeral, "[Geral]\n1=Gasolina\n02=Diesel\n03=Outro\n04=Vazio\n");
  // The network descriptions file does not exist yet, so no key qualifies and the count is 0.
  EXPECT_EQ(CarregaListaEmpresa(&e), 0);   // no network descriptions file
  drive_.escreve(kDescricoes, "[Tiquetal]\nG1=Gasolina comum\nD2=Diesel S10\n");
  EXPECT_EQ(CarregaListaEmpresa(&e), 2);
  char rede[21];
  char descricao[21];
  // The search compares keys by decimal value too: "001" finds key 1 and "2" finds key 02.
  EXPECT_EQ(BuscaProdutoEmpresa(e, "001", rede, sizeof rede, descricao, sizeof descricao), 1);
  EXPECT_STREQ(rede, "G1");
  EXPECT_STREQ(descricao, "Gasolina comum");
  EXPECT_EQ(BuscaProdutoEmpresa(e, "2", rede, sizeof rede, descricao, sizeof descricao), 1);
  EXPECT_STREQ(rede, "D2");
  // 03 and the long key were left out of the built list, so searching for them fails even though
  // kRedeGeral names both.
  EXPECT_EQ(BuscaProdutoEmpresa(e, "03", rede, sizeof rede, descricao, sizeof descricao), 0);
  EXPECT_EQ(BuscaProdutoEmpresa(e, kChave21.c_str(), rede, sizeof rede, descricao, sizeof descricao), 0);
  // Built once: a later change of the files keeps the list.
  drive_.escreve(kRedeGeral, "[Tiquetal]\n1=G1\n");
  // The rewritten kRedeGeral keeps only key 1, yet the count stays at 2. A second call returns the
  // list stored in the record instead of rereading the files.
  EXPECT_EQ(CarregaListaEmpresa(&e), 2);
}

}  // namespace
