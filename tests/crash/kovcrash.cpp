// kovcrash: the crash campaign on a temporary drive.
//   kovcrash [--sales N] [--seed S] [--terminals T] [--late MS] [--verbose]
// Prints the table and every violation; exit 0 when none was found, 1
// otherwise, 2 on a bad option.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "campanha.h"
#include "empresa_exemplo.h"
#include "numero_opcao.h"
#include "support/drive.h"

namespace {

// Prints the reason and the usage to stderr and returns 2, the exit status `main` passes on for
// any bad option.
int Uso(const char* motivo) {
  std::fprintf(stderr,
               "kovcrash: %s\nusage: kovcrash [--sales N] [--seed S] [--terminals T] [--late MS] "
               "[--verbose]\n",
               motivo);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  OpcoesCampanha o;
  // Without --seed the seed comes from the wall clock, masked to 31 bits, so each run draws
  // differently unless a seed is given.
  o.semente = static_cast<uint32_t>(
      std::chrono::system_clock::now().time_since_epoch().count() & 0x7fffffff);
  for (int i = 1; i < argc; ++i) {
    const std::string op = argv[i];
    long n = 0;
    // --verbose is the only flag without a value; every other option consumes the next argument.
    if (op == "--verbose") {
      o.verboso = true;
      continue;
    }
    // An option given last, with no value after it, is refused here before `argv[++i]` could read
    // past the end.
    if (i + 1 >= argc) return Uso((op + " needs a value").c_str());
    const char* v = argv[++i];
    // An unknown option and a value outside its range both end in "bad option"; for example,
    // "--terminals 151" is refused.
    if (op == "--sales" && LeNumero(v, 1, 10000000, &n)) o.vendas = static_cast<int>(n);
    else if (op == "--seed" && LeNumero(v, 0, 0xffffffffL, &n)) o.semente = static_cast<uint32_t>(n);
    else if (op == "--terminals" && LeNumero(v, 1, 150, &n)) o.terminais = static_cast<int>(n);
    else if (op == "--late" && LeNumero(v, 0, 10000, &n)) o.atraso_host_ms = static_cast<int>(n);
    else return Uso(("bad option " + op + " " + v).c_str());
  }
  DriveTemp drive;
  std::string erro;
  if (!PreparaEmpresaExemplo(&drive, &erro)) {
    std::fprintf(stderr, "kovcrash: the example company: %s\n", erro.c_str());
    return 1;
  }
  const ResultadoCampanha r = ExecutaCampanha(drive, o);
  std::printf("%s", TabelaCampanha(o, r).c_str());
  for (const std::string& v : r.violacoes) std::printf("violation: %s\n", v.c_str());
  if (!r.erro.empty()) std::printf("campaign failed: %s\n", r.erro.c_str());
  // Both a violation and a campaign error give exit 1.
  return r.violacoes.empty() && r.erro.empty() ? 0 : 1;
}
