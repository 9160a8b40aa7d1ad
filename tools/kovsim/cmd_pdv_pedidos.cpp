// The request builders of kovsim pdv.  The data areas follow the module's
// parser field for field; "" stands for a string that is present but not
// read.
#include "cmd_pdv_pedidos.h"

#include <cstring>

#include "basico/interpdv/msg_pdv.h"
#include "cmd_pdv_consulta.h"

namespace {

// A text into a fixed header field: cut or space-filled to its width.
void CampoCabecalho(char* destino, size_t n, const std::string& s) {
  std::memset(destino, ' ', n);
  std::memcpy(destino, s.data(), s.size() < n ? s.size() : n);
}

TransacaoMontada Monta(uint8_t subtipo, std::vector<std::string> strings) {
  TransacaoMontada m;
  m.subtipo = subtipo;
  m.strings = std::move(strings);
  return m;
}

TransacaoMontada Erro(const char* motivo) {
  TransacaoMontada m;
  m.erro = motivo;
  return m;
}

// Cancellations: of a debit sale by stripe ('#'), of a credit sale by
// stripe ('6') or typed ('7'): card; amount; document; DDMM.
TransacaoMontada Cancelamento(const TransacaoSim& t) {
  if (t.debito) {
    if (t.trilha.empty()) return Erro("a debit cancellation needs --track");
    return Monta('#', {t.trilha, t.valor, t.doc_original, t.data_original});
  }
  if (!t.trilha.empty()) return Monta('6', {t.trilha, t.valor, t.doc_original, t.data_original});
  return Monta('7', {t.cartao, t.valor, t.doc_original, t.data_original});
}

// Debit by stripe with its PIN block: at sight (' ') or in instalments
// ('$', the choice '2', three characters, then the count).
TransacaoMontada Debito(const TransacaoSim& t) {
  if (t.trilha.empty()) return Erro("--debit needs --track");
  if (t.pin.empty()) return Erro("--debit needs --pin");
  if (t.parcelas >= 2)
    return Monta('$', {t.valor, t.trilha, t.pin, "2000" + std::to_string(t.parcelas)});
  return Monta(' ', {t.valor, t.trilha, t.pin});
}

// Credit in instalments ('8'): entry ('1' stripe, '2' typed); modality;
// card; amount; instalments; -; expiry; -; -; PIN block.
TransacaoMontada Parcelado(const TransacaoSim& t) {
  const bool digitado = t.trilha.empty();
  return Monta('8', {digitado ? "2" : "1", std::string(1, t.modalidade),
                     digitado ? t.cartao : t.trilha, t.valor, std::to_string(t.parcelas), "",
                     t.validade, "", "", t.pin});
}

// A sale by its card, kind and options.
TransacaoMontada MontaVenda(const TransacaoSim& t) {
  if (t.trilha.empty() == t.cartao.empty()) return Erro("a transaction needs --track or --card (one of them)");
  if (t.cancelamento) return Cancelamento(t);
  if (t.debito) return Debito(t);
  if (t.parcelas >= 2) return Parcelado(t);
  if (!t.trilha.empty()) return Monta('0', {t.valor, t.trilha, "", "", t.pin});
  if (t.validade.empty()) return Erro("a typed sale needs --expiry");
  return Monta('2', {t.cartao, t.valor, t.validade});
}

}  // namespace

TransacaoMontada MontaTransacaoSim(const TransacaoSim& t) {
  switch (t.tipo) {
    case TransacaoSim::kConsulta: return MontaConsultaSim(t);
    case TransacaoSim::kListaFuel: return MontaListaFuelSim(t);
    case TransacaoSim::kProdutosFuel: return MontaProdutosFuelSim(t);
    case TransacaoSim::kVendaFuel: return MontaVendaFuelSim(t);
    case TransacaoSim::kVenda: break;
  }
  TransacaoMontada m = MontaVenda(t);
  const std::string dpchip = DpchipSim(t);
  if (m.erro == nullptr && !dpchip.empty()) m.strings.push_back(dpchip);
  return m;
}

void FormaEstendidaSim(TransacaoMontada* m) {
  m->formato = kFormatoEstendidoSim;
  m->strings.insert(m->strings.begin(), {"ParmsGerPdv:002042003", "Adm:00000001;000001;KOVSIM;"});
}

Bytes MontaPedidoSim(const CabecalhoPedidoSim& c, uint8_t tipo, uint8_t subtipo, uint8_t seq,
                     const Bytes& dados, uint16_t formato) {
  CabecalhoPdv h{};
  GravaU16(h.FormatoMsg, formato);
  h.Tipo = tipo;
  h.SubTipo = subtipo;
  CampoCabecalho(h.Terminal, sizeof h.Terminal, c.terminal);
  CampoCabecalho(h.FilaResposta, sizeof h.FilaResposta, c.fila);
  h.SeqPdv = seq;
  CampoCabecalho(h.Empresa, sizeof h.Empresa, c.empresa);
  GravaU16(h.TamDados, static_cast<uint16_t>(dados.size()));
  Bytes m(sizeof h);
  std::memcpy(m.data(), &h, sizeof h);
  m.insert(m.end(), dados.begin(), dados.end());
  return m;
}

Bytes StringsPdv(const std::vector<std::string>& strings) {
  Bytes b;
  for (const std::string& s : strings) {
    b.insert(b.end(), s.begin(), s.end());
    b.push_back(0);
  }
  return b;
}

Bytes DadosConfirmacao(const std::string& mmdd, const std::string& nsu) {
  const std::string s = mmdd + nsu;
  return Bytes(s.begin(), s.end());
}
