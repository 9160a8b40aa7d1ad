// Field 63 of the 0810: each block type stored as its entry of the "tmp"
// file, and the bad fields refused whole.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "leresp/carga_tabelas.h"
#include "leresp/carga_tabelas_teste.h"

namespace {

// A key of the "tmp" file and the value Dado must return for it.
struct Entrada {
  const char* chave;
  std::string valor;
};

struct CasoCampo {
  const char* nome;
  std::string campo;
  std::vector<Entrada> entradas;   // what the "tmp" file holds afterwards
  const char* audit;               // a text the audit must hold, or null for none
};

class Campo63 : public CargaTeste, public ::testing::WithParamInterface<CasoCampo> {};

TEST_P(Campo63, StoresEachBlockAsItsEntry) {
  const CasoCampo& c = GetParam();
  TrataCampo63(c.campo.data(), c.campo.size());
  // Only the listed keys are checked; any others the field writes are not.
  for (const Entrada& en : c.entradas) EXPECT_EQ(Dado(en.chave), en.valor) << en.chave;
  if (c.audit == nullptr) {
    // On failure, the first audit text is printed.
    EXPECT_TRUE(Audit().empty()) << Audit().front();
  } else {
    EXPECT_TRUE(Auditou(c.audit)) << c.audit;
  }
  // Warnings about wrong sizes never refuse the load.
  EXPECT_EQ(e_->CargaRecusada, 0);
}

// 19 characters stored in a 20-character range slot gain one space.
const std::string k19 = "123456789123456799 ";   // 19 characters
// Each fuel item is a two-digit code followed by a 16-character name.
const std::string kItem1 = "01GASOLINA COMUM  ", kItem2 = "02ETANOL          ";

// As "02101" + k19 shows, a block starts with a three-digit length and a two-digit type; the
// length counts the type plus the data, here 2 + 19 = 21. Enabled-transaction entries are padded
// or cut to 13 characters, AID to 199, CaKey to 567, Produto to 43 and TAGS to 101, while unknown
// types are skipped.
INSTANTIATE_TEST_SUITE_P(
    Blocos, Campo63,
    ::testing::Values(
        CasoCampo{"RangeOf19PaddedTo20", "02101" + k19, {{"Range_001", k19 + " "}}, nullptr},
        CasoCampo{"RangeOf25CutTo20", Bloco(1, std::string(25, '7')),
                  {{"Range_001", std::string(20, '7')}}, nullptr},
        CasoCampo{"TwoBlocksOneField",
                  Bloco(1, k19) + Bloco(2, "01D"),
                  {{"Range_001", k19 + " "}, {"Produto_001", "01D" + std::string(40, ' ')}}, nullptr},
        CasoCampo{"EnabledTransactionOf12", Bloco(16, "011SSNN1N1N1"),
                  {{"TrnHabilitada_001", "011SSNN1N1N1 "}},
                  "Tabela Trans. Habilitada com tamanho errado. "},
        CasoCampo{"EnabledTransactionOf15", Bloco(16, "011SSNN1N1N1NXY"),
                  {{"TrnHabilitada_001", "011SSNN1N1N1N"}},
                  "Tabela Trans. Habilitada com tamanho errado. "},
        CasoCampo{"AidOfWrongSize", Bloco(20, "01"),
                  {{"AID_001", "01" + std::string(197, ' ')}}, "Tabela AID com tamanho errado. "},
        CasoCampo{"CaKeyOfWrongSize", Bloco(21, std::string(570, 'F')),
                  {{"CaKey_001", std::string(567, 'F')}}, "Tabela CaKey com tamanho errado. "},
        CasoCampo{"FuelCountBeyondItsData", Bloco(17, "03" + kItem1 + kItem2),
                  {{"Fuel_001", "01:GASOLINA COMUM  "}, {"Fuel_002", "02:ETANOL          "},
                   {"Fuel_003", "  :" + std::string(16, ' ')}},
                  nullptr},
        CasoCampo{"TagsCutTo101", Bloco(22, std::string(105, 'T')),
                  {{"TAGS", std::string(101, 'T')}}, nullptr},
        CasoCampo{"OtherTypeIgnored", Bloco(99, "whatever"), {}, nullptr}),
    [](const auto& info) { return std::string(info.param.nome); });

// A bad field stores nothing at all, marks the load refused and says why.
struct CasoRecusa {
  const char* nome;
  std::string campo;
  const char* motivo;
};

class Campo63Recusado : public CargaTeste, public ::testing::WithParamInterface<CasoRecusa> {};

// A refused field stores none of its blocks, not even a valid first range; every Recebidos count
// stays 0, and both the refusal and its reason are audited.
TEST_P(Campo63Recusado, StoresNothingAndRefusesTheLoad) {
  const CasoRecusa& c = GetParam();
  TrataCampo63(c.campo.data(), c.campo.size());
  EXPECT_EQ(Dado("Range_001"), "<none>");
  for (int32_t n : e_->Recebidos) EXPECT_EQ(n, 0);
  EXPECT_EQ(e_->CargaRecusada, 1);
  EXPECT_TRUE(Auditou("Carga da empresa 00000001 recusada")) << c.nome;
  EXPECT_TRUE(Auditou(c.motivo)) << (Audit().empty() ? "" : Audit().front());
}

const std::string kFaixa = Bloco(1, k19);

INSTANTIATE_TEST_SUITE_P(
    CamposRuins, Campo63Recusado,
    ::testing::Values(
        CasoRecusa{"Empty", "", "campo vazio"},
        CasoRecusa{"ZeroLength", kFaixa + "00001", "tamanho menor que o tipo na posicao 24"},
        CasoRecusa{"LengthOfOne", "00101x", "tamanho menor que o tipo na posicao 0"},
        CasoRecusa{"NonDigitLength", kFaixa + "0A901" + k19, "tamanho nao numerico"},
        CasoRecusa{"NonDigitType", kFaixa + "0210X" + k19, "tipo nao numerico"},
        CasoRecusa{"BlockPastTheField", kFaixa + "09901" + k19, "bloco alem do fim do campo"},
        CasoRecusa{"ShortHeader", kFaixa + "02", "bloco incompleto"},
        CasoRecusa{"LineBreakInData", Bloco(1, "1234\nRange_002=9"),
                   "byte nulo ou fim de linha"},
        CasoRecusa{"ZeroByteInData", Bloco(1, std::string("12\0" "34", 5)),
                   "byte nulo ou fim de linha"}),
    [](const auto& info) { return std::string(info.param.nome); });

// Unlike the refusals above, the range block before the bad fuel block stays stored, even though
// the load is marked refused.
TEST_F(CargaTeste, FuelBlockWithoutADigitCountRefusesTheLoad) {
  const std::string campo = Bloco(1, k19) + Bloco(17, "X1" + kItem1);
  TrataCampo63(campo.data(), campo.size());
  EXPECT_EQ(Dado("Range_001"), k19 + " ");
  EXPECT_EQ(Dado("Fuel_001"), "<none>");
  EXPECT_EQ(e_->CargaRecusada, 1);
  EXPECT_TRUE(Auditou("contagem de combustiveis nao numerica"));
}

TEST_F(CargaTeste, NoCompanyNoWrite) {
  // With no current company nothing is written; e_ is restored before the checks so the fixture
  // keeps its company.
  EmpresaAtual = nullptr;
  const std::string campo = Bloco(1, k19);
  TrataCampo63(campo.data(), campo.size());
  EmpresaAtual = e_;
  EXPECT_EQ(Dado("Range_001"), "<none>");
}

}  // namespace
