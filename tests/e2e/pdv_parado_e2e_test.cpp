// The real module when the switch's PDV side stops reading its reply queue
// while host envelopes keep arriving: the replies that find the queue full
// are lost within a short bound instead of holding the global lock, so every
// host envelope is taken while the PDV side is stuck; the loss is told once
// in the message log, and once the PDV side reads again replies flow and
// the recovery is told once.
#include <algorithm>
#include <string>
#include <vector>

#include "biblkovra/msgqueue.h"
#include "comms/link.h"
#include "e2e_apoio.h"
#include "nvpr/nv_time.h"
#include "support/fila.h"
#include "support/msg_pdv.h"

namespace {

constexpr int kEsperaMs = 60000;
constexpr int kEsperaLoteMs = 20000;
constexpr int kEnvelopes = 150;
constexpr int kLote = 30;   // PDV requests sent at a time, each answered
constexpr const char* kPedidos = "Kovra/queues/pdvwr.25";
constexpr const char* kTrechoRxHost = "RxHost: msg do Host de 6 bytes";
constexpr const char* kLinhaPerdidas = "respostas ao PDV perdidas";
constexpr const char* kLinhaVoltou = "Fila Kovra/queues/pdvrd.25 do PDV voltou a receber respostas";

std::string CaminhoFila(const char* nome) {
  char c[256] = {};
  EXPECT_EQ(NV_MsgQueueCaminho(nome, c, sizeof c), 0) << nome;
  return c;
}

// A terminal close of sub-type 2, which the module answers.
Bytes Fechamento(const std::string& terminal) {
  PedidoPdvTeste p;
  p.subtipo = 2;
  p.terminal = terminal;
  return MontaPedidoPdv(p);
}

class PdvParadoE2e : public E2eTeste {
 protected:
  // The PDV side: the reply queue, bound but not read until the test reads it.
  void SetUp() override {
    respostas_ = std::make_unique<SocketCru>(CaminhoFila("Kovra/queues/pdvrd.25"), true);
  }
  // Sends one request, scrambled like the switch does, while the module's
  // request queue is not there yet or full, until the monotonic deadline
  // prazo_ns: whether it went.  The write is bounded, so a module that no
  // longer reads its requests fails the test instead of hanging it.
  bool EnviaPedido(const Bytes& pedido, int64_t prazo_ns) {
    Bytes m = pedido;
    EmbaralhaLink(m.data(), m.size());
    auto resta_ms = [&] {
      return static_cast<int>(std::max<int64_t>((prazo_ns - NV_RelogioMonotonico()) / 1000000, 0));
    };
    if (!escritor_) {
      NV_MsgQueue* f = nullptr;
      if (!EsperaAte([&] { return NV_MsgQueueOpen(&f, kPedidos) == 0; }, resta_ms())) return false;
      escritor_.reset(f);
    }
    return NV_MsgQueueWriteEspera(escritor_.get(), m.data(), m.size(), resta_ms()) == 0;
  }
  // Sends n terminal closes within one generous bound: a module whose PDV
  // requests wait behind stuck replies takes them no more.
  void EnviaFechamentos(int n) {
    const int64_t prazo = NV_RelogioMonotonico() + int64_t{kEsperaLoteMs} * 1000000;
    int enviados = 0;
    while (enviados < n && EnviaPedido(Fechamento("T0000001"), prazo)) ++enviados;
    EXPECT_EQ(enviados, n) << "the module stopped taking PDV requests";
  }
  // The PDV side reads its queue until nothing comes for a while: how many.
  int Drena() {
    int n = 0;
    Bytes d;
    while (respostas_->Recebe(&d, 1000)) ++n;
    return n;
  }
  int RxHostTomados() const { return ContaNaSaida("modulo.err", kTrechoRxHost); }

  NV_MsgQueuePtr escritor_;
  std::unique_ptr<SocketCru> respostas_;
};

TEST_F(PdvParadoE2e, HostEnvelopesAreTakenWhileThePdvSideIsStuckAndRepliesFlowOnceItReadsAgain) {
  auto modulo = IniciaModulo();
  // More replies than the stuck reply queue holds; then the drivers send
  // their envelopes while the PDV side keeps writing requests and reading
  // nothing.
  EnviaFechamentos(kLote);
  std::vector<std::string> args = {"drivers", "--wait", "2000"};
  for (int i = 0; i < kEnvelopes; ++i) {
    args.push_back("--inject-hex");
    args.push_back("303831303132");
  }
  auto drivers = IniciaKovsim("drivers", args);
  EnviaFechamentos(kLote);
  ASSERT_TRUE(EsperaAte([&] { return RxHostTomados() >= kEnvelopes; }, kEsperaMs))
      << RxHostTomados() << " of " << kEnvelopes
      << " host envelopes taken while the PDV side was stuck";
  int status = -1;
  ASSERT_TRUE(drivers->Espera(kEsperaMs, &status));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << Saida("drivers.err");
  for (int i = 1; i <= kEnvelopes; ++i)
    ASSERT_NE(Saida("drivers.out").find("sent " + std::to_string(i) + ":"), std::string::npos) << i;
  // The loss was told once, and never as a broken queue.
  EXPECT_TRUE(EsperaAte([&] { return ContaLinhasMensagem(kLinhaPerdidas) > 0; }, kEsperaMs));
  EXPECT_EQ(ContaLinhasMensagem(kLinhaPerdidas), 1);
  EXPECT_EQ(ContaLinhasMensagem("DosWriteQueue"), 0);
  EXPECT_EQ(ContaLinhasMensagem(kLinhaVoltou), 0);

  // Every request handled, the PDV side reads again: what its queue held
  // (the announcement first), then the reply to a new request.  The
  // recovery line counts every other reply as lost.
  auto tratados = [&] { return ContaNaSaida("modulo.err", "RxPdv: msg PDV de"); };
  ASSERT_TRUE(EsperaAte([&] { return tratados() >= 2 * kLote; }, kEsperaMs)) << tratados();
  const int lidas = Drena();
  EXPECT_GT(lidas, 0);
  const int64_t prazo = NV_RelogioMonotonico() + int64_t{kEsperaMs} * 1000000;
  ASSERT_TRUE(EnviaPedido(Fechamento("T0000009"), prazo));
  Bytes d;
  ASSERT_TRUE(respostas_->Recebe(&d, kEsperaMs)) << "no reply after the PDV side read again";
  ASSERT_GT(d.size(), kTamCabecalhoFila + 2);
  Bytes quadro(d.begin() + kTamCabecalhoFila, d.end());
  DesembaralhaLink(quadro.data(), quadro.size());
  RespostaPdvLida r;
  std::string erro;
  ASSERT_TRUE(LeRespostaPdv(Bytes(quadro.begin() + 2, quadro.end()), &r, &erro)) << erro;
  EXPECT_EQ(std::string(r.cabecalho.Terminal, 8), "T0000009");
  EXPECT_EQ(r.valor('D'), "Terminal Fechado");
  const std::string voltou =
      std::string(kLinhaVoltou) + ": " + std::to_string(1 + 2 * kLote - lidas) + " perdidas";
  EXPECT_TRUE(EsperaAte([&] { return ContaLinhasMensagem(voltou) == 1; }, kEsperaMs)) << voltou;
  EXPECT_EQ(ContaLinhasMensagem(kLinhaVoltou), 1);
  EXPECT_EQ(ContaLinhasMensagem(kLinhaPerdidas), 1);

  ParaModulo(modulo.get());
}

}  // namespace
