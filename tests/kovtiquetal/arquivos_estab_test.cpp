// The establishment file of a company: write, rename and delete by company
// and extension, the tables read back in their in-memory form, the edge
// cases of counts and widths, and codes that would leave the company's
// directory.
#include <cstdio>
#include <cstring>
#include <string>

#include "kovtiquetal/arquivos_estab.h"
#include "services/ini/ini.h"
#include "support/fluxo_teste.h"

namespace {

// Eight digits, the only form of company code that the path checks accept.
constexpr const char* kEmpresa = "00000001";

class ArquivosEstabTeste : public FluxoTeste {
 protected:
  std::string Entrada(const TabelasEstab& t, int tabela, int i) const {
    // Entry i starts at i times the table's entry width.
    const size_t tam = static_cast<size_t>(TabDefEstab[tabela].tam_entrada);
    return std::string(t.Tabelas[tabela].data() + tam * static_cast<size_t>(i), tam);
  }
  void Grava(const char* ext, const char* secao, const char* chave, const std::string& valor) {
    ASSERT_EQ(GravaIniEstabString(kEmpresa, ext, secao, chave, valor.c_str()), 1) << chave;
  }
  // Writes the in-use file directly, without the INI writers.
  void Estab(const std::string& texto) { drive_.escreve(CaminhoEstab(kEmpresa), texto); }
};

TEST_F(ArquivosEstabTeste, WrittenLoadReadsBackAfterTheRenames) {
  // The tiquetal directory does not exist yet, so the first write must create it.
  ASSERT_FALSE(drive_.existe("kovra/config/tiquetal"));
  const std::string faixa = FaixaEstab("411111", "411119", "01");
  const std::string produto = ProdutoEstab("01", 'D', 'S', "00", "01");
  const std::string trn = "011121314ABCDEF";
  Grava(kExtEstabCarga, kSecaoDadosEstab, "Range_001", faixa);
  Grava(kExtEstabCarga, kSecaoDadosEstab, "Produto_001", produto);
  Grava(kExtEstabCarga, kSecaoDadosEstab, "TrnHabilitada_001", trn.substr(0, 13));
  Grava(kExtEstabCarga, kSecaoDadosEstab, "Fuel_001", "07:GASOLINA ADITIVA");
  Grava(kExtEstabCarga, kSecaoDadosEstab, "AID_001", "01" + std::string(197, 'A'));
  Grava(kExtEstabCarga, kSecaoDadosEstab, "CaKey_001", std::string(567, 'K'));
  Grava(kExtEstabCarga, kSecaoDadosEstab, kChaveTagsEstab, "9F269F27");
  for (int t = 0; t < kNumTabelasEstab; ++t)
    ASSERT_EQ(GravaIniEstabInt(kEmpresa, kExtEstabCarga, kSecaoGeralEstab,
                               TabDefEstab[t].chave_numero, 1), 1);
  ASSERT_EQ(GravaIniEstabInt(kEmpresa, kExtEstabCarga, kSecaoGeralEstab, kChaveDataEstab, 20261213), 1);
  ASSERT_EQ(GravaIniEstabInt(kEmpresa, kExtEstabCarga, kSecaoGeralEstab, kChaveHorarioEstab, 93000), 1);
  Grava(kExtEstabCarga, kSecaoGeralEstab, kChaveVersaoEstab, "000123");
  EXPECT_TRUE(drive_.existe("kovra/config/tiquetal/00000001/tiquetal.tmp"));

  // An old file in use, read once (and cached) before it is replaced.
  Estab("[Geral]\nNumeroRange=0\n");
  TabelasEstab antes;
  LeTabelasEstab(kEmpresa, kExtEstabUso, &antes);
  EXPECT_EQ(antes.Contagens[kTabFaixas], 0);

  // Load to swap, then swap to use; afterwards neither the .tmp nor the .new file may remain.
  ASSERT_EQ(RenomeiaArqEstab(kEmpresa, kExtEstabCarga, kExtEstabTroca), 1);
  ASSERT_EQ(RenomeiaArqEstab(kEmpresa, kExtEstabTroca, kExtEstabUso), 1);
  EXPECT_FALSE(drive_.existe("kovra/config/tiquetal/00000001/tiquetal.tmp"));
  EXPECT_FALSE(drive_.existe("kovra/config/tiquetal/00000001/tiquetal.new"));

  TabelasEstab t;
  LeTabelasEstab(kEmpresa, kExtEstabUso, &t);
  for (int i = 0; i < kNumTabelasEstab; ++i) EXPECT_EQ(t.Contagens[i], 1) << i;
  // Each table entry reads back as the written value followed by one '0'.
  EXPECT_EQ(Entrada(t, kTabFaixas, 0), faixa + "0");
  EXPECT_EQ(Entrada(t, kTabProdutos, 0), produto + "0");
  EXPECT_EQ(Entrada(t, kTabTrnHabilitadas, 0), trn.substr(0, 13) + "0");
  EXPECT_EQ(Entrada(t, kTabAids, 0), "01" + std::string(197, 'A') + "0");
  EXPECT_EQ(Entrada(t, kTabCaKeys, 0), std::string(567, 'K') + "0");
  const std::vector<char>& fuel = t.Tabelas[kTabProdutosFuel];
  ASSERT_EQ(fuel.size(), kTamBlocoFuelEstab);
  // The fuel block holds a two-digit count, then 18-character entries with the ':' removed. Unused
  // entries are all '0'.
  EXPECT_EQ(std::string(fuel.data(), 2 + 18), "0107GASOLINA ADITIVA");
  EXPECT_EQ(std::string(fuel.data() + 20, 18), std::string(18, '0'));
  EXPECT_STREQ(t.Tags, "9F269F27");
  EXPECT_EQ(t.TamTags, 8);
  // After the tags, a NUL at index 8 and then spaces.
  EXPECT_EQ(std::string(t.Tags + 9, 93), std::string(93, ' '));
  EXPECT_EQ(t.DataUltimaInicializacao, 20261213);
  EXPECT_EQ(t.HorarioUltimaInicializacao, 93000);
  EXPECT_STREQ(t.VersaoTabela, "000123");

  ASSERT_EQ(ApagaArqEstab(kEmpresa, kExtEstabUso), 1);
  EXPECT_FALSE(drive_.existe(CaminhoEstab(kEmpresa)));
  // Deleting a file that is already gone still returns 1.
  EXPECT_EQ(ApagaArqEstab(kEmpresa, kExtEstabUso), 1);   // nothing left to remove
  LeTabelasEstab(kEmpresa, kExtEstabUso, &t);
  EXPECT_EQ(t.Contagens[kTabFaixas], 0);
  EXPECT_TRUE(t.Tabelas[kTabFaixas].empty());
  // With no file, every table is empty and the version reads "000000".
  EXPECT_STREQ(t.VersaoTabela, "000000");
}

TEST_F(ArquivosEstabTeste, RenameOfAMissingFileFailsAndKeepsTheTarget) {
  Estab("[Geral]\nNumeroRange=0\n");
  // Renaming from a swap file that does not exist returns 0 and leaves the in-use file in place.
  EXPECT_EQ(RenomeiaArqEstab(kEmpresa, kExtEstabTroca, kExtEstabUso), 0);
  EXPECT_TRUE(drive_.existe(CaminhoEstab(kEmpresa)));
}

TEST_F(ArquivosEstabTeste, CountsAndWidthsOfTheFileAreBoundedOnReading) {
  std::string dados = "[DadosDoEstabelecimento]\n";
  dados += "Range_001=" + FaixaEstab("1", "2", "01") + "\nRange_002=" + FaixaEstab("3", "4", "02") + "\n";
  dados += "Produto_001=" + ProdutoEstab("01", 'D') + "EXTRA BEYOND THE WIDTH\n";
  // i % 100 keeps the code at two digits; entry 99 has code 99.
  for (int i = 1; i <= 150; ++i) {
    char linha[64];
    std::snprintf(linha, sizeof linha, "Fuel_%03d=%02d:PRODUTO %08d\n", i, i % 100, i);
    dados += linha;
  }
  dados += "TAGS=" + std::string(120, 'T') + "\n";
  dados += "AID_001=" + std::string(250, 'A') + "\n";
  Estab("[Geral]\nNumeroRange=3\nNumeroProduto=1\nNumeroProdutoFuel=150\nNumeroAid=1\n"
        "NumeroCaKey=-4\nNumeroTrnHabilitada=1000000\nVersaoTabela=12345678\n" + dados);

  TabelasEstab t;
  LeTabelasEstab(kEmpresa, kExtEstabUso, &t);
  // A count beyond the entries present: the missing one reads as 21 '0'.
  ASSERT_EQ(t.Contagens[kTabFaixas], 3);
  EXPECT_EQ(Entrada(t, kTabFaixas, 1), FaixaEstab("3", "4", "02") + "0");
  EXPECT_EQ(Entrada(t, kTabFaixas, 2), std::string(21, '0'));
  // Values longer than their widths are cut at the width.
  EXPECT_EQ(Entrada(t, kTabProdutos, 0), ProdutoEstab("01", 'D') + "0");
  EXPECT_EQ(Entrada(t, kTabAids, 0), std::string(199, 'A') + "0");
  // 99 fuel products at most.
  EXPECT_EQ(t.Contagens[kTabProdutosFuel], 99);
  const std::vector<char>& fuel = t.Tabelas[kTabProdutosFuel];
  ASSERT_EQ(fuel.size(), kTamBlocoFuelEstab);
  EXPECT_EQ(std::string(fuel.data(), 2), "99");
  // The 99th entry starts at 2 + 98 × 18 = 1766. Entries from 100 on are dropped.
  EXPECT_EQ(std::string(fuel.data() + 2 + 98 * 18, 18), "99PRODUTO 00000099");
  // Negative and impossible counts read as empty tables.
  EXPECT_EQ(t.Contagens[kTabCaKeys], 0);
  EXPECT_TRUE(t.Tabelas[kTabCaKeys].empty());
  EXPECT_EQ(t.Contagens[kTabTrnHabilitadas], 0);
  EXPECT_TRUE(t.Tabelas[kTabTrnHabilitadas].empty());
  // Tags: 99 characters, a NUL, spaces.
  EXPECT_EQ(t.TamTags, 99);
  EXPECT_EQ(std::string(t.Tags, 99), std::string(99, 'T'));
  EXPECT_EQ(t.Tags[99], '\0');
  EXPECT_EQ(std::string(t.Tags + 100, 2), "  ");
  // The 8-character version is cut to 6.
  EXPECT_STREQ(t.VersaoTabela, "123456");
}

// Codes and extensions that are not what the file names allow never reach
// a file, even one that exists where the path would lead.
TEST_F(ArquivosEstabTeste, RefusedCodesAndExtensionsReachNoFile) {
  // Both files sit where a wrong code or extension could lead. They must still exist after every
  // case.
  drive_.escreve("kovra/config/tiquetal/x.ini", "[Geral]\nNumeroRange=7\n");
  drive_.escreve("kovra/config/tiquetal/00000001/tiquetal.ini", "[Geral]\nNumeroRange=5\n");
  struct Caso {
    const char* empresa;
    const char* ext;
  } casos[] = {
      {"../x.ini", "ini"},   {"..", "ini"},         {"0000000", "ini"}, {"0000000a", "ini"},
      {nullptr, "ini"},      {"00000001", "../x"},  {"00000001", ""},   {"00000001", "inix"},
      {"00000001", nullptr}, {"00000001", "i/i"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.empresa ? c.empresa : "(null)") + " " + (c.ext ? c.ext : "(null)"));
    char caminho[96];
    EXPECT_EQ(CaminhoArqEstab(c.empresa, c.ext, caminho, sizeof caminho), 0);
    EXPECT_EQ(LeIniEstabInt(c.empresa, c.ext, kSecaoGeralEstab, "NumeroRange", -1), -1);
    char texto[8];
    // 3 is the length of the default "pad" copied into texto.
    EXPECT_EQ(LeIniEstabString(c.empresa, c.ext, kSecaoGeralEstab, "NumeroRange", "pad", texto,
                               sizeof texto), 3);
    EXPECT_STREQ(texto, "pad");
    EXPECT_EQ(GravaIniEstabString(c.empresa, c.ext, kSecaoGeralEstab, "K", "1"), 0);
    EXPECT_EQ(RenomeiaArqEstab(c.empresa, c.ext, "ini"), 0);
    EXPECT_EQ(ApagaArqEstab(c.empresa, c.ext), 0);
  }
  EXPECT_TRUE(drive_.existe("kovra/config/tiquetal/x.ini"));
  EXPECT_TRUE(drive_.existe("kovra/config/tiquetal/00000001/tiquetal.ini"));
  // A longer text whose first 8 characters are digits names that company.
  char caminho[96];
  // Only the first 8 characters are used as the company. The path is relative to the working
  // directory.
  ASSERT_EQ(CaminhoArqEstab("00000001/../x", "ini", caminho, sizeof caminho), 1);
  EXPECT_STREQ(caminho, "../config/tiquetal/00000001/tiquetal.ini");
}

TEST_F(ArquivosEstabTeste, EntriesAreFoundByTheirCodeFirstOneWinning) {
  EmpresaTeste dados;
  // Two entries share code "02"; the search must return the first of them.
  dados.produtos = {ProdutoEstab("01", 'D'), ProdutoEstab("02", 'C'), ProdutoEstab("02", 'F')};
  CriaEmpresa(drive_, dados);
  TabelasEstab t;
  LeTabelasEstab(kEmpresa, kExtEstabUso, &t);
  const std::vector<char>& p = t.Tabelas[kTabProdutos];
  const char* achado = EntradaPorCodigoEstab(p, 3, kTabProdutos, "02");
  ASSERT_NE(achado, nullptr);
  // The second entry (index 1) starts at 44, so product entries are 44 wide; two of them make the
  // 88 checked later.
  EXPECT_EQ(achado - p.data(), 44);
  EXPECT_EQ(EntradaPorCodigoEstab(p, 3, kTabProdutos, "03"), nullptr);
  // A count of 1 stops before the match. A count of 4 exceeds the entries in the array and finds
  // nothing.
  EXPECT_EQ(EntradaPorCodigoEstab(p, 1, kTabProdutos, "02"), nullptr);   // beyond the count
  EXPECT_EQ(EntradaPorCodigoEstab(p, 4, kTabProdutos, "02"), nullptr);   // count beyond the array
  // Searching a products array as the fuel table finds nothing.
  EXPECT_EQ(EntradaPorCodigoEstab(p, 3, kTabProdutosFuel, "01"), nullptr);
}

TEST_F(ArquivosEstabTeste, CompanyTablesAreReplacedOnEveryLoad) {
  RegistroEmpresa e;
  std::strcpy(e.Codigo, kEmpresa);
  EmpresaTeste dados;
  dados.produtos = {ProdutoEstab("01", 'D'), ProdutoEstab("02", 'C')};
  dados.versao_tabela = "000007";
  dados.tags = "9F26";
  CriaEmpresa(drive_, dados);
  CarregaTabelasEstabelecimento(&e);
  EXPECT_EQ(e.Contagens[kTabProdutos], 2);
  EXPECT_EQ(e.Tabelas[kTabProdutos].size(), 88u);
  EXPECT_STREQ(e.VersaoTabela, "000007");
  EXPECT_STREQ(e.Tags, "9F26");
  EXPECT_EQ(e.TamTags, 4);

  // The INI cache is reset before the file is rewritten, so the second load reads the new content.
  ReiniciaCacheIni();
  Estab("[Geral]\nNumeroProduto=0\n");
  CarregaTabelasEstabelecimento(&e);
  // The load replaces the company's tables and counts instead of merging with the first load. Tags
  // and version go back to empty and "000000".
  EXPECT_EQ(e.Contagens[kTabProdutos], 0);
  EXPECT_TRUE(e.Tabelas[kTabProdutos].empty());
  EXPECT_STREQ(e.VersaoTabela, "000000");
  EXPECT_EQ(e.TamTags, 0);
  EXPECT_TRUE(Respostas().empty());   // no ranges, no range list
}

}  // namespace
