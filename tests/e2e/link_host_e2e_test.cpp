// The real module's host link, fed by kovsim over the real queues: host
// messages too long for the host receiver are dropped without holding back
// the ones behind them, and told in the message log; a receive queue that
// cannot be created is told once on the console and in the message log,
// and so is its return.
#include <cstdio>
#include <filesystem>
#include <sys/wait.h>

#include "e2e_apoio.h"
#include "nvpr/nv_process.h"
#include "nvpr/nv_time.h"
#include "support/msg_pdv.h"

namespace {

namespace fs = std::filesystem;

constexpr int kEsperaMs = 60000;
constexpr const char* kFilaRx = "kovra/mailslot/Kovra/Drivers/RX-25";
constexpr const char* kDirDrivers = "kovra/mailslot/Kovra/Drivers";
constexpr const char* kMsgHost = "RxHost: msg do Host de 6 bytes";

class LinkHostE2e : public E2eTeste {
 protected:
  // The module past its start-up: the PDV side has had the announcement.
  std::unique_ptr<ProcessoFilho> IniciaModuloServindo() {
    auto pdv = IniciaKovsim("pdv", {"pdv", "--count", "1", "--wait", "60000"});
    auto modulo = IniciaModulo();
    int status = -1;
    EXPECT_TRUE(pdv->Espera(kEsperaMs, &status));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << Saida("pdv.err") << Saida("modulo.err");
    return modulo;
  }
  int MensagensHostTratadas() const { return ContaNaSaida("modulo.err", kMsgHost); }
};

TEST_F(LinkHostE2e, LongHostMessagesAreDroppedWithoutHoldingBackTheOnesBehindThem) {
  constexpr int kLongas = 20;
  constexpr int kBoas = 300;
  auto modulo = IniciaModuloServindo();
  ASSERT_TRUE(EsperaAte([&] { return drive_.existe(kFilaRx); }, kEsperaMs));

  // 2141 bytes: the longest 0210 the field table allows.
  const std::string longa = HexMinusculo(Bytes(2141, '9'));
  std::vector<std::string> args = {"drivers", "--wait", "2000"};
  for (int i = 0; i < kLongas; ++i) args.insert(args.end(), {"--inject-hex", longa});
  for (int i = 0; i < kBoas; ++i) args.insert(args.end(), {"--inject-hex", "303831303132"});

  const int64_t inicio = NV_RelogioMonotonico();
  auto drivers = IniciaKovsim("drivers", args);
  const bool todas = EsperaAte([&] { return MensagensHostTratadas() >= kBoas; }, kEsperaMs);
  const int64_t ms = (NV_RelogioMonotonico() - inicio) / 1000000;
  std::printf("%d host messages behind %d too long ones reached RxHost in %lld ms\n", kBoas,
              kLongas, static_cast<long long>(ms));
  ASSERT_TRUE(todas) << MensagensHostTratadas() << "\n" << Saida("drivers.err");
  EXPECT_EQ(MensagensHostTratadas(), kBoas);
  // A pause after each dropped message would cost 10 s.
  EXPECT_LT(ms, 5000);

  EXPECT_EQ(ContaLinhasMensagem("Erro - mensagem do Host com 2141 bytes descartada (maximo 2048)"), 1);
  EXPECT_EQ(ContaLinhasMensagem("Erro - mensagens do Host com mais de 2048 bytes descartadas"), 0);
  int status = -1;
  EXPECT_TRUE(drivers->Espera(kEsperaMs, &status));
  ParaModulo(modulo.get());
}

TEST_F(LinkHostE2e, ReceiveQueueThatCannotBeCreatedIsToldOnceAndSoIsItsReturn) {
  const std::string falha = "Erro - NV_MsgQueueCreate (Kovra/Drivers/RX-25) retornou";
  const std::string volta = "Fila Kovra/Drivers/RX-25 criada apos ";
  // A file where the queue's directory should be (a read-only directory
  // would not stop a module run as root, as the suite is).
  drive_.escreve(kDirDrivers, "");
  auto modulo = IniciaModuloServindo();
  ASSERT_TRUE(EsperaAte([&] { return ContaLinhasMensagem(falha) > 0; }, kEsperaMs));
  NV_Sleep(1000);   // ten more attempts, none of them told
  EXPECT_EQ(ContaLinhasMensagem(falha), 1);
  EXPECT_EQ(ContaNaSaida("modulo.err", falha), 1) << Saida("modulo.err");
  EXPECT_EQ(ContaLinhasMensagem(volta), 0);

  ASSERT_TRUE(fs::remove(drive_.caminho(kDirDrivers)));
  ASSERT_TRUE(EsperaAte([&] { return ContaLinhasMensagem(volta) > 0; }, kEsperaMs));
  ASSERT_EQ(ExecutaKovsim("drivers", {"drivers", "--inject-hex", "303831303132", "--wait", "200"}), 0)
      << Saida("drivers.err");
  EXPECT_TRUE(EsperaAte([&] { return MensagensHostTratadas() == 1; }, kEsperaMs))
      << Saida("modulo.err");
  EXPECT_EQ(ContaLinhasMensagem(falha), 1);
  EXPECT_EQ(ContaLinhasMensagem(volta), 1);
  EXPECT_EQ(ContaNaSaida("modulo.err", volta), 1) << Saida("modulo.err");
  ParaModulo(modulo.get());
}

}  // namespace
