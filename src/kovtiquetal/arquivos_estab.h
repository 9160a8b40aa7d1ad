// The establishment data file of a company: the tables that the host sends
// in a table load (card ranges, products, enabled transactions, fuel
// products, EMV applications, CA keys, the chip tag list) with the date,
// time and version of the last load.
//
// The file is "../config/tiquetal/<company>/tiquetal.<extension>", relative
// to the working directory: "tmp" while a load is being received, "new" for
// an instant while it is committed, "ini" for the file in use.  It is an ini
// file read and written through the configuration cache.
//
// Every operation takes the company code first.  A company code is exactly
// 8 ASCII digits and an extension 1 to 3 ASCII letters or digits; anything
// else is refused before a path is built (reads give their default, writes,
// renames and deletes give 0), so no code can name a file outside the
// company's own directory.
//
// All operations run under MutexGlobal.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "registros/empresa.h"

// File extensions of the stages of a load.
inline constexpr const char* kExtEstabUso = "ini";
inline constexpr const char* kExtEstabCarga = "tmp";
inline constexpr const char* kExtEstabTroca = "new";

inline constexpr const char* kSecaoGeralEstab = "Geral";
inline constexpr const char* kSecaoDadosEstab = "DadosDoEstabelecimento";
inline constexpr const char* kChaveDataEstab = "DataUltimaInicializacao";      // YYYYMMDD
inline constexpr const char* kChaveHorarioEstab = "HorarioUltimaInicializacao"; // hhmmss
inline constexpr const char* kChaveVersaoEstab = "VersaoTabela";                // up to 6
inline constexpr const char* kChaveTagsEstab = "TAGS";
inline constexpr const char* kVersaoTabelaPadrao = "000000";

// One numbered table of section "DadosDoEstabelecimento": the key of its
// count in section "Geral", the printf format of its entry keys (numbered
// from 1), the width its values are stored with, and the width of one
// entry in memory (the value filled with '0', no terminator).  Indexed by
// TabelaEstab (registros/empresa.h).
struct DefTabelaEstab {
  const char* chave_numero;   // "NumeroRange"
  const char* formato_chave;  // "Range_%03d"
  int largura;                // 20
  int tam_entrada;            // 21
};
extern const DefTabelaEstab TabDefEstab[kNumTabelasEstab];


// The most entries a numbered table is read with: entry keys carry three
// digits.  A larger count reads as an empty table (count 0).
inline constexpr int kMaxEntradasEstab = 999;

// The file's path for a company and an extension, into buf (room bytes):
// 1, or 0 when the code or the extension is refused or it does not fit.
int CaminhoArqEstab(const char* empresa, const char* extensao, char* buf, size_t room);

// Reads a value of the company's file; a missing file, section or key (or a
// refused code) gives the default.  LeIniEstabString copies at most tam - 1
// characters and a NUL into buffer and returns the characters placed.
int LeIniEstabInt(const char* empresa, const char* extensao, const char* secao,
                  const char* chave, int padrao);
int LeIniEstabString(const char* empresa, const char* extensao, const char* secao,
                     const char* chave, const char* padrao, char* buffer, size_t tam);

// Writes a value into the company's file, creating "../config/tiquetal" and
// the company's directory first when the file does not exist yet.  1
// written, 0 failed (refused code, directory or file not writable).
[[nodiscard]] int GravaIniEstabString(const char* empresa, const char* extensao,
                                      const char* secao, const char* chave, const char* valor);
[[nodiscard]] int GravaIniEstabInt(const char* empresa, const char* extensao, const char* secao,
                                   const char* chave, int valor);

// Makes the file of extension `de` the file of extension `para`, replacing
// any file that had that name (in one step: a reader finds the old file or
// the new one, never none).  1 renamed, 0 failed (refused code, no file `de`,
// rename refused); a failure leaves both files as they were.
[[nodiscard]] int RenomeiaArqEstab(const char* empresa, const char* de, const char* para);

// Removes the company's file of that extension.  1 when no such file is
// left (removed, or there was none), 0 when it could not be removed or the
// code was refused.
[[nodiscard]] int ApagaArqEstab(const char* empresa, const char* extensao);

// The establishment tables as read from one of a company's files.  For the
// five tables other than fuel, Tabelas[t] holds Contagens[t] entries of
// TabDefEstab[t].tam_entrada bytes; for fuel it is the 1785-byte block and
// the count the products in it.  A table whose count is 0 is empty.
struct TabelasEstab {
  int32_t Contagens[kNumTabelasEstab] = {};
  std::vector<char> Tabelas[kNumTabelasEstab];
  char Tags[102] = {};          // the value (at most 99), a NUL, then spaces
  uint16_t TamTags = 0;
  int32_t DataUltimaInicializacao = 0;
  int32_t HorarioUltimaInicializacao = 0;
  char VersaoTabela[7] = "000000";
};

// The first of the `contagem` entries of table t (TabelaEstab, not fuel)
// in `tabela` whose code (positions 0-1) is the 2 characters at `codigo`:
// a range's product, a product's enabled transaction or AID.  Null when
// none, or when the array is shorter than the count says.  Serves the
// company's entry and TabelasEstab alike.
const char* EntradaPorCodigoEstab(const std::vector<char>& tabela, int32_t contagem, int t,
                                  const char* codigo);

// Reads the tables of a company's file of any extension (the table-load
// check reads "tmp").  Missing keys read as their defaults: a count larger
// than the entries present gives empty values ('0' filled) for the missing
// ones; a value longer than its stored width is cut at that width; a fuel
// count above 99 reads 99 products; a count below 0 or above 999 reads as
// 0.  Never fails: an unloaded company has empty tables.
void LeTabelasEstab(const char* empresa, const char* extensao, TabelasEstab* saida);

// Reads the company's "ini" file into its entry (replacing the previous
// tables, tags, load date and time and version); when the company then has
// at least one range, sends its range list to the PDVs (EnviaFaixasEmpresa).
void CarregaTabelasEstabelecimento(RegistroEmpresa* empresa);
