// Any bytes as a PDV request, handled as RxPdv handles it, with an open
// company on the drive (credit, debit, PIN and fuel ranges) and a logged
// sale that confirmations and undos can name.
#include "fuzz_apoio.h"
#include "kovtiquetal/fluxo_venda_teste.h"

namespace {

class ChaoPdv : public ChaoFuzz<FluxoVendaTeste> {
 public:
  ChaoPdv() { nsu_ = Loga(); }
  void Recebe(const uint8_t* dados, size_t tam) { ProcessaPedido(Bytes(dados, dados + tam)); }
  std::vector<Bytes> Pedidos() const {
    PedidoPdvTeste debito;
    debito.subtipo = '0';
    debito.empresa = kEmpresaTick;
    debito.strings = {"2500", "5000000000000009=25122010000012345678"};
    return {Venda(), Venda("990000", kTrilhaComSenha), MontaPedidoPdv(debito),
            Pedido(128, data_, nsu_), Pedido(134, data_, nsu_), PedidoDesfaz(7)};
  }

 private:
  std::string nsu_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tam) {
  ChaoPdv().Recebe(dados, tam);
  return 0;
}

std::vector<std::string> SementesFuzz() {
  std::vector<std::string> sementes;
  for (const Bytes& b : ChaoPdv().Pedidos()) sementes.emplace_back(b.begin(), b.end());
  return sementes;
}
