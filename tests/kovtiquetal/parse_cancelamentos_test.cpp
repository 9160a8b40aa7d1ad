// The parse of the cancellations: of a debit sale ('#', the fuel kind with
// "FUELCTRL:1"), of a credit sale read ('6') or typed ('7'), with the
// original's document and date (today when empty).
#include <string>

#include "kovtiquetal/parse_transacao.h"
#include "parse_teste.h"
#include "registros/registros_log.h"
#include "registros/transacao_pdv.h"

// Entrada '1' and processing code 200030 mark a credit cancellation read from the card; the typed
// form below sets Entrada to '2' instead.
TEST_F(ParseTeste, CancellationTakesTodayWhenTheOriginalDateIsEmpty) {
  ASSERT_EQ(Parse('6', {kTrilhaCredito, "1000", "123456", ""}), 1);
  EXPECT_STREQ(TransacaoPdv.DataOriginal, "1503");   // 15 March
  EXPECT_STREQ(TransacaoPdv.DocOriginal, "123456");
  EXPECT_EQ(codigo_, '6');
  EXPECT_EQ(TransacaoPdv.Entrada, '1');
  EXPECT_STREQ(TransacaoPdv.CodProcessamento, "200030");
  EXPECT_NE(TransacaoPdv.ProdutoCartao, nullptr);

  // The literal is split after \x04 so the escape does not swallow the hex digits 456. The parse
  // ends the document at that 0x04 byte, which leaves "123", and a date that is given is kept as
  // sent.
  ASSERT_EQ(Parse('6', {kTrilhaCredito, "1000", "123\x04" "456", "2802"}), 1);
  EXPECT_STREQ(TransacaoPdv.DocOriginal, "123");
  EXPECT_STREQ(TransacaoPdv.DataOriginal, "2802");
}

// A document of 1 to 9 characters is accepted. The date must be empty or exactly 4 characters, a
// track of 41 characters is refused, and an amount with a letter is refused.
TEST_F(ParseTeste, CancellationCases) {
  const std::vector<CasoParse> casos = {
      {"document of 9", {kTrilhaCredito, "1000", "123456789", "0103"}, {}, 1},
      {"document of 10", {kTrilhaCredito, "1000", "1234567890", "0103"}, {}, 0},
      {"no document", {kTrilhaCredito, "1000", "", "0103"}, {}, 0},
      {"date of 3", {kTrilhaCredito, "1000", "1", "013"}, {}, 0},
      {"date of 5", {kTrilhaCredito, "1000", "1", "01033"}, {}, 0},
      {"card of 41", {"4111111111111111=" + std::string(24, '1'), "1000", "1", ""}, {}, 0},
      {"amount with letters", {kTrilhaCredito, "1O00", "1", ""}, {}, 0},
  };
  // Each case runs under both the debit ('#') and read-credit ('6') sub-types, so a rule that
  // holds for only one of them fails here.
  for (const uint8_t subtipo : {'#', '6'}) {
    SCOPED_TRACE(subtipo);
    ConfereCasos(subtipo, casos);
  }
}

// The debit cancellation keeps '#' as its code. It uses processing code 200020 and picks a product
// of the debit kind, "02" in the fixture's tables.
TEST_F(ParseTeste, DebitCancellationSelectsTheFuelKindWithoutQuestions) {
  ASSERT_EQ(Parse('#', {kTrilhaDebito, "1000", "77", ""}), 1);
  EXPECT_EQ(codigo_, '#');
  EXPECT_STREQ(TransacaoPdv.CodProcessamento, "200020");
  ASSERT_NE(TransacaoPdv.ProdutoCartao, nullptr);
  EXPECT_EQ(std::string(TransacaoPdv.ProdutoCartao, 2), "02");

  // A fuel card has no debit product; with FUELCTRL:1 its fuel product is found.
  ASSERT_EQ(Parse('#', {kTrilhaFuel, "1000", "77", ""}), 1);
  // Without FUELCTRL the parse still succeeds but finds no product. With "1" the fuel product "04"
  // is found, and any other value refuses the request.
  EXPECT_EQ(TransacaoPdv.ProdutoCartao, nullptr);
  ASSERT_EQ(Parse('#', {kTrilhaFuel, "1000", "77", ""}, {{"FUELCTRL:", "1"}}), 1);
  ASSERT_NE(TransacaoPdv.ProdutoCartao, nullptr);
  EXPECT_EQ(std::string(TransacaoPdv.ProdutoCartao, 2), "04");
  EXPECT_EQ(Parse('#', {kTrilhaFuel, "1000", "77", ""}, {{"FUELCTRL:", "x"}}), 0);
}

// A typed card number is stored as sent, with Entrada '2'. A number of 8 or 20 digits is refused,
// and so is a date of 3 characters.
TEST_F(ParseTeste, TypedCancellationCases) {
  ASSERT_EQ(Parse('7', {"4111111111111111", "1000", "55", "0103"}), 1);
  EXPECT_EQ(codigo_, '7');
  EXPECT_EQ(TransacaoPdv.Entrada, '2');
  EXPECT_STREQ(TransacaoPdv.Cartao, "4111111111111111");
  ConfereCasos('7', {
      {"number of 8", {"41111111", "1000", "55", "0103"}, {}, 0},
      {"number of 20", {std::string(20, '4'), "1000", "55", "0103"}, {}, 0},
      {"date of 3", {"4111111111111111", "1000", "55", "103"}, {}, 0},
  });
}
