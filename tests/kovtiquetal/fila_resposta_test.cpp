// The routing of a sale's reply when the brand tables are on: the log record
// keeps '#' and the brand code in Produto, but the reply built from it, on
// the host's answer or at the deadline, goes to the reply queue that the
// request named.
#include <string>

#include "basico/prodkovra/prodkovra.h"
#include "fluxo_venda_teste.h"
#include "kovtiquetal/modulo.h"
#include "services/bytes_le.h"
#include "support/msg_cartao.h"

namespace {

constexpr char kFilaPedido[] = "042";
constexpr int kCodigoBandeira = 300;   // of the credit cards starting with 4

class FilaResposta : public FluxoVendaTeste {
 protected:
  void SetUp() override {
    FluxoVendaTeste::SetUp();
    drive_.escreve("kovra/config/bandeiras.ini",
                   "[Geral]\nHabilitaBandeira=1\n[Credito]\n4-4=00300\n[Debito]\n5-5=00400\n");
    ASSERT_GT(CarregaBandeiras(kTabBandeiraCredito), 0);
  }

  // A credit sale of the default terminal asking for its reply on kFilaPedido.
  std::string VendaNaFila() {
    PedidoPdvTeste p;
    p.subtipo = '0';
    p.seq = 7;
    p.empresa = kEmpresaTick;
    p.fila = kFilaPedido;
    p.strings = {"1500", kTrilhaCredito};
    ProcessaPedido(MontaPedidoPdv(p));
    EXPECT_EQ(EnviosHost().size(), 1u);
    return EnviosHost().empty() ? std::string() : NsuEnviado(0);
  }

  void RespondeHost(const std::string& nsu) {
    ProcessaHost(MensagemHost("0210", {{11, nsu}, {38, "A1B2C3"}, {39, "00"}, {41, "T0000001"},
                                       {42, kEstabTick}, {127, "4567"}}));
  }

  void PassaPrazo() {
    Avanca(31 * 1000);
    Tick();
  }
};

TEST_F(FilaResposta, TheReplyGoesToTheRequestsQueueWhateverProdutoHolds) {
  struct Caso {
    const char* nome;
    bool bandeiras;
    bool host_responde;   // else the deadline passes
    uint8_t resultado;
  };
  const Caso casos[] = {
      {"brand tables on, host answer", true, true, 0},
      {"brand tables on, deadline", true, false, kResultadoIndisponivel},
      {"brand tables off, host answer", false, true, 0},
      {"brand tables off, deadline", false, false, kResultadoIndisponivel},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Respostas().clear();
    EnviosHost().clear();
    Modulo.bandeiras_habilitadas = c.bandeiras;
    const std::string nsu = VendaNaFila();
    ASSERT_FALSE(nsu.empty());
    if (c.host_responde)
      RespondeHost(nsu);
    else
      PassaPrazo();

    ASSERT_EQ(Respostas().size(), 1u);
    const RespostaPdvLida r = Resposta(0);
    EXPECT_EQ(r.resultado(), c.resultado);
    EXPECT_EQ(std::string(r.cabecalho.FilaResposta, 3), kFilaPedido);
    EXPECT_EQ(std::string(r.cabecalho.Terminal, 8), "T0000001");
    EXPECT_EQ(r.cabecalho.SeqPdv, 7);

    // The log keeps what it always kept: the brand code, or the queue.
    const RegistroLog reg = Registro(nsu);
    if (c.bandeiras) {
      EXPECT_EQ(reg.Produto[0], '#');
      EXPECT_EQ(LeU16(reinterpret_cast<const uint8_t*>(reg.Produto + 1)), kCodigoBandeira);
    } else {
      EXPECT_EQ(std::string(reg.Produto, 3), kFilaPedido);
    }
  }
}

}  // namespace
