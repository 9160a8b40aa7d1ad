// The field table and the packing of one field: alignment and fill of each
// type, length prefixes, the refusals 5 and 6 with their console lines, the
// track of field 35, field 65, the buffer bound and the closing bitmap.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "hostmsg/estado_hostmsg.h"
#include "hostmsg/iso_envio.h"
#include "hostmsg/iso_texto.h"
#include "registros/registros.h"
#include "services/campos_iso.h"

namespace {

// The console dump of bytes: "%02x  " each, then the end of the line.
std::string Hex(const std::string& bytes) {
  // Each byte goes through unsigned char, so bytes above 0x7F print as two hex digits. `par` holds
  // two digits, two spaces and the NUL. For example, "x" gives "78  \n", which is the dump
  // expected in NothingIsWrittenPastTheBuffer.
  std::string s;
  char par[5];
  for (unsigned char c : bytes) {
    std::snprintf(par, sizeof par, "%02x  ", c);
    s += par;
  }
  return s + "\n";
}

class CodecTeste : public ::testing::Test {
 protected:
  void SetUp() override {
    ReiniciaHostMsg();
    ReiniciaRegistros();
    // The '#' fill keeps any byte the codec did not write visible. The buffer bound test relies on
    // this.
    std::memset(buffer_, '#', sizeof buffer_);
    ASSERT_EQ(IniciaMensagem(buffer_, "0200", sizeof buffer_), 0);
  }

  // Packs one value; the characters it added go to *wire, what the console
  // showed to *console.
  int Monta(int campo, const std::string& valor, std::string* wire, std::string* console) {
    Campo c;
    EXPECT_TRUE(BuscaCampo(campo, &c));
    // The position before packing marks where this call's characters start. Only what this one
    // field appended ends up in *wire.
    size_t antes = MsgEnvio.pos;
    testing::internal::CaptureStdout();
    int r = MontaCampo(valor.data(), valor.size(), c);
    *console = testing::internal::GetCapturedStdout();
    *wire = std::string(buffer_ + antes, MsgEnvio.pos - antes);
    // After every packing, success or refusal, the recorded length must equal the write position.
    EXPECT_EQ(MsgEnvio.tamanho, MsgEnvio.pos);
    return r;
  }

  char buffer_[4096];
};

// For each listed row, the table's type, length form and maximum must match. Fixed fields must
// also have the expected width. The expected width of each fixed type b row is a quarter of its
// maximum: 64 gives 16 hex characters, and field 65 with maximum 1 gives 0.
TEST(TabCampos, RowsOfTheDialect) {
  struct Linha {
    int campo;
    TipoDado tipo;
    FormaTamanho forma;
    int maximo;
    size_t largura;   // characters of a fixed field
  };
  const Linha kLinhas[] = {
      {1, TIPO_B, FORMA_FIXA, 64, 16},     {2, TIPO_N, FORMA_LLVAR, 19, 19},
      {7, TIPO_N, FORMA_FIXA, 10, 10},     {14, TIPO_N, FORMA_FIXA, 4, 4},
      {18, TIPO_ANS, FORMA_FIXA, 4, 4},    {28, TIPO_AN, FORMA_FIXA, 9, 9},
      {31, TIPO_AN, FORMA_FIXA, 9, 9},     {33, TIPO_N, FORMA_LLVAR, 11, 11},
      {35, TIPO_Z, FORMA_LLVAR, 37, 37},   {36, TIPO_Z, FORMA_LLLVAR, 104, 104},
      {41, TIPO_ANS, FORMA_FIXA, 8, 8},    {42, TIPO_ANS, FORMA_FIXA, 15, 15},
      {48, TIPO_ANS, FORMA_LLLVAR, 999, 999}, {52, TIPO_B, FORMA_FIXA, 64, 16},
      {53, TIPO_AN, FORMA_LLVAR, 6, 6},    {61, TIPO_ANS, FORMA_LLLVAR, 8, 8},
      {64, TIPO_B, FORMA_FIXA, 64, 16},    {65, TIPO_B, FORMA_FIXA, 1, 0},
      {67, TIPO_N, FORMA_FIXA, 2, 2},      {90, TIPO_N, FORMA_FIXA, 42, 42},
      {96, TIPO_B, FORMA_FIXA, 64, 16},    {98, TIPO_ANS, FORMA_FIXA, 25, 25},
      {104, TIPO_ANS, FORMA_LLLVAR, 100, 100}, {127, TIPO_ANS, FORMA_LLLVAR, 999, 999},
      {128, TIPO_B, FORMA_FIXA, 64, 16},
  };
  for (const Linha& l : kLinhas) {
    Campo c;
    ASSERT_TRUE(BuscaCampo(l.campo, &c)) << l.campo;
    EXPECT_EQ(c.numero, l.campo);
    EXPECT_EQ(c.tipo, l.tipo) << l.campo;
    EXPECT_EQ(c.forma, l.forma) << l.campo;
    EXPECT_EQ(c.maximo, l.maximo) << l.campo;
    if (c.forma == FORMA_FIXA) {
      EXPECT_EQ(LarguraFixa(c), l.largura) << l.campo;
    }
  }
  // Index i holds field i+1, so the table can be read by number minus one. Numbers 0 and 129 fall
  // outside it and are not found.
  for (int n = 1; n <= kNumCampos; ++n) EXPECT_EQ(TabCampos[n - 1].numero, n);
  Campo c;
  EXPECT_FALSE(BuscaCampo(0, &c));
  EXPECT_FALSE(BuscaCampo(129, &c));
}

TEST_F(CodecTeste, AlignmentFillAndPrefixes) {
  struct Caso {
    int campo;
    std::string valor;
    std::string wire;
  };
  // Numeric fields are right-aligned with zeros ("1234" to 12 characters). Alphanumeric fields are
  // left-aligned with spaces ("T1" to 8). An empty value still fills the whole fixed width.
  // Variable fields get a two-digit (LLVAR) or three-digit (LLLVAR) length prefix. A leading '-'
  // in field 4 is kept and zero-filled on the left.
  const Caso kCasos[] = {
      {4, "1234", "000000001234"},
      {41, "T1", "T1      "},
      {3, "", "000000"},
      {43, "", std::string(40, ' ')},
      {37, "ab c+-", "ab c+-      "},
      {4, "-12", "000000000-12"},
      {2, "12345", "0512345"},
      {62, "ABCDE", "005ABCDE"},
      {61, "84845100", "00884845100"},
      {104, "", "000"},
      {54, std::string(99, 'x'), "99" + std::string(99, 'x')},
  };
  for (const Caso& k : kCasos) {
    std::string wire, console;
    EXPECT_EQ(Monta(k.campo, k.valor, &wire, &console), 0) << k.campo;
    EXPECT_EQ(wire, k.wire) << k.campo;
    // A value that packs prints nothing.
    EXPECT_EQ(console, "");
  }
}

TEST_F(CodecTeste, RefusalsWriteNothingAndReportTheValue) {
  struct Caso {
    int campo;
    std::string valor;
    int resultado;
    std::string console;
  };
  // Result 5 means a character the type does not allow; result 6 means a length outside the field.
  // Each refusal prints the reason line and then the value in the Hex form. Field 61 has a maximum
  // of 8, so 9 characters are refused. The masked card number keeps its six leading and four
  // trailing digits and replaces the ten between.
  const Caso kCasos[] = {
      {4, "12a4", 5, "Erro Consistencia: DADOS INCONSISTENTES\n31  32  61  34  \n"},
      {4, "1234567890123", 6,
       "Erro Consistencia: TAMANHO ERRADO\n31  32  33  34  35  36  37  38  39  30  31  32  33  \n"},
      {39, "0!", 5, "Erro Consistencia: DADOS INCONSISTENTES\n30  21  \n"},
      // A card number shows only its first six and last four digits.
      {2, "12345678901234567890", 6,
       "Erro Consistencia: TAMANHO ERRADO\n31  32  33  34  35  36  2a  2a  2a  2a  2a  2a  2a  2a  "
       "2a  2a  37  38  39  30  \n"},
      {61, "848451001", 6,
       "Erro Consistencia: TAMANHO ERRADO\n38  34  38  34  35  31  30  30  31  \n"},
      // Field 54 allows 120, but its two-digit prefix cannot count 100.
      {54, std::string(100, 'x'), 6,
       "Erro Consistencia: TAMANHO ERRADO\n" + Hex(std::string(100, 'x'))},
  };
  for (const Caso& k : kCasos) {
    std::string wire, console;
    // A refused value must leave the length where it was and add no characters.
    uint16_t tamanho = MsgEnvio.tamanho;
    EXPECT_EQ(Monta(k.campo, k.valor, &wire, &console), k.resultado) << k.campo;
    EXPECT_EQ(wire, "");
    EXPECT_EQ(MsgEnvio.tamanho, tamanho);
    EXPECT_EQ(console, k.console);
  }
}

TEST_F(CodecTeste, BinaryFields) {
  Campo c52, c64, c65;
  BuscaCampo(52, &c52);
  BuscaCampo(64, &c64);
  BuscaCampo(65, &c65);
  // The ninth byte exists only for the 9-byte call, which exceeds the field's 64 bits.
  const unsigned char pin[9] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef, 0x00};
  EXPECT_EQ(MontaCampo(pin, 8, c52), 0);
  // Offset 20 is right after the 4-character type and the 16-character primary bitmap. The 8 bytes
  // come out as 16 uppercase hex digits.
  EXPECT_EQ(std::string(buffer_ + 20, 16), "0123456789ABCDEF");
  testing::internal::CaptureStdout();
  EXPECT_EQ(MontaCampo(pin, 9, c52), 6);
  EXPECT_EQ(testing::internal::GetCapturedStdout().substr(0, 34), "Erro Consistencia: TAMANHO ERRADO\n");
  const unsigned char zero = '0';
  EXPECT_EQ(MontaCampo(&zero, 1, c64), 0);
  // The single byte '0' (0x30) is right-aligned in 16 hex digits after field 52's 16 characters,
  // starting at offset 36.
  EXPECT_EQ(std::string(buffer_ + 36, 16), "0000000000000030");
  // Field 65 takes no characters; one byte does not fit.
  size_t pos = MsgEnvio.pos;
  EXPECT_EQ(MontaCampo(nullptr, 0, c65), 0);
  EXPECT_EQ(MsgEnvio.pos, pos);
  testing::internal::CaptureStdout();
  EXPECT_EQ(MontaCampo(&zero, 1, c65), 6);
  // The output is captured only to keep it off the test log.
  testing::internal::GetCapturedStdout();
}

TEST_F(CodecTeste, TrackOfField35StoresTheCardNumber) {
  struct Caso {
    std::string trilha;
    int resultado;
    std::string wire;
    std::string cartao;
  };
  const std::string t37 = "4111111111111111=25122010000012345678";
  // The leading ';' and everything from '?' on are dropped before packing with a two-digit prefix.
  // The card number stored in RegLog is what precedes '=', capped at 17 characters, or the first
  // 17 when there is no '='. Refusals store nothing, and 38 characters exceed the field's maximum
  // of 37.
  const Caso kCasos[] = {
      {";" + t37 + "?", 0, "37" + t37, "4111111111111111"},
      {t37 + "?trailing", 0, "37" + t37, "4111111111111111"},
      // More than 17 characters before "=": the first 17 are the card number.
      {"123456789012345678=99", 0, "21123456789012345678=99", "12345678901234567"},
      // No "=" and at least 17 characters.
      {"12345678901234567", 0, "1712345678901234567", "12345678901234567"},
      // A cleaned text of 12 characters without "=".
      {";123456789012?", 6, "", ""},
      // 38 characters after cleaning.
      {";" + t37 + "9?", 6, "", ""},
  };
  for (const Caso& k : kCasos) {
    // Records are reset per case, so a card number stored by an earlier case cannot meet a later
    // expectation.
    ReiniciaRegistros();
    std::string wire, console;
    EXPECT_EQ(Monta(35, k.trilha, &wire, &console), k.resultado) << k.trilha;
    EXPECT_EQ(wire, k.wire);
    EXPECT_EQ(std::string(RegLog.Cartao), k.cartao);
  }
}

TEST_F(CodecTeste, NothingIsWrittenPastTheBuffer) {
  char pequeno[64];
  std::memset(pequeno, '#', sizeof pequeno);
  // Only 50 of the 64 bytes are given as the limit. The 14 bytes past it must stay '#'.
  ASSERT_EQ(IniciaMensagem(pequeno, "0200", 50), 0);
  Campo c43;
  BuscaCampo(43, &c43);
  testing::internal::CaptureStdout();
  // After the type and primary bitmap the position is 20. Field 43 needs 40 more, giving 60, which
  // is past 50 and refused.
  EXPECT_EQ(MontaCampo("x", 1, c43), 6);   // 40 characters after 20
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Erro Consistencia: TAMANHO ERRADO\n78  \n");
  Campo c4;
  BuscaCampo(4, &c4);
  // 20 + 12 = 32, which is still within 50.
  EXPECT_EQ(MontaCampo("1", 1, c4), 0);    // 12 more still fit
  EXPECT_EQ(MsgEnvio.pos, 32u);
  EXPECT_EQ(std::string(pequeno + 50, 14), std::string(14, '#'));
  // A limit of 19 cannot hold the type and the primary bitmap (20 characters), so the start is
  // refused.
  EXPECT_EQ(IniciaMensagem(pequeno, "0200", 19), 6);
}

TEST_F(CodecTeste, BitmapsAfterTheMessageType) {
  MarcaCampo(1);
  // Reserving the secondary bitmap moves the position to 36 (4 + 16 + 16).
  ASSERT_EQ(ReservaBitmapSecundario(), 0);
  EXPECT_EQ(MsgEnvio.pos, 36u);
  MarcaCampo(3);
  MarcaCampo(4);
  MarcaCampo(67);
  MarcaCampo(128);
  MarcaCampo(5);
  DesmarcaCampo(5);
  FechaMensagem(buffer_);
  std::string cabeca(buffer_, 36);
  // Bitmap trace: fields 1, 3 and 4 set bits 8, 2 and 1 of the first digit, giving B. Field 5 was
  // unmarked, so its bit is clear. In the secondary bitmap, 67 is its third bit (digit 2) and 128
  // its last (digit 1). The first character is at least '8' because field 1 is set.
  EXPECT_EQ(cabeca, "0200B0000000000000002000000000000001");
  EXPECT_GE(cabeca[4], '8');

  // A fresh start with field 64 only sets the primary bitmap's last bit. No secondary bitmap
  // follows.
  ASSERT_EQ(IniciaMensagem(buffer_, "0800", sizeof buffer_), 0);
  MarcaCampo(64);
  FechaMensagem(buffer_);
  EXPECT_EQ(std::string(buffer_, 20), "08000000000000000001");
}

TEST(CodificaIso, ForgetsTheCardNumberOfATrack) {
  ReiniciaRegistros();
  // The second request also carries field 42 with 16 characters against its fixed width of 15.
  const std::vector<CampoTexto> kPedidos[] = {
      {{35, "4111111111111111=2512"}},
      {{35, "4111111111111111=2512"}, {41, "T1"}, {42, std::string(16, 'x')}},
  };
  for (const auto& campos : kPedidos) {
    std::string msg, motivo;
    testing::internal::CaptureStdout();
    CodificaIso("0200", campos, &msg, &motivo);
    testing::internal::GetCapturedStdout();
    // The whole array is compared, not just up to the first NUL. Every byte must still be zero
    // after encoding.
    EXPECT_EQ(std::string(RegLog.Cartao, sizeof RegLog.Cartao), std::string(sizeof RegLog.Cartao, '\0'))
        << motivo;
  }
}

}  // namespace
