// The link key table: the CRC-16/XMODEM fill, the marker, the secret from
// the key file, and the refusals of a key file that cannot be trusted.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "comms/chave_link.h"
#include "comms/crc16.h"
#include "comms/link.h"
#include "link_apoio.h"

namespace {

// Bit-by-bit CRC-16/XMODEM, independent of the table-driven one.
uint16_t CrcBits(const uint8_t* p, size_t n) {
  uint16_t crc = 0;
  for (size_t i = 0; i < n; ++i) {
    // Each byte enters at the top of the 16-bit register, and eight shifts with 0x1021 feedback
    // follow, so this check shares no table with the code it checks.
    crc ^= static_cast<uint16_t>(p[i] << 8);
    for (int b = 0; b < 8; ++b)
      crc = static_cast<uint16_t>((crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1);
  }
  return crc;
}

// Every byte from `inicio` on is the low byte of the CRC of all before it.
void ConfereEnchimento(const uint8_t* t, size_t inicio) {
  // For i = inicio the CRC covers t[0..i-1], which includes the marker and, with a key, the
  // secret, so a changed secret changes every later fill byte.
  for (size_t i = inicio; i < kTamTabelaChaveLink; ++i)
    ASSERT_EQ(t[i], CrcBits(t, i) & 0xff) << "byte " << i;
}

const uint8_t kSegredo[kTamSegredoLink] = {0x10, 0x21, 0x32, 0x43, 0x54, 0x65, 0x76, 0x87,
                                           0x98, 0xa9, 0xba, 0xcb, 0xdc, 0xed, 0xfe};

}  // namespace

TEST(Crc16, XmodemCheckValueAndContinuation) {
  const auto* texto = reinterpret_cast<const uint8_t*>("123456789");
  // 0x31C3 is the standard CRC-16/XMODEM check value over the nine ASCII digits.
  EXPECT_EQ(Crc16Xmodem(0, texto, 9), 0x31C3);
  // Passing the CRC of the first four bytes as the start value for the last five gives the same
  // result, so the function can be fed in pieces.
  EXPECT_EQ(Crc16Xmodem(Crc16Xmodem(0, texto, 4), texto + 4, 5), 0x31C3);
  // With no bytes, the start value comes back unchanged.
  EXPECT_EQ(Crc16Xmodem(0, texto, 0), 0);
}

TEST_F(LinkTeste, WithoutKeyFileTheFillStartsAtByteOne) {
  const uint8_t* t = TabelaChaveLink();
  EXPECT_EQ(t[0], kMarcadorTabelaLink);
  ConfereEnchimento(t, 1);
  // The buffer starts as "x", so the empty string checked below shows the call cleared the reason
  // rather than leaving it alone.
  char motivo[256] = "x";
  EXPECT_EQ(EstadoChaveLink(motivo, sizeof motivo), CHAVE_AUSENTE);
  EXPECT_STREQ(motivo, "");
  EXPECT_TRUE(LinhasMensagem().empty());
}

TEST_F(LinkTeste, ValidKeyFillsBytesOneToFifteen) {
  // The fifteen secret bytes take offsets 1 to 15, so the fill is checked from offset 16 on.
  EscreveChave(TextoChave(kSegredo));
  const uint8_t* t = TabelaChaveLink();
  EXPECT_EQ(t[0], kMarcadorTabelaLink);
  EXPECT_EQ(std::memcmp(t + 1, kSegredo, sizeof kSegredo), 0);
  ConfereEnchimento(t, 16);
  // A null buffer with size 0 is passed when only the state is wanted.
  EXPECT_EQ(EstadoChaveLink(nullptr, 0), CHAVE_VALIDA);
  EXPECT_TRUE(LinhasMensagem().empty());
}

TEST_F(LinkTeste, KeyFileFoundWithAnySpellingOfThePath) {
  // This mixed-case spelling differs from the lowercase path that refusal messages print.
  drive_.escreve("kovra/Config/Chaves/Link.KEY", TextoChave(kSegredo));
  // The mode is set to 0600 because group or other access gets the key refused, as the cases below
  // show.
  ASSERT_EQ(chmod(drive_.caminho("kovra/Config/Chaves/Link.KEY").c_str(), 0600), 0);
  EXPECT_EQ(std::memcmp(TabelaChaveLink() + 1, kSegredo, sizeof kSegredo), 0);
}

TEST_F(LinkTeste, TestKeyIsAnnouncedInTheMessageLog) {
  // The true argument makes TextoChave produce a test key; it is still accepted but adds exactly
  // one line to the message log.
  EscreveChave(TextoChave(kSegredo, true));
  EXPECT_EQ(EstadoChaveLink(nullptr, 0), CHAVE_VALIDA);
  const auto linhas = LinhasMensagem();
  ASSERT_EQ(linhas.size(), 1u);
  EXPECT_EQ(linhas[0], "Atencao: chave de link de teste em uso");
}

TEST_F(LinkTeste, RefusedKeyFilesLeaveTheTableWithoutSecretAndSayWhy) {
  const std::string bom = TextoChave(kSegredo);
  std::string md5_errado = bom;
  // Flips the low bit of the first character after "md5=", so the digest no longer equals the good
  // one.
  md5_errado[md5_errado.find("md5=") + 4] ^= 1;   // one hex digit changed
  struct Caso {
    const char* nome;
    std::string conteudo;
    unsigned modo;
    const char* motivo;
  };
  const Caso casos[] = {
      {"group readable", bom, 0640, "grupo ou outros (modo 0640)"},
      {"others readable", bom, 0604, "grupo ou outros (modo 0604)"},
      {"group writable", bom, 0620, "grupo ou outros"},
      {"digest mismatch", md5_errado, 0600, "o md5 nao confere"},
      {"short secret", "segredo=00112233\nmd5=00112233445566778899aabbccddeeff\n", 0600,
       "30 digitos"},
      {"bad hex", "segredo=zz" + std::string(28, '0') + "\nmd5=" + std::string(32, '0') + "\n",
       0600, "30 digitos"},
      {"no digest", "segredo=" + std::string(30, '1') + "\n", 0600, "falta a linha md5"},
      {"no secret", "md5=" + std::string(32, '1') + "\n", 0600, "falta a linha segredo"},
      {"unknown name", bom + "chave=1\n", 0600, "nome desconhecido na linha"},
      {"line without =", bom + "segredo\n", 0600, "sem \"=\""},
      {"twice", bom + "segredo=" + std::string(30, '1') + "\n", 0600, "30 digitos"},
      {"too large", bom + "#" + std::string(kTamMaxArquivoChave, 'x') + "\n", 0600, "maior que"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    // Clears the link state left by the previous case, so the new key file is read again.
    ReiniciaLink();
    EscreveChave(c.conteudo, c.modo);
    const uint8_t* t = TabelaChaveLink();
    EXPECT_EQ(t[0], kMarcadorTabelaLink);
    // A refused key leaves the same table as no key: the marker, then the fill from byte 1.
    ConfereEnchimento(t, 1);
    char motivo[256];
    EXPECT_EQ(EstadoChaveLink(motivo, sizeof motivo), CHAVE_RECUSADA);
    // Every refusal reason starts with this prefix, naming the lowercase path.
    EXPECT_NE(std::strstr(motivo, "Chave de link recusada (/kovra/config/chaves/link.key): "),
              nullptr)
        << motivo;
    EXPECT_NE(std::strstr(motivo, c.motivo), nullptr) << motivo;
  }
}

TEST_F(LinkTeste, RefusalIsWrittenToTheMessageLogOnce) {
  EscreveChave(TextoChave(kSegredo), 0644);
  // Two builds of the table give one log line: a refusal is logged once, not on every later call.
  TabelaChaveLink();
  TabelaChaveLink();
  const auto linhas = LinhasMensagem();
  ASSERT_EQ(linhas.size(), 1u);
  EXPECT_EQ(linhas[0],
            "Chave de link recusada (/kovra/config/chaves/link.key): acessivel por grupo ou outros "
            "(modo 0644); use chmod 600");
}

// The message log names the rule that refused the file.
TEST_F(LinkTeste, KeyThroughASymbolicLinkOrInAnOpenDirectoryIsRefusedSayingWhy) {
  const std::string dir = drive_.caminho("kovra/config/chaves");
  drive_.escreve("kovra/config/chaves/outra.key", TextoChave(kSegredo));
  ASSERT_EQ(chmod(drive_.caminho("kovra/config/chaves/outra.key").c_str(), 0600), 0);
  // A relative symlink in the key directory points at a 0600 key, so the refusal can only be for
  // the link itself.
  ASSERT_EQ(symlink("outra.key", drive_.caminho("kovra/config/chaves/link.key").c_str()), 0);
  TabelaChaveLink();
  // The link is removed and the state reset, so the second refusal comes from the directory mode
  // alone.
  ASSERT_EQ(std::remove(drive_.caminho("kovra/config/chaves/link.key").c_str()), 0);
  ReiniciaLink();
  EscreveChave(TextoChave(kSegredo), 0600);
  ASSERT_EQ(chmod(dir.c_str(), 0777), 0);
  TabelaChaveLink();
  EXPECT_EQ(LinhasMensagem(),
            (std::vector<std::string>{
                "Chave de link recusada (/kovra/config/chaves/link.key): e uma ligacao simbolica; "
                "use o arquivo em si",
                "Chave de link recusada (/kovra/config/chaves/link.key): diretorio gravavel por "
                "grupo ou outros (modo 0777); use chmod go-w"}));
  // After restoring 0700 and resetting, the same file is accepted, which ties the refusal to the
  // directory.
  ASSERT_EQ(chmod(dir.c_str(), 0700), 0);
  ReiniciaLink();
  char motivo[256];
  EXPECT_EQ(EstadoChaveLink(motivo, sizeof motivo), CHAVE_VALIDA) << motivo;
}

TEST_F(LinkTeste, KeyPathThatIsADirectoryIsRefused) {
  // Writing a file inside link.key makes the key path a directory.
  drive_.escreve("kovra/config/chaves/link.key/x", "");
  ASSERT_EQ(chmod(drive_.caminho("kovra/config/chaves/link.key").c_str(), 0700), 0);
  char motivo[256];
  EXPECT_EQ(EstadoChaveLink(motivo, sizeof motivo), CHAVE_RECUSADA);
  EXPECT_NE(std::strstr(motivo, "nao e um arquivo comum"), nullptr) << motivo;
}
