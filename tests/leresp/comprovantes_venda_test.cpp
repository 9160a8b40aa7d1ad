// The module's own receipts: sale, cancellation and reduced receipt, line
// by line as the PDV prints them.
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

class ComprovanteVendaTeste : public ComprovanteTeste {};

// The lines of the sale receipt after the optional reduced receipt.
Linhas VendaEsperada(const std::string& cartao_linha, const std::string& assinatura) {
  Linhas l = {"LOJA EXEMPLO",
              "RUA UM 100",
              "",
              "",
              "              TIQUETAL   ",
              "         COMPROVANTE DE VENDA",
              "",
              "DATA:15/03/26    LOJA: 345          ",
              "HORA:10:15:30    TERMINAL: T0000001",
              "DOCUMENTO: 004321  AUTORIZACAO: A1B2C3",
              cartao_linha,
              "VALOR DA VENDA: R$ 123,45",
              "(CENTO E VINTE E TRES REAIS E QUARENTA",
              " E CINCO CENTAVOS)",
              "",
              "    RECONHECO E PAGAREI A DIVIDA       ",
              "         AQUI REPRESENTADA             ",
              "",
              "",
              "_______________________________________"};
  // The signature line only comes when a name is set. The blank line and the footer always close
  // the receipt.
  if (!assinatura.empty()) l.push_back(assinatura);
  l.push_back("");
  l.push_back(kRodape);
  return l;
}

// The suffix follows the masked card's three spaces. The name's trailing spaces are dropped and
// its 13 characters centred in 38: 12 spaces before, 13 after. The module's own receipt leaves
// TextoHost at 0.
TEST_F(ComprovanteVendaTeste, VendaAprovadaImprimeTodasAsLinhas) {
  Cabecalho({"LOJA EXEMPLO", "RUA UM 100"});
  std::strcpy(CtxResposta.SufixoCartao, "SUF12345");
  std::strcpy(CtxResposta.NomeAssinatura, "JOAO DA SILVA     ");
  ComprovanteVenda();
  EXPECT_EQ(Impressas(), VendaEsperada("CARTAO: 411111*********1111   SUF12345",
                                    std::string(12, ' ') + "JOAO DA SILVA" + std::string(13, ' ')));
  EXPECT_EQ(CtxResposta.TextoHost, 0);
}

// With no authorization code, the document line stops after the number. Its entry is the tenth
// line.
TEST_F(ComprovanteVendaTeste, SemAssinaturaSemSufixoSemAutorizacao) {
  Cabecalho({"LOJA EXEMPLO", "RUA UM 100"});
  RegResposta.CodAutorizacao[0] = '\0';
  ComprovanteVenda();
  Linhas esperado = VendaEsperada("CARTAO: 411111*********1111   ", "");
  esperado[9] = "DOCUMENTO: 004321";
  EXPECT_EQ(Impressas(), esperado);
}

// 26 characters centred in 38 leave 6 spaces on each side. The name is the third line from the
// end, before the blank and the footer.
TEST_F(ComprovanteVendaTeste, NomeDeAssinaturaLongoCortadoEm38) {
  std::strcpy(CtxResposta.NomeAssinatura, "ABCDEFGHIJKLMNOPQRSTUVWXYZ");   // 26: 6 spaces before
  ComprovanteVenda();
  const Linhas l = Impressas();
  ASSERT_GE(l.size(), 3u);
  EXPECT_EQ(l[l.size() - 3], "      ABCDEFGHIJKLMNOPQRSTUVWXYZ      ");
}

// A refused code prints neither receipt, not even the reduced one that is enabled here.
TEST_F(ComprovanteVendaTeste, RecusaNaoImprimeComprovante) {
  std::strcpy(RegResposta.CodResposta, "51");
  std::strcpy(CtxResposta.CodResposta, "51");
  TicketReduzido(1);
  ComprovanteVenda();
  ComprovanteCancelamento();
  EXPECT_EQ(CtxResposta.TamImpressao, 0);
}

// The reduced receipt is four lines: card, description, amount with the date, and the document
// line. A separator follows, then the complete sale unchanged.
TEST_F(ComprovanteVendaTeste, ReduzidoSeparadorEDepoisOCompleto) {
  Cabecalho({"LOJA EXEMPLO", "RUA UM 100"});
  TicketReduzido(1);
  ComprovanteVenda();
  Linhas esperado = {"TIQUETAL           411111*********1111 ",
                     "CREDITO VISTA",
                     "VALOR: 123,45                 15/03/26",
                     "12345           DOC:000004321  (Kovra)",
                     kSeparador};
  const Linhas venda = VendaEsperada("CARTAO: 411111*********1111   ", "");
  esperado.insert(esperado.end(), venda.begin(), venda.end());
  EXPECT_EQ(Impressas(), esperado);
}

// The cancelled transaction's data shows the amount without "R$", the card, the original document
// in all nine digits, and the original date ("0314" as 14/03) and time. Neither the amount in
// words nor a signature appears.
TEST_F(ComprovanteVendaTeste, CancelamentoAprovado) {
  Cabecalho({"LOJA EXEMPLO"});
  RegResposta.CodTrn = '6';
  std::strcpy(RegResposta.DocOriginal, "000001111");
  std::memcpy(RegResposta.DataOriginal, "0314", 4);
  std::memcpy(RegResposta.HoraOriginal, "235959", 6);
  std::strcpy(RegResposta.CodResposta, "");   // the received code decides
  ComprovanteCancelamento();
  const Linhas esperado = {"LOJA EXEMPLO",
                           "",
                           "",
                           "",
                           "              TIQUETAL   ",
                           "     COMPROVANTE DE CANCELAMENTO",
                           "",
                           "DATA:15/03/26    LOJA: 345          ",
                           "HORA:10:15:30    TERMINAL: T0000001",
                           "DOCUMENTO: 004321  AUTORIZACAO: A1B2C3",
                           "",
                           "     DADOS DA TRANSACAO CANCELADA",
                           "VALOR DA VENDA:123,45",
                           "CARTAO: 411111*********1111   ",
                           "DOCUMENTO: 000001111",
                           "DATA: 14/03",
                           "HORA: 23:59:59",
                           "",
                           kRodape};
  EXPECT_EQ(Impressas(), esperado);
}

// CodTrn '7' is also a cancellation. The reduced description names DocOriginal, and after the
// separator and the one empty header line the title is the tenth entry.
TEST_F(ComprovanteVendaTeste, CancelamentoComReduzidoAntes) {
  TicketReduzido(1);
  RegResposta.CodTrn = '7';
  std::strcpy(RegResposta.DocOriginal, "000001111");
  ComprovanteCancelamento();
  const Linhas l = Impressas();
  ASSERT_GE(l.size(), 6u);
  EXPECT_EQ(l[1], "CANCEL. CREDITO DA TRANS. 000001111");
  EXPECT_EQ(l[4], kSeparador);
  EXPECT_EQ(l[9], "     COMPROVANTE DE CANCELAMENTO");
}

// ---- The reduced receipt by transaction code ----

struct CasoReduzido {
  uint8_t cod_trn;
  const char* parcelas;
  const char* cod_resposta;
  const char* descricao;   // null: no reduced receipt at all
};

class ComprovanteReduzidoTeste : public ComprovanteTeste,
                                 public testing::WithParamInterface<CasoReduzido> {};

// '0' gives a cash sale for "01" and, otherwise, installments with the leading zero dropped ("03"
// as 3). '6' and '7' name DocOriginal, '8' ignores the installments, and ' ' gives DEBITO padded
// to 39. '2' and '#' give 39 spaces; '$' or a refused code gives no reduced receipt.
TEST_P(ComprovanteReduzidoTeste, DescricaoPorTransacao) {
  const CasoReduzido& c = GetParam();
  RegResposta.CodTrn = c.cod_trn;
  std::strcpy(RegResposta.Parcelas, c.parcelas);
  std::strcpy(RegResposta.CodResposta, c.cod_resposta);
  std::strcpy(RegResposta.DocOriginal, "000000777");
  ComprovanteReduzido();
  const Linhas l = Impressas();
  if (c.descricao == nullptr) {
    EXPECT_TRUE(l.empty());
    return;
  }
  ASSERT_EQ(l.size(), 4u);
  EXPECT_EQ(l[0], "TIQUETAL           411111*********1111 ");
  EXPECT_EQ(l[1], c.descricao);
  EXPECT_EQ(l[2], "VALOR: 123,45                 15/03/26");
  EXPECT_EQ(l[3], "12345           DOC:000004321  (Kovra)");
}

INSTANTIATE_TEST_SUITE_P(
    Transacoes, ComprovanteReduzidoTeste,
    testing::Values(CasoReduzido{'0', "01", "00", "CREDITO VISTA"},
                    CasoReduzido{'0', "03", "00", "CREDITO PAR.EST. EM 3 PARCELAS"},
                    CasoReduzido{'6', "01", "00", "CANCEL. CREDITO DA TRANS. 000000777"},
                    CasoReduzido{'7', "01", "00", "CANCEL. CREDITO DA TRANS. 000000777"},
                    CasoReduzido{'8', "00", "00", "CREDITO VISTA ADM."},
                    CasoReduzido{'9', "12", "00", "CREDITO PAR.ADM. EM 12 PARCELAS"},
                    CasoReduzido{' ', "01", "00", "DEBITO                                 "},
                    CasoReduzido{'2', "01", "00", "                                       "},
                    CasoReduzido{'#', "01", "00", "                                       "},
                    CasoReduzido{'$', "01", "00", nullptr},
                    CasoReduzido{'0', "01", "51", nullptr}));

// The part of field 62 from "SALDO ATUAL:" up to the next '@' becomes a fourth line, making five.
// Field 127 replaces DocHost in the DOC line.
TEST_F(ComprovanteVendaTeste, ReduzidoComSaldoEDocumentoDoCampo127) {
  Campos({{62, "XYZ SALDO ATUAL: 1.000,00@OUTRA LINHA"}, {127, "000998877"}});
  ComprovanteReduzido();
  const Linhas l = Impressas();
  ASSERT_EQ(l.size(), 5u);
  EXPECT_EQ(l[3], "SALDO ATUAL: 1.000,00");
  EXPECT_EQ(l[4], "12345           DOC:000998877  (Kovra)");
}

// The balance line is cut at 39 columns: the 13 characters of "SALDO ATUAL: " plus 26 digits.
TEST_F(ComprovanteVendaTeste, SaldoCortadoEm39) {
  Campos({{62, "SALDO ATUAL: " + std::string(60, '9')}});
  ComprovanteReduzido();
  const Linhas l = Impressas();
  ASSERT_EQ(l.size(), 5u);
  EXPECT_EQ(l[3], "SALDO ATUAL: " + std::string(26, '9'));
}

}  // namespace
