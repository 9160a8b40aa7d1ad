// The exposition text of the module's counters: for each family its HELP
// and TYPE lines, then its samples, label values escaped as the format
// asks (backslash, double quote and line feed).
#include <cinttypes>
#include <cstdio>
#include <map>

#include "kovtiquetal/metricas.h"
#include "kovtiquetal/metricas_estado.h"
#include "registros/empresa.h"
#include "registros/tab_pendentes.h"
#include "registros/tab_timeout.h"

namespace {

std::string Escapa(const std::string& valor) {
  std::string s;
  for (const char c : valor) {
    if (c == '\\') s += "\\\\";
    else if (c == '"') s += "\\\"";
    else if (c == '\n') s += "\\n";
    else s += c;
  }
  return s;
}

// Gives name="value", for example tipo="0810".
std::string Rotulo(const char* nome, const std::string& valor) {
  return std::string(nome) + "=\"" + Escapa(valor) + "\"";
}

std::string TextoTipoHost(int tipo) {
  if (tipo == kTipoHostInvalido) return "invalido";
  char t[8];
  // The %04d format gives back the leading zeros that TipoMsgHost dropped: 810 becomes "0810".
  // Eight bytes hold any type from 0 to 9999.
  std::snprintf(t, sizeof t, "%04d", tipo);
  return t;
}

// Collects the text in order, so each family's Familia call must come before that family's
// samples.
class Texto {
 public:
  void Familia(const char* nome, const char* tipo, const char* ajuda) {
    s_ += std::string("# HELP ") + nome + " " + ajuda + "\n# TYPE " + nome + " " + tipo + "\n";
  }
  void Amostra(const std::string& nome, const std::string& rotulos, uint64_t valor) {
    char v[32];
    std::snprintf(v, sizeof v, "%" PRIu64, valor);
    Linha(nome, rotulos, v);
  }
  void AmostraReal(const std::string& nome, const std::string& rotulos, double valor) {
    char v[40];
    // Nine significant digits carry the sum of seconds without a fixed number of decimals.
    std::snprintf(v, sizeof v, "%.9g", valor);
    Linha(nome, rotulos, v);
  }
  std::string& Resultado() { return s_; }

 private:
  void Linha(const std::string& nome, const std::string& rotulos, const char* valor) {
    s_ += nome;
    // Braces are written only when there are labels, so an unlabelled sample reads like
    // "kovtiquetal_timeouts_total 3".
    if (!rotulos.empty()) s_ += "{" + rotulos + "}";
    s_ += " ";
    s_ += valor;
    s_ += "\n";
  }
  std::string s_;
};

// The maps come out in key order. The atomic arrays show only their nonzero entries, so a family
// can have its HELP and TYPE lines with no samples under them. Sends without a type are written
// after the numbered types.
void Contadores(Texto& t) {
  const EstadoMetricas& m = Metricas;
  t.Familia("kovtiquetal_pedidos_pdv_total", "counter", "PDV requests dispatched, by type and sub-type.");
  for (const auto& [chave, n] : m.pedidos_pdv)
    t.Amostra("kovtiquetal_pedidos_pdv_total",
              Rotulo("tipo", std::to_string(chave >> 8)) + "," + Rotulo("subtipo", std::to_string(chave & 0xFF)), n);

  t.Familia("kovtiquetal_respostas_pdv_total", "counter", "Replies to the PDV, by result byte.");
  for (size_t r = 0; r < m.respostas_pdv.size(); ++r)
    if (const uint64_t n = m.respostas_pdv[r].load(std::memory_order_relaxed); n > 0)
      t.Amostra("kovtiquetal_respostas_pdv_total", Rotulo("resultado", std::to_string(r)), n);

  t.Familia("kovtiquetal_mensagens_host_enviadas_total", "counter", "Messages sent to the host, by message type.");
  for (int tipo = 0; tipo < kNumTiposHost; ++tipo)
    if (const uint64_t n = m.host_enviadas[static_cast<size_t>(tipo)].load(std::memory_order_relaxed); n > 0)
      t.Amostra("kovtiquetal_mensagens_host_enviadas_total", Rotulo("tipo", TextoTipoHost(tipo)), n);
  if (const uint64_t n = m.host_enviadas_invalidas.load(std::memory_order_relaxed); n > 0)
    t.Amostra("kovtiquetal_mensagens_host_enviadas_total", Rotulo("tipo", TextoTipoHost(kTipoHostInvalido)), n);

  t.Familia("kovtiquetal_mensagens_host_recebidas_total", "counter", "Messages received from the host, by message type.");
  for (const auto& [tipo, n] : m.host_recebidas)
    t.Amostra("kovtiquetal_mensagens_host_recebidas_total", Rotulo("tipo", TextoTipoHost(tipo)), n);

  t.Familia("kovtiquetal_timeouts_total", "counter", "Requests whose host answer did not come in time.");
  t.Amostra("kovtiquetal_timeouts_total", "", m.timeouts);
  t.Familia("kovtiquetal_desfazimentos_enviados_total", "counter", "Undo advices (0420) sent to the host.");
  t.Amostra("kovtiquetal_desfazimentos_enviados_total", "", m.desfazimentos);
  t.Familia("kovtiquetal_falhas_fila_resposta_pdv_total", "counter", "Replies to the PDV that the reply queue did not take.");
  t.Amostra("kovtiquetal_falhas_fila_resposta_pdv_total", "", m.falhas_fila_pdv.load(std::memory_order_relaxed));
}

void Medidores(Texto& t) {
  t.Familia("kovtiquetal_pedidos_retidos", "gauge", "PDV requests held while their company initialises.");
  t.Amostra("kovtiquetal_pedidos_retidos", "", static_cast<uint64_t>(TabPendentes.Num));

  // The three states a company is known in, and any other one it has.
  std::map<int, uint64_t> estados = {{1, 0}, {3, 0}, {5, 0}};
  // Any state other than 1, 3 or 5 gets its own key through operator[]. The three seeded states
  // always appear, even at 0.
  for (int i = 0; i < TabEmpresas.Num; ++i) ++estados[TabEmpresas.Entradas[i].Estado];
  t.Familia("kovtiquetal_empresas", "gauge", "Registered companies, by state (1 open, 3 initialising, 5 unavailable).");
  for (const auto& [estado, n] : estados)
    t.Amostra("kovtiquetal_empresas", Rotulo("estado", std::to_string(estado)), n);

  t.Familia("kovtiquetal_entradas_tab_timeout", "gauge", "Requests waiting for the host's answer (TabTimeout entries).");
  t.Amostra("kovtiquetal_entradas_tab_timeout", "", static_cast<uint64_t>(TabTimeout.Num));

  t.Familia("kovtiquetal_inicio_processo_segundos", "gauge", "Start time of the process, in seconds since the epoch.");
  t.Amostra("kovtiquetal_inicio_processo_segundos", "", static_cast<uint64_t>(Metricas.inicio_processo_seg));
}

void Histograma(Texto& t) {
  const EstadoMetricas& m = Metricas;
  const char* nome = "kovtiquetal_gravacao_log_segundos";
  t.Familia(nome, "histogram", "Time of the transaction log writes, in seconds.");
  // The bands are not cumulative, but the format wants cumulative buckets, so they are summed on
  // the way: bands 2, 1, 0 give le 0.0005 as 2, le 0.001 as 3 and le 0.0025 as 3. The %g format
  // writes 1.0 as "1".
  uint64_t acumulado = 0;
  for (size_t i = 0; i < kLimitesGravacaoLog.size(); ++i) {
    acumulado += m.gravacao_log_faixas[i];
    char le[24];
    std::snprintf(le, sizeof le, "%g", kLimitesGravacaoLog[i]);
    t.Amostra(std::string(nome) + "_bucket", Rotulo("le", le), acumulado);
  }
  // The +Inf bucket uses the total count, so it includes writes over 1 s that are in no band.
  t.Amostra(std::string(nome) + "_bucket", Rotulo("le", "+Inf"), m.gravacao_log_num);
  t.AmostraReal(std::string(nome) + "_sum", "", static_cast<double>(m.gravacao_log_ns) / 1e9);
  t.Amostra(std::string(nome) + "_count", "", m.gravacao_log_num);
}

}  // namespace

// The result is built as counters, then gauges, then the histogram, and the string is moved out.
std::string TextoMetricas() {
  Texto t;
  Contadores(t);
  Medidores(t);
  Histograma(t);
  return std::move(t.Resultado());
}
