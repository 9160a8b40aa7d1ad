// The parse of the fuel-controlled authorisation (')'), of the table load
// asked for by a PDV (240), of the extended form's positional strings, and
// the refusal of sub-types that no rule knows.
#include <string>

#include "kovtiquetal/parse_transacao.h"
#include "parse_teste.h"
#include "registros/empresa.h"
#include "registros/registros_log.h"
#include "registros/transacao_pdv.h"

TEST_F(ParseTeste, FuelAuthorisationNeedsEqualsAndFuelControlAndLooksNoProductUp) {
  ASSERT_EQ(Parse(')', {";" + kTrilhaCredito + "?", "ABCD"}, {{"FUELCTRL:", "1"}}), 1);
  EXPECT_EQ(codigo_, ')');
  EXPECT_EQ(RegLog.CodTrn, ')');
  EXPECT_STREQ(TransacaoPdv.Cartao, kTrilhaCredito.c_str());
  EXPECT_STREQ(TransacaoPdv.CodProcessamento, "281000");
  EXPECT_STREQ(TransacaoPdv.BlocoPin, "ABCD");
  EXPECT_EQ(TransacaoPdv.FaixaCartao, nullptr);

  ConfereCasos(')', {
      {"no '='", {"4111111111111111", ""}, {{"FUELCTRL:", "1"}}, 0},
      {"'=' only after 0x04", {"4111111111111111\x04=", ""}, {{"FUELCTRL:", "1"}}, 0},
      {"no FUELCTRL", {kTrilhaCredito, ""}, {}, 0},
      {"FUELCTRL:0", {kTrilhaCredito, ""}, {{"FUELCTRL:", "0"}}, 0},
      {"PIN block of 21", {kTrilhaCredito, std::string(21, 'A')}, {{"FUELCTRL:", "1"}}, 0},
  });
}

TEST_F(ParseTeste, TableLoadStartsOnceWhileItRuns) {
  ConfereCasos(0xF0, {
      {"30", {"30"}, {}, 0},
      {"empty", {""}, {}, 0},
  });
  EXPECT_EQ(Empresa().EstadoCarga, 0);
  Empresa().Recebidos[kTabFaixas] = 5;

  ASSERT_EQ(Parse(0xF0, {" 31"}), 1);
  EXPECT_EQ(codigo_, kCodTrnCargaTabelas);
  EXPECT_EQ(RegLog.CodTrn, kCodTrnCargaTabelas);
  EXPECT_EQ(RegLog.Rede, 77);
  EXPECT_EQ(Empresa().EstadoCarga, 2);
  EXPECT_EQ(Empresa().Recebidos[kTabFaixas], 0);   // the load's counters start again

  EXPECT_EQ(Parse(0xF0, {"31"}), 0);
  Empresa().EstadoCarga = kCargaMaisPartes;
  EXPECT_EQ(Parse(0xF0, {"31"}), 0);
  Empresa().EstadoCarga = 1;
  EXPECT_EQ(Parse(0xF0, {"31"}), 1);
}

TEST_F(ParseTeste, SubTypesThatNoRuleKnowsAreRefused) {
  for (const int subtipo : {0x31, 0x39, 0x41, 0x00, 0x01, 0x15, 0xEF, 0xFF}) {   // '1', '9', 'A', ...
    SCOPED_TRACE(subtipo);
    EXPECT_EQ(Parse(static_cast<uint8_t>(subtipo), {"1000", kTrilhaCredito, "", "", ""}), 0);
  }
}

TEST_F(ParseTeste, ExtendedFormReadsTheAdmItemAndThePositionalsFromTheThirdString) {
  PedidoPdvTeste p;
  p.subtipo = '0';
  p.parms_ger = "002042003";
  p.adm = "12345678;123456;FROTA7;x";
  p.strings = {"1000", kTrilhaCredito, "", "", ""};
  ASSERT_EQ(Parse(p), 1);
  EXPECT_STREQ(TransacaoPdv.AdmItem3, "FROTA7");
  EXPECT_STREQ(TransacaoPdv.Valor, "1000");
  EXPECT_STREQ(TransacaoPdv.Cartao, kTrilhaCredito.c_str());

  // An older version: the first string is the amount, which it is not.
  p.parms_ger = "002042002";
  EXPECT_EQ(Parse(p), 0);
}

TEST_F(ParseTeste, DataAreaCutShortReadsNothingPastIt) {
  // The data length says less than was sent: the card is not seen.
  PedidoPdvTeste p;
  p.subtipo = '0';
  p.strings = {"1000", kTrilhaCredito};
  p.tam_dados = 5;
  ASSERT_EQ(Parse(p), 1);
  EXPECT_STREQ(TransacaoPdv.Valor, "1000");
  EXPECT_STREQ(TransacaoPdv.Cartao, "");
  // An amount without its zero byte at the end of the data area.
  p.tam_dados = 3;
  ASSERT_EQ(Parse(p), 1);
  EXPECT_STREQ(TransacaoPdv.Valor, "100");
}
