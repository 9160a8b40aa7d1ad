// The key store and the PDV cryptography: the store refusals that leave the
// PDVs without a working key, the fixed key of network 55, fresh working
// keys on every start, the "S0:" form and the format-0 PIN block checked
// against blocks this test enciphers itself with DES, the fallbacks, and the
// wipe of the master key.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "services/chaves.h"
#include "services/chaves_arquivo.h"
#include "services/texto.h"
#include "services/trace.h"
#include "support/drive.h"
#include "support/loja_chaves.h"

namespace {

using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;

// DES(kMestraTeste, kChave55Teste) as text and its check letters (worked
// out with another DES implementation).
constexpr const char* kCampo55 = "24B84D13BB4A6326pa";

// Keeps every byte of the field, NULs included, so the no-key field compares as "99" followed by
// 18 NUL characters.
std::string CampoPdv() {
  char c[kTamChavePdv];
  ChaveTrabalhoPdv(c);
  return std::string(c, sizeof c);
}

// The buffer is filled with 'X' first, so output left unterminated would show as trailing X's. The
// room passed is 13, so a 12-digit PIN plus its terminator just fits.
std::string Decifra(const char* dados, const std::string& campo) {
  char saida[32];
  std::memset(saida, 'X', sizeof saida);
  DecifraCampoPdv(dados, campo.c_str(), saida, 13);
  return saida;
}

class Chaves : public ::testing::Test {
 protected:
  // Resets before and after each test, so one test's key state never reaches the next.
  void SetUp() override { ReiniciaChaves(); }
  void TearDown() override {
    ReiniciaChaves();
    // Tests that capture the log turn console messages on, so they are turned off here.
    MensagensNoConsole(false);
  }
  void Grava(const std::string& texto, unsigned modo = 0600) { GravaLojaChaves(drive_, texto, modo); }
  // The clear working key after a start of network `rede` on a good store.
  std::string Inicia(int rede, int esperado = CHAVES_PRODUCAO) {
    // Resets first, so each call is a full start of its own and two calls can be compared.
    ReiniciaChaves();
    EXPECT_EQ(IniciaChaves(rede), esperado);
    uint8_t k[8];
    EXPECT_TRUE(ChaveTrabalhoEmClaro(k));
    return HexTeste(k, 8);
  }
  DriveTemp drive_;
};

TEST_F(Chaves, BeforeTheSetUpThePdvGetsTheNoKeyFieldAndFieldsAreCut) {
  // SetUp only resets, so no start has run yet. Without a working key a field comes back as its
  // first 8 characters, and a 7-character field comes back whole.
  EXPECT_EQ(CampoPdv(), "99000000000000000000");
  EXPECT_EQ(Decifra("12345678", "S0:0123456789ABCDEF"), "S0:01234");
  EXPECT_EQ(Decifra("12345678", "1234567"), "1234567");
}

TEST_F(Chaves, BadStoresLeaveThePdvWithoutAKeyAndTheFlowsGoOn) {
  const std::string bom = TextoLojaChaves(LojaChavesTeste());
  LojaChaves outra_mestra = LojaChavesTeste();
  const uint8_t outra[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  // Puts a different master key, 1..8 under the KEK, into the store while keeping the original
  // check value, so the two no longer agree.
  DesTeste(kKekTeste, outra, outra_mestra.mestra, true);
  struct Caso {
    const char* nome;
    std::string texto;   // empty: no file
    unsigned modo;
    bool outro_dono;
    const char* indice;  // of the PDV field
    const char* motivo;  // part of the message-log line
  };
  const Caso casos[] = {
      {"absent", "", 0600, false, "99", "ausente"},
      {"too short", bom.substr(0, bom.find("mestra=")), 0600, false, "99", "falta a linha mestra"},
      {"value cut", "kek=69D4\n", 0600, false, "99", "kek deve ser"},
      {"no check value", "kek=0101010101010101\nmestra=0101010101010101\nchave55=0101010101010101\n",
       0600, false, "99", "falta um verificador"},
      {"unknown name", bom + "extra=1\n", 0600, false, "99", "nome desconhecido"},
      {"group readable", bom, 0640, false, "99", "modo 0640"},
      {"other owner", bom, 0600, true, "99", "usuario"},
      {"unknown check value", TextoLojaChaves(outra_mestra), 0600, false, "50", "verificador diferente"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    ReiniciaChaves();
    (void)unlink(drive_.caminho(kRelativoLojaChaves).c_str());  // a fresh file each time; none at first
    if (!c.texto.empty()) {
      Grava(c.texto, c.modo);
    }
    if (c.outro_dono) {
      ASSERT_EQ(chown(drive_.caminho(kRelativoLojaChaves).c_str(), 65534, 65534), 0);
    }
    MensagensNoConsole(true);
    CaptureStderr();
    EXPECT_EQ(IniciaChaves(77), CHAVES_INVALIDA);
    const std::string log = GetCapturedStderr();
    EXPECT_NE(log.find(c.motivo), std::string::npos) << log;
    // find equal to rfind means the line appears at most once, even when several checks fail.
    EXPECT_EQ(log.find("Chave mestra invalida"), log.rfind("Chave mestra invalida")) << log;
    // "69D4" is the cut value of the "value cut" case, and it must not be echoed into the log.
    EXPECT_EQ(log.find("69D4"), std::string::npos) << log;
    EXPECT_EQ(CampoPdv(), std::string(c.indice) + std::string(18, '\0'));
    uint8_t k[8];
    EXPECT_FALSE(ChaveTrabalhoEmClaro(k));
    // Even with a refused store, PIN fields still fall back to their first 8 characters instead of
    // failing.
    EXPECT_EQ(Decifra(";5412345678901234=", "0123456789ABCDEFab"), "01234567");
  }
}

TEST_F(Chaves, ChecksTheMasterKeyAgainstTheAcceptedValues) {
  Grava(TextoLojaChaves(LojaChavesTeste()));
  EXPECT_EQ(IniciaChaves(77), CHAVES_PRODUCAO);
  ReiniciaChaves();
  // The flagged store starts as CHAVES_OUTRA_ACEITA, yet the PDV field still gets index "50", as a
  // production store does.
  Grava(TextoLojaChaves(LojaChavesTeste(true)));
  EXPECT_EQ(IniciaChaves(77), CHAVES_OUTRA_ACEITA);
  EXPECT_EQ(CampoPdv().substr(0, 2), "50");
}

TEST_F(Chaves, ATestStoreIsAnnouncedAndNoKeyReachesTheLog) {
  LojaChaves l = LojaChavesTeste();
  l.teste = true;
  Grava(TextoLojaChaves(l));
  MensagensNoConsole(true);
  CaptureStderr();
  EXPECT_EQ(IniciaChaves(77), CHAVES_PRODUCAO);
  const std::string log = GetCapturedStderr();
  EXPECT_NE(log.find("uso=teste"), std::string::npos) << log;
  // Checks the hex text of the KEK, the clear master key and the enciphered master key one by one.
  for (const std::string& segredo :
       {HexTeste(kKekTeste, 8), HexTeste(kMestraTeste, 8), HexTeste(l.mestra, 8)})
    EXPECT_EQ(log.find(segredo), std::string::npos) << log;
}

TEST_F(Chaves, Network55AlwaysGetsTheStoresFixedKey) {
  Grava(TextoLojaChaves(LojaChavesTeste()));
  // Two separate starts must give the same clear key and the same field, "50" then kCampo55, so
  // network 55 never draws a random key.
  EXPECT_EQ(Inicia(55), HexTeste(kChave55Teste, 8));
  EXPECT_EQ(CampoPdv(), "50" + std::string(kCampo55));
  EXPECT_EQ(Inicia(55), HexTeste(kChave55Teste, 8));
  EXPECT_EQ(CampoPdv(), "50" + std::string(kCampo55));
}

TEST_F(Chaves, EveryStartMakesAFreshEvenParityKeyUnderTheMasterKey) {
  Grava(TextoLojaChaves(LojaChavesTeste()));
  const std::string primeira = Inicia(77);
  const std::string campo = CampoPdv();
  const std::string segunda = Inicia(77);
  EXPECT_NE(primeira, segunda);
  EXPECT_NE(CampoPdv(), campo);
  uint8_t k[8], cripto[8], claro[8];
  ASSERT_TRUE(ChaveTrabalhoEmClaro(k));
  // Each byte must have an even count of set bits.
  for (uint8_t b : k) EXPECT_EQ(__builtin_popcount(b) % 2, 0) << int(b);
  // Skips the two index characters and reads the next 16 hex characters as the 8 enciphered bytes.
  // Deciphering them under the master key must give back the clear working key.
  ASSERT_EQ(HexParaBytes(CampoPdv().c_str() + 2, 16, cripto, sizeof cripto), 0);
  DesTeste(kMestraTeste, cripto, claro, false);
  EXPECT_EQ(HexTeste(claro, 8), HexTeste(k, 8));
}

TEST_F(Chaves, PinBlocksDecipherUnderTheWorkingKey) {
  Grava(TextoLojaChaves(LojaChavesTeste()));
  (void)Inicia(77);
  struct Caso {
    const char* nome;
    const char* dados;
    std::string campo;
    std::string esperado;  // empty: the field's first 8 characters
  };
  // ";5412345678901234=": the account block comes from digits 4 to 15.
  const std::string pin = PinBlockTeste("1234", "234567890123");
  std::string letras_erradas = pin;
  // Character 17 is the second check letter. Swapping it between 'a' and 'b' guarantees it differs
  // from the real one.
  letras_erradas[17] = letras_erradas[17] == 'a' ? 'b' : 'a';
  const Caso casos[] = {
      {"track with ';'", ";5412345678901234=2512101", pin, "1234"},
      {"no leading non-digit", "5412345678901234=2512", pin, "1234"},
      {"no '='", "5412345678901234", pin, "1234"},
      {"check digit not in the block", ";5412345678901235=", pin, "1234"},
      {"wrong check letters", ";5412345678901234=", letras_erradas, ""},
      {"12-digit PIN", ";5412345678901234=", PinBlockTeste("123456789012", "234567890123"),
       "123456789012"},
      {"length byte 13", ";5412345678901234=", PinBlockTeste("1234", "234567890123", 13), ""},
      {"12-character account", "123456789012=", PinBlockTeste("99", "012345678901"), "99"},
      {"11-character account", "12345678901=", PinBlockTeste("99", "012345678901"), ""},
      {"empty card data", "", pin, ""},
      {"account past 19", "12345678901234567890123", PinBlockTeste("4321", "789012345678"), "4321"},
      {"non-hex block", ";5412345678901234=", "0123456789ABCDEZ" + pin.substr(16), "01234567"},
      {"17 characters", ";5412345678901234=", pin.substr(1), ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // Cases with an empty expectation must fall back to the field's first 8 characters. For
    // "non-hex block" that is the same "01234567" written out.
    EXPECT_EQ(Decifra(c.dados, c.campo), c.esperado.empty() ? c.campo.substr(0, 8) : c.esperado);
  }
}

TEST_F(Chaves, S0FieldsDecipherUnderTheCardData) {
  Grava(TextoLojaChaves(LojaChavesTeste()));
  (void)Inicia(77);
  const uint8_t claro[8] = {'S', 'E', 'N', 'H', 'A', '1', '2', '3'};
  uint8_t cripto[8];
  const uint8_t chave_dados[8] = {'5', '4', '1', '2', '3', '4', '5', '6'};
  // For "S0:" fields the DES key is the first 8 characters of the card data, here "54123456".
  DesTeste(chave_dados, claro, cripto, true);
  // Card data shorter than 8 characters, such as "123", is filled out with zero bytes to make the
  // key.
  const uint8_t chave_curta[8] = {'1', '2', '3', 0, 0, 0, 0, 0};
  uint8_t cripto_curta[8];
  DesTeste(chave_curta, claro, cripto_curta, true);
  EXPECT_EQ(Decifra("5412345678901234=", "S0:" + HexTeste(cripto, 8)), "SENHA123");
  EXPECT_EQ(Decifra("123", "S0:" + HexTeste(cripto_curta, 8)), "SENHA123");
  // A non-hex digit, 9 hex digits or 8 hex digits each make the field fall back to its first 8
  // characters, "S0:01234".
  EXPECT_EQ(Decifra("5412345678901234=", "S0:0123456789ABCDEG"), "S0:01234");
  EXPECT_EQ(Decifra("5412345678901234=", "S0:012345678"), "S0:01234");
  EXPECT_EQ(Decifra("5412345678901234=", "S0:01234567"), "S0:01234");
}

TEST_F(Chaves, SmallRoomsGetNothing) {
  char saida[12] = "x";
  // A room of 12, one less than Decifra passes, leaves an empty string rather than a partial
  // result.
  DecifraCampoPdv("5412345678901234", "12345678", saida, sizeof saida);
  EXPECT_STREQ(saida, "");
  // Null card data also yields an empty string.
  DecifraCampoPdv(nullptr, "12345678", saida, 13);
  EXPECT_STREQ(saida, "");
}

uint8_t g_mestra_vista[8];
int g_vezes = 0;
// Records what the observer hook is handed and counts the calls. The ASSERT returns early, without
// copying, if the length is not 8.
void Observa(const uint8_t* mestra, size_t tam) {
  ASSERT_EQ(tam, 8u);
  std::memcpy(g_mestra_vista, mestra, 8);
  ++g_vezes;
}

TEST_F(Chaves, TheMasterKeyIsWipedOnEveryPath) {
  LojaChaves outra = LojaChavesTeste();
  // Zeroing the check value makes this store disagree with its master key.
  std::memset(outra.verificador, 0, 3);
  // The stores are good, mismatched, and cut after the kek line, so the wipe is checked on
  // success, on a refused check value and on a failed read.
  for (const std::string& texto : {TextoLojaChaves(LojaChavesTeste()), TextoLojaChaves(outra), std::string("kek=1\n")}) {
    ReiniciaChaves();
    Grava(texto);
    ObservaMestraChaves(Observa);
    // Filling with 0xAA first means a result of all zeros can only come from the hook's own copy.
    std::memset(g_mestra_vista, 0xAA, sizeof g_mestra_vista);
    g_vezes = 0;
    (void)IniciaChaves(77);
    // Exactly one observer call per start, and the bytes it sees must all be zero.
    EXPECT_EQ(g_vezes, 1);
    EXPECT_EQ(HexTeste(g_mestra_vista, 8), "0000000000000000");
  }
}

}  // namespace
