// A metrics file read through the Prometheus client's own text-format
// parser (the Debian package python3-prometheus-client), by the script
// support/analisa_metricas.py: its lines as a map from "NAME|k=v,k=v"
// (labels sorted) to the value, and "family|NAME" to the family's type.
#pragma once
#include <unistd.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

inline constexpr char kParserPrometheus[] = "/usr/lib/python3/dist-packages/prometheus_client/__init__.py";

// Whether the parser is installed (a test skips without it, saying so).
inline bool TemParserPrometheus() { return access(kParserPrometheus, R_OK) == 0; }

// The parsed samples; *status gets the script's wait status (0 parsed).
inline std::map<std::string, std::string> AnalisaMetricas(const std::string& arquivo, int* status) {
  const std::string cmd =
      "/usr/bin/python3 " KOV_FONTES "/tests/support/analisa_metricas.py '" + arquivo + "'";
  std::map<std::string, std::string> linhas;
  struct Fecha {
    int* status;
    void operator()(FILE* f) const { *status = pclose(f); }
  };
  *status = -1;
  std::unique_ptr<FILE, Fecha> p(popen(cmd.c_str(), "r"), Fecha{status});
  if (!p) return linhas;
  char buf[512];
  while (std::fgets(buf, sizeof buf, p.get()) != nullptr) {
    std::string l(buf);
    if (!l.empty() && l.back() == '\n') l.pop_back();
    const size_t barra = l.rfind('|');
    if (barra != std::string::npos) linhas[l.substr(0, barra)] = l.substr(barra + 1);
  }
  p.reset();   // the status is known once the script has ended
  return linhas;
}

// Each expected sample ("NAME|labels", value) of a parsed file, as a table.
using MetricasEsperadas = std::vector<std::pair<std::string, std::string>>;
inline void EsperaMetricas(const std::map<std::string, std::string>& lidas, const MetricasEsperadas& esperadas) {
  for (const auto& [chave, valor] : esperadas) {
    const auto it = lidas.find(chave);
    EXPECT_EQ(it == lidas.end() ? "(absent)" : it->second, valor) << chave;
  }
}
