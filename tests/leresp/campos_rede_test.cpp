// The parsers of the table-load answer (processing code, table version) and
// of the host's 0600 (the document lookup and the answer code of its 0610).
#include <cstring>
#include <iterator>
#include <string>

#include "hostmsg/estado_hostmsg.h"
#include "kovtiquetal/tab_timeout.h"
#include "leresp/leresp.h"
#include "leresp/mensagens_rede.h"
#include "leresp_apoio.h"
#include "registros/registros.h"

namespace {

using CamposRede = LerespTeste;

// Tests drive each parser with a string's bytes and length, and check what it leaves on the
// current company (EmpresaAtual), in RegResposta, and in the code that the 0610 builder holds. The
// load parsers act only through EmpresaAtual, so a test sets it before calling them, and with it
// null they change nothing. The 0600 cases go through ProcessaHost, which looks up the transaction
// named by field 125 and answers with a 0610 whose code follows that record's state; Codigo0610
// reads that code back.
void Chama(ParserCampo p, const std::string& v) { p(v.data(), v.size()); }

// Reads the code the 0610 builder was last given, so each check sees the answer to the 0600 just
// processed.
std::string Codigo0610() { return EstadoHostMsg.builders.cod_resposta_0610; }

TEST_F(CamposRede, ProcessingCodeTellsTheLastPartAndIsKept) {
  // Only the exact code "960000" gives load state 4; any other code, even "960001", gives 3, and
  // the code received is stored as it came in either case.
  const struct {
    const char* campo;
    int estado_carga;
  } casos[] = {{"960000", 4}, {"960001", 3}, {"000000", 3}};
  // The parsers write through EmpresaAtual, so it must point at the fixture's company before they
  // run.
  EmpresaAtual = empresa_;
  for (const auto& c : casos) {
    Chama(CampoRespostaCodProcessamento, c.campo);
    EXPECT_EQ(empresa_->EstadoCarga, c.estado_carga) << c.campo;
    EXPECT_STREQ(empresa_->CodProcessamentoCarga, c.campo);
  }
}

TEST_F(CamposRede, TableVersionLongerThanSixCharactersIsRefused) {
  // Up to six characters are stored as given, with no padding ("12" stays "12"); a longer one,
  // such as "1234567", is refused with "TAMANHO ERRADO" on stdout and the version left by the
  // previous case stays.
  const struct {
    const char* campo;
    const char* versao;
  } casos[] = {{"000123", "000123"}, {"12", "12"}, {"1234567", "12"}};
  EmpresaAtual = empresa_;
  for (const auto& c : casos) {
    // Stdout is captured per case so that the warning is tied to the field that caused it.
    testing::internal::CaptureStdout();
    Chama(CampoRespostaVersaoTabela, c.campo);
    const std::string console = testing::internal::GetCapturedStdout();
    EXPECT_STREQ(empresa_->VersaoTabela, c.versao) << c.campo;
    EXPECT_EQ(console.find("TAMANHO ERRADO") != std::string::npos, std::strlen(c.campo) > 6)
        << c.campo;
  }
}

TEST_F(CamposRede, WithoutACompanyTheLoadFieldsChangeNothing) {
  EmpresaAtual = nullptr;
  Chama(CampoRespostaCodProcessamento, "960000");
  Chama(CampoRespostaVersaoTabela, "000123");
  // The company keeps its starting load state 0 and version "000000".
  EXPECT_EQ(empresa_->EstadoCarga, 0);
  EXPECT_STREQ(empresa_->VersaoTabela, "000000");
}

TEST_F(CamposRede, AMatched0810SetsItsCompanysLoadStateAndVersion) {
  // A record already closed: the parsers act, the handler leaves it.
  const std::string nsu = Transacao({.cod_trn = 12, .estado = 4});
  Pendente(nsu, "0810", 1);
  ProcessaHost(Resposta("0810", nsu, kEstab, {{3, "960000"}, {39, "00"}, {47, "000042"}}));
  // The matched entry is removed, and CtxResposta takes the entry's type 1.
  EXPECT_EQ(TabTimeout.Num, 0);
  EXPECT_EQ(CtxResposta.Tipo, 1);
  // Field 3 "960000" gives state 4 and field 47 the version, on the company the match made
  // current.
  EXPECT_EQ(empresa_->EstadoCarga, 4);
  EXPECT_STREQ(empresa_->VersaoTabela, "000042");
}

TEST_F(CamposRede, A0600IsAnsweredByTheStateOfTheTransactionItNames) {
  // A record in state 4 echoes its own response code; state 2 gives "77" and state 1 "09"; states
  // 5, 6, 134 and 135 give "86" whatever their code; 132 gives "00"; a record of another
  // establishment is not found and gives "80".
  const struct {
    TransacaoTeste transacao;
    const char* codigo;
  } casos[] = {
      {{.estado = 4, .cod_resposta = "51"}, "51"},
      {{.estado = 2, .cod_resposta = "00"}, "77"},
      {{.estado = 1}, "09"},
      {{.estado = 5}, "86"},
      {{.estado = 6, .cod_resposta = "00"}, "86"},
      {{.estado = 134}, "86"},
      {{.estado = 135}, "86"},
      {{.estado = 132, .cod_resposta = "00"}, "00"},
      {{.estado = 4, .estab = kOutroEstab, .cod_resposta = "00"}, "80"},
  };
  for (const auto& c : casos) {
    const std::string nsu = Transacao(c.transacao);
    // Field 125 puts six zeros before the NSU, so only its last six characters name the document.
    ProcessaHost(MensagemHost("0600", {{11, "123456"}, {13, data_}, {42, kEstab},
                                       {125, "000000" + nsu}}));
    EXPECT_EQ(Codigo0610(), c.codigo) << int(c.transacao.estado);
    // Each lookup wipes the card number it read into RegResposta.
    EXPECT_EQ(RegResposta.Cartao[0], 0) << "the card number read is wiped";
  }
  EXPECT_EQ(ContaLinhas("Existe transacao TIQUETAL pendente"), 2);
  EXPECT_EQ(ContaLinhas("Existe transacao TIQUETAL pendente."), 1);
  // Every case, found or not, sends one 0610 to the host.
  EXPECT_EQ(EnviosHost().size(), std::size(casos)) << "each answered with a 0610";
}

TEST_F(CamposRede, TheDocumentIsTheNsuOfItsLastSixCharacters) {
  const std::string nsu = Transacao({.estado = 4, .cod_resposta = "51"});
  const std::string sem_zeros = nsu.substr(nsu.find_first_not_of('0'));
  // Each form still finds the same NSU: its leading zeros may be dropped, and anything before the
  // last six characters, letters or digits, is ignored.
  for (const std::string& doc : {"000000" + nsu, sem_zeros, "ABC" + nsu, "999" + nsu}) {
    ProcessaHost(MensagemHost("0600", {{13, data_}, {42, kEstab}, {125, doc}}));
    EXPECT_EQ(Codigo0610(), "51") << doc;
    EXPECT_EQ(std::string(RegResposta.Nsu), nsu) << doc;
  }
  // A character after the NSU shifts the last six, so they name no record and the answer is "80".
  ProcessaHost(MensagemHost("0600", {{13, data_}, {42, kEstab}, {125, nsu + "9"}}));
  EXPECT_EQ(Codigo0610(), "80");
}

TEST_F(CamposRede, A0600MissingWhatItNamesFindsNothingAndKeepsNoEarlierRecord) {
  const std::string nsu = Transacao({.estado = 4, .cod_resposta = "51"});
  const std::map<int, std::string> completo = {{13, data_}, {42, kEstab}, {125, nsu}};
  const struct {
    int falta;
    const char* codigo;   // "80": the 0610 says "77"
  } casos[] = {{125, "80"}, {42, "80"}, {13, "80"}};
  // Each case first answers a complete 0600, so that RegResposta holds a found record, then drops
  // one of fields 125, 42 or 13; the lookup must clear that earlier NSU rather than answer from
  // it.
  for (const auto& c : casos) {
    ProcessaHost(MensagemHost("0600", completo));
    ASSERT_EQ(Codigo0610(), "51");
    std::map<int, std::string> campos = completo;
    campos.erase(c.falta);
    ProcessaHost(MensagemHost("0600", campos));
    EXPECT_EQ(Codigo0610(), c.codigo) << c.falta;
    EXPECT_STREQ(RegResposta.Nsu, "") << c.falta;
  }
}

}  // namespace
