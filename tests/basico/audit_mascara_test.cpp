// The masks as the audit writer applies them by kind of record.
#include <iterator>
#include <string>

#include "audit_apoio.h"
#include "basico/rot_arqs/rot_arqs.h"
#include "services/trace.h"
#include "support/msg_cartao.h"

namespace {

using AuditMascaraGravada = AuditTeste;

// Each record goes in through GravaTexto under a kind, and Le gives them back in the order
// written, so v[i] below is the i-th write.
TEST_F(AuditMascaraGravada, WriterMasksTracksOfMessageKindsAndTheListOfAnyKind) {
  const std::string trilha = "0200B23837" "4111111111111111=25121011234567890123";
  const std::string mascarada = "0200B23837" "411111******1111=2512101******7890123";
  ASSERT_EQ(AbreAudit(), 0);
  // Kinds 50, 51 and 52 come back with the 16-digit card number as six digits, six stars, four
  // digits; kind 0 comes back unchanged.
  for (uint8_t tipo : {50, 51, 52, 0}) GravaTexto(tipo, trilha);
  // The 16 before 5555444433332222 is the field's two-digit length, and the expected
  // 16555544******2222 leaves it outside the masked span. So the number is found as a field, not
  // as one digit run, which here would start back at the bitmap zeros.
  const std::string advice = "0202C000000000000000" "0000000000000000" "165555444433332222";
  GravaTexto(51, advice);
  // Kind 52 records begin with nine bytes ahead of the message, like the envelope kind and route
  // in the link tests, and the mask lands after them.
  GravaTexto(52, "123456789" + advice);
  GravaTexto(50, advice);
  const std::string cartao = "cartao 5555444433332222 fim";
  const MascaraAudit lista[] = {{7, 16}};
  // With the explicit list {7, 16}, all 16 bytes from offset 7, just after "cartao ", become
  // stars, and none stay in clear.
  GravaAudit(49, cartao.data(), cartao.size(), lista, 1, nullptr, 0);
  auto v = Le("kovra/audit/03150842.077");
  // Eight writes: four of the track, three of the advice and one with a list.
  ASSERT_EQ(v.size(), 8u);
  EXPECT_EQ(v[0].dados, mascarada);
  EXPECT_EQ(v[1].dados, mascarada);
  EXPECT_EQ(v[2].dados, mascarada);
  EXPECT_EQ(v[3].dados, trilha);   // an operational text is not scanned
  const std::string advice_mascarada =
      "0202C000000000000000" "0000000000000000" "16555544******2222";
  EXPECT_EQ(v[4].dados, advice_mascarada);
  EXPECT_EQ(v[5].dados, "123456789" + advice_mascarada);
  EXPECT_EQ(v[6].dados, advice);   // a PDV request is no host message
  EXPECT_EQ(v[7].dados, "cartao **************** fim");
}

TEST_F(AuditMascaraGravada, HostMessagesKeepOnlyFirstSixAndLastFourAnywhere) {
  ASSERT_EQ(AbreAudit(), 0);
  GravaTexto(51, kHost0200Cartao);
  GravaTexto(52, "123456789" + kHost0420Cartao);
  auto v = Le("kovra/audit/03150842.077");
  ASSERT_EQ(v.size(), 2u);
  // The eleven-digit value 555544***** keeps its first six digits and masks the other five,
  // leaving no last four in clear.
  EXPECT_EQ(v[0].dados, "0200" "7000000120000000" "16" "555544******2226" "003000"
                        "000000001500" "11" "555544*****" "37"
                        "555544******2226=2512201******2345678");
  // The nine bytes 123456789 stay as written ahead of the 0420, as in the kind-52 records of the
  // first test.
  EXPECT_EQ(v[1].dados, "123456789" "0420" "A000000100000000" "0000004000000000" "003000" "11"
                        "606282*****" "0200" "000123" "0315" "084200" "606282*****"
                        "00000000000");
}

TEST_F(AuditMascaraGravada, HostMessagesReadBackHoldNoCardNumberWhetherTheyParseOrNot) {
  const std::string horario = "0315084200" "000123" "084200" "0315";
  // One kind byte and eight route bytes, the nine-byte prefix a kind-52 record carries.
  const std::string kEnvelope = "\x01" "ROTA0001";
  struct Caso {
    const char* nome;
    uint8_t tipo;
    std::string dados, esperado;
  };
  // In the third case the field lengths do not parse, so each digit run is masked on its own. The
  // bitmap's 15 zeros become six digits, five stars, four digits, and the 18-digit run of 16 plus
  // the card becomes six digits, eight stars, four digits.
  const Caso casos[] = {
      {"0600 ending in a short track 2", 51,
       MensagemHost("0600", {{7, "0315084200"}, {11, "000123"}, {12, "084200"}, {13, "0315"},
                             {35, "4111111111111111=2512"}}),
       MensagemHost("0600", {{7, "0315084200"}, {11, "000123"}, {12, "084200"}, {13, "0315"},
                             {35, "411111******1111=2512"}})},
      {"card number in the text of field 48", 52,
       kEnvelope + MensagemHost("0210", {{11, "000123"}, {48, "CARTAO 4111111111111111"}}),
       kEnvelope + MensagemHost("0210", {{11, "000123"}, {48, "CARTAO 411111******1111"}})},
      {"bitmap with a bad field length", 52,
       kEnvelope + "0210E000000000000000::164111111111111111",
       kEnvelope + "0210E000000*****0000::164111********1111"},
  };
  ASSERT_EQ(AbreAudit(), 0);
  for (const Caso& c : casos) GravaTexto(c.tipo, c.dados);
  auto v = Le("kovra/audit/03150842.077");
  ASSERT_EQ(v.size(), std::size(casos));
  for (size_t i = 0; i < v.size(); ++i) EXPECT_EQ(v[i].dados, casos[i].esperado) << casos[i].nome;
  EXPECT_NE(v[0].dados.find(horario), std::string::npos);   // fixed fields stay readable
}

}  // namespace
