// The company registry.  A company (merchant) is named by the 8-digit code
// of every PDV request; the first request that names a company not yet in
// TabEmpresas registers it from the switch's files, and it stays there
// until the process ends:
//   "\kovra\config\<company>.cnf"       its 688-byte ConfigEmpresa record
//   "\kovra\config\Tiquetal.ini"        CodigoEstabelecimento, section
//                                       "Geral" first, then its own section
//   "\kovra\config\kovracfg.ini"        HabilitaTicketReduzido, its own
//                                       section, then section "Config"
//   the fuel network-products file      whether TemFuelCtrl2 is set
// then its establishment tables are read (kovtiquetal/arquivos_estab.h),
// which sends its range list when it has ranges.
//
// Registration does not start the company's initialisation with the host:
// that step belongs to the company-initialisation unit, which is not part
// of the module yet; a registered company stays in state 5 (unavailable)
// until the unit that initialises it sets its state.
//
// All operations run under MutexGlobal.
#pragma once
#include <cstdint>

#include "registros/empresa.h"

inline constexpr const char* kDirConfigEmpresa = "\\kovra\\config";
inline constexpr const char* kArqTiquetalIni = "\\kovra\\config\\Tiquetal.ini";
inline constexpr const char* kArqKovraCfg = "\\kovra\\config\\kovracfg.ini";
inline constexpr const char* kArqMultiBandeiraEmpresa = "/kovra/Config/Empresas/%.8s/MultiBandeira.ini";
inline constexpr const char* kArqMultiBandeira = "/kovra/Config/MultiBandeira.ini";

// The lowest .cnf record version accepted.
inline constexpr uint16_t kVersaoMinimaCnf = 272;
// Registrations stop at this many companies.
inline constexpr int kLimiteEmpresas = kMaxEmpresas - 1;   // 1999

// Finds a company by its 8-character code (the first 8 bytes of `codigo`,
// no NUL needed) among the registered ones.  Its Estado (never 0) with
// *indice set, or 0 when it is not registered.
int BuscaEmpresa(const char* codigo, int* indice);

// Registers the company named by the current PDV request (header bytes 20
// to 27), which BuscaEmpresa did not find.  1 with *indice set; 0 when
// registration fails (the code is not 8 digits, no .cnf, a .cnf shorter
// than 688 bytes or of a version below 272, no establishment code, no
// memory, or 1999 companies already registered, which the message log
// tells as "Limite de empresas excedido"): nothing of the company remains.
// A company already registered is given back as it is, with 1.
int CarregaEmpresa(int* indice);

// Sends the company's range list to the PDVs: one field a range (tag 'd'
// debit, 'c' credit, 'f' other kinds) whose product the registry enables
// for the company.  Before it, the audit tells whether the company has a
// multi-brand file.  Nothing is sent for a company without ranges, nor when
// a range names a product missing from the company's product table.
void EnviaFaixasEmpresa(const RegistroEmpresa& empresa);

// Makes the entry at `indice` EmpresaAtual, its Config and Estab with it;
// an index out of the registered ones clears it.  The entry, or null.
RegistroEmpresa* SelecionaEmpresa(int indice);

// 1 when the fuel network-products file of the company (its own, else the
// switch-wide one) exists and its section "Tiquetal" holds a key, else 0.
int TemFuelCtrl2(const char* codigo);
