// Any bytes as field 63 of an 0810 for a registered company: the blocks
// parsed and written into its "tmp" establishment file, which is then
// checked as the end of a load checks it.
#include "fuzz_apoio.h"
#include "leresp/carga_tabelas.h"
#include "leresp/carga_tabelas_teste.h"
#include "support/empresa_teste.h"

namespace {

class ChaoCarga : public ChaoFuzz<CargaTeste> {
 public:
  void Carrega(const uint8_t* dados, size_t tam) {
    const std::string campo = TextoFuzz(dados, tam);
    TrataCampo63(campo.data(), campo.size());
    GravaContagens();
    (void)VerificaTabelasCarga(e_);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tam) {
  ChaoCarga().Carrega(dados, tam);
  return 0;
}

std::vector<std::string> SementesFuzz() {
  const std::string faixa = Bloco(1, FaixaEstab("411111", "411119", "01"));
  const std::string produto = Bloco(2, ProdutoEstab("01", 'C'));
  const std::string habilitada = Bloco(16, "01" + std::string(14, 'S'));
  return {faixa + produto + habilitada,
          Bloco(17, "02" "01GASOLINA COMUM  " "02ETANOL          "),
          Bloco(18, "01" + std::string(32, 'A')) + Bloco(22, "9F269F279F10"),
          Bloco(20, "0107A0000000041010") + Bloco(21, "01" + std::string(30, '0')),
          "00201"};
}
