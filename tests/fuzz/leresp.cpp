// Any bytes as a message from the host, handled as RxHost handles it, with
// an open company on a defined log and two requests waiting for their
// answers: a credit sale (its 0210) and a table load (its 0810).
#include "fuzz_apoio.h"
#include "leresp/leresp_apoio.h"

namespace {

class ChaoLeresp : public ChaoFuzz<LerespTeste> {
 public:
  ChaoLeresp() {
    venda_ = Transacao();
    Pendente(venda_);
    carga_ = Transacao();
    Pendente(carga_, "0810", 1);
  }
  void Recebe(const std::string& msg) { ProcessaHost(msg); }
  // The answers the host gives to the two, as seeds.
  std::vector<std::string> Respostas() const {
    return {Resposta("0210", venda_, kEstab, {{38, "123456"}, {39, "00"}, {62, "000000001500"}}),
            Resposta("0210", venda_, kEstab, {{39, "51"}, {63, "SALDO INSUFICIENTE"}}),
            Resposta("0810", carga_, kEstab, {{39, "00"}, {63, "02201" + std::string(20, '1')}}),
            Resposta("0430", venda_, kEstab, {{39, "00"}}),
            Resposta("0600", "", nullptr, {{70, "301"}, {125, venda_}})};
  }

 private:
  std::string venda_, carga_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tam) {
  ChaoLeresp chao;
  chao.Recebe(TextoFuzz(dados, tam));
  return 0;
}

std::vector<std::string> SementesFuzz() { return ChaoLeresp().Respostas(); }
