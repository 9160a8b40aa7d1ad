// The EMV table of a company: "TAB_0077.EMV", one record per AID and per CA
// key entry of its establishment tables, with "geral.emv" beside it holding
// the table's version (DDMMYYYY and a sequence of the day) and hash.  A new
// table replaces the old one only when its records differ, so the version
// moves only when the contents do.
#pragma once

struct RegistroEmpresa;

// Results of GeraTabelaEmv.
enum : int {
  kEmvGerada = 0,          // the table is current (built or unchanged)
  kEmvSemEmpresa = -1,     // no company, no establishment, or a code unfit for a path
  kEmvSemAid = -5,         // the company has no AID entries
  kEmvSemCaKey = -7,       // the company has no CA key entries
  kEmvNaoSubstituida = -8, // the new table could not be written whole or put in place
};

// 1 when the company's "TAB_0077.EMV" exists, else 0 (also for no company).
[[nodiscard]] int ExisteTabelaEmv(const RegistroEmpresa* empresa);

// Builds the company's table from its AID and CA key entries and puts it in
// place when it differs from the existing one (see the results above).
// "geral.emv" gets the new version and hash before the table is replaced,
// so a failed replacement (-8) leaves it ahead of the table.
[[nodiscard]] int GeraTabelaEmv(const RegistroEmpresa* empresa);
