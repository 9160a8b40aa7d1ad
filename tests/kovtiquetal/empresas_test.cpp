// The company registry: registration from the .cnf record and the switch's
// ini files, its refusals (nothing of a refused company remains), the
// table limit, and the fuel network-products test.
#include <cstdio>
#include <cstring>
#include <string>

#include "kovtiquetal/empresas.h"
#include "kovtiquetal/modulo.h"
#include "services/bytes_le.h"
#include "services/ini/ini.h"
#include "support/fluxo_teste.h"

namespace {

// Fixture for the registry tests. Registra builds a subtype-1 PDV request for a code and copies it
// and its length into MsgPdv and TamMsgPdv, then runs CarregaEmpresa and returns its result,
// passing back the index. Vazia tells whether a slot holds nothing of a company.
class EmpresasTeste : public FluxoTeste {
 protected:
  // CarregaEmpresa for a request of `codigo` as the current PDV message.
  int Registra(const std::string& codigo, int* indice = nullptr, int formato = 0) {
    PedidoPdvTeste p;
    p.subtipo = 1;
    p.empresa = codigo;
    p.formato = formato;
    const Bytes m = MontaPedidoPdv(p);
    std::memcpy(MsgPdv, m.data(), m.size());
    // The length is set together with the bytes, so CarregaEmpresa sees this request and not the
    // tail of an earlier, longer one.
    TamMsgPdv = static_cast<uint16_t>(m.size());
    // Starts at -1, so the caller gets -1 back unless CarregaEmpresa writes an index.
    int i = -1;
    const int r = CarregaEmpresa(&i);
    if (indice != nullptr) *indice = i;
    return r;
  }
  // All four fields must be clear. Refused registrations are checked against this on the slot just
  // past the count.
  static bool Vazia(const RegistroEmpresa& e) {
    return e.Codigo[0] == '\0' && e.Config == nullptr && e.Estab == nullptr && e.Estado == 0;
  }
};

// Before registration a lookup returns 0. After it the entry sits at index 0 with format 768 and
// state kEmpresaIndisponivel, and lookup returns that state.
TEST_F(EmpresasTeste, RegistersFromItsFilesAndIsFoundAfterwards) {
  EmpresaTeste e;
  e.codigo = "00000042";
  e.segundos_resposta = 45;
  e.estabelecimento = "12345";
  e.ticket_reduzido = 1;
  CriaEmpresa(drive_, e);

  EXPECT_EQ(BuscaEmpresa("00000042", nullptr), 0);
  int i = -1;
  ASSERT_EQ(Registra("00000042", &i, 768), 1);
  EXPECT_EQ(i, 0);
  EXPECT_EQ(TabEmpresas.Num, 1);
  const RegistroEmpresa& r = TabEmpresas.Entradas[0];
  EXPECT_STREQ(r.Codigo, "00000042");
  EXPECT_EQ(r.FormatoMsg, 768);
  EXPECT_EQ(r.Estado, kEmpresaIndisponivel);
  ASSERT_NE(r.Config, nullptr);
  EXPECT_EQ(LeU16(r.Config->Versao), 272);
  EXPECT_EQ(LeU16(r.Config->SegundosResposta), 45);
  ASSERT_NE(r.Estab, nullptr);
  // The establishment code is padded with spaces to 15 characters: "12345" plus 10 spaces.
  EXPECT_EQ(std::string(r.Estab->CodigoEstabelecimento), "12345          ");
  EXPECT_EQ(r.Estab->HabilitaTicketReduzido, 1);
  EXPECT_STREQ(r.VersaoTabela, "000000");

  int achado = -1;
  EXPECT_EQ(BuscaEmpresa("00000042", &achado), kEmpresaIndisponivel);
  EXPECT_EQ(achado, 0);
  EXPECT_EQ(BuscaEmpresa("00000043", &achado), 0);
  // Selecting sets EmpresaAtual. Index 1 is past the one registered entry, so it returns nullptr
  // and clears EmpresaAtual.
  EXPECT_EQ(SelecionaEmpresa(0), &TabEmpresas.Entradas[0]);
  EXPECT_EQ(EmpresaAtual, &TabEmpresas.Entradas[0]);
  EXPECT_EQ(SelecionaEmpresa(1), nullptr);
  EXPECT_EQ(EmpresaAtual, nullptr);
}

// Each refusal leaves no entry behind and the count where it was.
TEST_F(EmpresasTeste, RefusedRegistrationsLeaveNothing) {
  // Only the first case registers. Each other case differs from it in one field: version 271 or 0,
  // no .cnf, a .cnf cut to 687 bytes or to 1 byte, no establishment code, or no Tiquetal.ini.
  struct Caso {
    const char* nome;
    uint16_t versao;
    std::string estab;      // "" none in the company's section
    bool sem_cnf;
    size_t corta_cnf;       // the .cnf cut to this many bytes; 0 whole
    bool sem_tiquetal_ini;
    int esperado;
  } casos[] = {
      {"version 272", 272, "777", false, 0, false, 1},
      {"version 271", 271, "777", false, 0, false, 0},
      {"version 0", 0, "777", false, 0, false, 0},
      {"no .cnf", 272, "777", true, 0, false, 0},
      {".cnf of 687 bytes", 272, "777", false, 687, false, 0},
      {"empty .cnf", 272, "777", false, 1, false, 0},
      {"no establishment code", 272, "", false, 0, false, 0},
      {"no Tiquetal.ini", 272, "777", false, 0, true, 0},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    ReiniciaCacheIni();   // files rewritten within one second
    LimpaTabEmpresas();
    // Both files are removed so that each case starts from what CriaEmpresa writes, not from what
    // the last case left behind.
    std::remove(drive_.caminho("kovra/config/Tiquetal.ini").c_str());
    std::remove(drive_.caminho(CaminhoCnf("00000007")).c_str());
    EmpresaTeste e;
    e.codigo = "00000007";
    e.versao = c.versao;
    e.estabelecimento = c.estab;
    CriaEmpresa(drive_, e);
    if (c.sem_cnf) std::remove(drive_.caminho(CaminhoCnf(e.codigo)).c_str());
    if (c.corta_cnf > 0)
      drive_.escreve(CaminhoCnf(e.codigo), drive_.le(CaminhoCnf(e.codigo)).substr(0, c.corta_cnf));
    if (c.sem_tiquetal_ini) std::remove(drive_.caminho("kovra/config/Tiquetal.ini").c_str());
    // With no code of its own, the company still has a Tiquetal.ini in which both the Geral and
    // the company sections leave the code blank. Neither section can then supply one.
    if (c.estab.empty() && !c.sem_tiquetal_ini)
      drive_.escreve("kovra/config/Tiquetal.ini",
                     "[Geral]\nCodigoEstabelecimento=\n[00000007]\nCodigoEstabelecimento=\n");

    EXPECT_EQ(Registra(e.codigo), c.esperado);
    EXPECT_EQ(TabEmpresas.Num, c.esperado);
    // A lookup finds the company only when registration returned 1.
    EXPECT_EQ(BuscaEmpresa(e.codigo.c_str(), nullptr) != 0, c.esperado == 1);
    // On a refusal, slot 0 must hold nothing of the failed attempt.
    if (c.esperado == 0) {
      EXPECT_TRUE(Vazia(TabEmpresas.Entradas[0]));
    }
  }
}

// The Geral code 999 replaces company 1's own 15-digit code. It also fills in for company 2, which
// has none. Both come out padded to "999" plus 12 spaces.
TEST_F(EmpresasTeste, EstablishmentCodeOfGeralWinsOverTheCompanys) {
  EmpresaTeste a;
  a.codigo = "00000001";
  a.estabelecimento = "111111111111111";
  CriaEmpresa(drive_, a);
  EmpresaTeste b;
  b.codigo = "00000002";
  b.estabelecimento = "";
  CriaEmpresa(drive_, b);
  // Appended after what CriaEmpresa wrote, so both company sections stay in the file.
  drive_.escreve("kovra/config/Tiquetal.ini", drive_.le("kovra/config/Tiquetal.ini") +
                                                  "[Geral]\nCodigoEstabelecimento=999\n");
  ASSERT_EQ(Registra("00000001"), 1);
  ASSERT_EQ(Registra("00000002"), 1);
  EXPECT_EQ(std::string(TabEmpresas.Entradas[0].Estab->CodigoEstabelecimento), "999            ");
  EXPECT_EQ(std::string(TabEmpresas.Entradas[1].Estab->CodigoEstabelecimento), "999            ");
}

// 19 digits are cut to the first 15.
TEST_F(EmpresasTeste, EstablishmentCodeLongerThan15IsCut) {
  EmpresaTeste e;
  e.estabelecimento = "1234567890123456789";
  CriaEmpresa(drive_, e);
  ASSERT_EQ(Registra(e.codigo), 1);
  EXPECT_EQ(std::string(TabEmpresas.Entradas[0].Estab->CodigoEstabelecimento), "123456789012345");
}

// The company's own key wins even when it is 0. Only when it is absent is the Config section read,
// and with both absent the result is 0.
TEST_F(EmpresasTeste, ReducedReceiptFromTheCompanyElseFromConfig) {
  struct Caso {
    const char* nome;
    int propria;            // -1: key absent from the company's section
    const char* config;     // section "Config"; null absent
    int esperado;
  } casos[] = {
      {"own 0 keeps Config unread", 0, "1", 0},
      {"own 1", 1, "0", 1},
      {"own absent, Config 1", -1, "1", 1},
      {"own absent, Config absent", -1, nullptr, 0},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    ReiniciaCacheIni();   // files rewritten within one second
    LimpaTabEmpresas();
    std::remove(drive_.caminho("kovra/config/kovracfg.ini").c_str());
    std::remove(drive_.caminho("kovra/config/Tiquetal.ini").c_str());
    EmpresaTeste e;
    // -1 leaves the key out of the company's section.
    e.ticket_reduzido = c.propria;
    CriaEmpresa(drive_, e);
    if (c.config != nullptr)
      drive_.escreve("kovra/config/kovracfg.ini", drive_.le("kovra/config/kovracfg.ini") +
                                                      "[Config]\nHabilitaTicketReduzido=" +
                                                      c.config + "\n");
    ASSERT_EQ(Registra(e.codigo), 1);
    EXPECT_EQ(TabEmpresas.Entradas[0].Estab->HabilitaTicketReduzido, c.esperado);
  }
}

// With kLimiteEmpresas - 1 (1998) codes in the table, the next company lands at index 1998 and the
// count becomes 1999. The one after is refused: the count stays, slot 1999 stays empty, and one
// limit line is logged.
TEST_F(EmpresasTeste, The1999thCompanyRegistersAndThe2000thIsRefused) {
  // 1998 companies already in the table.
  for (int i = 0; i < kLimiteEmpresas - 1; ++i)
    std::snprintf(TabEmpresas.Entradas[i].Codigo, sizeof TabEmpresas.Entradas[i].Codigo, "9%07d", i);
  // Only the codes of the filled slots are set. The count is written directly, with no
  // registration run.
  TabEmpresas.Num = kLimiteEmpresas - 1;
  for (const char* codigo : {"00001999", "00002000"}) {
    EmpresaTeste e;
    e.codigo = codigo;
    CriaEmpresa(drive_, e);
  }
  int i = -1;
  ASSERT_EQ(Registra("00001999", &i), 1);
  EXPECT_EQ(i, 1998);
  EXPECT_EQ(TabEmpresas.Num, 1999);
  // A registration that fits logs no limit line.
  EXPECT_EQ(ContaLinhas("Limite de empresas excedido"), 0);

  EXPECT_EQ(Registra("00002000"), 0);
  EXPECT_EQ(TabEmpresas.Num, 1999);
  EXPECT_TRUE(Vazia(TabEmpresas.Entradas[1999]));
  EXPECT_EQ(ContaLinhas("Limite de empresas excedido"), 1);
}

// A company code is 8 digits: anything else is refused before a path is
// built, even when a file that the code would reach exists.
TEST_F(EmpresasTeste, CodesThatAreNotEightDigitsAreRefused) {
  drive_.escreve("kovra/config/Tiquetal.ini", "[Geral]\nCodigoEstabelecimento=1\n");
  EmpresaTeste e;
  e.codigo = "00000001";
  CriaEmpresa(drive_, e);
  // What "../00001" and "..\\0001" would reach from the config directory.
  drive_.escreve("kovra/00001.cnf", drive_.le(CaminhoCnf("00000001")));
  // Copies of a valid .cnf at the paths the two traversal codes would reach. Their refusal then
  // cannot come from a missing file.
  drive_.escreve("kovra/0001.cnf", drive_.le(CaminhoCnf("00000001")));
  // Separators, a letter, a space and all blanks: each is refused and nothing is added.
  for (const char* codigo : {"../00001", "..\\0001", "0000000a", "0000 001", "        "}) {
    SCOPED_TRACE(codigo);
    EXPECT_EQ(Registra(codigo), 0);
    EXPECT_EQ(TabEmpresas.Num, 0);
  }
  // The valid code still registers on the same drive, so the refusals came from the codes
  // themselves.
  EXPECT_EQ(Registra("00000001"), 1);
}

// A company file wins even when it has no keys, and then hides the switch-wide one. The
// switch-wide file counts only when the company has none. In either file the key must sit in the
// Tiquetal section.
TEST_F(EmpresasTeste, FuelNetworkProductsFileOfTheCompanyElseSwitchWide) {
  const std::string proprio = "kovra/config/empresas/00000001/combustivel/fuel-ctrl2.ini";
  const std::string geral = "kovra/config/combustivel/fuel-ctrl2.ini";
  struct Caso {
    const char* nome;
    const char* da_empresa;   // null: no file
    const char* da_rede;
    int esperado;
  } casos[] = {
      {"company file with a key", "[Tiquetal]\n01=123\n", nullptr, 1},
      {"company file without keys hides the switch's", "[Tiquetal]\n", "[Tiquetal]\n01=1\n", 0},
      {"switch-wide file with a key", nullptr, "[Tiquetal]\n01=123\n", 1},
      {"key in another section", nullptr, "[Outra]\n01=123\n", 0},
      {"no file", nullptr, nullptr, 0},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // Each case rewrites the files, so cached reads of the last case are dropped.
    ReiniciaCacheIni();
    std::remove(drive_.caminho(proprio).c_str());
    std::remove(drive_.caminho(geral).c_str());
    if (c.da_empresa != nullptr) drive_.escreve(proprio, c.da_empresa);
    if (c.da_rede != nullptr) drive_.escreve(geral, c.da_rede);
    EXPECT_EQ(TemFuelCtrl2("00000001"), c.esperado);
  }
  // Stored at registration.
  drive_.escreve(proprio, "[Tiquetal]\n01=123\n");
  // The company file written just above makes registration store 1 in the entry's TemFuelCtrl2.
  CriaEmpresa(drive_, EmpresaTeste{});
  ASSERT_EQ(Registra("00000001"), 1);
  EXPECT_EQ(TabEmpresas.Entradas[0].TemFuelCtrl2, 1);
}

}  // namespace
