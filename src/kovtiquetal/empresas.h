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
// Registration ends by starting the company's initialisation with the host
// (kovtiquetal/inicializacao_empresa.h): the company is in state 3 once its
// 0800 is out, and stays in state 5 (unavailable) when it could not go out.
//
// All operations run under MutexGlobal.
#pragma once
#include <cstdint>

#include "rotfrotas/config_fuel.h"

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
// A company registered here has its 0800 sent (InicializaEmpresa).
// A company already registered is given back as it is, with 1.
int CarregaEmpresa(int* indice);

// Sends the company's range list to the PDVs: one field a range (tag 'd'
// debit, 'c' credit, 'f' other kinds) whose product the registry enables
// for the company.  Before it, the audit tells whether the company has a
// multi-brand file.  Nothing is sent for a company without ranges, nor when
// a range names a product missing from the company's product table.
void EnviaFaixasEmpresa(const RegistroEmpresa& empresa);

// The readers of registration, which the operator's tool also uses to show
// what the module reads for a company (`codigo`: the 8-digit code and a NUL).
//   LeConfigEmpresa: the first 688 bytes of "\kovra\config\<company>.cnf"
//     into *config: kCnfLido, kCnfAusente (no file, or a code that is not 8
//     digits) or kCnfCurto (fewer than 688 bytes).
//   LeCodigoEstabelecimento: CodigoEstabelecimento of "Geral", else of the
//     company's section, space-padded to 15 into estab: 1, or 0 when the
//     file is missing or both are empty (estab untouched).
//   LeHabilitaTicketReduzido: the company's section, else "Config" (0).
enum : int { kCnfAusente = 0, kCnfLido = 1, kCnfCurto = -1 };
int LeConfigEmpresa(const char* codigo, ConfigEmpresa* config);
int LeCodigoEstabelecimento(const char* codigo, RegistroEstab* estab);
int LeHabilitaTicketReduzido(const char* codigo);

// Makes the entry at `indice` EmpresaAtual, its Config and Estab with it;
// an index out of the registered ones clears it.  The entry, or null.
RegistroEmpresa* SelecionaEmpresa(int indice);

// TemFuelCtrl2, which registration stores in the company's entry, is the
// fuel configuration's (rotfrotas/config_fuel.h).
