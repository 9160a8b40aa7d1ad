// kovtool emv through the real binary: the records of a generated table and
// the version and hash of "geral.emv", in plain text and as JSON.
#include <gtest/gtest.h>

#include <string>

#include "tables/arquivos_emv.h"
#include "tables/emv_teste.h"
#include "tables/tabela_emv.h"
#include "tools/kovtool_apoio.h"

namespace {

class KovtoolEmv : public EmvTeste {};

TEST_F(KovtoolEmv, ListsTheRecordsVersionAndHash) {
  RegistroEmpresa e;
  // One AID and two CA keys, which the first output line counts.
  Empresa(&e, "00000001", {EntradaAid("01", "A0000000041010")},
          {EntradaCaKey("A000000004", "05"), EntradaCaKey("A000000003", "09")});
  ASSERT_EQ(GeraTabelaEmv(&e), kEmvGerada);
  const std::string aid = Valor("00000001", kArqTabelaEmv, "Aid", "01");
  const std::string ca2 = Valor("00000001", kArqTabelaEmv, "CaKey", "02");
  const std::string hash = Valor("00000001", kArqGeralEmv, "Hash", "0077");

  // Runs the real binary, so the output checked is exactly what it prints to stdout.
  const SaidaProcesso s = Kovtool({"emv", "00000001"});
  ASSERT_EQ(s.status, 0) << s.err;
  // CA keys are listed in record order, and the version is the fixed clock's day with sequence 01,
  // the table being generated only once.
  EXPECT_EQ(s.out, "TAB_0077.EMV: 1 AID, 2 CaKey\n"
                   "Aid 01 " + aid + "\n"
                   "CaKey 01 " + Valor("00000001", kArqTabelaEmv, "CaKey", "01") + "\n"
                   "CaKey 02 " + ca2 + "\n"
                   "geral.emv VersaoTabela 1512202601\n"
                   "geral.emv Hash " + hash + "\n");

  const SaidaProcesso j = Kovtool({"emv", "00000001", "--json"});
  ASSERT_EQ(j.status, 0) << j.err;
  // The JSON is checked by substrings, not as a whole document, so key order elsewhere is not
  // pinned.
  EXPECT_NE(j.out.find("\"aids\":[\"" + aid + "\"]"), std::string::npos) << j.out;
  EXPECT_NE(j.out.find("\"" + ca2 + "\"]"), std::string::npos) << j.out;
  EXPECT_NE(j.out.find("\"versao\":\"1512202601\",\"hash\":\"" + hash + "\"}"), std::string::npos)
      << j.out;
}

TEST_F(KovtoolEmv, RefusesWhatItCannotShow) {
  // Exit status 1 is for a well-formed company with no table; 2 is for bad arguments: a path-like
  // code, a missing code, or an unknown option, which is reported as a company code error.
  EsperaRecusa({"emv", "00000009"}, 1, "has no TAB_0077.EMV");
  EsperaRecusa({"emv", "../00001"}, 2, "bad company code");
  EsperaRecusa({"emv"}, 2, "company code");
  EsperaRecusa({"emv", "00000001", "--xml"}, 2, "company code");
}

}  // namespace
