// The parse of the debit sales: in instalments ('$', the company's number
// or the PDV's) and at sight (' ', with the fuel control parameter), each
// with a PIN block of 1 to 20 characters.
#include <string>

#include "kovtiquetal/parse_transacao.h"
#include "parse_teste.h"
#include "registros/registros_log.h"
#include "registros/transacao_pdv.h"
#include "services/bytes_le.h"

namespace {
// Sixteen characters, inside the 1 to 20 that a PIN block may take.
const std::string kPin = "0123456789ABCDEF";
}  // namespace

// With choice "1" in the fourth string, the company's configured count is used. With choice "2",
// the PDV's own count is read from the characters after the first four, so "2abc04" gives "04".
// The parse returns code ' ' while both records carry '$'.
TEST_F(ParseTeste, DebitInstalmentsTakeTheCompanysNumberOrThePdvs) {
  ASSERT_EQ(Parse('$', {"5000", kTrilhaDebito, kPin, "1"}), 1);
  EXPECT_STREQ(TransacaoPdv.Parcelas, "6");   // the company's configured number
  EXPECT_EQ(codigo_, ' ');
  EXPECT_EQ(TransacaoPdv.CodTrn, '$');
  EXPECT_EQ(RegLog.CodTrn, '$');
  EXPECT_STREQ(TransacaoPdv.CodProcessamento, "002010");
  EXPECT_EQ(std::string(RegLog.ModoEntrada, 3), "021");
  ASSERT_NE(TransacaoPdv.ProdutoCartao, nullptr);   // a debit product
  EXPECT_EQ(std::string(TransacaoPdv.ProdutoCartao, 2), "02");

  ASSERT_EQ(Parse('$', {"5000", kTrilhaDebito, kPin, "2abc04"}), 1);
  EXPECT_STREQ(TransacaoPdv.Parcelas, "04");
}

// The PDV's count must be one or two digits and at least 2. Only choices 1 and 2 are accepted. An
// empty PIN block, one over 20 characters or an amount of 0 refuses the request.
TEST_F(ParseTeste, DebitInstalmentCases) {
  ConfereCasos('$', {
      {"the PDV's 2", {"5000", kTrilhaDebito, kPin, "2abc2"}, {}, 1},
      {"the PDV's 1", {"5000", kTrilhaDebito, kPin, "2abc1"}, {}, 0},
      {"the PDV's none", {"5000", kTrilhaDebito, kPin, "2abc"}, {}, 0},
      {"the PDV's 3 digits", {"5000", kTrilhaDebito, kPin, "2abc100"}, {}, 0},
      {"choice 3", {"5000", kTrilhaDebito, kPin, "3"}, {}, 0},
      {"no choice", {"5000", kTrilhaDebito, kPin, ""}, {}, 0},
      {"no PIN block", {"5000", kTrilhaDebito, "", "1"}, {}, 0},
      {"PIN block of 20", {"5000", kTrilhaDebito, std::string(20, '1'), "1"}, {}, 1},
      {"PIN block of 21", {"5000", kTrilhaDebito, std::string(21, '1'), "1"}, {}, 0},
      {"amount 0", {"0", kTrilhaDebito, kPin, "1"}, {}, 0},
  });
  // A company configured for one instalment, or for more than fit.
  for (const uint16_t n : {1, 100}) {
    SCOPED_TRACE(n);
    // This overwrites the company's configured count, and with choice "1" both 1 and 100 are
    // refused.
    GravaU16(Empresa().Config->NumParcelas, n);
    EXPECT_EQ(Parse('$', {"5000", kTrilhaDebito, kPin, "1"}), 0);
  }
}

// A sale at sight uses processing code 002000 (instalments use 002010) and needs only three
// strings.
TEST_F(ParseTeste, DebitAtSightCases) {
  ASSERT_EQ(Parse(' ', {"5000", kTrilhaDebito, kPin}), 1);
  EXPECT_EQ(codigo_, ' ');
  EXPECT_EQ(TransacaoPdv.CodTrn, ' ');
  EXPECT_STREQ(TransacaoPdv.CodProcessamento, "002000");
  EXPECT_NE(TransacaoPdv.ProdutoCartao, nullptr);

  // FUELCTRL:0 is accepted like no parameter at all. With "1" this request is refused, and so is
  // any other value or an empty one.
  ConfereCasos(' ', {
      {"no PIN block", {"5000", kTrilhaDebito, ""}, {}, 0},
      {"PIN block of 21", {"5000", kTrilhaDebito, std::string(21, '1')}, {}, 0},
      {"amount of 13", {"1234567890123", kTrilhaDebito, kPin}, {}, 0},
      {"FUELCTRL:0", {"5000", kTrilhaDebito, kPin}, {{"FUELCTRL:", "0"}}, 1},
      {"FUELCTRL:1 asks the fuel questions", {"5000", kTrilhaFuel, kPin}, {{"FUELCTRL:", "1"}}, 0},
      {"FUELCTRL of another value", {"5000", kTrilhaDebito, kPin}, {{"FUELCTRL:", "9"}}, 0},
      {"FUELCTRL without a value", {"5000", kTrilhaDebito, kPin}, {{"FUELCTRL:", ""}}, 0},
  });
}
