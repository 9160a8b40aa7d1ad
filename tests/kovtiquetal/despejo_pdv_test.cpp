// The console dump of a wrong PDV request: card numbers hidden in the
// header and the data, digit runs longer than a card number included, and
// the bound on how many dumps a minute reach the console.
#include <cstring>
#include <string>

#include "kovtiquetal/processo.h"
#include "support/fluxo_teste.h"

namespace {

class DespejoTeste : public FluxoTeste {
 protected:
  // One request through the dispatch; what it printed on standard output.
  std::string Processa(const Bytes& m) {
    testing::internal::CaptureStdout();
    ProcessaMsgPdv(m.data(), m.size());
    return testing::internal::GetCapturedStdout();
  }
};

std::string Despejo(const Bytes& m) {
  std::string s = "Erro Consistencia: MSG PDV ERRADO\n";
  for (uint8_t b : m) {
    char h[8];
    std::snprintf(h, sizeof h, "%02x  ", b);
    s += h;
  }
  return s + "\n";
}

size_t Conta(const std::string& texto, const std::string& trecho) {
  size_t n = 0;
  for (size_t p = texto.find(trecho); p != std::string::npos; p = texto.find(trecho, p + 1)) ++n;
  return n;
}

TEST_F(DespejoTeste, CardNumbersInTheHeaderAndLongDigitRunsAreHidden) {
  // A card number over the terminal, queue, sequence and reserved bytes,
  // which joins the company code "00000001" into one run of 24 digits, and
  // a card number followed by its expiry in the data.
  Bytes pedido = PedidoPdv(3, 1, Texto("41111111111111112512"));
  std::memcpy(pedido.data() + 4, "4111111111111111", 16);
  Bytes mostrado = pedido;
  std::memset(mostrado.data() + 4 + 6, '*', 14);
  std::memset(mostrado.data() + 30 + 6, '*', 10);
  EXPECT_EQ(Processa(pedido), Despejo(mostrado));
}

TEST_F(DespejoTeste, AFewDumpsAMinuteThenOneLineWithTheCountLeftOut) {
  Relogio(2026, 3, 15, 8, 42);
  const Bytes pedido = PedidoPdv(3, 1, Texto("abc"));
  std::string saida;
  for (int i = 0; i < 20; ++i) saida += Processa(pedido);
  EXPECT_EQ(Conta(saida, "MSG PDV ERRADO\n"), 5u) << saida;
  EXPECT_EQ(Conta(saida, "nao mostradas"), 0u);
  // Past the minute: the count of those left out, then the dump again.
  Avanca(60 * 1000);
  EXPECT_EQ(Processa(pedido),
            "Erro Consistencia: MSG PDV ERRADO: 15 mensagens nao mostradas\n" + Despejo(pedido));
  // Nothing was left out in the new minute so far: no count line.
  EXPECT_EQ(Processa(pedido), Despejo(pedido));
}

}  // namespace
