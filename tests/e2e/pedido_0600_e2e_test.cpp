// The host's administrative request through the real module: kovsim host
// sends a 0600 for a transaction the module does not know, and the module
// answers with a 0610 that echoes it and says "77", as a message the host
// does not answer.
#include <sstream>
#include <sys/wait.h>

#include "e2e_apoio.h"

namespace {

constexpr int kEsperaMs = 60000;

// The line of kovsim host's output for the first message of a type that
// came from the module ("in"), or "".
std::string LinhaRecebida(const std::string& saida, const std::string& mti) {
  std::istringstream in(saida);
  for (std::string l; std::getline(in, l);)
    if (l.rfind("in " + mti + " ", 0) == 0) return l;
  return "";
}

TEST_F(E2eTeste, AHost0600IsAnsweredWithA0610) {
  auto pdv = IniciaKovsim("pdv", {"pdv", "--count", "1", "--wait", "60000"});
  auto modulo = IniciaModulo();
  // The module reads host messages once it serves: after its announcement.
  int status = -1;
  ASSERT_TRUE(pdv->Espera(kEsperaMs, &status)) << Saida("modulo.err");
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << Saida("pdv.err");

  ASSERT_EQ(ExecutaKovsim("host", {"host", "--establishment", "000000000000001", "--send-0600",
                                   "004711:1213", "--count", "1", "--wait", "30000"}),
            0)
      << Saida("host.err") << Saida("modulo.err");
  const std::string linha = LinhaRecebida(Saida("host.out"), "0610");
  ASSERT_FALSE(linha.empty()) << Saida("host.out");
  EXPECT_NE(linha.find(" kind 1 "), std::string::npos) << linha;
  EXPECT_NE(linha.find(" 039=77"), std::string::npos) << linha;
  EXPECT_NE(linha.find(" 042=000000000000001"), std::string::npos) << linha;
  EXPECT_NE(linha.find(" 125=004711"), std::string::npos) << linha;
  EXPECT_NE(linha.find(" 013=1213"), std::string::npos) << linha;
  ParaModulo(modulo.get());
}

}  // namespace
