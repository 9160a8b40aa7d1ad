// The common lines of the receipts: the card through the receipt mask and
// the amount in words wrapped at 38 columns.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "comprovantes_apoio.h"
#include "leresp/comprovantes.h"
#include "leresp/leresp.h"
#include "registros/ctx_resposta.h"
#include "services/valor.h"

namespace {

using Linhas = std::vector<std::string>;

class LinhasComprovanteTeste : public ComprovanteTeste {
 protected:
  // The raw bytes, framing included, so a clear card number can be searched for across field
  // boundaries.
  std::string BufferCru() const {
    return std::string(reinterpret_cast<const char*>(CtxResposta.Impressao), CtxResposta.TamImpressao);
  }
};

struct CasoCartao {
  const char* cartao;
  const char* linha;
};

class CartaoComprovanteTeste : public LinhasComprovanteTeste,
                               public testing::WithParamInterface<CasoCartao> {};

// The sale runs with the reduced receipt, so the card shows in both receipts. A number of ten or
// more digits keeps its first six and last four, with nine '*' between, whatever its length. A
// nine-digit number prints whole.
TEST_P(CartaoComprovanteTeste, MascaraDoComprovante) {
  std::strcpy(RegResposta.Cartao, GetParam().cartao);
  TicketReduzido(1);
  ComprovanteVenda();
  const Linhas l = Impressas();
  EXPECT_NE(std::find(l.begin(), l.end(), GetParam().linha), l.end()) << GetParam().cartao;
  // Only for longer numbers, since a nine-digit card is printed as it is.
  if (std::strlen(GetParam().cartao) > 9) {   // no clear number anywhere in the buffer
    EXPECT_EQ(BufferCru().find(GetParam().cartao), std::string::npos);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cartoes, CartaoComprovanteTeste,
    testing::Values(CasoCartao{"4111111111111111", "CARTAO: 411111*********1111   "},
                    CasoCartao{"6062825624254001234", "CARTAO: 606282*********1234   "},
                    CasoCartao{"1234567890", "CARTAO: 123456*********7890   "},
                    CasoCartao{"123456789", "CARTAO: 123456789   "}));

// The line is 39 columns: "TIQUETAL", padding, then the card right-aligned with one trailing
// space. 8 + 21 + 10 = 39.
TEST_F(LinhasComprovanteTeste, ReduzidoAlinhaOCartaoMascaradoADireita) {
  std::strcpy(RegResposta.Cartao, "123456789");
  ComprovanteReduzido();
  const Linhas l = Impressas();
  ASSERT_FALSE(l.empty());
  EXPECT_EQ(l[0], "TIQUETAL" + std::string(21, ' ') + "123456789 ");
}

// ---- The amount in words ----

class ExtensoTeste : public LinhasComprovanteTeste,
                     public testing::WithParamInterface<const char*> {};

// Every line but the last is 38 columns; a line that ends in '*' fill broke
// after a space; taking the fill away gives back the words in upper case.
TEST_P(ExtensoTeste, QuebraEm38ComPreenchimento) {
  // The reference is ValorPorExtenso's text in upper case, in a zeroed buffer one byte over
  // kTamMaxExtenso so it always ends in a terminator.
  ImprimeValorPorExtenso(GetParam());
  const Linhas l = Impressas();
  char palavras[kTamMaxExtenso + 1] = {};
  ValorPorExtenso(GetParam(), palavras, sizeof palavras);
  std::string esperado(palavras);
  for (char& c : esperado) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  ASSERT_FALSE(l.empty());
  std::string junto;
  for (size_t i = 0; i < l.size(); ++i) {
    std::string linha = l[i];
    if (i + 1 < l.size()) {
      EXPECT_EQ(linha.size(), 38u) << i;
      // When a line ends in '*' fill, the character before the fill must be a space and the fill
      // is stripped. A line with no fill, where fim is the last index, joins unchanged.
      const size_t fim = linha.find_last_not_of('*');
      if (fim + 1 < linha.size()) {
        EXPECT_EQ(linha[fim], ' ') << linha;
        linha.resize(fim + 1);
      }
    } else {
      EXPECT_LE(linha.size(), 38u);
    }
    junto += linha;
  }
  EXPECT_EQ(junto, esperado);
}

INSTANTIATE_TEST_SUITE_P(Valores, ExtensoTeste,
                         testing::Values("000000012345", "000000000001", "000000123456",
                                         "999999999999", "000077777777", "000000100000"));

// "(UM MIL, DUZENTOS E TRINTA E QUATRO " fills 36 columns, and "REAIS" does not fit in the
// remaining 2, so they take '*'.
TEST_F(LinhasComprovanteTeste, ExtensoQuebraNaUltimaPalavraInteiraEPreenche) {
  ImprimeValorPorExtenso("000000123456");
  EXPECT_EQ(Impressas(), (Linhas{"(UM MIL, DUZENTOS E TRINTA E QUATRO **",
                                 "REAIS E CINQUENTA E SEIS CENTAVOS)"}));
}

// The first 38 columns end exactly on "QUARENTA". The space at column 39 needs no fill and starts
// the next line.
TEST_F(LinhasComprovanteTeste, ExtensoComEspacoNaColuna39) {
  ImprimeValorPorExtenso("000000012345");
  EXPECT_EQ(Impressas(), (Linhas{"(CENTO E VINTE E TRES REAIS E QUARENTA", " E CINCO CENTAVOS)"}));
}

}  // namespace
