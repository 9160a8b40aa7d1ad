// The PDV link when the switch's PDV side stops reading its reply queue or
// is gone: a reply write ends within its bound (the caller holds the
// module's global lock), the lost replies are recorded in the audit and
// told in the message log once, then once a minute with their count, and
// the first reply that goes again is told once with the total.
#include <algorithm>
#include <cstring>

#include "basico/interpdv/interpdv.h"
#include "intercom_apoio.h"
#include "nvpr/nv_time.h"
#include "support/msg_pdv.h"

namespace {

constexpr const char* kRespostas = "Kovra/queues/pdvrd.25";
constexpr const char* kLinhaPerdidas = "respostas ao PDV perdidas";
constexpr const char* kLinhaVoltou =
    "Fila Kovra/queues/pdvrd.25 do PDV voltou a receber respostas: ";

// A closing request, as a reply to route back to queue `rota` (0 to 999).
Bytes Resposta(int rota) {
  PedidoPdvTeste p;
  p.subtipo = 2;
  char fila[4];
  std::snprintf(fila, sizeof fila, "%03u", static_cast<unsigned>(rota) % 1000);
  p.fila = fila;
  return MontaPedidoPdv(p);
}

// The frame the PDV side reads for that reply: routing bytes, then the reply.
Bytes Quadro(int rota) {
  Bytes f = {static_cast<uint8_t>(rota & 0xFF), static_cast<uint8_t>(rota >> 8)};
  const Bytes r = Resposta(rota);
  f.insert(f.end(), r.begin(), r.end());
  return f;
}

class PdvParadoTeste : public LinksTeste {
 protected:
  void SetUp() override {
    LinksTeste::SetUp();
    switch_ = std::make_unique<LeitorCru>(kRespostas);
    ASSERT_EQ(inicia_comunicacao_pdv(77), 1);
  }
  void TearDown() override {
    NV_RelogioReal();
    LinksTeste::TearDown();
  }
  // Sends n replies (routes proxima_ on); the milliseconds they took.
  int64_t Envia(int n) {
    const int64_t inicio = NV_RelogioMonotonico();
    for (int i = 0; i < n; ++i) {
      Bytes r = Resposta(proxima_++);
      EnviaRespostaPdv(r.data(), r.size());
    }
    return (NV_RelogioMonotonico() - inicio) / 1000000;
  }
  // The PDV side reads what its queue holds: how many replies.
  int Drena() {
    int n = 0;
    Bytes q;
    while (switch_->Recebe(&q, 300)) ++n;
    return n;
  }
  int AuditPerdidas() const {
    int n = 0;
    for (const auto& r : Audit()) {
      const std::string texto(r.dados.begin(), r.dados.end());
      if (r.tipo == 0 && texto.find("resposta ao PDV perdida") != std::string::npos) ++n;
    }
    return n;
  }

  std::unique_ptr<LeitorCru> switch_;
  int proxima_ = 1;
};

TEST_F(PdvParadoTeste, StuckPdvSideCostsABoundedWaitAndIsToldOnceThenOnRecovery) {
  // More replies than the reader's queue holds.  Before the bound, each one
  // that found it full held the link (and so the global lock) for 20 writes
  // of up to 2 s each.
  const int kEnviadas = 20;
  const int64_t ms = Envia(kEnviadas);
  EXPECT_LT(ms, 5 * kPrazoRespostaPdvMs)
      << "the replies to a stuck PDV side held the link too long";
  EXPECT_EQ(ContaLinhas(kLinhaPerdidas), 1);
  EXPECT_EQ(ContaLinhas("Erro - respostas ao PDV perdidas: a fila Kovra/queues/pdvrd.25 nao as "
                        "recebe (rc 110)"),
            1);
  EXPECT_EQ(ContaLinhas("DosWriteQueue"), 0);   // the handle is sound; the reader only stopped

  // A minute later the next loss tells how many were lost since that line:
  // all but the first, which that line told.
  NV_RelogioAvanca(61000);
  Envia(1);
  const int na_fila = Drena();
  ASSERT_GT(na_fila, 0);
  const int perdidas = kEnviadas + 1 - na_fila;
  ASSERT_GT(perdidas, 1);
  EXPECT_EQ(AuditPerdidas(), perdidas);
  EXPECT_EQ(ContaLinhas(kLinhaPerdidas), 2);
  EXPECT_EQ(ContaLinhas("Erro - " + std::to_string(perdidas - 1) +
                        " respostas ao PDV perdidas desde o ultimo aviso: a fila "
                        "Kovra/queues/pdvrd.25 nao as recebe (rc 110)"),
            1);

  // The PDV side reads again: the next reply goes, and the recovery is told
  // once with every reply lost.
  Envia(1);
  Bytes q;
  ASSERT_TRUE(switch_->Recebe(&q));
  EXPECT_EQ(Desembaralhado(q), Quadro(kEnviadas + 2));
  EXPECT_EQ(ContaLinhas(kLinhaVoltou + std::to_string(perdidas) + " perdidas"), 1);
  Envia(3);
  EXPECT_EQ(Drena(), 3);
  EXPECT_EQ(ContaLinhas(kLinhaVoltou), 1);
  EXPECT_EQ(ContaLinhas(kLinhaPerdidas), 2);
}

TEST_F(PdvParadoTeste, GonePdvSideIsRetriedWithinTheBoundAndTheRestartedOneTakesTheNextReply) {
  DefinePrazoRespostaPdv(300);
  switch_->Fecha();
  // 20 attempts 200 ms apart would take about 4 s; the bound cuts them.
  EXPECT_LT(Envia(1), 2000);
  EXPECT_EQ(ContaLinhas("Erro - DosWriteQueue"), 1);
  EXPECT_EQ(ContaLinhas(kLinhaPerdidas), 1);
  // While the side is gone, each further reply makes one attempt.
  EXPECT_LT(Envia(5), 2000);
  EXPECT_EQ(ContaLinhas(kLinhaPerdidas), 1);
  EXPECT_EQ(AuditPerdidas(), 6);

  switch_ = std::make_unique<LeitorCru>(kRespostas);
  Envia(1);
  Bytes q;
  ASSERT_TRUE(switch_->Recebe(&q));
  EXPECT_EQ(Desembaralhado(q)[0], 7);
  EXPECT_EQ(ContaLinhas(kLinhaVoltou + std::string("6 perdidas")), 1);
  EXPECT_EQ(ContaLinhas("Erro - DosWriteQueue"), 1);
}

TEST_F(PdvParadoTeste, PdvSideRestartedWhileRepliesWereLostTakesTheNextReplyAtOnce) {
  Envia(20);   // the queue fills and replies are being lost
  ASSERT_EQ(ContaLinhas(kLinhaPerdidas), 1);
  // The PDV side is restarted with a fresh, empty queue: the old handle
  // finds no reader, and the reply goes through the reopened one.
  switch_->Fecha();
  switch_ = std::make_unique<LeitorCru>(kRespostas);
  Envia(1);
  Bytes q;
  ASSERT_TRUE(switch_->Recebe(&q));
  EXPECT_EQ(Desembaralhado(q)[0], 21);
  EXPECT_EQ(ContaLinhas("Erro - DosWriteQueue"), 1);
  EXPECT_EQ(ContaLinhas(kLinhaVoltou), 1);
}

}  // namespace
