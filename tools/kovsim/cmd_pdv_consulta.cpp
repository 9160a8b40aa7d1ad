// The chip and fleet-card request builders of kovsim pdv.  The data areas
// follow the module's readers: positional strings first, then the named
// parameters, one string each.
#include "cmd_pdv_consulta.h"

#include <cstdio>

namespace {

constexpr uint8_t kSubConsultaCartao = 21;
constexpr uint8_t kSubDialogoFuel = 23;
// The chip indicator of a card query that read the chip.
constexpr const char* kIndicadorChip = "3";
constexpr size_t kMaxCodigoProduto = 20;

TransacaoMontada Recusa(const char* motivo) {
  TransacaoMontada m;
  m.erro = motivo;
  return m;
}

TransacaoMontada Estendida(uint8_t subtipo, std::vector<std::string> strings) {
  TransacaoMontada m;
  m.subtipo = subtipo;
  m.strings = std::move(strings);
  FormaEstendidaSim(&m);
  return m;
}

// A register of "DPCHIP:": number, length in three digits, content.
std::string Registro(const char* numero, const std::string& conteudo) {
  char tam[8];
  std::snprintf(tam, sizeof tam, "%03zu", conteudo.size() % 1000);
  return numero + std::string(tam) + conteudo;
}

}  // namespace

std::string ItensProdutosSim(const std::string& lista) {
  std::string itens;
  size_t inicio = 0;
  while (inicio <= lista.size()) {
    size_t fim = lista.find(',', inicio);
    if (fim == std::string::npos) fim = lista.size();
    std::string item = lista.substr(inicio, fim - inicio);
    std::string valores[3];
    for (size_t i = 0, p = 0; i < 3; ++i) {
      const size_t dois_pontos = item.find(':', p);
      valores[i] = item.substr(p, dois_pontos == std::string::npos ? std::string::npos : dois_pontos - p);
      if (dois_pontos == std::string::npos) break;
      p = dois_pontos + 1;
    }
    if (valores[0].empty() || valores[0].size() > kMaxCodigoProduto) return "";
    itens += valores[0] + ",," + valores[1] + "," + valores[2] + ";";
    inicio = fim + 1;
  }
  return itens;
}

std::string DpchipSim(const TransacaoSim& t) {
  if (t.chip_dados.empty()) return "";
  std::string v = "DPCHIP:" + Registro("01", t.chip_dados);
  if (!t.chip_resultado.empty() || !t.pan_seq.empty()) {
    const std::string resultado = t.chip_resultado.empty() ? "00" : t.chip_resultado;
    const std::string seq = t.pan_seq.empty() ? "00" : t.pan_seq;
    v += ";" + Registro("03", resultado + "0000000" + seq);
  }
  return v;
}

// Card type; card field; -; -; AID; -; chip indicator; then "EMV:1" for a
// chip card and, for a fleet card, "FUELCTRL:1" and the products asked for.
TransacaoMontada MontaConsultaSim(const TransacaoSim& t) {
  if (t.trilha.empty()) return Recusa("--query needs --track");
  TransacaoMontada m = Estendida(kSubConsultaCartao, {std::string(1, t.tipo_cartao), t.trilha, "", "",
                                                      t.aid, "", t.chip ? kIndicadorChip : "0"});
  if (t.chip) m.strings.push_back("EMV:1");
  if (t.tipo_cartao == '7') {
    m.strings.push_back("FUELCTRL:1");
    if (!t.produtos.empty()) {
      const std::string itens = ItensProdutosSim(t.produtos);
      if (itens.empty()) return Recusa("--products takes CODE[:V3[:V4]],... with codes of 1 to 20 characters");
      m.strings.push_back("PRODC:" + itens);
    }
  } else if (!t.produtos.empty()) {
    return Recusa("--products goes with --query fuel");
  }
  return m;
}

// "FUELCTRL:1" and, when given, the start index "CONT:N;".
TransacaoMontada MontaListaFuelSim(const TransacaoSim& t) {
  TransacaoMontada m = Estendida(kSubDialogoFuel, {"FUELCTRL:1"});
  if (t.cont >= 0) m.strings.push_back("CONT:" + std::to_string(t.cont) + ";");
  return m;
}

// "CONSPRO:1" and the products asked for.
TransacaoMontada MontaProdutosFuelSim(const TransacaoSim& t) {
  const std::string itens = ItensProdutosSim(t.produtos);
  if (itens.empty()) return Recusa("--fuel-query takes CODE[:V3[:V4]],... with codes of 1 to 20 characters");
  return Estendida(kSubDialogoFuel, {"CONSPRO:1", "PRODC:" + itens});
}

// A fuel sale as an instalment sale of one instalment by stripe (sub-type
// '8', no PIN required): entry '1'; modality '1'; track; amount; "1"; -;
// expiry; -; -; PIN block; then "FUELCTRL:1", the two answers (flag '1'
// when they are enciphered fields) and the products.
TransacaoMontada MontaVendaFuelSim(const TransacaoSim& t) {
  if (t.trilha.empty()) return Recusa("--fuel-sale needs --track");
  if (t.km.empty() || t.matricula.empty()) return Recusa("--fuel-sale needs --km and --matricula");
  const std::string itens = ItensProdutosSim(t.produtos);
  if (itens.empty()) return Recusa("--fuel-sale needs --products CODE[:V3[:V4]],...");
  TransacaoMontada m = Estendida('8', {"1", "1", t.trilha, t.valor, "1", "", t.validade, "", "", t.pin});
  const std::string flag = t.cifradas ? ",1;" : ",0;";
  m.strings.insert(m.strings.end(), {"FUELCTRL:1", "PERG:01," + t.km + flag, "PERG:02," + t.matricula + flag,
                                     "PRODC:" + itens});
  const std::string dpchip = DpchipSim(t);
  if (!dpchip.empty()) m.strings.push_back(dpchip);
  return m;
}
