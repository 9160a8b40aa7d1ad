// The reader of the key files under the drive root (the link secret, the
// audit key, the master-key store).  It owns the checks every key file must
// pass before a byte of it is believed, and the wipe of the text it read;
// what the lines mean belongs to each caller.
//
// Contract of LeArquivoSegredo:
//   - the path is a system path and goes through the run-time's path layer;
//   - the file is opened without following a symbolic link in its last
//     component, and every check is made on the opened descriptor, so the
//     file checked is the file read;
//   - the file must be a regular file owned by the process's effective user,
//     with no permission bits for group or others (mode 0600 or stricter),
//     and at most `tam_max` bytes long (never more than kTamMaxArquivoSegredo);
//   - its directory must not be writable by group or others, who could
//     otherwise put another file in its place;
//   - blank lines and lines whose first non-blank character is "#" or ";"
//     are skipped; every other line is handed, trimmed of spaces, tabs and
//     a trailing "\r", to the caller's visitor, in order, with its number;
//   - the buffer that held the file's text is wiped on every path out, so a
//     visitor keeps what it needs in its own storage (and wipes that too);
//   - on a refusal `motivo` (room bytes, may be null) gets an operator text
//     without the file's name or subject, for the caller to put after its
//     own ("acessivel por grupo ou outros (modo 0640); use chmod 600").
//
// Result codes:
//   SEGREDO_OK          every line was visited (or the visitor stopped early)
//   SEGREDO_AUSENTE     there is no such file ("ausente")
//   SEGREDO_NAO_COMUM   a directory or any other non-regular file
//   SEGREDO_DONO        owned by another user than the process's effective one
//   SEGREDO_PERMISSAO   readable, writable or executable by group or others
//   SEGREDO_GRANDE      longer than the bound
//   SEGREDO_ILEGIVEL    the file could not be opened, examined or read
//   SEGREDO_CONTEUDO    the visitor refused a line; `motivo` holds its text
//   SEGREDO_LIGACAO     the name is a symbolic link
//   SEGREDO_DIRETORIO   the directory is writable by group or others
#pragma once
#include <cstddef>
#include <string_view>

enum : int {
  SEGREDO_OK = 0,
  SEGREDO_AUSENTE = 1,
  SEGREDO_NAO_COMUM = 2,
  SEGREDO_DONO = 3,
  SEGREDO_PERMISSAO = 4,
  SEGREDO_GRANDE = 5,
  SEGREDO_ILEGIVEL = 6,
  SEGREDO_CONTEUDO = 7,
  SEGREDO_LIGACAO = 8,
  SEGREDO_DIRETORIO = 9,
};

// The largest bound a caller may ask for, in bytes.
inline constexpr size_t kTamMaxArquivoSegredo = 16384;

// One line of a key file that is neither blank nor a comment.  The views
// point into the reader's buffer and are valid only during the visit.
struct LinhaSegredo {
  int numero = 0;              // 1 for the file's first line
  std::string_view texto;      // the whole line, trimmed
  bool tem_igual = false;      // the line is "name=value"
  std::string_view nome;       // with tem_igual: before the first "=", trimmed
  std::string_view valor;      // with tem_igual: after it, trimmed
};

// What a visitor tells the reader after a line.
enum class Visita { Segue, Para, Recusa };

// Called for each line; on Visita::Recusa it writes its operator text into
// motivo (room bytes; motivo may be null when the caller wants no text).
using VisitanteSegredo = Visita (*)(void* ctx, const LinhaSegredo& linha, char* motivo,
                                    size_t room);

// Checks and reads the key file at `caminho`; see the contract above.
[[nodiscard]] int LeArquivoSegredo(const char* caminho, size_t tam_max,
                                   VisitanteSegredo visitante, void* ctx, char* motivo,
                                   size_t room);
