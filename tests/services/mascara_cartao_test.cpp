// The two masks of a card number side by side, the display of a stored
// number, and the edges of the scanners: lengths of 12, 13, 16 and 19
// digits, characters that are not digits, the length of field 35 in front
// of a track, and chip data objects.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "services/mascara_cartao.h"

namespace {

// In a heap copy of exactly the text's size, so the sanitizer sees any read
// or write past the end.
std::string Aplica(void (*mascara)(uint8_t*, size_t), const std::string& s) {
  std::vector<uint8_t> copia(s.begin(), s.end());
  mascara(copia.data(), copia.size());
  return std::string(copia.begin(), copia.end());
}

std::string Recibo(const std::string& cartao, size_t room = 32) {
  std::vector<char> saida(room);
  if (!MascaraCartao(cartao.data(), cartao.size(), saida.data(), room))
    return "<recusado:" + std::string(saida.data()) + ">";
  return saida.data();
}

TEST(MascaraCartao, AuditAndReceiptMasksOfTheSameNumbers) {
  struct Caso {
    std::string cartao, audit, recibo;
  };
  const Caso casos[] = {
      {"6062821234567890120", "606282*********0120", "606282*********0120"},   // 19
      {"5555444433332226", "555544******2226", "555544*********2226"},         // 16
      {"4000001234562", "400000***4562", "400000*********4562"},               // 13
      {"123456789012", "123456**9012", "123456*********9012"},                 // 12
      {"12345678901", "123456*8901", "123456*********8901"},                   // 11
      {"1234567890", "**********", "123456*********7890"},                     // 10
      {"123456789", "*********", "123456789"},                                 // 9
      {"", "", ""},
      // The audit mask counts digits only and leaves the rest in place; the
      // receipt mask counts characters.
      {";5555 4444 3333 2226?", ";5555 44** **** 2226?", ";5555 *********226?"},
      {"4111x11111111111", "4111x11*****1111", "4111x1*********1111"},
  };
  for (const Caso& c : casos) {
    EXPECT_EQ(Aplica(MascaraCartaoAudit, c.cartao), c.audit) << c.cartao;
    EXPECT_EQ(Recibo(c.cartao), c.recibo) << c.cartao;
  }
}

TEST(MascaraCartao, ReceiptMaskRefusesWhatDoesNotFit) {
  EXPECT_EQ(Recibo("5555444433332226", 20), "555544*********2226");
  EXPECT_EQ(Recibo("5555444433332226", 19), "<recusado:>");
  EXPECT_EQ(Recibo("123456789", 10), "123456789");
  EXPECT_EQ(Recibo("123456789", 9), "<recusado:>");
  EXPECT_FALSE(MascaraCartao("123", 3, nullptr, 8));
}

TEST(MascaraCartao, AcquirerCodeShowsOnlyTheFirstSix) {
  EXPECT_EQ(Aplica(MascaraAdquirenteAudit, "55554444333"), "555544*****");
  EXPECT_EQ(Aplica(MascaraAdquirenteAudit, "5555444"), "555544*");
  EXPECT_EQ(Aplica(MascaraAdquirenteAudit, "555544"), "555544");
}

TEST(MascaraCartao, StoredNumberForOperators) {
  struct Caso {
    std::string guardado;   // the stored bytes, a zero ends the number
    size_t room;
    std::string mostrado;
  };
  using namespace std::string_literals;
  const Caso casos[] = {
      {"5555444433332226\0\0\0\0"s, 21, "555544******2226"},
      {"4000001234562\0"s, 21, "400000***4562"},
      {"123456789012\0"s, 21, "************"},        // under 13 digits: nothing shown
      {"55554444A3332226\0"s, 21, "****************"},  // not all digits
      {"5555444433332226"s, 14, "555544***3332"},       // cut first, then masked
      {"5555444433332226"s, 4, "***"},
      {"\0\0\0"s, 21, ""},
  };
  for (const Caso& c : casos) {
    std::vector<char> saida(c.room, 'X');
    MascaraCartaoExibido(reinterpret_cast<const uint8_t*>(c.guardado.data()), c.guardado.size(),
                         saida.data(), c.room);
    EXPECT_EQ(std::string(saida.data()), c.mostrado) << c.guardado;
  }
}

TEST(MascaraCartao, TextScannerFindsRunsOfThirteenDigitsOrMore) {
  struct Caso {
    std::string texto, mascarado;
  };
  const Caso casos[] = {
      {"ab4000001234562cd", "ab400000***4562cd"},
      {"x6062821234567890120", "x606282*********0120"},
      {"123456789012 1234567890123", "123456789012 123456***0123"},   // 12, 13
      // A longer run begins with a card number (one followed by its expiry).
      {"x41111111111111112512", "x411111**********2512"},
      {"12345678901234567890123", "123456*************0123"},
      {"5555444433332226=4000001234562", "555544******2226=400000***4562"},
      {"", ""},
  };
  for (const Caso& c : casos)
    EXPECT_EQ(Aplica(MascaraCartoesTextoAudit, c.texto), c.mascarado) << c.texto;
  // A run that began before the starting position counts from there.
  const std::string t = "991234567890123456";
  size_t pos = 2, inicio = 0, n = 0;
  ASSERT_TRUE(ProximoCartaoTexto(reinterpret_cast<const uint8_t*>(t.data()), t.size(), &pos,
                                 &inicio, &n));
  EXPECT_EQ(inicio, 2u);
  EXPECT_EQ(n, 16u);
  EXPECT_EQ(pos, t.size());
  EXPECT_FALSE(ProximoCartaoTexto(reinterpret_cast<const uint8_t*>(t.data()), t.size(), &pos,
                                  &inicio, &n));
}

TEST(MascaraCartao, Track2ScanWithAndWithoutTheLengthOfField35) {
  struct Caso {
    std::string entrada, esperado;
  };
  const Caso casos[] = {
      // The length "30" of field 35 before a 13-digit number, digits before it.
      {"000000" "30" "4000001234562=2512101123456789",
       "000000" "30" "400000***4562=2512101******789"},
      // 19 digits right after the length "35".
      {"35" "6062821234567890120=251210112345678", "35" "606282*********0120=2512101******78"},
      // A run of 12 digits: the six ten to five before the '=' are hidden.
      {"ABCD" "123456789012=2512101123456789", "ABCD" "12******9012=2512101******789"},
  };
  for (const Caso& c : casos) EXPECT_EQ(Aplica(MascaraTrilha2Audit, c.entrada), c.esperado);
}

TEST(MascaraCartao, ChipObjectsWithTheCardNumber) {
  struct Caso {
    std::string chip, mascarado;
  };
  const Caso casos[] = {
      {"5A0812345678901234FF", "5A08123456****1234FF"},   // 14 digits then filler
      {"5A06123456789012", "5A06123456**9012"},           // 12 digits
      {"5A0512345678FF", "5A05********FF"},               // 8 digits: all hidden
      {"9F26081122334455667788" "5A074000001234562F", "9F26081122334455667788" "5A07400000***4562F"},
      // A track: the number, the separator D and the discretionary data.
      {"570F4000001234562D2512201123456789", "570F400000***4562D2512201******789"},
      // Objects inside nested templates.
      {"7014A5129F6B0F4000001234562D2512201123456789",
       "7014A5129F6B0F400000***4562D2512201******789"},
      // A template whose content is not well formed is passed over: the
      // object after it is still found.
      {"70035AFF00" "5A0812345678901234FF", "70035AFF00" "5A08123456****1234FF"},
      // Other tags holding digits are left alone; text that is not TLV is
      // scanned as text.
      {"9F02060000000015005F2A020986", "9F02060000000015005F2A020986"},
      {"ZZ5A0812345678901234FF", "ZZ5A081234******1234FF"},
  };
  for (const Caso& c : casos) EXPECT_EQ(Aplica(MascaraDadosChipAudit, c.chip), c.mascarado) << c.chip;
}

}  // namespace
