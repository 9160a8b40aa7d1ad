// Host messages that leresp refuses: a type that no response definition
// knows ("COD.RESPOSTA INDEFINIDO", its text to the message log with card
// data masked) and a message of a known type that does not split ("CAMPO
// INDEFINIDO").  Neither touches a pending entry.
#include <string>

#include "kovtiquetal/tab_timeout.h"
#include "leresp/leresp.h"
#include "leresp_apoio.h"
#include "registros/registros.h"

namespace {

using Indefinido = LerespTeste;

TEST_F(Indefinido, AnUnknownTypeIsReportedAndItsTextLogged) {
  testing::internal::CaptureStdout();
  // A host 0800 serves as the unknown type here; after its fields come two control bytes, "FIM",
  // another control byte and a final "X", so the logged text can be checked for what is dropped
  // and what is kept.
  ProcessaHost(MensagemHost("0800", {{11, "000001"}, {42, kEstab}}) + "\x01\x02" "FIM" "\x1f" "X");
  const std::string console = testing::internal::GetCapturedStdout();
  // The type's four characters are echoed as hexadecimal byte pairs, each followed by two spaces,
  // on the line after the error.
  EXPECT_NE(console.find("Erro Consistencia: COD.RESPOSTA INDEFINIDO\n30  38  30  30  \n"),
            std::string::npos)
      << console;
  // Below 32 dropped, the last byte too.
  EXPECT_EQ(ContaLinhas("000001" + std::string(kEstab) + "FIM"), 1);
  EXPECT_EQ(ContaLinhas("FIMX"), 0);
}

TEST_F(Indefinido, TheLoggedTextOfAnUnknownTypeShowsNoCardNumber) {
  testing::internal::CaptureStdout();
  // The card 5555444433332226 must appear only masked, keeping its first six and last four digits:
  // 555544******2226.
  ProcessaHost(kHost0200Cartao);
  (void)testing::internal::GetCapturedStdout();
  EXPECT_EQ(ContaLinhas("0200"), 1);
  EXPECT_EQ(ContaLinhas("5555444433332226"), 0);
  EXPECT_EQ(ContaLinhas("555544******2226"), 1);
}

// Messages of zero, one and three characters all hold fewer than the four characters of a type.
TEST_F(Indefinido, MessagesTooShortForATypeAreUnknownTypes) {
  for (const std::string& m : {std::string(), std::string("0"), std::string("021")}) {
    testing::internal::CaptureStdout();
    ProcessaHost(m);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("COD.RESPOSTA INDEFINIDO"),
              std::string::npos)
        << "[" << m << "]";
  }
}

TEST_F(Indefinido, AKnownTypeThatDoesNotSplitIsRefusedAndItsEntryKept) {
  const std::string nsu = Transacao();
  Pendente(nsu);
  const std::string boa = Resposta("0210", nsu, kEstab, {{39, "00"}, {62, "DADOS DA VENDA 123"}});
  std::string bitmap_invalido = boa;
  // Index 6 lies inside the 16-character bitmap that follows the four-character type.
  bitmap_invalido[6] = 'G';
  struct Caso {
    const char* nome;
    std::string msg;
  } casos[] = {
      {"shorter than its bitmap", "0210" "7000"},
      {"a bitmap that is not hexadecimal", bitmap_invalido},
      {"a field past the end", boa.substr(0, boa.size() - 5)},
      {"a length above the field's maximum",
       Resposta("0210", nsu, kEstab, {{32, "123456789012"}, {39, "00"}})},
      {"a length that is not digits", Resposta("0210", nsu, kEstab, {{39, "00"}, {62, "X"}})
                                          .replace(4 + 16 + 6 + 2 + 15, 3, "0A1")},
  };
  // The replaced offset in the last case counts the type (4), the bitmap (16), field 11 (6), field
  // 39 (2) and field 42 (15), which lands on field 62's three-digit length.
  for (const Caso& c : casos) {
    testing::internal::CaptureStdout();
    ProcessaHost(c.msg);
    const std::string console = testing::internal::GetCapturedStdout();
    EXPECT_NE(console.find("Erro Consistencia: CAMPO INDEFINIDO\n\n"), std::string::npos)
        << c.nome << ": " << console;
    EXPECT_EQ(TabTimeout.Num, 1) << c.nome;
    EXPECT_STREQ(CtxResposta.CodResposta, "") << c.nome;
  }
  // After every refusal the good answer still finds its entry, which proves no refusal consumed
  // it.
  ProcessaHost(boa);
  EXPECT_EQ(TabTimeout.Num, 0) << "the entry still takes its answer";
}

}  // namespace
