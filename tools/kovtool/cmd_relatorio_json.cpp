// kovtool relatorio --json: the day's figures as one JSON document, with
// the names the HTML page marks its numbers with.  Amounts are in cents;
// an hour without answer times has null median and percentile.
#include <string>

#include "cmd_relatorio_dados.h"
#include "leresp/cod_resposta.h"
#include "services/json.h"

namespace {

// Counters and cents are written as plain decimal integers.
std::string N(int64_t v) { return std::to_string(v); }

// The -1 that Percentil gives for an hour without samples becomes JSON null.
std::string Tempo(int v) { return v < 0 ? "null" : std::to_string(v); }

// One element of por_hora: the state counts keyed by the same names the HTML uses ("1" to "135"
// and "outro"), then the hour's timeouts, undo advices, answer count and times.
std::string Hora(const FigurasDia& f, int h) {
  std::string estados;
  for (int i = 0; i <= kNumEstados; i++) {
    const std::string nome = i == kColunaOutroEstado ? "outro" : std::to_string(kEstadosRelatorio[i]);
    // A comma goes before every entry but the first, so the object stays valid JSON.
    estados += (i ? "," : "") + TextoJson(nome) + ":" + N(f.por_hora_estado[h][i]);
  }
  const TemposHora& t = f.tempos[h];
  return "{\"hora\":" + N(h) + ",\"estados\":{" + estados + "},\"timeouts\":" +
         N(f.timeouts_hora[h]) + ",\"desfazimentos\":" + N(f.desfazimentos_hora[h]) +
         ",\"respostas\":" + N(t.amostras) + ",\"resposta_mediana_s\":" + Tempo(t.Percentil(50)) +
         ",\"resposta_p95_s\":" + Tempo(t.Percentil(95)) + "}";
}

// The amount is written as a number of cents parsed from the record's digit text, an empty one as
// 0; every text field goes through TextoJson.
std::string Operador(const LinhaOperador& l) {
  return "{\"nsu\":" + TextoJson(l.nsu) + ",\"data\":" + TextoJson(l.data) +
         ",\"hora\":" + TextoJson(l.hora) + ",\"terminal\":" + TextoJson(l.terminal) +
         ",\"empresa\":" + TextoJson(l.empresa) + ",\"cartao\":" + TextoJson(l.cartao_mascarado) +
         ",\"valor\":" + N(l.valor.empty() ? 0 : std::stoll(l.valor)) +
         ",\"codigo\":" + TextoJson(l.codigo) + ",\"estado\":" + N(l.estado) +
         ",\"cod_trn\":" + N(l.cod_trn) + "}";
}

}  // namespace

// Top-level keys come in a fixed order; por_codigo is an array of objects that carry their own
// code, in the map's sorted order, not an object keyed by code.
std::string JsonRelatorio(const FigurasDia& f) {
  std::string o = "{\"dia\":" + TextoJson(f.dia) + ",\"arquivos_log\":" + ListaJson(f.arquivos_log) +
                  ",\"registros_lidos\":" + N(f.registros_lidos) +
                  ",\"registros_danificados\":" + N(f.registros_danificados) +
                  ",\"transacoes\":" + N(f.transacoes) +
                  ",\"administrativos\":" + N(f.administrativos);
  std::string estados;
  for (int i = 0; i <= kNumEstados; i++) {
    int64_t total = 0;
    for (const auto& h : f.por_hora_estado) total += h[i];
    const std::string nome = i == kColunaOutroEstado ? "outro" : std::to_string(kEstadosRelatorio[i]);
    estados += (i ? "," : "") + TextoJson(nome) + ":" + N(total);
  }
  o += ",\"por_estado\":{" + estados + "}";
  std::string codigos;
  // Testing codigos.empty() for the first entry works because every entry written is non-empty.
  for (const auto& [codigo, c] : f.por_codigo)
    codigos += (codigos.empty() ? "" : ",") + std::string("{\"codigo\":") + TextoJson(codigo) +
               ",\"texto\":" + TextoJson(BuscaCodResposta(codigo.c_str())) +
               ",\"aprovacao\":" + (codigo == "00" ? "true" : "false") +
               ",\"quantidade\":" + N(c.quantidade) + ",\"valor\":" + N(c.valor) + "}";
  o += ",\"por_codigo\":[" + codigos + "]";
  o += ",\"valores\":{\"aprovado\":" + N(f.valor_aprovado) + ",\"desfeito\":" +
       N(f.valor_desfeito) + ",\"cancelado\":" + N(f.valor_cancelado) + "}";
  std::string horas;
  for (int h = 0; h < kHorasDia; h++) horas += (h ? "," : "") + Hora(f, h);
  o += ",\"por_hora\":[" + horas + "]";
  // The audit object is written even when the audit was not read: lido is false, motivo says why,
  // and the counts are whatever LeAuditDia left in the figures.
  o += ",\"audit\":{\"lido\":" + std::string(f.audit_lido ? "true" : "false") +
       ",\"motivo\":" + TextoJson(f.motivo_sem_audit) + ",\"arquivos\":" +
       ListaJson(f.arquivos_audit) + ",\"registros\":" + N(f.audit_registros) +
       ",\"danificados\":" + N(f.audit_danificados) +
       ",\"sem_resposta\":" + N(f.sem_resposta_audit) + "}";
  std::string linhas;
  // Operator rows keep the order in which the log reader appended them.
  for (const LinhaOperador& l : f.operador) linhas += (linhas.empty() ? "" : ",") + Operador(l);
  return o + ",\"operador\":[" + linhas + "]}";
}
