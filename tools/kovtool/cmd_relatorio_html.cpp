// kovtool relatorio: the day's figures as one self-contained HTML page: the
// style inline, the charts inline SVG drawn here, no script and nothing
// fetched.  Every figure that the JSON also gives is marked with
// data-fig (its path in the JSON, parts joined by ".") and data-n (its raw
// value), so a reader of the page finds the same numbers as a script.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "cmd_relatorio_dados.h"
#include "leresp/cod_resposta.h"
#include "services/valor.h"

namespace {

// Escapes the four characters that would end a text node or a double-quoted attribute, so one
// function serves both element text and the data-fig and data-n values; every other byte is copied
// unchanged.
std::string Html(const std::string& t) {
  std::string s;
  for (char c : t) {
    switch (c) {
      case '&': s += "&amp;"; break;
      case '<': s += "&lt;"; break;
      case '>': s += "&gt;"; break;
      case '"': s += "&quot;"; break;
      default: s += c;
    }
  }
  return s;
}

// Turns an amount in cents into its displayed text by handing the decimal digits of the integer to
// FormataValor and returning what it wrote into the local buffer.
std::string Dinheiro(int64_t centavos) {
  char t[40];
  FormataValor(std::to_string(centavos).c_str(), t, sizeof t);
  return t;
}

// A marked figure: shown as `mostrado`, raw value `n`.
std::string Fig(const std::string& chave, const std::string& n, const std::string& mostrado) {
  // The key, the raw value and the shown text all pass through Html, so a code or amount text
  // holding markup characters cannot break out of the attribute or the span.
  return "<span data-fig=\"" + Html(chave) + "\" data-n=\"" + Html(n) + "\">" + Html(mostrado) +
         "</span>";
}
// For counters the raw and shown forms are the same decimal text: 42 gives data-n="42" and shows
// 42.
std::string Fig(const std::string& chave, int64_t n) {
  return Fig(chave, std::to_string(n), std::to_string(n));
}
// Percentil gives -1 for an hour without samples; that becomes data-n="null", the same as the
// JSON's null, and the cell shows "-".
std::string FigTempo(const std::string& chave, int s) {
  return s < 0 ? Fig(chave, "null", "-") : Fig(chave, s);
}

// The column's name in headers and data-fig paths: the numeric state for columns 0 to
// kNumEstados-1 and "outro" for kColunaOutroEstado, so column 5 gives "132".
std::string NomeEstado(int coluna) {
  return coluna == kColunaOutroEstado ? "outro" : std::to_string(kEstadosRelatorio[coluna]);
}

// kTextos holds kNumEstados+1 texts, one per column of kEstadosRelatorio in its order and "outro"
// last; there is no range check, so the column must come from ColunaEstado or a loop bounded by
// kNumEstados.
const char* TextoEstado(int coluna) {
  static constexpr const char* kTextos[] = {"enviada",           "aprovada, sem confirmacao",
                                            "finalizada",        "sem resposta",
                                            "a desfazer",        "confirmada por NSU",
                                            "desfeita por NSU",  "original cancelada",
                                            "(estado desconhecido)"};
  return kTextos[coluna];
}

// One colour per state column, in the order of kEstadosRelatorio with "outro" last, indexed by the
// same column as por_hora_estado.
constexpr const char* kCores[] = {"#9e9e9e", "#f9a825", "#2e7d32", "#c62828", "#ef6c00",
                                  "#1565c0", "#6a1b9a", "#00838f", "#424242"};

// ---- Charts ----

constexpr int kLargura = 760, kAltura = 220, kMargem = 40, kBase = kAltura - 30;
// Width of one hour's slot: the plot runs from kMargem to kLargura-10, 710 pixels split into 24
// hours, about 29.6 pixels each.
constexpr double kPasso = (kLargura - kMargem - 10) / 24.0;

// Coordinates are written with one decimal, enough for the fractional slot positions that kPasso
// produces.
std::string Numero(double v) {
  char b[32];
  std::snprintf(b, sizeof b, "%.1f", v);
  return b;
}

// The frame of a chart: the axis, the hours under it and the top value.
std::string Moldura(const std::string& titulo, int64_t maximo) {
  // Opens the svg element only; the caller appends the bars and must close it with "</svg>". The
  // title is also the chart's accessible label.
  std::string s = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(kLargura) +
                  "\" height=\"" + std::to_string(kAltura) + "\" role=\"img\" aria-label=\"" +
                  Html(titulo) + "\">";
  s += "<rect x=\"0\" y=\"0\" width=\"" + std::to_string(kLargura) + "\" height=\"" +
       std::to_string(kAltura) + "\" fill=\"#ffffff\"/>";
  // The baseline sits at y = kBase (190), leaving 30 pixels under it for the hour labels.
  s += "<line x1=\"" + std::to_string(kMargem) + "\" y1=\"" + std::to_string(kBase) + "\" x2=\"" +
       std::to_string(kLargura - 10) + "\" y2=\"" + std::to_string(kBase) +
       "\" stroke=\"#333\"/>";
  // Labels every second hour, 0h to 22h, 2 pixels into the hour's slot like the bars.
  for (int h = 0; h < kHorasDia; h += 2)
    s += "<text x=\"" + Numero(kMargem + h * kPasso + 2) + "\" y=\"" + std::to_string(kBase + 14) +
         "\" font-size=\"10\">" + std::to_string(h) + "h</text>";
  // Only the scale's top value is labelled, at the top left, level with where a bar of that value
  // ends.
  s += "<text x=\"2\" y=\"20\" font-size=\"10\">" + std::to_string(maximo) + "</text>";
  return s;
}

// Linear height in pixels: a value equal to maximo gets kBase-25 = 165, topping out at y = 25; 30
// of a maximum of 120 gives 41.25. With maximo 0, as on an empty day, every height is 0 and no bar
// is drawn.
double Escala(int64_t v, int64_t maximo) {
  return maximo <= 0 ? 0.0 : static_cast<double>(v) * (kBase - 25) / static_cast<double>(maximo);
}

// y is the rect's top edge, so callers pass the baseline minus the height.
std::string Barra(double x, double largura, double topo, double altura, const char* cor) {
  return "<rect x=\"" + Numero(x) + "\" y=\"" + Numero(topo) + "\" width=\"" + Numero(largura) +
         "\" height=\"" + Numero(altura) + "\" fill=\"" + cor + "\"/>";
}

// The scale's maximum is the largest hour total over all state columns, so the busiest hour's
// stack fills the chart height.
std::string GraficoEstados(const FigurasDia& f) {
  int64_t maximo = 0;
  for (const auto& h : f.por_hora_estado) {
    int64_t t = 0;
    for (int64_t v : h) t += v;
    maximo = std::max(maximo, t);
  }
  std::string s = Moldura("transacoes por hora e estado final", maximo);
  // Each hour's segments are stacked upward from the baseline in column order, topo moving up by
  // each segment's height; states with no transactions add no rect.
  for (int h = 0; h < kHorasDia; h++) {
    double topo = kBase;
    for (int e = 0; e <= kNumEstados; e++) {
      const double alt = Escala(f.por_hora_estado[h][e], maximo);
      if (alt <= 0) continue;
      topo -= alt;
      s += Barra(kMargem + h * kPasso + 2, kPasso - 4, topo, alt, kCores[e]);
    }
  }
  return s + "</svg>";
}

// Two series side by side in each hour.
std::string GraficoPar(const std::string& titulo, const int64_t (&a)[kHorasDia],
                       const int64_t (&b)[kHorasDia], const char* cor_a, const char* cor_b) {
  // Both series share one scale, the largest value in either, so their bars can be compared.
  int64_t maximo = 0;
  for (int h = 0; h < kHorasDia; h++) maximo = std::max({maximo, a[h], b[h]});
  std::string s = Moldura(titulo, maximo);
  // The hour's slot, less 2 pixels on each side, is split into two equal halves: series a on the
  // left, b on the right.
  const double meia = (kPasso - 4) / 2;
  for (int h = 0; h < kHorasDia; h++) {
    const double x = kMargem + h * kPasso + 2;
    const double alt_a = Escala(a[h], maximo), alt_b = Escala(b[h], maximo);
    if (alt_a > 0) s += Barra(x, meia, kBase - alt_a, alt_a, cor_a);
    if (alt_b > 0) s += Barra(x + meia, meia, kBase - alt_b, alt_b, cor_b);
  }
  return s + "</svg>";
}

// Each item is a coloured square, shaped by the .legenda span rule of kEstilo, followed by its
// escaped text; the colour goes into the style attribute as given, unescaped.
std::string Legenda(const std::vector<std::pair<const char*, std::string>>& itens) {
  std::string s = "<p class=\"legenda\">";
  for (const auto& [cor, texto] : itens)
    s += "<span style=\"background:" + std::string(cor) + "\"></span>" + Html(texto) + " ";
  return s + "</p>";
}

// ---- Tables ----

std::string TabelaHoras(const FigurasDia& f) {
  // One row per hour, 0 to 23: a column per state column, then the hour's timeouts, undo advices,
  // answer count, median and 95th percentile.
  std::string s = "<table><tr><th>hora</th>";
  for (int e = 0; e <= kNumEstados; e++) s += "<th>" + NomeEstado(e) + "</th>";
  s += "<th>timeouts</th><th>desfazimentos</th><th>respostas</th><th>mediana (s)</th>"
       "<th>p95 (s)</th></tr>";
  for (int h = 0; h < kHorasDia; h++) {
    // data-fig prefix matching the JSON's por_hora entry, so hour 7's count of state 132 is marked
    // "por_hora.7.estados.132".
    const std::string p = "por_hora." + std::to_string(h) + ".";
    s += "<tr><td>" + std::to_string(h) + "h</td>";
    for (int e = 0; e <= kNumEstados; e++)
      s += "<td>" + Fig(p + "estados." + NomeEstado(e), f.por_hora_estado[h][e]) + "</td>";
    s += "<td>" + Fig(p + "timeouts", f.timeouts_hora[h]) + "</td><td>" +
         Fig(p + "desfazimentos", f.desfazimentos_hora[h]) + "</td><td>" +
         Fig(p + "respostas", f.tempos[h].amostras) + "</td><td>" +
         FigTempo(p + "resposta_mediana_s", f.tempos[h].Percentil(50)) + "</td><td>" +
         FigTempo(p + "resposta_p95_s", f.tempos[h].Percentil(95)) + "</td></tr>";
  }
  return s + "</table>";
}

// Rows follow the map's key order, the response codes sorted as strings; only "00" is shown as
// approved, the same rule as the JSON's aprovacao.
std::string TabelaCodigos(const FigurasDia& f) {
  std::string s = "<table><tr><th>codigo</th><th>texto</th><th>resultado</th><th>quantidade</th>"
                  "<th>valor</th></tr>";
  for (const auto& [codigo, c] : f.por_codigo) {
    const std::string p = "por_codigo." + codigo + ".";
    s += "<tr><td>" + Html(codigo) + "</td><td><code>" + Html(BuscaCodResposta(codigo.c_str())) +
         "</code></td><td>" + (codigo == "00" ? "aprovada" : "recusada") + "</td><td>" +
         Fig(p + "quantidade", c.quantidade) + "</td><td>" +
         Fig(p + "valor", std::to_string(c.valor), Dinheiro(c.valor)) + "</td></tr>";
  }
  return s + "</table>";
}

// With no operator rows a sentence replaces the table, so the section is never an empty table.
std::string TabelaOperador(const FigurasDia& f) {
  if (f.operador.empty()) return "<p>Nenhuma transacao pede o operador.</p>";
  std::string s = "<table><tr><th>NSU</th><th>data</th><th>hora</th><th>empresa</th>"
                  "<th>terminal</th><th>cartao</th><th>valor</th><th>codigo</th><th>estado</th></tr>";
  for (const LinhaOperador& l : f.operador) {
    // The amount is kept as the record's digit text; an empty one counts as 0 cents.
    const int64_t v = l.valor.empty() ? 0 : std::stoll(l.valor);
    s += "<tr><td>" + Html(l.nsu) + "</td><td>" + Html(l.data) + "</td><td>" + Html(l.hora) +
         "</td><td>" + Html(l.empresa) + "</td><td>" + Html(l.terminal) + "</td><td>" +
         Html(l.cartao_mascarado) + "</td><td>" + Html(Dinheiro(v)) + "</td><td>" +
         Html(l.codigo) + "</td><td>" + std::to_string(l.estado) + " " +
         TextoEstado(ColunaEstado(l.estado)) + "</td></tr>";
  }
  return s + "</table>";
}

// All styling sits inline in the head, since the page fetches nothing.
constexpr const char* kEstilo =
    "body{font-family:sans-serif;margin:24px;color:#222;background:#fafafa}"
    "h1{font-size:22px}h2{font-size:17px;margin-top:28px;border-bottom:1px solid #ccc}"
    "table{border-collapse:collapse;font-size:13px;background:#fff}"
    "td,th{border:1px solid #ccc;padding:3px 7px;text-align:right}"
    "th{background:#eceff1}.resumo td:first-child{text-align:left}"
    ".legenda span{display:inline-block;width:12px;height:12px;margin:0 4px 0 10px}"
    ".aviso{background:#fff3e0;border:1px solid #ef6c00;padding:8px}"
    "svg{border:1px solid #ddd;display:block;margin:8px 0}";

}  // namespace

// Sections in order: summary, state chart with legend and totals, response codes, timeouts and
// undos, answer times, the hourly table, the operator's list and the files read.
std::string HtmlRelatorio(const FigurasDia& f) {
  std::string s = "<!DOCTYPE html><html lang=\"pt\"><head><meta charset=\"utf-8\"><title>Relatorio do dia " +
                  Html(f.dia) + "</title><style>" + kEstilo + "</style></head><body>";
  // dia is MMDD and the heading shows DD/MM, so "0317" becomes 17/03.
  s += "<h1>Relatorio do dia " + Html(f.dia.substr(2, 2)) + "/" + Html(f.dia.substr(0, 2)) + "</h1>";
  // The id lets a reader of the page find an empty day without parsing numbers.
  if (f.transacoes == 0)
    s += "<p class=\"aviso\" id=\"dia-vazio\">Nenhuma transacao neste dia.</p>";
  // This warning and the summary row below both mark registros_danificados, with the same key and
  // value.
  if (f.registros_danificados > 0)
    s += "<p class=\"aviso\">" + Fig("registros_danificados", f.registros_danificados) +
         " registros danificados nao foram contados.</p>";
  s += "<table class=\"resumo\">";
  s += "<tr><td>registros lidos</td><td>" + Fig("registros_lidos", f.registros_lidos) + "</td></tr>";
  s += "<tr><td>registros danificados</td><td>" +
       Fig("registros_danificados", f.registros_danificados) + "</td></tr>";
  s += "<tr><td>transacoes</td><td>" + Fig("transacoes", f.transacoes) + "</td></tr>";
  s += "<tr><td>inicializacoes e cargas</td><td>" + Fig("administrativos", f.administrativos) +
       "</td></tr>";
  s += "<tr><td>valor aprovado</td><td>" +
       Fig("valores.aprovado", std::to_string(f.valor_aprovado), Dinheiro(f.valor_aprovado)) +
       "</td></tr>";
  s += "<tr><td>valor desfeito</td><td>" +
       Fig("valores.desfeito", std::to_string(f.valor_desfeito), Dinheiro(f.valor_desfeito)) +
       "</td></tr>";
  s += "<tr><td>valor cancelado</td><td>" +
       Fig("valores.cancelado", std::to_string(f.valor_cancelado), Dinheiro(f.valor_cancelado)) +
       "</td></tr></table>";

  s += "<h2>Transacoes por hora e estado final</h2>" + GraficoEstados(f);
  std::vector<std::pair<const char*, std::string>> leg;
  for (int e = 0; e <= kNumEstados; e++) leg.push_back({kCores[e], NomeEstado(e) + " " + TextoEstado(e)});
  s += Legenda(leg);
  s += "<table class=\"resumo\"><tr><th>estado</th><th>transacoes</th></tr>";
  // Per-state totals summed over the 24 hours, the same sums the JSON gives as por_estado.
  for (int e = 0; e <= kNumEstados; e++) {
    int64_t total = 0;
    for (const auto& h : f.por_hora_estado) total += h[e];
    s += "<tr><td>" + NomeEstado(e) + " " + TextoEstado(e) + "</td><td>" +
         Fig("por_estado." + NomeEstado(e), total) + "</td></tr>";
  }
  s += "</table>";

  s += "<h2>Aprovacoes e recusas por codigo de resposta</h2>" + TabelaCodigos(f);

  s += "<h2>Timeouts e desfazimentos por hora</h2>" +
       GraficoPar("timeouts e desfazimentos por hora", f.timeouts_hora, f.desfazimentos_hora,
                  "#c62828", "#ef6c00") +
       Legenda({{"#c62828", "timeouts"}, {"#ef6c00", "desfazimentos (0420) enviados"}});

  s += "<h2>Tempo de resposta do host por hora</h2>";
  // When the audit was not read, the chart and the hourly table are still drawn: no time bars, and
  // "-" in the time cells.
  if (!f.audit_lido)
    s += "<p class=\"aviso\">Sem tempos de resposta: " + Html(f.motivo_sem_audit) + ".</p>";
  // Hours without samples give -1 from Percentil; clamping to 0 leaves those hours without a bar,
  // while the table still shows "-".
  int64_t mediana[kHorasDia], p95[kHorasDia];
  for (int h = 0; h < kHorasDia; h++) {
    mediana[h] = std::max(0, f.tempos[h].Percentil(50));
    p95[h] = std::max(0, f.tempos[h].Percentil(95));
  }
  s += GraficoPar("tempo de resposta do host, mediana e p95, em segundos", mediana, p95,
                  "#1565c0", "#90caf9") +
       Legenda({{"#1565c0", "mediana (s)"}, {"#90caf9", "percentil 95 (s)"}});

  s += "<h2>Por hora</h2>" + TabelaHoras(f);
  s += "<h2>Transacoes que pedem o operador</h2>" + TabelaOperador(f);
  // Only the log files are listed here; the audit files appear only in the JSON.
  s += "<p>Arquivos lidos: ";
  for (const std::string& a : f.arquivos_log) s += "<code>" + Html(a) + "</code> ";
  return s + "</p></body></html>\n";
}
