// Generation of a company's EMV table: the files, the version sequence of
// the day, replacement only when the records change, and the refusals.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "nvpr/nv_falha_injetada.h"
#include "nvpr/nv_fileutil_interno.h"
#include "nvpr/nv_time.h"
#include "tables/arquivos_emv.h"
#include "tables/emv_teste.h"
#include "tables/tabela_emv.h"

namespace {

const char* kEmp = "00000001";

class TabelaEmv : public EmvTeste {
 protected:
  void SetUp() override {
    EmvTeste::SetUp();
    Empresa(&e_, kEmp, {EntradaAid("01", "A0000000041010"), EntradaAid("02", "A0000000031010")},
            {EntradaCaKey("A000000004", "05")});
  }
  // The version is read from geral.emv, not from the table.
  std::string Versao() const { return Valor(kEmp, kArqGeralEmv, "Geral", "VersaoTabela"); }
  // Another AID entry: the table's contents change.
  void MudaAid() { DefineEntradasEmv(&e_, {EntradaAid("01", "A0000000041010", "OUTRO")},
                                     {EntradaCaKey("A000000004", "05")}); }
  RegistroEmpresa e_;
};

TEST_F(TabelaEmv, FirstGenerationWritesTheTableAndGeralWithTheDaysFirstVersion) {
  EXPECT_EQ(ExisteTabelaEmv(&e_), 0);
  ASSERT_EQ(GeraTabelaEmv(&e_), kEmvGerada);
  EXPECT_EQ(ExisteTabelaEmv(&e_), 1);
  EXPECT_EQ(Valor(kEmp, kArqTabelaEmv, "Geral", "NumeroAid"), "2");
  EXPECT_EQ(Valor(kEmp, kArqTabelaEmv, "Geral", "NumeroCaKey"), "1");
  // AID records begin with "2841", and positions 4-7 hold "04" and the record number, here 02.
  EXPECT_EQ(Valor(kEmp, kArqTabelaEmv, "Aid", "02").substr(0, 8), "28410402");
  EXPECT_EQ(Valor(kEmp, kArqTabelaEmv, "CaKey", "01").substr(0, 8), "61120401");
  // Eight characters of the day followed by a two-digit sequence of the day, 01 on a first
  // generation.
  EXPECT_EQ(Versao(), "1512202601");
  EXPECT_EQ(Valor(kEmp, kArqTabelaEmv, "Geral", "VersaoTabela"), "1512202601");
  const std::string hash = Valor(kEmp, kArqGeralEmv, "Hash", "0077");
  EXPECT_EQ(hash.size(), 64u);
  EXPECT_EQ(Valor(kEmp, kArqTabelaEmv, "Hash", "0077"), hash);
  // The work file does not outlive a successful generation.
  EXPECT_FALSE(drive_.existe(Rel(kEmp, kArqTrabalhoEmv)));
}

TEST_F(TabelaEmv, UnchangedTablesLeaveBothFilesAsTheyWere) {
  ASSERT_EQ(GeraTabelaEmv(&e_), kEmvGerada);
  const std::string tabela = drive_.le(Rel(kEmp, kArqTabelaEmv));
  const std::string geral = drive_.le(Rel(kEmp, kArqGeralEmv));
  // An hour later with the same entries neither file changes, so an unchanged table does not move
  // the version.
  NV_RelogioAvanca(3600 * 1000);
  ASSERT_EQ(GeraTabelaEmv(&e_), kEmvGerada);
  EXPECT_EQ(drive_.le(Rel(kEmp, kArqTabelaEmv)), tabela);
  EXPECT_EQ(drive_.le(Rel(kEmp, kArqGeralEmv)), geral);
  EXPECT_FALSE(drive_.existe(Rel(kEmp, kArqTrabalhoEmv)));
}

TEST_F(TabelaEmv, AChangeMovesTheSequenceOfTheDayAndTheNextDayStartsAt01) {
  ASSERT_EQ(GeraTabelaEmv(&e_), kEmvGerada);
  const std::string hash_antes = Valor(kEmp, kArqGeralEmv, "Hash", "0077");
  // A stored sequence of 07 must lead to 08 on the next change of the same day.
  drive_.escreve(Rel(kEmp, kArqGeralEmv), "[Geral]\nVersaoTabela=1512202607\n");
  MudaAid();
  ASSERT_EQ(GeraTabelaEmv(&e_), kEmvGerada);
  EXPECT_EQ(Versao(), "1512202608");
  EXPECT_EQ(Valor(kEmp, kArqTabelaEmv, "Geral", "VersaoTabela"), "1512202608");
  EXPECT_EQ(Valor(kEmp, kArqTabelaEmv, "Geral", "NumeroAid"), "1");
  EXPECT_NE(Valor(kEmp, kArqGeralEmv, "Hash", "0077"), hash_antes);
  // No temporary file of the table is left behind.
  EXPECT_FALSE(drive_.existe(Rel(kEmp, std::string(kArqTabelaEmv).append("~es~tabela.tmp").c_str())));

  // A day later the sequence restarts at 01.
  NV_RelogioAvanca(24LL * 3600 * 1000);
  DefineEntradasEmv(&e_, {EntradaAid("03", "A0000000043060")}, {EntradaCaKey("A000000004", "05")});
  ASSERT_EQ(GeraTabelaEmv(&e_), kEmvGerada);
  EXPECT_EQ(Versao(), "1612202601");
}

TEST_F(TabelaEmv, PreviousVersionDecidesTheSequence) {
  struct Caso {
    const char* anterior;
    const char* nova;
  } casos[] = {
      {"1512202699", "1512202600"},   // wraps from 99 to 00
      {"15122026", "1512202601"},     // 8 characters: foreign
      {"1412202605", "1512202601"},   // another day
      {"15122026AB", "1512202601"},   // no sequence digits
  };
  for (const Caso& c : casos) {
    drive_.escreve(Rel(kEmp, kArqGeralEmv), std::string("[Geral]\nVersaoTabela=") + c.anterior + "\n");
    // Without the old table every generation counts as a change, so each case writes a new
    // version.
    std::remove(drive_.caminho(Rel(kEmp, kArqTabelaEmv)).c_str());   // every generation is new
    ASSERT_EQ(GeraTabelaEmv(&e_), kEmvGerada) << c.anterior;
    EXPECT_EQ(Versao(), c.nova) << c.anterior;
  }
}

TEST_F(TabelaEmv, CompanyWithoutEntriesGetsNoTable) {
  RegistroEmpresa sem_aid, sem_ca;
  Empresa(&sem_aid, "00000002", {}, {EntradaCaKey("A000000004", "05")});
  Empresa(&sem_ca, "00000003", {EntradaAid("01", "A0000000041010")}, {});
  RegistroEmpresa sem_estab;
  std::strcpy(sem_estab.Codigo, "00000004");
  RegistroEmpresa fora;
  Empresa(&fora, "..", {EntradaAid("01", "A0000000041010")}, {EntradaCaKey("A000000004", "05")});
  // A null company, one with no establishment record and one whose code is ".." are all refused as
  // no company.
  EXPECT_EQ(GeraTabelaEmv(nullptr), kEmvSemEmpresa);
  EXPECT_EQ(GeraTabelaEmv(&sem_estab), kEmvSemEmpresa);
  EXPECT_EQ(GeraTabelaEmv(&fora), kEmvSemEmpresa);
  EXPECT_EQ(GeraTabelaEmv(&sem_aid), kEmvSemAid);
  EXPECT_EQ(GeraTabelaEmv(&sem_ca), kEmvSemCaKey);
  // Refused companies get no directory, and ".." does not place the table under the config
  // directory.
  EXPECT_FALSE(drive_.existe("kovra/config/empresas/00000002"));
  EXPECT_FALSE(drive_.existe("kovra/config/empresas/00000003"));
  EXPECT_FALSE(drive_.existe("kovra/config/" + std::string(kArqTabelaEmv)));
}

// The rename of the work file onto the table fails.
int FalhaTrabalho(const char* antigo, const char* novo, bool substitui) {
  const size_t n = std::strlen(antigo), m = std::strlen(kArqTrabalhoEmv);
  // Any rename whose source ends with the work file's name fails with EIO; every other rename goes
  // to the system and returns its errno.
  if (n >= m && std::strcmp(antigo + n - m, kArqTrabalhoEmv) == 0) return EIO;
  (void)substitui;   // every rename of this test replaces its target
  return std::rename(antigo, novo) == 0 ? 0 : errno;
}

TEST_F(TabelaEmv, FailedReplacementKeepsTheOldTableAndReportsIt) {
  ASSERT_EQ(GeraTabelaEmv(&e_), kEmvGerada);
  const std::string tabela = drive_.le(Rel(kEmp, kArqTabelaEmv));
  MudaAid();
  // The hook is removed right after the call so later renames use the system again.
  NV_DefineRenomeiaSistema(FalhaTrabalho, nullptr);
  const int r = GeraTabelaEmv(&e_);
  NV_DefineRenomeiaSistema(nullptr, nullptr);
  EXPECT_EQ(r, kEmvNaoSubstituida);
  EXPECT_EQ(drive_.le(Rel(kEmp, kArqTabelaEmv)), tabela);
  // Version 02 shows that geral.emv was rewritten before the rename of the work file failed.
  EXPECT_EQ(Versao(), "1512202602");   // geral.emv is already ahead
}

#ifdef KOV_INJETA_FALHAS
// The last value of the work file (its hash) cannot be written: the table
// is not replaced by one without it, and the next generation writes it
// whole.  The ini writes of a generation, in order: the work file's four
// record values, "geral.emv"'s version and hash, the work file's version
// and hash.
TEST_F(TabelaEmv, AWorkFileNotWrittenWholeKeepsTheOldTable) {
  ASSERT_EQ(GeraTabelaEmv(&e_), kEmvGerada);
  const std::string tabela = drive_.le(Rel(kEmp, kArqTabelaEmv));
  MudaAid();
  // The eighth matching ini write, by the order above the work file's hash, fails with ENOSPC.
  NV_ArmaFalhaArquivo("*/empresas/00000001/ini*.tmp", NV_FALHA_ESCRITA, 8, ENOSPC);
  EXPECT_EQ(GeraTabelaEmv(&e_), kEmvNaoSubstituida);
  EXPECT_TRUE(NV_FalhaArquivoDisparou());
  NV_DesligaFalhasArquivo();
  EXPECT_EQ(drive_.le(Rel(kEmp, kArqTabelaEmv)), tabela);
  EXPECT_FALSE(drive_.existe(Rel(kEmp, kArqTrabalhoEmv)));
  // With the hook off, the next generation writes the new table whole.
  ASSERT_EQ(GeraTabelaEmv(&e_), kEmvGerada);
  EXPECT_NE(Valor(kEmp, kArqTabelaEmv, "Aid", "01").find("OUTRO"), std::string::npos);
  // The old table's second AID is gone, so nothing of the old table was merged in.
  EXPECT_EQ(Valor(kEmp, kArqTabelaEmv, "Aid", "02"), "") << "nothing of the old table";
  EXPECT_EQ(Valor(kEmp, kArqTabelaEmv, "Hash", "0077").size(), 64u);
  // The table's hash matches geral.emv's, so both were written by the same generation.
  EXPECT_EQ(Valor(kEmp, kArqTabelaEmv, "Hash", "0077"), Valor(kEmp, kArqGeralEmv, "Hash", "0077"));
}
#endif

}  // namespace
