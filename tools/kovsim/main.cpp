// kovsim: stand-ins for the switch processes at the other ends of the
// module's queues.  They honour exactly the module's queue framing,
// envelope and link scrambling, under the same drive root (KOVRA_DRIVE).
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "comandos.h"
#include "services/trace.h"

static const ComandoKovsim kComandos[] = {
    {"pdv", CmdPdv,
     "pdv [--send-hex HEX]... [--close --terminal T --company C [--subtype 2|4]] [--count N] "
     "[--sale|--debit A (--track T|--card N) ...]... [--confirm|--no-confirm|--confirm-doc|--undo-doc MMDD NSU]... [--undo-last SEQ] [--auto-confirm] [--terminals N --sales M [--json]] [--wait MS] [--hex]  the switch's PDV side",
     "the header of the readable requests: --terminal T --company C [--queue NNN] [--seq S]\n"
     "--send-hex HEX                                any request as given\n"
     "--close --terminal T --company C [--subtype 2|4]   a terminal close\n"
     "--sale A --track TEXT [--pin P]               stripe sale, sub-type '0'\n"
     "--sale A --card NUMBER --expiry YYMM          typed sale, sub-type '2'\n"
     "--sale A (--track T | --card N [--expiry E]) --instalments N [--modality M]\n"
     "                                              instalments, sub-type '8'\n"
     "--debit A --track T --pin P [--instalments N] debit (sub-type ' ', '$' in instalments)\n"
     "... --cancel DOC DDMM                         cancellation of document DOC of day DDMM\n"
     "... --chip-data HEX --chip-outcome CC --pan-seq NN   a chip sale's \"DPCHIP:\"\n"
     "--query credit|debit|fuel --track T [--aid HEX] [--chip] [--products P]   card query\n"
     "--fuel-list [--cont N]                        fuel product list from index N\n"
     "--fuel-query P                                fuel product query\n"
     "--fuel-sale A --track T --km K --matricula M --products P [--enciphered] [--pin B]\n"
     "                                              fuel sale\n"
     "--confirm|--no-confirm|--confirm-doc|--undo-doc MMDD NSU   the PDV's word on a transaction\n"
     "--undo-last SEQ                               undo the terminal's last transaction\n"
     "--auto-confirm                                confirm every approval received\n"
     "--terminals N --sales M [--json]              load mode: N terminals, M sales each\n"
     "--count N  --wait MS  --hex  --network N      messages to wait for, the longest wait,\n"
     "                                              raw bytes shown, the network",
     "0 done; 1 fewer messages than --count came in time, the load mode's sales did not all\n"
     "  get a reply, or a queue could not be had; 2 bad arguments (one line of reason)"},
    {"drivers", CmdDrivers,
     "drivers [[--kind K] [--header TEXT] [--obfuscated] --inject-hex HEX]... [--envelope-hex HEX]... "
     "[--count N] [--wait MS]  the switch's host drivers",
     "--inject-hex HEX     a payload wrapped with the --kind K, --header TEXT (8 characters)\n"
     "                     and --obfuscated given before it\n"
     "--envelope-hex HEX   a whole envelope as given\n"
     "--count N            stop after N messages (exit 1 when fewer came)\n"
     "--wait MS            the longest wait for the module's queue and between messages\n"
     "                     (default 5000)\n"
     "--network N          the network (default 77)"},
    {"host", CmdHost,
     "host [--tables FILE|DIR] [--parts N] [--code CC[@PART]]... [--silent-type MTI]... "
     "[--silent-next N] [--send-0600 NSU:MMDD[@N]|last@N]... [--establishment E] [--obfuscated] "
     "[--rules FILE] [--amount-code ENDING:CC]... [--first-auth N] [--first-document N] [--receipt TEXT|--display TEXT] [--chip-answer TEXT] [--late MS[@N]]... [--duplicate all|N]... "
     "[--json] [--count N] [--wait MS]  the drivers with a scriptable Tiquetal host",
     "--tables FILE|DIR --parts N     the establishments' tables, in N parts\n"
     "--code CC[@PART]                the 0800 answers' response code (every part or part P)\n"
     "--silent-type MTI               no answer to that type; --silent-next N the next N messages\n"
     "--amount-code ENDING:CC         response code CC to amounts ending in ENDING\n"
     "--first-auth N --first-document N   the first authorisation and document numbers\n"
     "--receipt TEXT | --display TEXT field 62 \"F\" or \"D\" and TEXT\n"
     "--chip-answer TEXT              field 55 of the answers to chip sales\n"
     "--late MS[@N]                   hold the answers (or the Nth) back MS milliseconds\n"
     "--duplicate all|N               send the answers (or the Nth) twice\n"
     "--send-0600 NSU:MMDD[@N]|last@N a 0600 before reading, or once N messages came\n"
     "--establishment E               field 42 of the 0600 (default 000000000000001)\n"
     "--obfuscated                    payloads obfuscated\n"
     "--rules FILE                    options from a file, one a line without \"--\"\n"
     "--json                          one object per message and the ledger as JSON\n"
     "--count N  --wait MS  --network N   as for kovsim drivers",
     "0 done; 1 fewer messages than --count came in time or a queue could not be had;\n"
     "  2 a bad option, rules file or table file (\"kovsim: host: FILE: line N: reason\")"},
};

namespace {

// Writes the shared "kovsim: " prefix, the caller's formatted reason and a newline, all on
// standard error. It consumes the va_list it is given, so each caller starts and ends its own list
// around exactly one call.
void Linha(const char* formato, va_list ap) {
  std::fputs("kovsim: ", stderr);
  std::vfprintf(stderr, formato, ap);
  std::fputc('\n', stderr);
}

constexpr const char* kSaidasGerais =
    "0 done; 1 fewer messages than --count came in time or a queue could not be had;\n"
    "  2 bad arguments (one line of reason on standard error)";

// The tool's usage: the synopsis of every stand-in.
void Uso(FILE* saida) {
  std::fputs("usage: kovsim STAND-IN [ARGS]   (kovsim STAND-IN --help for its usage)\n", saida);
  // One indented synopsis line per table entry, in table order, so a new entry shows up here
  // without further changes.
  for (const auto& c : kComandos) std::fprintf(saida, "  %s\n", c.uso);
}

bool PedeAjuda(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--help") == 0) return true;
  return false;
}

// `STAND-IN --help`: its synopsis, its options and its exit codes on
// standard output.
int Ajuda(const ComandoKovsim& c) {
  // Prints the synopsis, then the option lines when the entry has them, then the exit codes. It
  // returns 0 so that main can return its result directly.
  std::printf("usage: kovsim %s\n", c.uso);
  if (c.ajuda != nullptr) std::printf("%s\n", c.ajuda);
  std::printf("exit status:\n  %s\n", c.saidas ? c.saidas : kSaidasGerais);
  return 0;
}

}  // namespace

int ErroUso(const char* formato, ...) {
  va_list ap;
  va_start(ap, formato);
  Linha(formato, ap);
  va_end(ap);
  return 2;
}

// Same as ErroUso but returns 1, the status for a missing reply or an unavailable queue.
int Falha(const char* formato, ...) {
  va_list ap;
  va_start(ap, formato);
  Linha(formato, ap);
  va_end(ap);
  return 1;
}

int main(int argc, char** argv) {
  // An operator tool reports on its own console; only the module writes
  // the switch's message log.
  MensagensNoConsole(true);
  if (argc < 2) {
    Uso(stderr);
    return 2;
  }
  if (std::strcmp(argv[1], "--help") == 0) {
    Uso(stdout);
    return 0;
  }
  // "--help" among a stand-in's arguments is answered here, once for all.
  for (const auto& c : kComandos)
    if (std::strcmp(argv[1], c.nome) == 0)
      return PedeAjuda(argc - 1, argv + 1) ? Ajuda(c) : c.funcao(argc - 1, argv + 1);
  // The 2 from ErroUso is dropped because the usage still has to follow the reason, so the status
  // is returned explicitly afterwards.
  ErroUso("unknown stand-in '%s'", argv[1]);
  Uso(stderr);
  return 2;
}
