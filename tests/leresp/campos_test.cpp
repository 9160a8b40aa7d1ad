// The field parsers of the answers to the module's requests, each at its
// edges: what they keep in CtxResposta and the answered record, never more
// than the destination holds.
#include <cstring>
#include <string>

#include "leresp/leresp.h"
#include "leresp_apoio.h"
#include "registros/registros.h"

namespace {

using CamposResposta = LerespTeste;

// Tests call each answer-field parser with a string's bytes and length and check what it leaves in
// CtxResposta and RegResposta. Fixed-width destinations take at most their width, and shorter
// input is padded or left empty as each parser does. The sale-data and authorisation-text parsers
// depend on what CtxResposta already holds, so those cases clear it with LimpaCtxResposta and, for
// sale data, set the response code first. The last test runs a whole 0210 through ProcessaHost to
// show field 63 changing the display text.
void Chama(ParserCampo p, const std::string& v) { p(v.data(), v.size()); }

// Printable characters that differ from their neighbours, so that a slice
// shows where it was taken.
std::string Sequencia(size_t n) {
  std::string s;
  // Characters cycle through 90 printable values from '!', so index i holds '!' + i % 90 and any
  // slice shows its offset.
  for (size_t i = 0; i < n; ++i) s += static_cast<char>('!' + i % 90);
  return s;
}

TEST_F(CamposResposta, ResponseCodeGivesTheCodeAndItsDisplayText) {
  // Codes "00" and "51" get their 16-character display texts; any other code, even one with a
  // space, is shown as itself, and TamTexto follows the text's length.
  const struct {
    const char* codigo;
    const char* texto;
  } casos[] = {
      {"00", "Transacao OK    "}, {"51", "51 Excede Limite"}, {"09", "09"},
      {"05", "05"},               {"XY", "XY"},               {" 5", " 5"},
  };
  for (const auto& c : casos) {
    Chama(CampoRespostaCodigo, c.codigo);
    EXPECT_STREQ(CtxResposta.CodResposta, c.codigo);
    EXPECT_STREQ(RegResposta.CodResposta, c.codigo);
    EXPECT_STREQ(CtxResposta.Texto, c.texto);
    EXPECT_EQ(CtxResposta.TamTexto, std::strlen(c.texto));
  }
}

TEST_F(CamposResposta, HostDocumentIsNineCharactersFilledWithZerosOnTheLeft) {
  // Shorter input is padded with zeros on the left to nine characters, longer input keeps its
  // first nine ("1234567890123" gives "123456789"), and empty gives nine zeros.
  const struct {
    const char* campo;
    const char* doc;
  } casos[] = {
      {"123", "000000123"}, {"123456789", "123456789"}, {"1234567890123", "123456789"},
      {"", "000000000"},
  };
  for (const auto& c : casos) {
    Chama(CampoRespostaDocHost, c.campo);
    EXPECT_STREQ(RegResposta.DocHost, c.doc) << c.campo;
  }
}

TEST_F(CamposResposta, CodesOfFixedWidthAreCopiedWhole) {
  Chama(CampoRespostaAutorizacao, "A1B2C3");
  Chama(CampoRespostaTerminal, "T0000009");
  Chama(CampoRespostaEstabelecimento, kOutroEstab);
  EXPECT_STREQ(RegResposta.CodAutorizacao, "A1B2C3");
  EXPECT_STREQ(CtxResposta.Terminal, "T0000009");
  EXPECT_STREQ(CtxResposta.Estabelecimento, kOutroEstab);
}

TEST_F(CamposResposta, SaleDataGiveTheCardSuffixAndTheSignatureName) {
  // With code "00", ten or more characters give the 8-character card suffix starting at index n-9
  // (n=10 gives substr(1,8), n=60 gives substr(51,8)); 52 or more also give the 26-character name
  // at index 25; fewer than ten give nothing. A refused answer with a leading 'F' sets neither.
  const struct {
    std::string campo;
    const char* codigo;
    std::string sufixo, nome;
  } casos[] = {
      {"", "00", "", ""},
      {Sequencia(9), "00", "", ""},
      {Sequencia(10), "00", Sequencia(10).substr(1, 8), ""},
      {Sequencia(51), "00", Sequencia(51).substr(42, 8), ""},
      {Sequencia(52), "00", Sequencia(52).substr(43, 8), Sequencia(52).substr(25, 26)},
      {Sequencia(60), "00", Sequencia(60).substr(51, 8), Sequencia(60).substr(25, 26)},
      {"F" + Sequencia(60), "05", "", ""},   // a host receipt of a refusal: ignored
  };
  for (const auto& c : casos) {
    LimpaCtxResposta();
    std::strcpy(CtxResposta.CodResposta, c.codigo);
    Chama(CampoRespostaDadosVenda, c.campo);
    EXPECT_EQ(CtxResposta.SufixoCartao, c.sufixo) << c.campo;
    EXPECT_EQ(CtxResposta.NomeAssinatura, c.nome) << c.campo;
    // Sale data never set the host-text flag or the print length.
    EXPECT_EQ(CtxResposta.TextoHost, 0) << c.campo;
    EXPECT_EQ(CtxResposta.TamImpressao, 0) << c.campo;
  }
}

TEST_F(CamposResposta, AuthorisationTextDShowsTheHostsTextOtherKindsAreIgnored) {
  // A leading 'D' sets TextoHost and shows the text after it, cut to 16 characters; any other
  // first character, or an empty field, leaves the text empty and the flag off.
  const struct {
    std::string campo;
    const char* texto;
    int texto_host;
  } casos[] = {
      {"DSALDO 123", "SALDO 123", 1},
      {"D" + Sequencia(20), "", 1},   // the first 16 characters, checked below
      {"D", "", 1},
      {"XSALDO 123", "", 0},
      {"", "", 0},
  };
  for (const auto& c : casos) {
    LimpaCtxResposta();
    Chama(CampoRespostaTextoAutorizacao, c.campo);
    // A field longer than 17 (the 'D' plus 16) is expected to show its characters 1 to 16;
    // Sequencia(20) after 'D' makes 21.
    const std::string esperado = c.campo.size() > 17 ? c.campo.substr(1, 16) : c.texto;
    EXPECT_EQ(CtxResposta.Texto, esperado) << c.campo;
    EXPECT_EQ(CtxResposta.TamTexto, esperado.size()) << c.campo;
    EXPECT_EQ(CtxResposta.TextoHost, c.texto_host) << c.campo;
  }
}

TEST_F(CamposResposta, ASaleAnswerWithField63ShowsTheBareCode) {
  // Field 63, when present and even when empty, replaces the code's display text with the bare
  // code: "51" shows "51" instead of "51 Excede Limite", and "00" shows "00".
  const struct {
    std::map<int, std::string> campos;
    const char* texto;
  } casos[] = {
      {{{39, "51"}}, "51 Excede Limite"},
      {{{39, "51"}, {63, "QUALQUER TEXTO"}}, "51"},
      {{{39, "00"}, {63, ""}}, "00"},
  };
  for (const auto& c : casos) {
    const std::string nsu = Transacao();
    Pendente(nsu);
    ProcessaHost(Resposta("0210", nsu, kEstab, c.campos));
    EXPECT_STREQ(CtxResposta.Texto, c.texto);
  }
}

}  // namespace
