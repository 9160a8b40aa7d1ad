// kovsoak: the soak on a temporary drive.
//   kovsoak [--minutes M | --seconds S] [--terminals T] [--every N]
// Steady sales (confirmed, and every other round declined by amount)
// against a slow, lossy, duplicating host; every second the module's
// resident memory, open descriptors, requests waiting for the host and
// requests held are sampled, one line printed every N seconds (default
// 10), and a summary at the end.  A series grows when, past the warm-up
// (the first 10% of the run, at least 5 s), the median of its last third
// exceeds the median of its first third by more than its allowance: rss
// max(4 MB, 10%), descriptors 2, requests waiting 2 per terminal, held 1
// per terminal.  Exit 0 when none grows, 1 when one does or the run
// failed, 2 on a bad option.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "empresa_exemplo.h"
#include "numero_opcao.h"
#include "soak.h"
#include "support/drive.h"

namespace {

int Uso(const char* motivo) {
  std::fprintf(stderr,
               "kovsoak: %s\n"
               "usage: kovsoak [--minutes M | --seconds S] [--terminals T] [--every N]\n"
               "  M minutes of sales (default 30) against a slow, lossy, duplicating host;\n"
               "  rss, descriptors, requests waiting and held sampled every second, printed\n"
               "  every N seconds (default 10).  Fails (exit 1) when, after the warm-up (10%%\n"
               "  of the run, at least 5 s), the median of a series' last third exceeds that\n"
               "  of its first third by more than its allowance (rss max(4 MB, 10%%),\n"
               "  descriptors 2, waiting 2 per terminal, held 1 per terminal).\n",
               motivo);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  OpcoesSoak o;
  for (int i = 1; i < argc; ++i) {
    const std::string op = argv[i];
    long n = 0;
    if (i + 1 >= argc) return Uso((op + " needs a value").c_str());
    const char* v = argv[++i];
    if (op == "--minutes" && LeNumero(v, 1, 24 * 60, &n)) o.segundos = static_cast<int>(n * 60);
    else if (op == "--seconds" && LeNumero(v, 10, 24 * 3600, &n)) o.segundos = static_cast<int>(n);
    else if (op == "--terminals" && LeNumero(v, 1, 150, &n)) o.terminais = static_cast<int>(n);
    else if (op == "--every" && LeNumero(v, 1, 3600, &n)) o.imprime_a_cada = static_cast<int>(n);
    else return Uso(("bad option " + op + " " + v).c_str());
  }
  DriveTemp drive;
  std::string erro;
  if (!PreparaEmpresaExemplo(&drive, &erro)) {
    std::fprintf(stderr, "kovsoak: the example company: %s\n", erro.c_str());
    return 1;
  }
  const ResultadoSoak r = ExecutaSoak(drive, o);
  std::printf("%s", ResumoSoak(r).c_str());
  return r.Falhou() ? 1 : 0;
}
