// kovtool metricas [FILE]: the module's metrics file (by default the one
// its ini names) printed for a person: each family with its type, then one
// line per sample with its labels and value; a histogram as its count and
// sum followed by its cumulative buckets.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "arquivo_operador.h"
#include "comandos.h"
#include "kovtiquetal/metricas.h"
#include "nvpr/nv_error.h"
#include "nvpr/nv_file.h"

namespace {

// One sample line split up: the metric name, the labels rewritten as space-separated k=v with
// escapes undone, and the value text with any timestamp removed.
struct Amostra {
  std::string nome;
  std::string rotulos;   // "k=v k=v", values unescaped
  std::string valor;
};

// A family opened by a "# TYPE" line, or an "untyped" one started by a sample that no open family
// prefixes; its samples stay in file order.
struct Familia {
  std::string nome;
  std::string tipo;
  std::vector<Amostra> amostras;
};

// Appends the whole file to texto in 4096-byte reads until a read returns zero bytes; rc keeps the
// last NV status so the caller can name the failure.
bool LeArquivo(const std::string& caminho, std::string* texto, int* rc) {
  NV_Arquivo f;
  if ((*rc = NV_FileOpen(&f, caminho.c_str(), NV_O_RDONLY)) != NV_OK) return false;
  char buf[4096];
  size_t lidos = 0;
  while ((*rc = NV_FileRead(&f, buf, sizeof buf, &lidos)) == NV_OK && lidos > 0) texto->append(buf, lidos);
  return *rc == NV_OK;
}

// The labels between the braces: name="value" pairs, separated by commas,
// values with \\, \" and \n escapes.  False on anything else.
bool LeRotulos(const std::string& s, size_t* pos, std::string* saida) {
  size_t i = *pos;
  while (i < s.size() && s[i] != '}') {
    const size_t igual = s.find('=', i);
    // The label name is everything from i up to '=', and a quote must follow the '=' at once.
    if (igual == std::string::npos || igual + 1 >= s.size() || s[igual + 1] != '"') return false;
    std::string valor;
    size_t j = igual + 2;
    for (; j < s.size() && s[j] != '"'; ++j) {
      if (s[j] != '\\') {
        valor += s[j];
        continue;
      }
      // A backslash at the end of the line is a failure; "\n" becomes a newline, and any other
      // escaped character is kept as it is.
      if (++j >= s.size()) return false;
      valor += s[j] == 'n' ? '\n' : s[j];
    }
    if (j >= s.size()) return false;
    if (!saida->empty()) *saida += " ";
    *saida += s.substr(i, igual - i) + "=" + valor;
    i = j + 1;
    // One comma is consumed, so a trailing comma before '}' is accepted.
    if (i < s.size() && s[i] == ',') ++i;
  }
  // The text ended before any '}'; on success pos points just past it, where the caller expects a
  // space.
  if (i >= s.size()) return false;
  *pos = i + 1;
  return true;
}

bool LeAmostra(const std::string& linha, Amostra* a) {
  // The name ends at the first '{' or space, so an empty name fails.
  size_t i = linha.find_first_of("{ ");
  if (i == std::string::npos || i == 0) return false;
  a->nome = linha.substr(0, i);
  if (linha[i] == '{') {
    ++i;
    if (!LeRotulos(linha, &i, &a->rotulos)) return false;
  }
  if (i >= linha.size() || linha[i] != ' ') return false;
  a->valor = linha.substr(i + 1);
  const size_t espaco = a->valor.find(' ');   // an optional timestamp
  if (espaco != std::string::npos) a->valor.resize(espaco);
  char* fim = nullptr;
  (void)std::strtod(a->valor.c_str(), &fim);
  // The value must parse fully with strtod or be +Inf, -Inf or NaN: with "3x", fim points at 'x'
  // and the sample fails.
  return !a->valor.empty() && (*fim == '\0' || a->valor == "+Inf" || a->valor == "-Inf" || a->valor == "NaN");
}

// The families in file order; false with the line number of the first
// line that is not the format.
bool Analisa(const std::string& texto, std::vector<Familia>* familias, int* linha_ruim) {
  size_t inicio = 0;
  for (int n = 1; inicio < texto.size(); ++n) {
    size_t fim = texto.find('\n', inicio);
    if (fim == std::string::npos) fim = texto.size();
    const std::string linha = texto.substr(inicio, fim - inicio);
    inicio = fim + 1;
    // Blank lines and comments other than "# TYPE " lines, such as "# HELP", are skipped.
    if (linha.empty() || (linha[0] == '#' && linha.rfind("# TYPE ", 0) != 0)) continue;
    *linha_ruim = n;
    if (linha.rfind("# TYPE ", 0) == 0) {
      // The search starts at 7, the length of "# TYPE ": "# TYPE lat histogram" gives name lat and
      // type histogram.
      const size_t espaco = linha.find(' ', 7);
      if (espaco == std::string::npos) return false;
      familias->push_back({linha.substr(7, espaco - 7), linha.substr(espaco + 1), {}});
      continue;
    }
    Amostra a;
    if (!LeAmostra(linha, &a)) return false;
    // "lat_bucket" joins family "lat" because its name starts with "lat"; a sample that doesn't
    // match starts an untyped family with its own name.
    if (familias->empty() || a.nome.rfind(familias->back().nome, 0) != 0) familias->push_back({a.nome, "untyped", {}});
    familias->back().amostras.push_back(a);
  }
  return true;
}

void Mostra(const Familia& f) {
  std::printf("%s (%s)\n", f.nome.c_str(), f.tipo.c_str());
  if (f.amostras.empty()) std::printf("  (no samples)\n");
  // The last _count and _sum samples win; either prints empty when absent.
  if (f.tipo == "histogram") {
    std::string count, sum;
    for (const Amostra& a : f.amostras) {
      if (a.nome == f.nome + "_count") count = a.valor;
      if (a.nome == f.nome + "_sum") sum = a.valor;
    }
    std::printf("  count %s  sum %s\n", count.c_str(), sum.c_str());
  }
  for (const Amostra& a : f.amostras) {
    if (f.tipo == "histogram" && a.nome != f.nome + "_bucket") continue;
    // "-" keeps the value column aligned when there are no labels.
    const std::string rotulos = a.rotulos.empty() ? "-" : a.rotulos;
    std::printf("  %-40s %s\n", rotulos.c_str(), a.valor.c_str());
  }
}

}  // namespace

int CmdMetricas(int argc, char** argv) {
  if (argc > 2) return ErroUso("metricas: expected at most one FILE");
  const std::string caminho = argc == 2 ? ArquivoOperador("metricas", argv[1]) : CaminhoMetricas();
  if (caminho.empty()) {
    std::fprintf(stderr, "kovtool: metricas: the module's ini turns the metrics file off\n");
    return 1;
  }
  std::string texto;
  int rc = NV_OK;
  if (!LeArquivo(caminho, &texto, &rc)) {
    std::fprintf(stderr, "kovtool: metricas: cannot read %s: %s\n", caminho.c_str(), NV_NomeErro(rc));
    return 1;
  }
  std::vector<Familia> familias;
  int linha = 0;
  if (!Analisa(texto, &familias, &linha) || familias.empty()) {
    std::fprintf(stderr, "kovtool: metricas: %s is not a metrics file (line %d)\n", caminho.c_str(), linha);
    return 1;
  }
  for (const Familia& f : familias) Mostra(f);
  return 0;
}
