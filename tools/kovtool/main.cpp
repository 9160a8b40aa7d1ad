// kovtool: the operator's command line over the module's own code.  The
// command table below names every subcommand; each lives in its own file.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "comandos.h"
#include "services/trace.h"

// Each entry holds a subcommand's name, the handler it runs, its one-line usage, an optional
// longer help text and an optional exit-status text. Uso lists the entries in this order, and main
// picks the first entry whose name equals the typed command exactly, so names must stay distinct.
// The metricas entry has a null help text, so Ajuda shows its usage line in its place. An entry
// without exit-status text falls back to kSaidasGerais in Ajuda when that field is left null.
static const ComandoKovtool kComandos[] = {
    {"extenso", CmdExtenso, "extenso DIGITS          amount in cents in words",
     "kovtool extenso DIGITS     amount in cents in words\n"},
    {"valor", CmdValor, "valor DIGITS            amount in cents as money text",
     "kovtool valor DIGITS       amount in cents as money text (\"1.234,56\")\n"},
    {"path", CmdPath, "path PATH               the Linux path a system path resolves to",
     "kovtool path PATH          the Linux path that a system path resolves to\n"},
    {"erro", CmdErro, "erro CODE               name of a run-time error code",
     "kovtool erro CODE          the name of a run-time error code\n"},
    {"msglog", CmdMsglog, "msglog [DIR]            the spooled message-log lines",
     "kovtool msglog [DIR]       the spooled message-log lines\n"},
    {"prod", CmdProd, "prod codigo|dados CODE  switch product code or product data; prod cria [SQL] builds the product database",
     "kovtool prod codigo CODE   switch product code (5 digits) of a 3-character product code\n"
     "kovtool prod dados CODE    the product's data record: brand, product, flags, type, sub-type\n"
     "kovtool prod cria [SQL]    build /kovra/config/prods/prods.db from an SQL file\n"
     "                           (default /kovra/config/prods/prods.sql, the shipped schema)\n",
     "0 done; 1 the product code is unknown or the database could not be built; 2 bad arguments"},
    {"bandeira", CmdBandeira, "bandeira credito|debito CARD  brand code of a card number",
     "kovtool bandeira credito|debito CARD   brand code of a card from /kovra/config/bandeiras.ini\n",
     "0 the brand code; 1 the card has no brand (its negative code and meaning); 2 bad arguments"},
    {"multibandeira", CmdMultibandeira, "multibandeira COMPANY CODE  1 when the company may route the product here",
     "kovtool multibandeira COMPANY CODE     1 when the company may route the product here, else 0\n",
     "0 the company may route the product (prints 1); 1 it may not (prints 0); 2 bad arguments"},
    {"link", CmdLink, "link OP HEX | table     link scrambling as hex (OP: scramble, unscramble, obfuscate, deobfuscate)",
     "kovtool link scramble|unscramble|obfuscate|deobfuscate HEX   the link scrambling or\n"
     "                           the host payload obfuscation of the bytes, as lower-case hex\n"
     "kovtool link table         the 512 bytes of the link key table as hex on one line\n"},
    {"audit", CmdAudit, "audit read FILE [--key KEYFILE] [--json]  the records of an audit file, deciphered",
     "kovtool audit read FILE [--key KEYFILE] [--json]   every record of an audit file, checked\n"
     "                           and deciphered: time, kind, length, data (\\xNN for other bytes);\n"
     "                           --json one object per record, data in hex; a record that fails\n"
     "                           its check is shown as such (exit 1) and the reading goes on\n",
     "0 every record read and checked; 1 a record failed its check or the file could not be read;\n"
     "  2 bad arguments"},
    {"mirror", CmdMirror, "mirror read FILE         the records of a mirror (export) file, card masked",
     "kovtool mirror read FILE   every record of a mirror (export) file: operation, network,\n"
     "                           time, date, company, NSU and the log record's fields as\n"
     "                           `log dump` shows them (card masked); damage shown (exit 1)\n",
     "0 every record read; 1 damage found or the file could not be read; 2 bad arguments"},
    {"iso", CmdIso, "iso decode HEX|@FILE [--json] | iso encode MTI NNN=VALUE ...  host ISO 8583 messages",
     "kovtool iso decode HEX|@FILE [--json]  split a host ISO 8583 message (hex of its bytes,\n"
     "                           or a file with the raw message): type, bitmap, one line\n"
     "                           \"NNN value\" per field; exit 1 with the reason when invalid\n"
     "kovtool iso encode MTI NNN=VALUE ...   pack a message with the field table (type b\n"
     "                           values as hex, field 1 added for fields above 64); prints hex\n",
     "0 done; 1 the message is invalid (the reason on standard error); 2 bad arguments"},
    {"ini", CmdIni, "ini get|int|set|sections|keys PATH [SECTION [KEY [VALUE]]]  ini values through the cache",
     "kovtool ini get PATH SECTION KEY [DEFAULT]   a configuration value, as the module reads it\n"
     "kovtool ini int PATH SECTION KEY DEFAULT     the value as a whole decimal number, else DEFAULT\n"
     "kovtool ini set PATH SECTION KEY VALUE       write it (comments and layout kept); exit 1 if it failed\n"
     "kovtool ini sections PATH                    section names, one a line, in the cache's order\n"
     "kovtool ini keys PATH SECTION                key names of a section, one a line\n",
     "0 done; 1 `ini set` could not write the value; 2 bad arguments"},
    {"log", CmdLog, "log nsu NSU | nsu --slot S --day D | dump FILE [--json] | show NSU MMDD [--company C] [--json]  transaction log",
     "kovtool log nsu --slot S --day D   the NSU of slot S of a day file of day of month D\n"
     "                           (\"sem NSU\" and exit 1 from slot 90000 on)\n"
     "kovtool log nsu NSU        the slot an NSU names: \"slot S dia D\", or \"slot S emergencia\"\n"
     "kovtool log dump FILE [--json]   one line per used slot of a primary day file (LOG_MMDD.*,\n"
     "                           with EXT_MMDD.077 beside it): slot, Nsu, Estado, CodTrn, Empresa,\n"
     "                           Terminal, Valor, card masked, CodResposta, DocHost, Data, Hora;\n"
     "                           --json one object per record with every field of both records\n"
     "kovtool log show NSU MMDD [--company C] [--json]   one record, found through the\n"
     "                           configured kind of log as the module reads it\n",
     "0 done; 1 no NSU for the slot (\"sem NSU\"), no record found or the file could not be read;\n"
     "  2 bad arguments"},
    {"empresa", CmdEmpresa, "empresa cria COMPANY [--versao N] [--segundos N] [--layout TEXT] [--terminal TEXT] [--data MMDD|--dias N] [--entrada TEXT]... [--parcelas N] [--saida FILE]  write a company's .cnf record; empresa COMPANY [--json]  what the module reads for it",
     "kovtool empresa cria COMPANY [options]   write the company's 688-byte configuration\n"
     "                           record \"\\kovra\\config\\COMPANY.cnf\" (COMPANY: 8 digits):\n"
     "                           --versao N (272), --segundos N host-answer seconds (30),\n"
     "                           --layout TEXT receipt layout word (8), --terminal TEXT\n"
     "                           terminal block (72, spaces), --data MMDD or --dias N its\n"
     "                           date, --entrada TEXT a 50-byte receipt entry (up to 5),\n"
     "                           --parcelas N, --valor514 N, --byte516/517/518 N,\n"
     "                           --saida FILE; every other byte zero.  The example\n"
     "                           drive's records come from `examples/empresas.sh`\n"
     "kovtool empresa COMPANY [--json]   what the module reads for the company, through\n"
     "                           its own readers: the .cnf fields it uses, the establishment\n"
     "                           code, the receipt option, whether registration accepts the\n"
     "                           company (and why not), its establishment file's version and\n"
     "                           tables (counts and entries) and the consistency check of a\n"
     "                           table load (\"consistency: fails: Nao foi encontrado nenhum\n"
     "                           produto para a tabela ...\"; \"no range\").  Card-data keys are\n"
     "                           never shown.  Exit 1 with no .cnf (or a short one), when\n"
     "                           registration would refuse it or the check fails; 2 for a\n"
     "                           code that is not 8 digits\n",
     "0 done; 1 no .cnf (or a short one), registration would refuse the company, the\n"
     "  consistency check fails, or the record could not be written; 2 bad arguments or a code\n"
     "  that is not 8 digits"},
    {"emv", CmdEmv, "emv COMPANY [--json]    the records of a company's EMV table, its version and hash",
     "kovtool emv COMPANY [--json]   the records of the company's \"TAB_0077.EMV\" and the\n"
     "                           version and hash of its \"geral.emv\"; exit 1 without a table\n",
     "0 done; 1 the company has no EMV table; 2 bad arguments"},
    {"chaves", CmdChaves, "chaves cria VCV [--outra] [--teste] [--saida FILE] < KEY | chaves verifica [FILE]  the master-key store",
     "kovtool chaves cria VCV [--outra] [--teste] [--saida FILE] < KEY   a new master-key store\n"
     "                           (mode 600, never over a file) from the master key on standard\n"
     "                           input and its check value VCV (6 hex digits)\n"
     "kovtool chaves verifica [FILE]   check value, banner, TEST or production; never a key\n",
     "0 done; 1 the check value does not match, the file exists already, or the store cannot\n"
     "  be read or written; 2 bad arguments or no master key on standard input"},
    {"relatorio", CmdRelatorio, "relatorio [MMDD] [--saida FILE] [--json]  the day report: one HTML page, or its figures as JSON",
     "kovtool relatorio [MMDD] [--saida FILE] [--json]   the day report: one HTML page, or its\n"
     "                           figures as JSON\n",
     "0 report made (damaged records reported and left out); 1 no log file of that day, an\n"
     "  invalid log configuration or a page that cannot be written; 2 bad arguments"},
    {"metricas", CmdMetricas, "metricas [FILE]          the module's metrics file, readably (default: the ini's ArquivoMetricas)",
     nullptr, "0 printed; 1 the file is missing, unreadable or not in the metrics format; 2 bad arguments"},
};

namespace {

// The exit-status text shown for a subcommand whose entry gives none. It follows the same 0/1/2
// convention as main, which also returns 2 for a missing or unknown command.
constexpr const char* kSaidasGerais =
    "0 done; 1 the answer is \"no\" or the operation failed; 2 bad arguments (one line of\n"
    "  reason on standard error)";

// The tool's usage: one line per subcommand.
void Uso(FILE* saida) {
  // The stream is a parameter because main prints this text to stdout when it is asked for with
  // --help, and to stderr after a usage error.
  std::fputs("usage: kovtool COMMAND [ARGS]   (kovtool COMMAND --help for its usage)\n", saida);
  // Each usage line already begins with the subcommand's name, so only an indent is added. The
  // lines come out in table order.
  for (const auto& c : kComandos) std::fprintf(saida, "  %s\n", c.uso);
}

// main passes the argument vector shifted by one, so index 0 is the subcommand's name and the scan
// starts after it. "--help" counts at any position, so "kovtool log dump FILE --help" shows help
// instead of dumping. A handler never receives an argument that is exactly "--help".
bool PedeAjuda(int argc, char** argv) {
  // Only the exact string matches. "-h" or "--help=x" go to the handler like any other argument.
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--help") == 0) return true;
  // No argument asked for help, so main runs the handler.
  return false;
}

// `COMMAND --help`: its usage lines and exit codes on standard output.
int Ajuda(const ComandoKovtool& c) {
  // Help goes to standard output and exits 0, because it was asked for. A usage error instead
  // writes to stderr and exits 2.
  std::fputs("usage:\n", stdout);
  // A null help text falls back to the usage line, prefixed with "kovtool " because usage lines
  // leave it out. For metricas this prints "kovtool metricas [FILE] ..." under "usage:".
  if (c.ajuda == nullptr)
    std::printf("kovtool %s\n", c.uso);
  else
    std::fputs(c.ajuda, stdout);
  // Only the exit-status text is indented here. A multi-line entry carries its own two-space
  // indent after each newline, as in the audit entry.
  std::printf("exit status:\n  %s\n", c.saidas ? c.saidas : kSaidasGerais);
  return 0;
}

}  // namespace

// Dispatch reads only argv[1]. The chosen handler gets argc - 1 and argv + 1, so for "kovtool
// valor 123" it sees argc 2 and argv {"valor", "123"}. The handler's return value becomes the
// process exit status.
int main(int argc, char** argv) {
  // An operator tool reports on its own console; only the module writes
  // the switch's message log.
  MensagensNoConsole(true);
  // With no command given, the tool prints its usage and exits 2, the bad-arguments code found in
  // every subcommand's exit text.
  if (argc < 2) {
    // This goes to stderr so that a script capturing stdout does not read usage text as a result.
    Uso(stderr);
    // Exit 2 here matches the unknown-command case below, so any mistake in the command word gives
    // the same exit code.
    return 2;
  }
  // Only argv[1] is checked here. "kovtool --help extenso" prints the general usage, not the
  // extenso help, because nothing after "--help" is examined.
  if (std::strcmp(argv[1], "--help") == 0) {
    // Asked-for usage goes to stdout, unlike the error cases.
    Uso(stdout);
    // Exit 0, because printing the requested usage counts as success.
    return 0;
  }
  // "--help" among a subcommand's arguments is answered here, once for all.
  for (const auto& c : kComandos)
    if (std::strcmp(argv[1], c.nome) == 0)
      return PedeAjuda(argc - 1, argv + 1) ? Ajuda(c) : c.funcao(argc - 1, argv + 1);
  // This line is reached only when no table name equals argv[1]. strcmp is case-sensitive, so
  // "Valor" is reported as unknown. The message names the rejected word before the full list
  // follows.
  ErroUso("unknown command '%s'", argv[1]);
  // The full list follows the error line on the same stream, so the operator sees both the
  // rejected word and the valid commands together.
  Uso(stderr);
  // Same exit code as a missing command: both are bad arguments.
  return 2;
}
