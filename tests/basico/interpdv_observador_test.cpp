// The reply observer of the PDV link: every reply is shown to it, whole and
// before it is zeroed, with whether the reply queue took it; a reply lost
// to a PDV side that stopped reading is shown as not taken, once.  The
// observer is wiring of the layer above and outlives the link's reset.
#include <vector>

#include "basico/interpdv/interpdv.h"
#include "intercom_apoio.h"
#include "support/msg_pdv.h"

namespace {

constexpr const char* kRespostas = "Kovra/queues/pdvrd.25";

struct Visto {
  Bytes msg;
  bool entregue;
};
std::vector<Visto>& Vistos() {
  static std::vector<Visto> v;
  return v;
}
void Observa(const uint8_t* msg, size_t tam, bool entregue) { Vistos().push_back({Bytes(msg, msg + tam), entregue}); }

class ObservadorPdvTeste : public LinksTeste {
 protected:
  void SetUp() override {
    LinksTeste::SetUp();
    Vistos().clear();
    ObservaRespostaPdv(Observa);
    leitor_ = std::make_unique<LeitorCru>(kRespostas);
    ASSERT_EQ(inicia_comunicacao_pdv(77), 1);
    DefinePrazoRespostaPdv(50);
  }
  void TearDown() override {
    ObservaRespostaPdv(nullptr);
    LinksTeste::TearDown();
  }
  std::unique_ptr<LeitorCru> leitor_;
};

TEST_F(ObservadorPdvTeste, EveryReplyIsShownWholeWithWhetherTheQueueTookIt) {
  PedidoPdvTeste p;
  p.subtipo = 2;
  const Bytes resposta = MontaPedidoPdv(p);
  // More replies than the unread queue holds: the later ones are lost.
  constexpr int kEnviadas = 40;
  for (int i = 0; i < kEnviadas; ++i) {
    Bytes r = resposta;
    EnviaRespostaPdv(r.data(), r.size());
  }
  ASSERT_EQ(Vistos().size(), static_cast<size_t>(kEnviadas));
  int perdidas = 0;
  for (const Visto& v : Vistos()) {
    EXPECT_EQ(v.msg, resposta) << "shown before it was zeroed";
    if (!v.entregue) ++perdidas;
  }
  int lidas = 0;
  Bytes q;
  while (leitor_->Recebe(&q, 300)) ++lidas;
  EXPECT_GT(perdidas, 0);
  EXPECT_EQ(lidas + perdidas, kEnviadas) << "each reply either reached the queue or was shown lost";
}

TEST_F(ObservadorPdvTeste, TheObserverOutlivesTheLinksReset) {
  ReiniciaInterPdv();
  DesviaRespostaPdv([](const uint8_t*, size_t) {});
  Bytes r = MontaPedidoPdv(PedidoPdvTeste{});
  EnviaRespostaPdv(r.data(), r.size());
  ASSERT_EQ(Vistos().size(), 1u);
  EXPECT_TRUE(Vistos()[0].entregue) << "a reply handed to the sink went out";
}

}  // namespace
