// The company records: `ConfigEmpresa`, the company's 688-byte configuration
// record as the switch stores it in its .cnf file; `RegistroEstab`, its
// establishment code and receipt option; `RegistroEmpresa`, one entry of
// the company table with its establishment tables and table-load state; and
// the company table `TabEmpresas` itself.  `EmpresaAtual` points at the
// entry being processed.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "txlog/registro_log.h"

// The .cnf record, read whole as raw bytes.  Only the named fields are used;
// the reserved bytes are carried unchanged.  16-bit values are little-endian.
struct ConfigEmpresa {
  uint8_t Versao[2];             //   0: record version; below 272 is rejected
  uint8_t Reservado2[14];        //   2
  uint8_t SegundosResposta[2];   //  16: seconds to wait for a host answer
  char LayoutComprovante[8];     //  18: receipt layout word
  uint8_t Reservado26[2];        //  26
  char BlocoTerminal[72];        //  28: terminal configuration block for the PDV
  uint8_t Reservado100[160];     // 100
  uint8_t NumEntradas[2];        // 260: number of 50-byte entries that follow
  uint8_t Entradas[5][50];       // 262: entries read by the receipts
  uint8_t NumParcelas[2];        // 512: configured number of instalments
  uint8_t ValorTerminal514[2];   // 514: sent in the terminal configuration
  uint8_t ByteTerminal516;       // 516: sent in the terminal configuration
  uint8_t ByteTerminal517;       // 517
  uint8_t ByteTerminal518;       // 518
  uint8_t Reservado519[169];     // 519 .. 687
};
static_assert(sizeof(ConfigEmpresa) == 688);
static_assert(offsetof(ConfigEmpresa, Versao) == 0);
static_assert(offsetof(ConfigEmpresa, Reservado2) == 2);
static_assert(offsetof(ConfigEmpresa, SegundosResposta) == 16);
static_assert(offsetof(ConfigEmpresa, LayoutComprovante) == 18);
static_assert(offsetof(ConfigEmpresa, Reservado26) == 26);
static_assert(offsetof(ConfigEmpresa, BlocoTerminal) == 28);
static_assert(offsetof(ConfigEmpresa, Reservado100) == 100);
static_assert(offsetof(ConfigEmpresa, NumEntradas) == 260);
static_assert(offsetof(ConfigEmpresa, Entradas) == 262);
static_assert(offsetof(ConfigEmpresa, NumParcelas) == 512);
static_assert(offsetof(ConfigEmpresa, ValorTerminal514) == 514);
static_assert(offsetof(ConfigEmpresa, ByteTerminal516) == 516);
static_assert(offsetof(ConfigEmpresa, ByteTerminal517) == 517);
static_assert(offsetof(ConfigEmpresa, ByteTerminal518) == 518);
static_assert(offsetof(ConfigEmpresa, Reservado519) == 519);

struct RegistroEstab {
  char CodigoEstabelecimento[16];   // 15 characters, space-padded, and a zero
  int32_t HabilitaTicketReduzido;   // 1: reduced receipt
};

// The six establishment tables, in the order of the counts.
enum TabelaEstab : int {
  kTabFaixas = 0,
  kTabProdutos,
  kTabTrnHabilitadas,
  kTabProdutosFuel,
  kTabAids,
  kTabCaKeys,
  kNumTabelasEstab
};

// The widths of the establishment tables' entries as the establishment
// file stores them; an entry in memory is one byte longer (the value
// filled with '0').
inline constexpr int kLargFaixaEstab = 20;       // 0-8 first prefix, 9-17 last, 18-19 product
inline constexpr int kLargProdutoEstab = 43;     // 0-1 code, 2 kind, 38 PIN, 39-40 AID, 41-42 trn
inline constexpr int kLargTrnHabilitadaEstab = 13;
inline constexpr int kLargFuelEstab = 19;        // 0-1 code, 2 ':', 3-18 description
inline constexpr int kLargAidEstab = 199;
inline constexpr int kLargCaKeyEstab = 567;
inline constexpr int kLargTagsEstab = 101;       // as stored
inline constexpr int kMaxTagsLidos = 99;         // as read

// The fuel products in memory: one block of 1785 bytes filled with '0', a
// two-digit count (at most 99), then 18 bytes a product (2-byte code,
// 16-byte description).
inline constexpr int kMaxFuelEstab = 99;
inline constexpr int kTamItemFuelEstab = 18;
inline constexpr size_t kTamBlocoFuelEstab = 2 + kMaxFuelEstab * kTamItemFuelEstab;   // 1785

// 1 when `codigo` is a company code: exactly 8 ASCII digits (a NUL after
// them or not); reads at most 8 bytes.  A company code names a
// directory, so nothing else may stand in one.
inline int CodigoEmpresaValido(const char* codigo) {
  if (codigo == nullptr) return 0;
  for (int i = 0; i < 8; ++i)
    if (codigo[i] < '0' || codigo[i] > '9') return 0;
  return 1;
}

// Company states.
enum : uint8_t { kEmpresaAberta = 1, kEmpresaInicializando = 3, kEmpresaIndisponivel = 5 };

struct RegistroEmpresa {
  uint16_t FormatoMsg = 0;
  char Codigo[9] = {};                      // 8 characters and a zero
  uint8_t Estado = 0;                       // 1 open, 3 initialising, 5 unavailable
  std::unique_ptr<ConfigEmpresa> Config;
  std::unique_ptr<RegistroEstab> Estab;
  int32_t Recebidos[kNumTabelasEstab] = {}; // entries received during a table load
  int32_t Contagens[kNumTabelasEstab] = {}; // entries of the establishment tables
  std::vector<char> Tabelas[kNumTabelasEstab];
  char Tags[102] = {};                      // chip tag list, its zero, then spaces
  uint16_t TamTags = 0;
  // Card-data key material from the table load: a 3-byte type text, then
  // two key slots (2-character key type and 16 or 32 hexadecimal digits).
  char ChavesCartao[80] = {};
  int32_t EstadoCarga = 0;                  // table-load state 0 to 4
  int32_t CargaRecusada = 0;                // 1: a part of the load in progress was refused
  int32_t DataUltimaInicializacao = 0;
  int32_t HorarioUltimaInicializacao = 0;
  char VersaoTabela[7] = "000000";          // table version
  uint32_t HoraInicializacao = 0;           // seconds, last 0800 sent
  char CodProcessamentoCarga[7] = {};       // processing code of the last 0810
  std::vector<char> ProdutosFuel;           // the company's fuel product list
  int32_t NumProdutosFuel = 0;
  int32_t TemFuelCtrl2 = 0;
};

// Table-load state: the host answered a part and more parts follow.
inline constexpr int32_t kCargaMaisPartes = 3;

// The company table: entries appended in order of registration, at most
// 1999 of the 2000 slots used.
inline constexpr int kMaxEmpresas = 2000;
struct TabelaEmpresas {
  RegistroEmpresa Entradas[kMaxEmpresas];
  uint16_t Num = 0;
};
extern TabelaEmpresas& TabEmpresas;

// Empties the company table: every entry back to its initial values
// (start-up, tests).
void LimpaTabEmpresas();

// The company being processed (null when none).
extern RegistroEmpresa*& EmpresaAtual;
