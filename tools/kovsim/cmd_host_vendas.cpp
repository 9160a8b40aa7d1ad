// kovsim host: the answers to the module's financial messages.  A sale
// (0200), a cancellation (0400) and a fuel-controlled authorisation (0100)
// are answered by the rules: the response code by amount, an authorisation
// code and a host document that count up, the field 62 text, and field 55
// when the request carried chip data; an undo advice (0420) is acknowledged
// with a 0430.  Each answer echoes the request's identifying fields, so
// that the module ties it to its pending entry, and may be held back or
// sent twice.
#include "cmd_host.h"
#include "nvpr/nv_process.h"

namespace {

constexpr const char* kAprovada = "00";

// The response code of a request by its amount: the first rule whose ending
// the amount's digits end with; approved when none does.
std::string CodigoDoValor(const RegrasVenda& r, const std::string& valor) {
  for (const CodigoPorValor& c : r.codigos_por_valor)
    if (valor.size() >= c.final.size() &&
        valor.compare(valor.size() - c.final.size(), c.final.size(), c.final) == 0)
      return c.codigo;
  return kAprovada;
}

// The rule for the answer to the message just received, if any.
const AlvoResposta* AlvoDaMensagem(const std::vector<AlvoResposta>& alvos, long mensagem) {
  for (const AlvoResposta& a : alvos)
    if (a.mensagem == 0 || a.mensagem == mensagem) return &a;
  return nullptr;
}

// Sends an answer, held back and sent twice as the rules say.  While an
// answer is held the host reads nothing: messages wait in its queue.
void EnviaResposta(Host& h, const MensagemHost& m, const std::string& tipo,
                   const std::vector<CampoTexto>& campos, std::string nota) {
  const RegrasVenda& r = h.o.vendas;
  if (const AlvoResposta* a = AlvoDaMensagem(r.atrasos, h.recebidas)) {
    NV_Sleep(a->atraso_ms);
    nota += ", late by " + std::to_string(a->atraso_ms) + " ms";
  }
  if (!EnviaAoModulo(h, tipo, campos, m.rota, nota)) return;   // told on stderr
  if (AlvoDaMensagem(r.duplicadas, h.recebidas) != nullptr)
    (void)EnviaAoModulo(h, tipo, campos, m.rota, nota + ", duplicate");   // told on stderr
}

// An answer being built: the request's fields it echoes (where present),
// the host's time and date, the response code and the next document.
struct Resposta {
  std::vector<CampoTexto> campos;
  std::string codigo, autorizacao, documento;
};

Resposta IniciaResposta(Host& h, const MensagemHost& m, std::initializer_list<int> ecoados,
                        const std::string& codigo) {
  Resposta r;
  for (int n : ecoados) {
    const std::string v = m.campo(n);
    if (!v.empty()) r.campos.push_back({n, v});
  }
  const AgoraHost agora = AgoraTexto();
  r.codigo = codigo;
  r.documento = FormataNumero("%09ld", h.o.vendas.proximo_documento++ % 1000000000);
  r.campos.push_back({12, agora.hora});
  r.campos.push_back({13, agora.data});
  r.campos.push_back({39, codigo});
  r.campos.push_back({127, r.documento});
  return r;
}

// Field 38 on an approval.
void Autoriza(Host& h, Resposta* r) {
  if (r->codigo != kAprovada) return;
  r->autorizacao = FormataNumero("%06ld", h.o.vendas.proxima_autorizacao++ % 1000000);
  r->campos.push_back({38, r->autorizacao});
}

void Texto62(const Host& h, Resposta* r) {
  if (!h.o.vendas.texto62.empty()) r->campos.push_back({62, h.o.vendas.texto62});
}

// Field 55 when the request carried chip data: the issuer's response code
// (tag 8A, the code's characters in hexadecimal) unless the rules fix it.
void Chip(const Host& h, const MensagemHost& m, Resposta* r) {
  if (m.campo(55).empty()) return;
  const RegrasVenda& regras = h.o.vendas;
  r->campos.push_back({55, regras.chip_fixo ? regras.chip : "8A02" + ParaHex(r->codigo)});
}

void Conclui(Host& h, const MensagemHost& m, const std::string& tipo, const Resposta& r) {
  AnotaResposta(h, m, r.codigo, r.autorizacao, r.documento);
  EnviaResposta(h, m, tipo, r.campos, r.codigo == kAprovada ? "approved" : "declined " + r.codigo);
}

}  // namespace

void Responde0200(Host& h, const MensagemHost& m) {
  Resposta r = IniciaResposta(h, m, {3, 4, 7, 11, 32, 41, 42, 49},
                              CodigoDoValor(h.o.vendas, m.campo(4)));
  Autoriza(h, &r);
  Chip(h, m, &r);
  Texto62(h, &r);
  Conclui(h, m, "0210", r);
}

void Responde0400(Host& h, const MensagemHost& m) {
  Resposta r = IniciaResposta(h, m, {3, 4, 7, 11, 32, 41, 42, 49},
                              CodigoDoValor(h.o.vendas, m.campo(4)));
  Autoriza(h, &r);
  Texto62(h, &r);
  Conclui(h, m, "0410", r);
}

// An 0100 carries no amount: it is approved.
void Responde0100(Host& h, const MensagemHost& m) {
  Resposta r = IniciaResposta(h, m, {3, 7, 11, 41, 42}, kAprovada);
  Texto62(h, &r);
  Conclui(h, m, "0110", r);
}

void Responde0420(Host& h, const MensagemHost& m) {
  const Resposta r = IniciaResposta(h, m, {3, 4, 7, 11, 32, 41, 42}, kAprovada);
  EnviaResposta(h, m, "0430", r.campos, "undo taken");
}
