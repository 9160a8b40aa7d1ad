// The EMV table files of a company, all in "/kovra/config/empresas/%.8s/%s"
// (company code, file name): the table, its version and hash, and the work
// file in which a new table is built before it takes the table's place.
// Their generation comes with the company's table load.
#pragma once

inline constexpr const char* kDirArquivosEmv = "/kovra/config/empresas/%.8s/%s";
inline constexpr const char* kArqTabelaEmv = "TAB_0077.EMV";
inline constexpr const char* kArqGeralEmv = "geral.emv";
inline constexpr const char* kArqTrabalhoEmv = "tiquetal.tmp";
