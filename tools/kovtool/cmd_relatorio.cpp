// kovtool relatorio [MMDD] [--saida FILE] [--json]: the operator's report
// of one business day (today by default).  It reads the day's transaction
// log files of every company and the day's audit files, and writes one
// self-contained HTML page (by default /kovra/relatorios/relatorio_MMDD.html
// under the drive root), whose path it prints with the number of records
// read; with --json it prints the same figures as one JSON document instead.
// Its usage and exit codes (`relatorio --help`) are in the command table.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "arquivo_operador.h"
#include "cmd_relatorio_dados.h"
#include "comandos.h"
#include "nvpr/nv_error.h"
#include "nvpr/nv_path.h"
#include "nvpr/nv_time.h"

namespace {

bool DiaValido(const char* s) {
  if (std::strlen(s) != 4 || std::strspn(s, "0123456789") != 4) return false;
  const int mes = (s[0] - '0') * 10 + (s[1] - '0'), dia = (s[2] - '0') * 10 + (s[3] - '0');
  return mes >= 1 && mes <= 12 && dia >= 1 && dia <= 31;
}

std::string Hoje() {
  NV_DataHora agora{};
  NV_HoraLocal(&agora);
  char mmdd[8];
  std::snprintf(mmdd, sizeof mmdd, "%02d%02d", agora.mes % 100, agora.dia % 100);
  return mmdd;
}

// Writes the page to the Linux path `destino`, creating its directory.
bool GravaPagina(const std::string& destino, const std::string& pagina, std::string* erro) {
  std::error_code ec;
  const std::filesystem::path pai = std::filesystem::path(destino).parent_path();
  if (!pai.empty()) std::filesystem::create_directories(pai, ec);
  std::ofstream saida(destino, std::ios::binary | std::ios::trunc);
  saida << pagina;
  saida.close();
  if (!saida) {
    *erro = "cannot write " + destino;
    return false;
  }
  return true;
}

}  // namespace

int CmdRelatorio(int argc, char** argv) {
  const char* dia = nullptr;
  const char* saida = nullptr;
  bool json = false;
  for (int i = 1; i < argc; i++) {
    if (std::strcmp(argv[i], "--json") == 0) json = true;
    else if (std::strcmp(argv[i], "--saida") == 0) {
      if (++i >= argc) return ErroUso("relatorio: --saida needs a file");
      saida = argv[i];
    } else if (argv[i][0] == '-') return ErroUso("relatorio: unknown option '%s'", argv[i]);
    else if (dia) return ErroUso("relatorio: one day only");
    else dia = argv[i];
  }
  if (dia && !DiaValido(dia)) return ErroUso("relatorio: '%s' is not a day MMDD", dia);
  const std::string mmdd = dia ? dia : Hoje();

  FigurasDia f;
  std::string erro;
  if (LeLogDia(mmdd, &f, &erro) != 0) {
    std::fprintf(stderr, "kovtool: relatorio: %s\n", erro.c_str());
    return 1;
  }
  LeAuditDia(mmdd, &f);
  if (f.registros_danificados > 0)
    std::fprintf(stderr, "kovtool: relatorio: %lld damaged records left out\n",
                 static_cast<long long>(f.registros_danificados));
  if (json) {
    std::printf("%s\n", JsonRelatorio(f).c_str());
    return 0;
  }
  const std::string sistema =
      saida ? ArquivoOperador("relatorio", saida) : "/kovra/relatorios/relatorio_" + mmdd + ".html";
  std::string destino;
  if (NV_ResolvePara(sistema.c_str(), &destino) != NV_OK) {
    std::fprintf(stderr, "kovtool: relatorio: %s cannot be resolved\n", sistema.c_str());
    return 1;
  }
  if (!GravaPagina(destino, HtmlRelatorio(f), &erro)) {
    std::fprintf(stderr, "kovtool: relatorio: %s\n", erro.c_str());
    return 1;
  }
  std::printf("relatorio %s: %lld registros lidos (%lld danificados) em %zu arquivos de log\n",
              mmdd.c_str(), static_cast<long long>(f.registros_lidos),
              static_cast<long long>(f.registros_danificados), f.arquivos_log.size());
  std::printf("%s\n", destino.c_str());
  return 0;
}
