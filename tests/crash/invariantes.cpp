// The invariants of the crash campaign.
#include "invariantes.h"

#include <cstdio>

namespace {

// States of a log record.
constexpr int kEnviado = 1, kRespondido = 2, kConfirmado = 4, kSemResposta = 5, kDesfeito = 6;
// A confirmation handed to the PDV's sender this close before a kill may
// have died with the module (in its queue, or not yet read).
constexpr long long kJanelaConfirmacaoNs = 2000LL * 1000000;

// The complete JSON lines of an output; a line still being written (no
// newline yet) or cut by a kill is left out.
std::vector<ValorJson> Linhas(const std::string& texto) {
  std::vector<ValorJson> v;
  size_t inicio = 0;
  // Only text up to a newline is parsed, so a final line without one is dropped; empty lines and
  // lines LeJson rejects are skipped too.
  for (size_t fim; (fim = texto.find('\n', inicio)) != std::string::npos; inicio = fim + 1) {
    ValorJson j;
    std::string erro;
    if (fim > inicio && LeJson(texto.substr(inicio, fim - inicio), &j, &erro)) v.push_back(std::move(j));
  }
  return v;
}

void Violacao(std::vector<std::string>* v, const char* formato, const std::string& a,
              const std::string& b = "") {
  char linha[256];
  // Every format takes two %s; a message with one value ends in "%s" so the empty default b fills
  // it. Text beyond 255 characters is cut.
  std::snprintf(linha, sizeof linha, formato, a.c_str(), b.c_str());
  v->push_back(linha);
}

// The NSU of primary slot s of a file of day `dia` (PP from the slot's
// ten-thousand and the day, SSSS the rest).
std::string NsuDoSlot(long long s, int dia) {
  // Slots below 30000 give pp = dia, dia+31 or dia+62; from 30000 on, pp is 91 + g. With s=12345
  // and dia 13: g=1, pp=44, NSU "442345"; s=35000 gives "945000".
  const long long g = s / 10000;
  const long long pp = g <= 2 ? dia + 31 * g : 91 + g;
  char nsu[48];
  std::snprintf(nsu, sizeof nsu, "%02lld%04lld", pp, s % 10000);
  return nsu;
}

bool ConfirmacaoIncerta(const VendaPdv& venda, const std::vector<long long>& mortes_ns) {
  // A kill makes the confirmation uncertain only if it came at or after the confirmation and no
  // more than 2 s later.
  for (long long m : mortes_ns)
    if (m >= venda.confirmacao_ns && m - venda.confirmacao_ns <= kJanelaConfirmacaoNs) return true;
  return false;
}

}  // namespace

std::vector<RegistroVisto> LeRegistrosDump(const std::string& saida_json) {
  std::vector<RegistroVisto> v;
  for (const ValorJson& l : Linhas(saida_json)) {
    RegistroVisto r;
    // Numbers arrive as JSON doubles and are cast to integers.
    r.slot = static_cast<long long>(l["slot"].numero);
    const ValorJson& p = l["principal"];
    r.nsu = p["Nsu"].texto;
    r.estado = static_cast<int>(p["Estado"].numero);
    r.rede = static_cast<int>(p["Rede"].numero);
    r.cod_trn = static_cast<int>(p["CodTrn"].numero);
    // The secondary counts as present only when that field is a JSON object.
    r.com_secundario = l["secundario"].tipo == ValorJson::OBJETO;
    v.push_back(r);
  }
  return v;
}

std::vector<VendaPdv> LeVendasPdv(const std::string& registro_jsonl) {
  std::vector<VendaPdv> v;
  for (const ValorJson& l : Linhas(registro_jsonl)) {
    VendaPdv s;
    s.terminal = l["terminal"].texto;
    s.respondida = l["replied"].booleano;
    s.codigo = l["code"].texto;
    s.nsu = l["nsu"].texto;
    s.confirmada = l["confirmed"].booleano;
    s.confirmacao_ns = static_cast<long long>(l["confirm_ns"].numero);
    v.push_back(s);
  }
  return v;
}

MensagensHost LeMensagensHost(const std::string& saida_json) {
  MensagensHost h;
  for (const ValorJson& l : Linhas(saida_json)) {
    const std::string& tipo = l["type"].texto;
    const ValorJson& campos = l["fields"];
    if (l["dir"].texto == "in") {
      // 0200 requests are counted per field 011, so an NSU sent twice shows a count above 1 in
      // ConfereFim.
      if (tipo == "0200") ++h.pedidos[campos["011"].texto];
      if (tipo == "0202") h.confirmadas.insert(campos["011"].texto);
      // For a 0420, the NSU is the six characters from offset 4 of field 090; values shorter than
      // 10 characters are ignored.
      if (tipo == "0420" && campos["090"].texto.size() >= 10)
        h.desfeitas.insert(campos["090"].texto.substr(4, 6));
    } else if (tipo == "0210") {
      // Outgoing 0210 replies keep their field 039 code per field 011, and a later reply for the
      // same key overwrites the earlier one.
      h.codigos[campos["011"].texto] = campos["039"].texto;
    }
  }
  return h;
}

void ConfereSlots(const std::vector<RegistroVisto>& log, int dia, bool na_morte,
                  std::vector<std::string>* v) {
  std::set<std::string> vistos;
  for (const RegistroVisto& r : log) {
    // At a kill, only the last record may still be in flight; it is identified by address.
    const bool em_voo = na_morte && &r == &log.back();
    const std::string esperado = NsuDoSlot(r.slot, dia);
    if (r.nsu != esperado) Violacao(v, "slot of NSU %s holds NSU '%s'", esperado, r.nsu);
    // Each repeat of an NSU after its first slot is reported.
    if (!vistos.insert(r.nsu).second) Violacao(v, "NSU %s names two slots%s", r.nsu);
    // A secondary is required only when rede is 77 and cod_trn is neither 12 nor 1.
    const bool quer_secundario = r.rede == 77 && r.cod_trn != 12 && r.cod_trn != 1;
    if (quer_secundario && !r.com_secundario && !em_voo)
      Violacao(v, "record %s: its secondary record does not read back%s", r.nsu);
  }
}

void ConfereRecuperacao(const std::vector<RegistroVisto>& log, const std::set<std::string>& em_1,
                        std::vector<std::string>* v) {
  // faltam starts with every noted NSU and loses each one found, so whatever remains has vanished
  // from the log.
  std::set<std::string> faltam = em_1;
  for (const RegistroVisto& r : log) {
    if (!em_1.count(r.nsu)) continue;
    faltam.erase(r.nsu);
    if (r.estado != kDesfeito)
      Violacao(v, "record %s in state 1 at a kill is in state %s after the start-up", r.nsu,
               std::to_string(r.estado));
  }
  for (const std::string& nsu : faltam) Violacao(v, "record %s in state 1 at a kill is gone%s", nsu);
}

void ConfereFim(const FimDaCampanha& f, std::vector<std::string>* v) {
  std::map<std::string, const RegistroVisto*> por_nsu;
  for (const RegistroVisto& r : *f.log) {
    por_nsu[r.nsu] = &r;
    if (r.estado == kEnviado) Violacao(v, "record %s still in state 1 at the end%s", r.nsu);
  }
  std::map<std::string, const VendaPdv*> vendas;
  for (const VendaPdv& s : *f.pdv) {
    // Only replied sales with an NSU enter the map; the others have nothing to match.
    if (!s.respondida || s.nsu.empty()) continue;
    if (!vendas.emplace(s.nsu, &s).second) Violacao(v, "NSU %s answered to two sales%s", s.nsu);
    if (!por_nsu.count(s.nsu)) Violacao(v, "NSU %s answered to the PDV names no record%s", s.nsu);
  }
  for (const auto& [nsu, n] : f.host->pedidos) {
    if (n > 1) Violacao(v, "NSU %s sent to the host in %s sales", nsu, std::to_string(n));
    if (!por_nsu.count(nsu)) Violacao(v, "NSU %s sent to the host names no record%s", nsu);
  }
  for (const auto& [nsu, codigo] : f.host->codigos) {
    // Only host approvals (code "00") are checked below.
    if (codigo != "00") continue;
    auto r = por_nsu.find(nsu);
    if (r == por_nsu.end()) continue;   // told above
    const int estado = r->second->estado;
    auto s = vendas.find(nsu);
    const bool confirmada = s != vendas.end() && s->second->confirmada;
    // A confirmed sale with no kill within 2 s after its confirmation must be in state 4, and its
    // 0202 must have reached the host.
    if (confirmada && !ConfirmacaoIncerta(*s->second, *f.mortes_ns)) {
      if (estado != kConfirmado)
        Violacao(v, "sale %s approved and confirmed is in state %s", nsu, std::to_string(estado));
      if (!f.host->confirmadas.count(nsu)) Violacao(v, "sale %s confirmed: no 0202 reached the host%s", nsu);
      continue;
    }
    if (confirmada) continue;   // its confirmation may have died with the module
    // An approved sale that was never confirmed must end replied (2), without answer (5) or undone
    // (6).
    if (estado != kRespondido && estado != kSemResposta && estado != kDesfeito)
      Violacao(v, "sale %s approved, never confirmed, is in state %s", nsu, std::to_string(estado));
    // Given up at a start-up, or for the terminal's next request after the
    // PDV gave up waiting: no advice.  Undone in a flow: the 0420.
    const bool de_fluxo = !f.recuperadas->count(nsu) && s != vendas.end();
    if (estado == kDesfeito && de_fluxo && !f.host->desfeitas.count(nsu))
      Violacao(v, "sale %s undone in a flow: no 0420 reached the host%s", nsu);
  }
}
