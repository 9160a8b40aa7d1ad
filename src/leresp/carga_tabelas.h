// The table load from the host: the blocks of field 63 of every 0810 become
// entries of the company's "tmp" establishment file, numbered by the load
// counters (the company's received counts); a finished file is checked for
// consistency and, when it passes, made the company's file in use.
//
// Field 63 is a sequence of blocks: 3 decimal digits L (the length of the
// rest of the block), 2 decimal digits T (the type), L - 2 bytes of data.
// The whole field is checked before any block is stored: a length or type
// that is not digits, a length below 2, a block that runs past the field, or
// data with a zero byte, CR or LF refuses the whole field.  A refused field,
// a refused block or an entry that cannot be written marks the load as
// refused (RegistroEmpresa::CargaRecusada), so VerificaTabelasCarga never
// passes it; every refusal goes to the audit trail.
//
// All operations run under MutexGlobal.
#pragma once
#include <cstddef>

#include "registros/empresa.h"

// The card-data key block of the company (RegistroEmpresa::ChavesCartao):
// the type text written by the card query, then two slots, each a
// 2-character key type and room for a 32-character key.
inline constexpr size_t kPosTipoTextoChave = 0;
inline constexpr size_t kTamTipoTextoChave = 3;
inline constexpr size_t kTamTipoChave = 2;
inline constexpr size_t kTamMaxChave = 32;
inline constexpr size_t kTamSlotChave = kTamTipoChave + kTamMaxChave;
inline constexpr size_t kPosSlotChave[2] = {kTamTipoTextoChave, kTamTipoTextoChave + kTamSlotChave};
static_assert(kTamTipoTextoChave + 2 * kTamSlotChave <= sizeof(RegistroEmpresa::ChavesCartao));

// Parses the blocks of field 63 of an 0810 for EmpresaAtual (nothing when
// there is none) and writes the entries into its "tmp" file:
//   1 range, 2 product, 16 enabled transaction, 20 AID, 21 CA key: one
//     numbered entry, the data cut or padded with spaces to the table's
//     width (16, 20, 21 of another length also write their size message);
//   17 fuel products: a 2-digit count N and N items of 18 characters, one
//     entry "%.2s:%.16s" each (items past the data read as spaces);
//   18 card-data keys into the key block, never into a file;
//   22 the tags, cut to 101 characters;
//   other types are ignored.
void TrataCampo63(const char* dados, size_t tam);

// Starts a load's counters at 0 and clears its refused mark (sent with the
// first 0800 of a load).
void ZeraContadoresCarga(RegistroEmpresa* empresa);

// Checks a company's establishment tables (read with LeTabelasEstab): 1
// when they have at least one range and every range has its product, every
// such product its enabled-transaction entry and, unless its AID code is
// "00", its AID entry; else 0.  The check stops at the first missing entry
// and puts its text into motivo (room bytes; "" when there is no range or
// all pass).
struct TabelasEstab;
[[nodiscard]] int VerificaTabelas(const TabelasEstab& tabelas, char* motivo, size_t room);

// 1 when the company's "tmp" file is consistent and its load was not
// refused, else 0; the text of a missing entry or of a refused load goes to
// the audit trail.
[[nodiscard]] int VerificaTabelasCarga(const RegistroEmpresa* empresa);

// Makes the company's "tmp" file its file in use: "tmp" becomes "new" and
// "new" becomes "ini", each replacing any file with the target name.  1
// done, 0 when a rename failed (the files stay as the rename left them).
[[nodiscard]] int AplicaTabelasCarga(const RegistroEmpresa* empresa);
