// The audit mask and its scanners: the masking list, the track 2 and track
// 1 scans with their bounds, and the card fields and chip data of host
// messages.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "services/mascara_cartao.h"
#include "support/msg_cartao.h"

namespace {

// The mask runs over a heap copy of exactly the text's size, so the
// sanitizer sees any read or write past the end.
std::string Aplica(void (*mascara)(uint8_t*, size_t), const std::string& s) {
  std::vector<uint8_t> copia(s.begin(), s.end());
  mascara(copia.data(), copia.size());
  return std::string(copia.begin(), copia.end());
}

TEST(AuditMascara, ListEntriesInsideOrRunningPastTheData) {
  struct Caso {
    MascaraAudit lista[2];
    int num;
    const char* esperado;
  };
  const Caso casos[] = {
      {{{2, 3}}, 1, "01***56789"},
      {{{8, 5}}, 1, "01234567**"},        // cut at the end of the data
      {{{3, 0}}, 1, "0123456789"},        // no length
      {{{10, 2}}, 1, "0123456789"},       // starts past the data
      {{{0, 1}, {9, 1}}, 2, "*12345678*"},
      {{{0, 10}}, 0, "0123456789"},       // empty list
  };
  for (const Caso& c : casos) {
    std::string s = "0123456789";
    AplicaMascarasAudit(reinterpret_cast<uint8_t*>(s.data()), s.size(), c.lista, c.num);
    EXPECT_EQ(s, c.esperado);
  }
  std::string s = "0123";
  AplicaMascarasAudit(reinterpret_cast<uint8_t*>(s.data()), s.size(), nullptr, 3);
  EXPECT_EQ(s, "0123");
}

TEST(AuditMascara, Track2KeepsFirstSixAndLastFourDigits) {
  struct Caso {
    const char* entrada;
    const char* esperado;
  };
  const Caso casos[] = {
      // ISO 8583 text with field 35: a 16-digit card number.
      {"0200B23837" "4111111111111111=25121011234567890123",
       "0200B23837" "411111******1111=2512101******7890123"},
      // Too short for a track: nothing happens, nothing is read past the end.
      {"4111=11111", "4111=11111"},
      // No six digits ten to five before the '=': not a track.
      {"0200B23837" "41111ABCDEF11111=25121011234567890123",
       "0200B23837" "41111ABCDEF11111=25121011234567890123"},
      // A first '=' that is no track does not hide the track after it.
      {"AB=CDEFGHIJ" "5555444433332222=3001101999888777666",
       "AB=CDEFGHIJ" "555544******2222=3001101******777666"},
      // The scan stops 14 characters before the end: an '=' at n - 15 is
      // found (after a 19-digit number), one at n - 14 is not.
      {"0000004444333322221=12345678901234", "000000*********2221=1234567******4"},
      {"0000004444333322221=1234567890123", "0000004444333322221=1234567890123"},
  };
  for (const Caso& c : casos) EXPECT_EQ(Aplica(MascaraTrilha2Audit, c.entrada), c.esperado);
}

// A card number of 13, 16 and 19 digits with its track 2, and how the scan
// must leave it: the first six and last four digits, the separator, the
// expiry date and the service code in clear, six characters of the
// discretionary data hidden.
struct Trilha2 {
  std::string cartao;
  std::string claro;   // the number as the audit may show it
};

const Trilha2 kTrilhas2[] = {
    {"4000001234562", "400000***4562"},
    {"5555444433332226", "555544******2226"},
    {"6062821234567890120", "606282*********0120"},
};

std::string Trilha(const std::string& cartao) { return cartao + "=2512101" "1234567890"; }
std::string TrilhaClara(const std::string& claro) { return claro + "=2512101" "******7890"; }

// The 2-digit length of field 35 and the track.
std::string Campo35(const std::string& trilha) {
  char ll[3];
  std::snprintf(ll, sizeof ll, "%02zu", trilha.size());
  return ll + trilha;
}

TEST(AuditMascara, Track2CardOfAnyLengthKeepsFirstSixAndLastFour) {
  // A 0200 up to field 22, all digits before the length of field 35, and
  // digits after it (fields 41 and 42).
  const std::string antes = "0200" "3238058020C08000" "003000" "000000001500" "0315084200"
                            "000123" "084200" "0315" "051";
  const std::string depois = "00000001" "000000000000077";
  for (const Trilha2& t : kTrilhas2) {
    const std::string trilha = Trilha(t.cartao), clara = TrilhaClara(t.claro);
    struct Caso {
      std::string entrada, esperado;
    };
    const Caso casos[] = {
        // As a PDV sends it, between its sentinels.
        {"PDV req ;" + trilha + "?", "PDV req ;" + clara + "?"},
        // In a host message, digits on both sides.  For the 13-digit number
        // the "31" of the date 0315 makes a 19-digit reading fit as well; the
        // check digit of the number tells them apart.
        {antes + Campo35(trilha) + depois, antes + Campo35(clara) + depois},
        // The last field of a host message.
        {antes + Campo35(trilha), antes + Campo35(clara)},
    };
    for (const Caso& c : casos)
      EXPECT_EQ(Aplica(MascaraTrilha2Audit, c.entrada), c.esperado) << t.cartao;
  }
}

TEST(AuditMascara, Track2OfUnknownLengthHidesAtLeastTheMiddle) {
  // More than 19 digits before the '=' and no field length that fits the
  // track: as if the number had 19 digits, so no shorter one shows more.
  EXPECT_EQ(Aplica(MascaraTrilha2Audit, "X" "99999999" "5555444433332226" "=2512101" "1234567890"),
            "X" "99999999" "555*********2226" "=2512101" "******7890");
  // Lengths 16 ("30") and 17 ("23") fit and both numbers pass the check
  // digit: the longer one.
  EXPECT_EQ(Aplica(MascaraTrilha2Audit, "X" "1230" "5555444433332226" "=2512101" "123456" "77"),
            "X" "1230" "55554*******2226" "=2512101" "******" "77");
  // A 16-digit number whose digits "35" also read as the length of a track
  // with a 13-digit number, and that shorter track ends just before a letter
  // while the true one is followed by a digit: the reading that passes the
  // check digit is taken, and no digit past the first six shows.
  EXPECT_EQ(Aplica(MascaraTrilha2Audit, "X00" "37" "4350000000000008" "=25122010000012345678" "1ABCDEF"),
            "X00" "37" "435000******0008" "=2512201******2345678" "1ABCDEF");
}

TEST(AuditMascara, Track1HidesTheCardMiddleAndPartOfTheName) {
  struct Caso {
    const char* entrada;
    const char* esperado;
  };
  const Caso casos[] = {
      {"020045B4111111111111111^SILVA/JOAO^2512101000000000",
       "020045B411111******1111^SILVnnnnnO^2512101000000000"},
      // A two-character name: the mask would reach the separator, which stays.
      {"020045B4111111111111111^AB^25121010000000000000",
       "020045B411111******1111^AB^25121010000000000000"},
      // Digits and spaces before the '^' both count.
      {"0200451234567890123    ^NOME DO CLIENTE^2512101000000000",
       "0200451234567******    ^NOME DnnnnnnnTE^2512101000000000"},
      // No second '^': only the card number is hidden.
      {"020045B4111111111111111^SEM FIM 2512101000000000",
       "020045B411111******1111^SEM FIM 2512101000000000"},
      {"B41111^AB^", "B41111^AB^"},
      // After the format code "B", numbers of 13 and 19 digits, and one
      // written with spaces, keep their first six and last four digits.
      {"020076B4000001234562^SILVA/JOAO^2512101000000000",
       "020076B400000***4562^SILVnnnnnO^2512101000000000"},
      {"020076B6062821234567890120^SILVA/JOAO^2512101000000000",
       "020076B606282*********0120^SILVnnnnnO^2512101000000000"},
      {"%B5555 4444 3333 2226^SILVA/JOAO^2512101000000000",
       "%B5555 44** **** 2226^SILVnnnnnO^2512101000000000"},
  };
  for (const Caso& c : casos) EXPECT_EQ(Aplica(MascaraTrilha1Audit, c.entrada), c.esperado);
}

TEST(AuditMascara, Field2OfAHostMessageKeepsFirstSixAndLastFour) {
  struct Caso {
    const char* entrada;
    size_t inicio;
    const char* esperado;
  };
  const Caso casos[] = {
      // Bit 1 (secondary bitmap) and bit 2 set: field 2 after 36 characters.
      {"0202C000000000000000" "0000000000000000" "165555444433332222" "003000",
       0, "0202C000000000000000" "0000000000000000" "16555544******2222" "003000"},
      // Primary bitmap only.
      {"04204000000000000000" "134111111111111" "00", 0,
       "04204000000000000000" "13411111***1111" "00"},
      // After the 9 bytes of the link envelope.
      {"\x7fHHHHHHHH" "0210" "C000000000000000" "0000000000000000" "194111111111111111111", 9,
       "\x7fHHHHHHHH" "0210" "C000000000000000" "0000000000000000" "19411111*********1111"},
      // A short number is hidden whole.
      {"04004000000000000000" "0812345678", 0, "04004000000000000000" "08********"},
      // No field 2 and digits after the last field: those are scanned as
      // text.  A length past the end, a bitmap that is not hexadecimal:
      // the message does not parse and its every run of 13 digits or more
      // is taken for a card number.
      {"02008000000000000000" "0000000000000000" "165555444433332222", 0,
       "02008000000000000000" "0000000000000000" "165555********2222"},
      {"04204000000000000000" "1941111", 0, "042040*****************1111"},
      {"0420400000000000000G" "134111111111111", 0, "042040*********0000G" "134111*****1111"},
      {"0420", 0, "0420"},
      {"0420", 9, "0420"},
  };
  for (const Caso& c : casos) {
    std::vector<uint8_t> copia(c.entrada, c.entrada + std::strlen(c.entrada));
    MascaraCamposHostAudit(copia.data(), copia.size(), c.inicio);
    EXPECT_EQ(std::string(copia.begin(), copia.end()), c.esperado);
  }
}

TEST(AuditMascara, AcquirerCodeOfAHostMessageKeepsOnlyTheFirstSix) {
  struct Caso {
    std::string entrada;
    size_t inicio;
    std::string esperado;
  };
  const Caso casos[] = {
      // The track of field 35 goes through its own rule.
      {kHost0200Cartao, 0,
       "0200" "7000000120000000" "16" "555544******2226" "003000" "000000001500" "11"
       "555544*****" "37" "555544******2226=2512201******2345678"},
      {"HDR" + kHost0420Cartao, 3,
       "HDR" "0420" "A000000100000000" "0000004000000000" "003000" "11" "606282*****"
       "0200" "000123" "0315" "084200" "606282*****" "00000000000"},
      // Six digits or fewer are left as they are; a code that is not all
      // digits still shows no more than its first six.
      {"0202" "2000000100000000" "003000" "06" "606282", 0,
       "0202" "2000000100000000" "003000" "06" "606282"},
      {"0202" "2000000100000000" "003000" "11" "6062821234X", 0,
       "0202" "2000000100000000" "003000" "11" "606282*****"},
      // A code that runs past the data, field 3 cut short: the message does
      // not parse, and its runs of digits are scanned whole.
      {"0202" "2000000100000000" "003000" "11" "6062821", 0,
       "020220" "*************************" "2821"},
      {"0202" "2000000100000000" "0030", 0, "020220" "**************" "0030"},
  };
  for (const Caso& c : casos) {
    std::vector<uint8_t> copia(c.entrada.begin(), c.entrada.end());
    MascaraCamposHostAudit(copia.data(), copia.size(), c.inicio);
    EXPECT_EQ(std::string(copia.begin(), copia.end()), c.esperado);
  }
}

// A 0200 with fields 3, 4, 41, 48 and 55 (a 3-digit length each for 48 and
// 55), the chip data objects of field 55 given.
std::string Com55(const std::string& chip, const std::string& campo48 = "005ABCDE") {
  char lll[4];
  std::snprintf(lll, sizeof lll, "%03zu", chip.size());
  return "0200" "3000000000810200" "003000" "000000001500" "PDV00001" + campo48 + lll + chip;
}

TEST(AuditMascara, ChipDataOfField55KeepOnlyFirstSixAndLastFour) {
  // A cryptogram, the card number (5A), the card sequence number, the track
  // 2 equivalent data (57), and inside a template (70) the contactless
  // track (9F6B).
  const std::string chip = "9F26081122334455667788" "5A085555444433332226" "5F340101"
                           "5711" "5555444433332226D25122010000012345"
                           "7013" "9F6B10" "6062821234567890D251220112345678";
  const std::string claro = "9F26081122334455667788" "5A08555544******2226" "5F340101"
                            "5711" "555544******2226D2512201******2345"
                            "7013" "9F6B10" "606282******7890D2512201******78";
  struct Caso {
    std::string entrada, esperado;
  };
  const Caso casos[] = {
      {Com55(chip), Com55(claro)},
      // A long length form (81) and a number padded with 'F'.
      {Com55("5A81083333222211110000FF"), Com55("5A8108333322******0000FF")},
      // An object that runs past the field ends the walk: what came before
      // is masked by its tag, what is left is scanned as text.
      {Com55("5A085555444433332226" "5A09555544443333"),
       Com55("5A08555544******2226" "5A095555****3333")},
  };
  for (const Caso& c : casos) {
    std::vector<uint8_t> copia(c.entrada.begin(), c.entrada.end());
    MascaraCamposHostAudit(copia.data(), copia.size(), 0);
    EXPECT_EQ(std::string(copia.begin(), copia.end()), c.esperado);
  }
  // A field 48 that claims more than the message holds: the message does
  // not parse, and no card number of its chip data is left in clear.
  const std::string quebrada = Com55(chip, "900ABCDE");
  std::vector<uint8_t> copia(quebrada.begin(), quebrada.end());
  MascaraCamposHostAudit(copia.data(), copia.size(), 0);
  const std::string mascarada(copia.begin(), copia.end());
  for (const char* cartao : {"5555444433332226", "6062821234567890"})
    EXPECT_EQ(mascarada.find(cartao), std::string::npos) << mascarada;
}

// The fields 11, 12 and 13 (NSU, time, date) and 7 stand side by side as
// one run of 26 digits: fixed numeric fields are no card number.
const std::map<int, std::string> kHorario = {
    {7, "0315084200"}, {11, "000123"}, {12, "084200"}, {13, "0315"}};

std::map<int, std::string> ComHorario(std::map<int, std::string> campos) {
  campos.insert(kHorario.begin(), kHorario.end());
  return campos;
}

TEST(AuditMascara, ParsedHostMessageIsMaskedFieldByField) {
  struct Caso {
    const char* nome;
    std::map<int, std::string> entrada, esperado;
  };
  const Caso casos[] = {
      {"track 2 at the very end of a 0600",
       ComHorario({{35, "4111111111111111=2512"}}), ComHorario({{35, "411111******1111=2512"}})},
      {"track 2 without a separator", ComHorario({{35, "41111111111111112512"}}),
       ComHorario({{35, "411111**********2512"}})},
      {"card number in the text of field 48",
       ComHorario({{48, "CPF 12345678901 CARTAO 4111111111111111 FIM"}}),
       ComHorario({{48, "CPF 12345678901 CARTAO 411111******1111 FIM"}})},
      {"card number and expiry in field 62", ComHorario({{62, "X41111111111111112512"}}),
       ComHorario({{62, "X411111**********2512"}})},
      {"track 2 in field 125",
       ComHorario({{125, ";4111111111111111=25121011234567890?"}}),
       ComHorario({{125, ";411111******1111=2512101******7890?"}})},
      {"track 1 in field 45", ComHorario({{45, "B4111111111111111^SILVA/JOAO^2512101"}}),
       ComHorario({{45, "B411111******1111^SILVnnnnnO^2512101"}})},
      {"short track 1 in field 63", ComHorario({{63, "B4111111111111111^X^"}}),
       ComHorario({{63, "B411111******1111^X^"}})},
      {"tag 57 whose length runs past field 55",
       ComHorario({{55, "9F26081122334455667788" "57184111111111111111D2512201"}}),
       ComHorario({{55, "9F26081122334455667788" "571841**********1111D2512201"}})},
      {"object too long inside a template of field 55",
       ComHorario({{55, "7010" "5A0F4111111111111111FFFFFFFFFFFF" "9F0206000000001500"}}),
       ComHorario({{55, "7010" "5A0F411111******1111FFFFFFFFFFFF" "9F0206000000001500"}})},
      {"application identifier and amounts of field 55 stay readable",
       ComHorario({{55, "8407A0000000031010" "9F0206000000001500"}}),
       ComHorario({{55, "8407A0000000031010" "9F0206000000001500"}})},
  };
  for (const Caso& c : casos) {
    const std::string m = MensagemHost("0210", c.entrada);
    std::vector<uint8_t> copia(m.begin(), m.end());
    MascaraCamposHostAudit(copia.data(), copia.size(), 0);
    EXPECT_EQ(std::string(copia.begin(), copia.end()), MensagemHost("0210", c.esperado)) << c.nome;
  }
}

TEST(AuditMascara, UnparsedHostMessageIsScannedWhole) {
  struct Caso {
    const char* nome;
    std::string entrada, esperado;
    size_t inicio;
  };
  const Caso casos[] = {
      // Runs of digits in the type and the bitmap count as well.
      {"bad field length after the bitmap", "0210E000000000000000::164111111111111111",
       "0210E000000*****0000::164111********1111", 0},
      {"type that is not digits", "X210" "4000000000000000" "16" "4111111111111111",
       "X210400" "***************************" "1111", 0},
      {"after an envelope", "\x7f" "HHHHHHHH" "0210E000000000000000::164111111111111111",
       "\x7f" "HHHHHHHH" "0210E000000*****0000::164111********1111", 9},
      {"card number after the last field",
       MensagemHost("0210", {{11, "000123"}}) + "4111111111111111",
       MensagemHost("0210", {{11, "000123"}}) + "411111******1111", 0},
  };
  for (const Caso& c : casos) {
    std::vector<uint8_t> copia(c.entrada.begin(), c.entrada.end());
    MascaraCamposHostAudit(copia.data(), copia.size(), c.inicio);
    EXPECT_EQ(std::string(copia.begin(), copia.end()), c.esperado) << c.nome;
  }
}

}  // namespace
