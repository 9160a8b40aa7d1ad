// kovsim host: the ledger of what the host approved, declined, saw
// confirmed and had undone, one entry per transaction (establishment and
// NSU), printed when the host ends so that a test can hold it against the
// module's log.
#include <cstdio>

#include "cmd_host.h"
#include "services/json.h"

namespace {

// Field 90 of an undo advice: the original's message type (4) and NSU (6).
constexpr size_t kTamTipoOriginal = 4, kTamNsu = 6;

// Entries are found by a linear search on establishment and NSU. A new entry gets the given type.
// The returned reference points into h.livro and is valid only until another entry is added.
LancamentoLivro& Lancamento(Host& h, const std::string& estabelecimento, const std::string& nsu,
                            const std::string& tipo) {
  for (LancamentoLivro& l : h.livro)
    if (l.estabelecimento == estabelecimento && l.nsu == nsu) return l;
  LancamentoLivro novo;
  novo.estabelecimento = estabelecimento;
  novo.nsu = nsu;
  novo.tipo = tipo;
  h.livro.push_back(novo);
  return h.livro.back();
}

// The text form shows an empty value as "-".
std::string OuTraco(const std::string& s) { return s.empty() ? "-" : s; }

void ImprimeTexto(const LancamentoLivro& l) {
  std::printf("ledger %s nsu %s establishment \"%s\" amount %s code %s auth %s document %s %s"
              " confirmed %d undone %d",
              OuTraco(l.tipo).c_str(), l.nsu.c_str(), l.estabelecimento.c_str(),
              OuTraco(l.valor).c_str(), OuTraco(l.codigo).c_str(),
              OuTraco(l.autorizacao).c_str(), OuTraco(l.documento).c_str(), l.estado(),
              l.confirmacoes, l.desfeitas);
  if (!l.cancelada_por.empty()) std::printf(" cancelled by %s", l.cancelada_por.c_str());
  std::printf("\n");
}

std::string Json(const LancamentoLivro& l) {
  return "{\"type\":" + TextoJson(l.tipo) + ",\"nsu\":" + TextoJson(l.nsu) +
         ",\"establishment\":" + TextoJson(l.estabelecimento) +
         ",\"amount\":" + TextoJson(l.valor) + ",\"code\":" + TextoJson(l.codigo) +
         ",\"auth\":" + TextoJson(l.autorizacao) + ",\"document\":" + TextoJson(l.documento) +
         ",\"state\":" + TextoJson(l.estado()) +
         ",\"confirmed\":" + std::to_string(l.confirmacoes) +
         ",\"undone\":" + std::to_string(l.desfeitas) +
         ",\"cancelled_by\":" + TextoJson(l.cancelada_por) + "}";
}

}  // namespace

// An empty code means no answer was given. Only "00" counts as approved; any other code is
// declined.
const char* LancamentoLivro::estado() const {
  if (codigo.empty()) return "unanswered";
  return codigo == "00" ? "approved" : "declined";
}

void AnotaPedido(Host& h, const MensagemHost& m) {
  // The type and amount are set even on an entry that a confirmation or undo created first with an
  // empty type.
  LancamentoLivro& l = Lancamento(h, m.campo(42), m.campo(11), m.iso.tipo);
  l.tipo = m.iso.tipo;
  l.valor = m.campo(4);
}

void AnotaConfirmacao(Host& h, const MensagemHost& m) {
  // A confirmation for an NSU the host never saw makes a new entry with an empty type, which
  // prints as "-".
  ++Lancamento(h, m.campo(42), m.campo(11), "").confirmacoes;
}

// An undo names its original in field 90; one without it counts on its own
// field 11.
void AnotaDesfazimento(Host& h, const MensagemHost& m) {
  const std::string originais = m.campo(90);
  // A field 90 shorter than 10 characters cannot name an original. For "0200123456..." the
  // original would be type 0200 with NSU 123456.
  if (originais.size() < kTamTipoOriginal + kTamNsu) {
    ++Lancamento(h, m.campo(42), m.campo(11), "").desfeitas;
    return;
  }
  ++Lancamento(h, m.campo(42), originais.substr(kTamTipoOriginal, kTamNsu),
               originais.substr(0, kTamTipoOriginal))
        .desfeitas;
}

void AnotaResposta(Host& h, const MensagemHost& m, const std::string& codigo,
                   const std::string& autorizacao, const std::string& documento) {
  LancamentoLivro& l = Lancamento(h, m.campo(42), m.campo(11), m.iso.tipo);
  l.codigo = codigo;
  l.autorizacao = autorizacao;
  l.documento = documento;
  // Only an approved 0400 cancels a sale.
  if (m.iso.tipo != "0400" || codigo != "00") return;
  const std::string original = m.campo(125);
  // Every non-0400 entry of the same establishment whose non-empty document equals field 125 is
  // marked as cancelled by this NSU.
  for (LancamentoLivro& venda : h.livro)
    if (venda.tipo != "0400" && venda.estabelecimento == l.estabelecimento &&
        !venda.documento.empty() && venda.documento == original)
      venda.cancelada_por = l.nsu;
}

void ImprimeLivro(const Host& h) {
  if (h.o.json) {
    std::string j = "{\"ledger\":[";
    // The entries are joined with commas into one array, all on one line.
    for (size_t i = 0; i < h.livro.size(); ++i) j += (i > 0 ? "," : "") + Json(h.livro[i]);
    std::printf("%s]}\n", j.c_str());
  } else {
    for (const LancamentoLivro& l : h.livro) ImprimeTexto(l);
  }
  std::fflush(stdout);
}
