// kovtool empresa COMPANY [--json] through the real binary: what the module
// reads for a company (its .cnf fields, establishment code, receipt option,
// establishment tables and their consistency check), its refusals and the
// companies that registration would refuse.
#include <filesystem>
#include <string>
#include <vector>

#include "e2e/json_teste.h"
#include "kovtool_apoio.h"
#include "support/empresa_teste.h"

namespace {

// Builds on KovtoolTeste's temporary drive with three helpers: a copy of the example
// configuration, a parsed --json run, and a company with a single range.
class KovtoolEmpresaMostra : public KovtoolTeste {
 protected:
  // Copies the source tree's examples/drive/kovra/config recursively over the drive's
  // kovra/config, overwriting files already there. The example tests then read company 00000001
  // exactly as the example ships it.
  void CopiaDriveExemplo() const {
    std::filesystem::copy(std::string(KOV_FONTES) + "/examples/drive/kovra/config",
                          drive_.caminho("kovra/config"),
                          std::filesystem::copy_options::recursive |
                              std::filesystem::copy_options::overwrite_existing);
  }

  // The --json output of a company, parsed whole.
  ValorJson Json(const std::string& empresa, int status_esperado) const {
    // The exit status is checked against the caller's expectation: 0 when registration and
    // consistency both pass, 1 when either fails. A parse failure is reported with the parser's
    // message and the raw output, and the test goes on with whatever v holds.
    const SaidaProcesso s = Kovtool({"empresa", empresa, "--json"});
    EXPECT_EQ(s.status, status_esperado) << s.err;
    ValorJson v;
    std::string erro;
    EXPECT_TRUE(LeJson(s.out, &v, &erro)) << erro << "\n" << s.out;
    return v;
  }

  // A company whose only range names product 01, with the products and
  // enabled transactions given.
  static EmpresaTeste ComUmaFaixa(std::vector<std::string> produtos,
                                  std::vector<std::string> trn) {
    // Range 606282000 to 606282499 names product 01. A product list without code 01 therefore
    // fails the consistency check for this range, as the first inconsistent case shows with
    // product 02.
    EmpresaTeste e;
    e.faixas = {FaixaEstab("606282000", "606282499", "01")};
    e.produtos = std::move(produtos);
    e.trn_habilitadas = std::move(trn);
    return e;
  }
};

// Only the end of the line is anchored, by the appended newline. So "NumeroRange 3" would also
// match the tail of a longer line ending the same way.
bool Tem(const std::string& saida, const std::string& linha) {
  return saida.find(linha + "\n") != std::string::npos;
}

// The lines are checked one by one, in any order. Bytes that are not printable are shown escaped
// inside quotes: OrigemData "30\x00\x00" is the four bytes '3', '0', NUL, NUL that `empresa cria
// --dias 30` writes.
TEST_F(KovtoolEmpresaMostra, ExampleDriveCompanyInText) {
  CopiaDriveExemplo();
  const SaidaProcesso s = Kovtool({"empresa", "00000001"});
  ASSERT_EQ(s.status, 0) << s.err;
  EXPECT_EQ(s.err, "");
  for (const char* linha : {
           "empresa 00000001",
           "registration: accepted",
           "Versao 272",
           "SegundosResposta 30",
           "LayoutComprovante \"00000000\"",
           "OrigemData \"30\\x00\\x00\"",
           "NumParcelas 12",
           "CodigoEstabelecimento \"000000000000001\"",
           "HabilitaTicketReduzido 0",
           "TemFuelCtrl2 1",  // the example drive has the fuel network-products file
           "[tabelas ../config/tiquetal/00000001/tiquetal.ini]",
           "VersaoTabela \"000001\"",
           "NumeroRange 3",
           "Range_001 \"60628200060628249901\"",
           "Range_003 \"60628280060628299903\"",
           "NumeroProduto 3",
           "Produto_003 \"03FTIQUETAL FROTA                     N0002\"",
           "NumeroTrnHabilitada 2",
           "TrnHabilitada_002 \"0210000110011\"",
           "NumeroProdutoFuel 3",
           "Fuel_003 \"03:DIESEL S10      \"",
           "NumeroAid 2",
           "NumeroCaKey 1",
           "TAGS \"9F029F039F269F279F109F379F36959A9C9F1A5F2A829F339F34\"",
           "consistency: ok",
       })
    EXPECT_TRUE(Tem(s.out, linha)) << linha << "\n" << s.out;
}

// The JSON form checks the same company as the text test, with numbers read as doubles and table
// entries as fixed-width texts.
TEST_F(KovtoolEmpresaMostra, ExampleDriveCompanyInJson) {
  CopiaDriveExemplo();
  const ValorJson v = Json("00000001", 0);
  EXPECT_EQ(v["empresa"].texto, "00000001");
  EXPECT_TRUE(v["registro"]["aceita"].booleano);
  EXPECT_EQ(v["cnf"]["Versao"].numero, 272);
  EXPECT_EQ(v["cnf"]["SegundosResposta"].numero, 30);
  EXPECT_EQ(v["cnf"]["NumParcelas"].numero, 12);
  EXPECT_EQ(v["cnf"]["BlocoTerminal"].texto.size(), 72u);
  EXPECT_EQ(v["cadastro"]["CodigoEstabelecimento"].texto, "000000000000001");
  EXPECT_EQ(v["cadastro"]["HabilitaTicketReduzido"].numero, 0);
  const ValorJson& t = v["tabelas"];
  EXPECT_TRUE(t["existe"].booleano);
  EXPECT_EQ(t["VersaoTabela"].texto, "000001");
  // Each row links a count key under "contagens" to its list key under "entradas". The names
  // differ in places: NumeroAid lists under "AID", and NumeroProdutoFuel under "Fuel". The loop
  // requires each count to equal its list's length and every entry to have the table's width.
  const struct {
    const char* contagem;
    const char* entradas;
    size_t n;
    size_t largura;
  } tabelas[] = {{"NumeroRange", "Range", 3, 20},       {"NumeroProduto", "Produto", 3, 43},
                 {"NumeroTrnHabilitada", "TrnHabilitada", 2, 13},
                 {"NumeroProdutoFuel", "Fuel", 3, 19},   {"NumeroAid", "AID", 2, 199},
                 {"NumeroCaKey", "CaKey", 1, 567}};
  for (const auto& c : tabelas) {
    EXPECT_EQ(t["contagens"][c.contagem].numero, static_cast<double>(c.n)) << c.contagem;
    const ValorJson& lista = t["entradas"][c.entradas];
    ASSERT_EQ(lista.lista.size(), c.n) << c.entradas;
    for (const ValorJson& e : lista.lista) EXPECT_EQ(e.texto.size(), c.largura) << c.entradas;
  }
  // The second range, between the two that the text test checks. Its 20 characters are a 9-digit
  // start, a 9-digit end and a 2-digit product: 606282500, 606282799, 02.
  EXPECT_EQ(t["entradas"]["Range"].lista[1].texto, "60628250060628279902");
  EXPECT_EQ(t["entradas"]["Fuel"].lista[0].texto, "01:GASOLINA COMUM  ");
  EXPECT_EQ(t["TAGS"].texto, "9F029F039F269F279F109F379F36959A9C9F1A5F2A829F339F34");
  EXPECT_TRUE(v["consistencia"]["ok"].booleano);
  EXPECT_EQ(v["consistencia"]["motivo"].texto, "");
}

// The module's own check names the first missing entry; the text and the
// JSON tell the same, and the exit status says the tables fail it.
TEST_F(KovtoolEmpresaMostra, InconsistentTablesNameTheMissingEntry) {
  // The first three cases each break one link that starts at the range. The range has no product
  // 01, a product names transaction code 05 that is not enabled, or a product names AID code 07.
  // The last case has products but no range at all.
  const struct Caso {
    EmpresaTeste empresa;
    const char* motivo;
  } casos[] = {
      {ComUmaFaixa({ProdutoEstab("02", 'D')}, {"0110000111111"}),
       "Nao foi encontrado nenhum produto para a tabela 606282000"},
      {ComUmaFaixa({ProdutoEstab("01", 'D', 'S', "00", "05")}, {"0110000111111"}),
       "Nao foi encontrado nenhuma tabela de transacao habilitada com o codigo 05"},
      {ComUmaFaixa({ProdutoEstab("01", 'C', 'S', "07", "01")}, {"0110000111111"}),
       "Nao foi encontrado nenhuma tabela de AID de codigo 07"},
      {[] {
         EmpresaTeste e;
         e.produtos = {ProdutoEstab("01", 'D')};
         return e;
       }(),
       "no range"},
  };
  for (const Caso& c : casos) {
    DriveTemp drive;   // a fresh drive a case
    CriaEmpresa(drive, c.empresa);
    const SaidaProcesso s = Kovtool({"empresa", "00000001"});
    // Registration is accepted in every case, so exit 1 comes from the consistency failure alone.
    EXPECT_EQ(s.status, 1) << c.motivo;
    EXPECT_TRUE(Tem(s.out, "registration: accepted")) << s.out;
    EXPECT_TRUE(Tem(s.out, std::string("consistency: fails: ") + c.motivo)) << s.out;
    // The JSON run on the same drive must give the same reason, character for character, and also
    // exit 1.
    const ValorJson v = Json("00000001", 1);
    EXPECT_FALSE(v["consistencia"]["ok"].booleano);
    EXPECT_EQ(v["consistencia"]["motivo"].texto, c.motivo);
  }
}

// What registration reads decides what is shown: the "Geral" code over the
// company's own, the "Config" receipt option when the company has none.
TEST_F(KovtoolEmpresaMostra, ShowsWhatRegistrationReads) {
  // The company's own establishment code is 12345. A "Geral" code of 999 is placed ahead of the
  // rest of Tiquetal.ini, and a "Config" receipt option goes into kovracfg.ini.
  EmpresaTeste e;
  e.estabelecimento = "12345";
  CriaEmpresa(drive_, e);
  drive_.escreve("kovra/config/Tiquetal.ini",
                 "[Geral]\nCodigoEstabelecimento=999\n" + drive_.le("kovra/config/Tiquetal.ini"));
  drive_.escreve("kovra/config/kovracfg.ini", "[Config]\nHabilitaTicketReduzido=1\n");
  const ValorJson v = Json("00000001", 1);   // no tables yet: the check fails
  // The Geral code wins and is shown padded with spaces to 15 characters, "999" plus 12 blanks.
  // This is the same width as the example's "000000000000001".
  EXPECT_EQ(v["cadastro"]["CodigoEstabelecimento"].texto, "999            ");
  EXPECT_EQ(v["cadastro"]["HabilitaTicketReduzido"].numero, 1);
  EXPECT_FALSE(v["tabelas"]["existe"].booleano);
  EXPECT_EQ(v["tabelas"]["contagens"]["NumeroRange"].numero, 0);
  EXPECT_EQ(v["consistencia"]["motivo"].texto, "no range");
}

// Companies that registration refuses are shown with the reason; exit 1.
TEST_F(KovtoolEmpresaMostra, CompaniesThatRegistrationRefuses) {
  // Every case has consistent tables, a range with product 01 and an enabled transaction. So exit
  // 1 and the "refused" line come from registration alone, while consistency still reads ok.
  const struct Caso {
    uint16_t versao;
    const char* estabelecimento;
    const char* motivo;
  } casos[] = {
      {271, "12345", "record version 271 below 272"},
      {272, "", "no CodigoEstabelecimento in \\kovra\\config\\Tiquetal.ini"},
  };
  for (const Caso& c : casos) {
    DriveTemp drive;
    EmpresaTeste e = ComUmaFaixa({ProdutoEstab("01", 'D')}, {"0110000111111"});
    e.versao = c.versao;
    e.estabelecimento = c.estabelecimento;
    CriaEmpresa(drive, e);
    const SaidaProcesso s = Kovtool({"empresa", "00000001"});
    EXPECT_EQ(s.status, 1) << c.motivo;
    EXPECT_TRUE(Tem(s.out, std::string("registration: refused: ") + c.motivo)) << s.out;
    EXPECT_TRUE(Tem(s.out, "consistency: ok")) << s.out;
    const ValorJson v = Json("00000001", 1);
    EXPECT_FALSE(v["registro"]["aceita"].booleano);
    EXPECT_EQ(v["registro"]["motivo"].texto, c.motivo);
  }
}

// x.cnf is a full 688 bytes one directory above config, so "../x" would find a complete record if
// the code were used as a path. The status 2 shows the code is refused first. 00000002.cnf is one
// byte short and gets status 1. Status 1 is for a missing or short record, status 2 for a
// malformed code or bad arguments. A code must be exactly eight digits: seven, nine, a letter or a
// slash are all refused.
TEST_F(KovtoolEmpresaMostra, MissingShortAndRefusedCompanies) {
  // A .cnf that a code escaping its directory would reach.
  drive_.escreve("kovra/x.cnf", std::string(688, '\0'));
  drive_.escreve("kovra/config/00000002.cnf", std::string(687, '\0'));
  const struct Caso {
    std::vector<std::string> args;
    int status;
    const char* motivo;
  } casos[] = {
      {{"empresa", "00000009"}, 1, "company 00000009 has no .cnf record in \\kovra\\config"},
      {{"empresa", "00000009", "--json"}, 1, "has no .cnf record"},
      {{"empresa", "00000002"}, 1, "the .cnf record of company 00000002 is shorter than 688 bytes"},
      {{"empresa", "../x"}, 2, "bad company code '../x'"},
      {{"empresa", "..\\..\\x"}, 2, "bad company code"},
      {{"empresa", "0000001/"}, 2, "bad company code"},
      {{"empresa", "0000001"}, 2, "bad company code"},
      {{"empresa", "000000012"}, 2, "bad company code"},
      {{"empresa", "0000000a"}, 2, "bad company code"},
      {{"empresa", "00000001", "--xml"}, 2, "expected 'COMPANY [--json]'"},
      {{"empresa", "00000001", "--json", "x"}, 2, "expected 'COMPANY [--json]'"},
  };
  // EsperaRecusa also requires empty standard output and a single line on standard error. So
  // --json prints no JSON for a missing company.
  for (const Caso& c : casos) EsperaRecusa(c.args, c.status, c.motivo);
}

// The help shows `empresa` both as the display command and as the parent of `cria`.
TEST_F(KovtoolEmpresaMostra, HelpNamesBothForms) {
  const SaidaProcesso s = Kovtool({"empresa", "--help"});
  EXPECT_EQ(s.status, 0);
  EXPECT_NE(s.out.find("kovtool empresa COMPANY [--json]"), std::string::npos) << s.out;
  EXPECT_NE(s.out.find("kovtool empresa cria COMPANY"), std::string::npos) << s.out;
}

}  // namespace
