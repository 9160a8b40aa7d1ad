// The host link's reception when things go wrong: messages too long for the
// receiver, or without their envelope, are dropped without holding back the
// ones behind them and the long ones are told in the message log at a
// bounded rate; a receive queue that cannot be created is told once when
// the reception stops and once when it comes back.
#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <ostream>

#include "basico/intercom/intercom.h"
#include "basico/intercom/libcomdrivers.h"
#include "biblkovra/msgqueue.h"
#include "intercom_apoio.h"
#include "nvpr/nv_process.h"
#include "nvpr/nv_time.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kRx = "Kovra/Drivers/RX-25";
constexpr size_t kRoom = 2048;   // the host receiver thread's room
// A 0210 valid by the field table, with fields 48, 62 and 63 near their
// maxima, is this long.
constexpr size_t kTam0210Maximo = 2141;

constexpr const char* kPrimeiroDescarte = "Erro - mensagem do Host com 2141 bytes descartada (maximo 2048)";
constexpr const char* kContagem = "Erro - mensagens do Host com mais de 2048 bytes descartadas:";
constexpr const char* kSemFila = "Erro - NV_MsgQueueCreate (Kovra/Drivers/RX-25) retornou";
constexpr const char* kFilaVoltou = "Fila Kovra/Drivers/RX-25 criada apos ";
constexpr const char* kFilaVoltouFim = " tentativas: recepcao do Host restabelecida";

bool AteQue(const std::function<bool()>& condicao) {
  for (int i = 0; i < 250; ++i) {
    if (condicao()) return true;
    NV_Sleep(20);
  }
  return condicao();
}

class RecepcaoHostTeste : public LinksTeste {
 protected:
  void TearDown() override {
    EncerraRecebeDriver();   // ends a receive left waiting by a failed test
    NV_RelogioReal();
    LinksTeste::TearDown();
  }
  // The drivers write one envelope of kind 0 around the payload.
  static void Injeta(const Bytes& carga) {
    Bytes env = {0};
    const Bytes rota = Texto("00123456");
    env.insert(env.end(), rota.begin(), rota.end());
    env.insert(env.end(), carga.begin(), carga.end());
    EnviaCruComEspera(kRx, Datagrama(250, Embaralhado(env)));
  }
  // recebe_host in a thread of its own, as the host receiver runs it.
  static std::future<Bytes> RecebeAoLado() {
    return std::async(std::launch::async, [] {
      Bytes buf(kRoom);
      buf.resize(recebe_host(buf.data(), buf.size()));
      return buf;
    });
  }
  static Bytes Recebe() { return RecebeAoLado().get(); }
  static std::string QueueDir() {
    char c[256] = {};
    EXPECT_EQ(NV_MsgQueueCaminho(kRx, c, sizeof c), 0);
    return fs::path(c).parent_path().string();
  }
};

TEST_F(RecepcaoHostTeste, DroppedMessagesDoNotHoldBackTheOnesBehindThem) {
  ASSERT_EQ(IniciaDrivers(77), 0);
  // Were a dropped message followed by the pause of a failed receive, the
  // good message would wait 15 s behind these three.
  DefinePausaRecepcaoHost(5000);
  auto recebida = RecebeAoLado();
  Injeta(Bytes(kTam0210Maximo, '9'));
  Injeta(Bytes(kRoom + 1, '9'));
  EnviaCruComEspera(kRx, Datagrama(250, {}));   // not even an envelope
  Injeta(Texto("0210OK"));
  ASSERT_EQ(recebida.wait_for(std::chrono::seconds(4)), std::future_status::ready);
  EXPECT_EQ(recebida.get(), Texto("0210OK"));
  EXPECT_EQ(ContaLinhas(kPrimeiroDescarte), 1);
  EXPECT_EQ(ContaLinhas("Erro - envelope do Host com 0 bytes"), 1);
  EXPECT_EQ(ContaLinhas("Erro Recepcao Host"), 0);
}

TEST_F(RecepcaoHostTeste, LongMessagesAreCountedAndToldFirstThenAtMostOnceAMinute) {
  ASSERT_EQ(IniciaDrivers(77), 0);
  Injeta(Bytes(kTam0210Maximo, '9'));
  Injeta(Texto("0210A"));
  EXPECT_EQ(Recebe(), Texto("0210A"));
  EXPECT_EQ(ContaLinhas(kPrimeiroDescarte), 1);

  // Within the minute: counted, not told.
  Injeta(Bytes(3000, '9'));
  Injeta(Bytes(kRoom + 1, '9'));
  Injeta(Texto("0210B"));
  EXPECT_EQ(Recebe(), Texto("0210B"));
  EXPECT_EQ(ContaLinhas(kContagem), 0);

  // Once the minute has passed, the next one tells the count.
  NV_RelogioAvanca(61000);
  Injeta(Bytes(kTam0210Maximo, '9'));
  Injeta(Texto("0210C"));
  EXPECT_EQ(Recebe(), Texto("0210C"));
  EXPECT_EQ(ContaLinhas(std::string(kContagem) + " 3 desde o ultimo aviso, 4 no total"), 1);

  // And a new minute starts with that line.
  Injeta(Bytes(kTam0210Maximo, '9'));
  Injeta(Texto("0210D"));
  EXPECT_EQ(Recebe(), Texto("0210D"));
  EXPECT_EQ(ContaLinhas(kContagem), 1);
  EXPECT_EQ(ContaLinhas(kPrimeiroDescarte), 1);
}

// What keeps the receive queue from being created: a live reader (put in
// *leitor, closed to lift it) or a file (removed to lift it).
struct Bloqueio {
  const char* nome;
  void (*impoe)(const std::string& dir, std::unique_ptr<SocketCru>* leitor);
};

const Bloqueio kBloqueios[] = {
    // Another reader holds the queue; it dies and leaves its file.
    {"LiveReaderHoldsTheQueue",
     [](const std::string& dir, std::unique_ptr<SocketCru>* leitor) {
       *leitor = std::make_unique<SocketCru>(dir + "/RX-25", true);
     }},
    // The queue's directory cannot be made (a file stands in its place; as
    // root a read-only directory would not stop the module).
    {"ItsDirectoryCannotBeMade",
     [](const std::string& dir, std::unique_ptr<SocketCru>*) {
       fs::create_directories(fs::path(dir).parent_path());
       std::FILE* f = std::fopen(dir.c_str(), "w");
       ASSERT_NE(f, nullptr);
       std::fclose(f);
     }},
};

void PrintTo(const Bloqueio& b, std::ostream* os) { *os << b.nome; }

class FilaRecepcaoTeste : public RecepcaoHostTeste,
                          public ::testing::WithParamInterface<Bloqueio> {};

TEST_P(FilaRecepcaoTeste, OutageOfTheReceiveQueueIsToldOnceAndSoIsItsEnd) {
  const std::string dir = QueueDir();
  std::unique_ptr<SocketCru> leitor;
  GetParam().impoe(dir, &leitor);
  testing::internal::CaptureStderr();
  ASSERT_EQ(IniciaDrivers(77), 0);
  EXPECT_TRUE(AteQue([&] { return ContaLinhas(kSemFila) > 0; }));
  NV_Sleep(500);   // five more attempts, none of them told
  EXPECT_EQ(ContaLinhas(kSemFila), 1);
  EXPECT_EQ(ContaLinhas(kFilaVoltou), 0);

  if (leitor) leitor->Fecha();
  else fs::remove(dir);
  Injeta(Texto("0810"));
  EXPECT_EQ(Recebe(), Texto("0810"));
  EXPECT_EQ(ContaLinhas(kFilaVoltou), 1);
  EXPECT_EQ(ContaLinhas(kFilaVoltouFim), 1);
  EXPECT_EQ(ContaLinhas(kSemFila), 1);
  const std::string console = testing::internal::GetCapturedStderr();
  EXPECT_NE(console.find(kSemFila), std::string::npos) << console;
  EXPECT_NE(console.find(kFilaVoltou), std::string::npos) << console;
}

INSTANTIATE_TEST_SUITE_P(Causas, FilaRecepcaoTeste, ::testing::ValuesIn(kBloqueios),
                         [](const auto& info) { return std::string(info.param.nome); });

}  // namespace
