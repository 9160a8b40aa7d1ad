// The parse of the credit sales: stripe ('0'), typed ('2') and the sale of
// any entry and modality ('8'), accepted and refused by their field rules,
// and what an accepted one leaves in the transaction and log records.
#include <string>

#include "kovtiquetal/parse_transacao.h"
#include "parse_teste.h"
#include "registros/registros_log.h"
#include "registros/transacao_pdv.h"

namespace {

// "4111111111111111=" is 17 characters, and 23 more make exactly 40, the longest card accepted;
// k40 + "1" is 41 and refused.
const std::string k40 = "4111111111111111=" + std::string(23, '1');
const std::string kPin = "0123456789ABCDEF";

// Takes the field's whole width, so the comparison does not depend on a terminating zero.
std::string Modo() { return std::string(RegLog.ModoEntrada, sizeof RegLog.ModoEntrada); }

}  // namespace

// First request: the track is wrapped in ';' and '?' sentinels, which are stripped before storing;
// it is read entry '1', log mode "021", and its range gives product "01". Second request: text
// after a 0x04 byte goes to ComplementoCartao, and an empty fifth string leaves BlocoPin empty.
TEST_F(ParseTeste, StripeSaleStoresTheCardWithoutSentinelsAndItsComplement) {
  // Positional strings: amount, track, two unused, PIN block.
  ASSERT_EQ(Parse('0', {"1000", ";" + kTrilhaCredito + "?", "", "", kPin}), 1);
  EXPECT_EQ(codigo_, '0');
  EXPECT_EQ(TransacaoPdv.CodTrn, '0');
  EXPECT_EQ(TransacaoPdv.Entrada, '1');
  EXPECT_STREQ(TransacaoPdv.CodProcessamento, "003000");
  EXPECT_STREQ(TransacaoPdv.Cartao, kTrilhaCredito.c_str());
  EXPECT_STREQ(TransacaoPdv.Valor, "1000");
  EXPECT_STREQ(TransacaoPdv.Parcelas, "1");
  EXPECT_STREQ(TransacaoPdv.BlocoPin, kPin.c_str());
  EXPECT_EQ(RegLog.CodTrn, '0');
  EXPECT_EQ(Modo(), "021");
  ASSERT_NE(TransacaoPdv.ProdutoCartao, nullptr);
  EXPECT_EQ(std::string(TransacaoPdv.ProdutoCartao, 2), "01");

  // "\x04" and "CHIP=12" are separate literals because a hex escape takes every hex digit after
  // it: written as "\x04CHIP" it would read as \x04C.
  ASSERT_EQ(Parse('0', {"1000", kTrilhaCredito + "\x04" + "CHIP=12", "", "", ""}), 1);
  EXPECT_STREQ(TransacaoPdv.Cartao, kTrilhaCredito.c_str());
  EXPECT_STREQ(TransacaoPdv.ComplementoCartao, "CHIP=12");
  EXPECT_STREQ(TransacaoPdv.BlocoPin, "");
}

// Limits shown by the table: card up to 40, complement up to 100, amount 1 to 12 digits and not
// zero (twelve zeros are refused like "0"), PIN block up to 20. Trailing strings may be left out,
// and FUELCTRL:1 refuses a stripe sale.
TEST_F(ParseTeste, StripeSaleCases) {
  ConfereCasos('0', {
      {"card of 40", {"1000", k40, "", "", ""}, {}, 1},
      {"card of 41", {"1000", k40 + "1", "", "", ""}, {}, 0},
      {"40 and a complement", {"1000", k40 + "\x04" + std::string(100, 'x'), "", "", ""}, {}, 1},
      {"complement of 101", {"1000", k40 + "\x04" + std::string(101, 'x'), "", "", ""}, {}, 0},
      {"amount 0", {"0", kTrilhaCredito, "", "", ""}, {}, 0},
      {"amount of zeros", {"000000000000", kTrilhaCredito, "", "", ""}, {}, 0},
      {"amount of 12", {"999999999999", kTrilhaCredito, "", "", ""}, {}, 1},
      {"amount of 13", {"1000000000000", kTrilhaCredito, "", "", ""}, {}, 0},
      {"amount with letters", {"10a0", kTrilhaCredito, "", "", ""}, {}, 0},
      {"no amount", {"", kTrilhaCredito, "", "", ""}, {}, 0},
      {"PIN block of 20", {"1000", kTrilhaCredito, "", "", std::string(20, 'A')}, {}, 1},
      {"PIN block of 21", {"1000", kTrilhaCredito, "", "", std::string(21, 'A')}, {}, 0},
      {"strings missing at the end", {"1000", kTrilhaCredito}, {}, 1},
      {"FUELCTRL:1", {"1000", kTrilhaCredito, "", "", ""}, {{"FUELCTRL:", "1"}}, 0},
      {"FUELCTRL:0", {"1000", kTrilhaCredito, "", "", ""}, {{"FUELCTRL:", "0"}}, 1},
  });
}

// Typed sale strings are number, amount and expiry; the number takes 9 to 19 digits and the expiry
// exactly 4.
TEST_F(ParseTeste, TypedSaleCases) {
  ASSERT_EQ(Parse('2', {"4111111111111111", "2500", "2512"}), 1);
  EXPECT_EQ(codigo_, '2');
  EXPECT_EQ(TransacaoPdv.CodTrn, '2');
  EXPECT_EQ(TransacaoPdv.Entrada, '2');
  EXPECT_STREQ(TransacaoPdv.Validade, "2512");
  EXPECT_EQ(Modo(), "011");
  // A non-null FaixaCartao shows the typed number matched one of the company's ranges.
  EXPECT_NE(TransacaoPdv.FaixaCartao, nullptr);

  ConfereCasos('2', {
      {"number of 9", {"411111111", "2500", "2512"}, {}, 1},
      {"number of 8", {"41111111", "2500", "2512"}, {}, 0},
      {"number of 19", {std::string(19, '4'), "2500", "2512"}, {}, 1},
      {"number of 20", {std::string(20, '4'), "2500", "2512"}, {}, 0},
      {"expiry of 3", {"4111111111111111", "2500", "251"}, {}, 0},
      {"expiry of 5", {"4111111111111111", "2500", "25121"}, {}, 0},
      {"amount with letters", {"4111111111111111", "2x00", "2512"}, {}, 0},
      {"FUELCTRL:1", {"4111111111111111", "2500", "2512"}, {{"FUELCTRL:", "1"}}, 0},
  });
}

// Entry; modality; card; amount; instalments; -; expiry; -; -; PIN block.
struct CasoVenda8 {
  const char* nome;
  std::string entrada, modalidade, parcelas;
  Parametros parametros;
  int aceito;
  // cod_trn is the code stored in the transaction and log; codigo is what ParseTransacao returns
  // in codigo_. They differ for issuer instalments: '8' from a read card and '9' from a typed one,
  // while codigo stays '0' or '2'.
  char cod_trn, codigo;
  const char* processamento;
  const char* modo;
};

// Entry '1' gives code '0' and mode "021"; entry '2' gives '2' and "011". Empty, "1" or "01"
// instalments make a sale at sight (003000) whatever the modality, even 9. With more instalments,
// modality 1 or 3 means issuer (003810) and modality 2 or 4 means merchant (003010, keeping '0' or
// '2'); modality 5 is refused. FUELCTRL is checked only at sight.
TEST_F(ParseTeste, SaleOfAnyEntryByEntryModalityAndInstalments) {
  const CasoVenda8 casos[] = {
      {"read, at sight", "1", "1", "", {}, 1, '0', '0', "003000", "021"},
      {"typed, at sight", "2", "1", "1", {}, 1, '2', '2', "003000", "011"},
      {"one instalment, any modality", "1", "9", "01", {}, 1, '0', '0', "003000", "021"},
      {"issuer instalments, read", "1", "1", "03", {}, 1, '8', '0', "003810", "021"},
      {"issuer instalments, typed", "2", "3", "12", {}, 1, '9', '2', "003810", "011"},
      {"merchant instalments, read", "1", "2", "3", {}, 1, '0', '0', "003010", "021"},
      {"merchant instalments, typed", "2", "4", "3", {}, 1, '2', '2', "003010", "011"},
      {"instalments of no modality", "1", "5", "3", {}, 0, 0, 0, "", ""},
      {"entry 3", "3", "1", "", {}, 0, 0, 0, "", ""},
      {"no entry", "", "1", "", {}, 0, 0, 0, "", ""},
      {"instalments of 3 digits", "1", "1", "100", {}, 0, 0, 0, "", ""},
      {"instalments with a letter", "1", "1", "1a", {}, 0, 0, 0, "", ""},
      {"FUELCTRL:0 at sight", "1", "1", "", {{"FUELCTRL:", "0"}}, 1, '0', '0', "003000", "021"},
      {"FUELCTRL:1 asks the fuel questions", "1", "1", "", {{"FUELCTRL:", "1"}}, 0, 0, 0, "", ""},
      {"FUELCTRL of another value", "1", "1", "", {{"FUELCTRL:", "2"}}, 0, 0, 0, "", ""},
      {"FUELCTRL is not read with instalments", "1", "1", "2", {{"FUELCTRL:", "2"}}, 1, '8', '0',
       "003810", "021"},
  };
  for (const CasoVenda8& c : casos) {
    SCOPED_TRACE(c.nome);
    // Positions follow the struct's comment; card, amount 1500 and expiry 2512 are the same in
    // every case.
    const int r = Parse('8', {c.entrada, c.modalidade, kTrilhaCredito, "1500", c.parcelas, "", "2512",
                              "", "", kPin},
                        c.parametros);
    ASSERT_EQ(r, c.aceito);
    // A refused case checks only the return value.
    if (r == 0) continue;
    EXPECT_EQ(TransacaoPdv.CodTrn, c.cod_trn);
    // RegLog.CodTrn is uint8_t, so the expected char is cast to match.
    EXPECT_EQ(RegLog.CodTrn, static_cast<uint8_t>(c.cod_trn));
    EXPECT_EQ(codigo_, c.codigo);
    EXPECT_EQ(TransacaoPdv.Entrada, c.entrada[0]);
    EXPECT_STREQ(TransacaoPdv.CodProcessamento, c.processamento);
    EXPECT_EQ(Modo(), c.modo);
    // Empty, "1" and "01" are all stored as "1"; any other accepted count is kept as sent, e.g.
    // "03" stays "03".
    EXPECT_STREQ(TransacaoPdv.Parcelas,
                 c.parcelas.empty() || c.parcelas == "1" || c.parcelas == "01" ? "1"
                                                                                : c.parcelas.c_str());
    EXPECT_STREQ(TransacaoPdv.BlocoPin, kPin.c_str());
  }
}

// The lambda fixes entry 1, modality 1, amount 1500 and no instalments, so only card, expiry and
// PIN block vary: card 9 to 40 characters, an expiry that may be empty but not 5 digits, and a PIN
// block up to 20.
TEST_F(ParseTeste, SaleOfAnyEntryFieldCases) {
  const auto pedido = [](const std::string& cartao, const std::string& validade,
                         const std::string& pin) {
    return std::vector<std::string>{"1", "1", cartao, "1500", "", "", validade, "", "", pin};
  };
  ConfereCasos('8', {
      {"card of 9", pedido("411111111", "2512", ""), {}, 1},
      {"card of 8", pedido("41111111", "2512", ""), {}, 0},
      {"card of 41", pedido(k40 + "1", "2512", ""), {}, 0},
      {"no expiry", pedido(kTrilhaCredito, "", ""), {}, 1},
      {"expiry of 5", pedido(kTrilhaCredito, "25121", ""), {}, 0},
      {"PIN block of 21", pedido(kTrilhaCredito, "2512", std::string(21, 'F')), {}, 0},
  });
}
