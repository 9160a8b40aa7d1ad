// The host's receipt text, the printer width of the layout word and the
// limit of the print buffer.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "comprovantes_apoio.h"
#include "leresp/comprovantes.h"
#include "leresp/leresp.h"
#include "registros/ctx_resposta.h"

namespace {

using Linhas = std::vector<std::string>;

class TextoHostTeste : public ComprovanteTeste {
 protected:
  // Passes the length, so the text needs no terminator and may hold any bytes.
  void Imprime(const std::string& texto) { ImprimeTextoHost(texto.data(), texto.size()); }
};

// '@' ends a line, so "@@" leaves an empty line between. The header's line and a blank come first,
// the footer last, and TextoHost becomes 1 once the host text is printed.
TEST_F(TextoHostTeste, DuasArrobasDaoLinhaVazia) {
  Cabecalho({"LOJA EXEMPLO"});
  Imprime("PRIMEIRA@@TERCEIRA");
  EXPECT_EQ(Impressas(), (Linhas{"LOJA EXEMPLO", "", "PRIMEIRA", "", "TERCEIRA", kRodape}));
  EXPECT_EQ(CtxResposta.TextoHost, 1);
}

// At 24 columns the header is cut to 20 characters ("CABECALHO COM MAIS D"). The 30-character line
// splits into 24 and 6, while a line of exactly 24 stays one line.
TEST_F(TextoHostTeste, LinhaMaiorQueAImpressoraContinuaNaSeguinte) {
  Layout("00003000");   // 24 columns
  Cabecalho({"CABECALHO COM MAIS DE VINTE COLUNAS"});
  Imprime("CURTA@" + std::string(24, 'A') + std::string(6, 'B') + "@" + std::string(24, 'C') +
          "@FIM");
  EXPECT_EQ(Impressas(), (Linhas{"CABECALHO COM MAIS D", "", "CURTA", std::string(24, 'A'),
                              std::string(6, 'B'), std::string(24, 'C'), "FIM", kRodape}));
}

// With the reduced receipt enabled, a first line of 25 characters is over the 24 columns, so the
// buffer ends empty and TextoHost stays 0.
TEST_F(TextoHostTeste, PrimeiraLinhaLargaDemaisDeixaOComprovanteDoModulo) {
  Layout("00003000");   // 24 columns
  TicketReduzido(1);
  Imprime(std::string(25, 'A') + "@B");
  EXPECT_EQ(CtxResposta.TamImpressao, 0);
  EXPECT_EQ(CtxResposta.TextoHost, 0);
}

// An unregistered company prints nothing, and the flag stays 0.
TEST_F(TextoHostTeste, SemEmpresaNadaImprime) {
  std::strcpy(RegResposta.Empresa, "00000099");
  Imprime("TEXTO");
  EXPECT_EQ(CtxResposta.TamImpressao, 0);
  EXPECT_EQ(CtxResposta.TextoHost, 0);
}

// Four reduced lines, the separator, then the header, which for a company with no header lines is
// one empty line, then the text and the footer: eight entries.
TEST_F(TextoHostTeste, ReduzidoESeparadorAntesDoTextoDoHost) {
  TicketReduzido(1);
  Imprime("TEXTO DO HOST");
  const Linhas l = Impressas();
  ASSERT_EQ(l.size(), 8u);
  EXPECT_EQ(l[1], "CREDITO VISTA");
  EXPECT_EQ(l[4], kSeparador);
  EXPECT_EQ(l[5], "");   // the header of a company without header lines
  EXPECT_EQ(l[6], "TEXTO DO HOST");
  EXPECT_EQ(l[7], kRodape);
}

// ---- The printer width ----

struct CasoLargura {
  const char* palavra;
  int largura;
};

class LarguraTeste : public testing::TestWithParam<CasoLargura> {};

// The width is the hex word shifted right by nine and masked to eight bits. "00004C00" is 0x4C00,
// and 0x4C00 >> 9 = 0x26 = 38. "FFFE01FF" keeps only zero bits there and gives 0.
TEST_P(LarguraTeste, BitsNoveADezesseis) {
  ConfigEmpresa c{};
  std::memcpy(c.LayoutComprovante, GetParam().palavra, sizeof c.LayoutComprovante);
  EXPECT_EQ(LarguraImpressora(c), GetParam().largura) << GetParam().palavra;
}

INSTANTIATE_TEST_SUITE_P(Palavras, LarguraTeste,
                         testing::Values(CasoLargura{"00000000", 0}, CasoLargura{"00003000", 24},
                                         CasoLargura{"00004C00", 38}, CasoLargura{"000051FF", 40},
                                         CasoLargura{"0001FE00", 255}, CasoLargura{"FFFE01FF", 0},
                                         CasoLargura{"FFFFFFFF", 255}, CasoLargura{"00005000", 40}));

// ---- The print-buffer limit ----

class LimiteImpressaoTeste : public ComprovanteTeste {
 protected:
  // Fills the buffer with lines of 48 characters up to `ate` bytes used.
  static void Enche(size_t ate) {
    // A field costs its text plus two bytes, so each 48-character line takes 50. The loop stops
    // when another whole one would pass `ate`, and a last line of resto - 2 characters makes the
    // total exact. A remainder of one cannot be reached, and the final assert would fail.
    const std::string linha(48, 'x');
    while (CtxResposta.TamImpressao + 50u <= ate) {
      ASSERT_TRUE(ImprimeLinha(linha.data(), linha.size()));
    }
    const size_t resto = ate - CtxResposta.TamImpressao;
    if (resto >= 2) {
      ASSERT_TRUE(ImprimeLinha(linha.data(), resto - 2));
    }
    ASSERT_EQ(CtxResposta.TamImpressao, ate);
  }
};

// 400 lines of 40 characters at 40 columns. The header's empty line takes 2 bytes, and each host
// line takes 42. After 214 lines, 8990 are used; the next would need 9032, so it is rejected with
// the overflow message, and the last printed line is the 214th, letter 'A' + 5.
TEST_F(LimiteImpressaoTeste, TextoDoHostMaiorQueOBufferNuncaPassaDoLimite) {
  Layout("000051FF");   // 40 columns
  std::string texto;
  for (int i = 0; i < 400; ++i) texto += std::string(40, static_cast<char>('A' + i % 26)) + "@";
  testing::internal::CaptureStdout();
  ImprimeTextoHost(texto.data(), texto.size());
  const std::string saida = testing::internal::GetCapturedStdout();
  EXPECT_NE(saida.find("Erro Consistencia: Overflow Buffer de Impressao"), std::string::npos);
  EXPECT_LE(CtxResposta.TamImpressao, kTamBufferImpressao);
  const Linhas l = Impressas();   // every field whole
  // 42 bytes a line: the last one that fits leaves 8998 - 42 * n < 40.
  ASSERT_EQ(l.size(), 1u + 214u);
  EXPECT_EQ(l.back(), std::string(40, 'A' + 213 % 26));
  EXPECT_EQ(CtxResposta.TamImpressao, 2u + 214u * 42u);
}

// A line of n characters goes in only while used + n + 2 stays within kTamBufferImpressao, which
// is 9000. A separator needs 2 bytes on the same rule, so after 9000 nothing more fits.
TEST_F(LimiteImpressaoTeste, LinhaCabeAteOitoMilNovecentosENoventaEOito) {
  Enche(8990);
  testing::internal::CaptureStdout();
  EXPECT_TRUE(ImprimeLinha("12345678", 8));     // 8990 + 8 = 8998: fits
  EXPECT_FALSE(ImprimeLinha("", 1));            // 9000 + 1 is above
  EXPECT_FALSE(ImprimeSeparador());             // 9000 used
  const std::string saida = testing::internal::GetCapturedStdout();
  EXPECT_EQ(CtxResposta.TamImpressao, kTamBufferImpressao);
  EXPECT_NE(saida.find("Overflow Buffer de Impressao"), std::string::npos);
}

// A rejected line leaves the count untouched, so a shorter one after it still fits. 8990 + 4 + 2 =
// 8996, and two separators reach 9000.
TEST_F(LimiteImpressaoTeste, LinhaQuePassaEDescartadaEAComposicaoSegue) {
  Enche(8990);
  testing::internal::CaptureStdout();
  EXPECT_FALSE(ImprimeLinha("123456789", 9));   // 8990 + 9 = 8999: dropped
  EXPECT_TRUE(ImprimeLinha("1234", 4));          // the next line still goes in
  EXPECT_TRUE(ImprimeSeparador());               // 8996 used: below 8999
  EXPECT_TRUE(ImprimeSeparador());               // 8998 used: still below
  EXPECT_FALSE(ImprimeSeparador());              // 9000 used
  (void)testing::internal::GetCapturedStdout();
  const Linhas l = Impressas();
  ASSERT_GE(l.size(), 3u);
  EXPECT_EQ(l[l.size() - 3], "1234");
  EXPECT_EQ(l.back(), kSeparador);
}

// 8998 + 2 reaches the 9000 limit exactly, which is still accepted.
TEST_F(LimiteImpressaoTeste, SeparadorAteOitoMilNovecentosENoventaEOito) {
  Enche(8998);
  EXPECT_TRUE(ImprimeSeparador());
  EXPECT_EQ(CtxResposta.TamImpressao, kTamBufferImpressao);
}

// Fields end at offsets 5, 11 and 13. The result is the last field end within the limit: 10 gives
// 5, 12 gives 11, and 100 gives all 13 bytes.
TEST_F(LimiteImpressaoTeste, RespostaLevaSoCamposInteiros) {
  ASSERT_TRUE(ImprimeLinha("ABC", 3));    // 5 bytes
  ASSERT_TRUE(ImprimeLinha("DEFG", 4));   // 6 bytes
  ASSERT_TRUE(ImprimeSeparador());        // 2 bytes
  EXPECT_EQ(TamImpressaoQueCabe(0), 0u);
  EXPECT_EQ(TamImpressaoQueCabe(10), 5u);
  EXPECT_EQ(TamImpressaoQueCabe(11), 11u);
  EXPECT_EQ(TamImpressaoQueCabe(12), 11u);
  EXPECT_EQ(TamImpressaoQueCabe(100), 13u);
}

}  // namespace
