// The fuel-control configuration: which fuel products a company sells,
// under which codes the network knows them and how the PDV shows them.
// Every read goes through the ini accessors (services/ini/ini.h) over the
// files of rotfrotas/arquivos_fuel.h; a company's own file, when it
// exists, replaces the switch-wide one entirely.
//
//   product catalogue     [Geral]      product code -> description (1-20)
//   fuel control          [FUEL-CTRL]  product code -> product name (1-6)
//     (switch-wide only)  [Produtos]   product name -> description (<= 20)
//     (switch-wide only)  [rede_NN]    product name -> network's code (<= 6)
//   network products      [Tiquetal]   product code -> network code (<= 19)
//   network descriptions  [Tiquetal]   network code -> description (<= 19)
//
// Missing files, sections or values make a lookup answer no; none of these
// calls refuses a request by itself.  All run under MutexGlobal.
#pragma once
#include <cstddef>

struct RegistroEmpresa;

// One element of a product list as the list readers give it.  Every text
// is zero-terminated; empty when not given.
struct ProdutoComb {
  char Codigo[21];
  char Codigo2[21];
  char Descricao[21];
  char Valor3[13];
  char Valor4[13];
};

// One element of a company's fuel product list, as kept (bytewise) in
// RegistroEmpresa::ProdutosFuel, NumProdutosFuel of them.
struct ProdutoEmpresaFuel {
  char Codigo[21];        // product code (the network-products key)
  char CodigoRede[20];    // the network's product code
  char Descricao[20];     // its description from the network descriptions
};

// Keys longer than this are passed over by the list readers.
inline constexpr size_t kMaxChaveFuel = 20;

// 1 when the network-products file (the company's, else the switch-wide
// one) exists and its section "Tiquetal" has at least one key; else 0.
// `codigo` is the 8-digit company code.
int TemFuelCtrl2(const char* codigo);

// Builds the company's fuel product list once: when empresa->ProdutosFuel
// already holds a list it is kept.  Needs the network-descriptions file,
// the network-products file and the product catalogue; each key of the
// network-products "Tiquetal" section whose value is non-empty, whose value
// has a non-empty description in the network descriptions and which the
// catalogue's "Geral" lists becomes an element; the others are passed
// over.  When no list can be built the audit gets "Falta config. produtos"
// (kind 0).  The number of elements (NumProdutosFuel), 0 for none.
int CarregaListaEmpresa(RegistroEmpresa* empresa);

// Product list from the product catalogue of company `codigo`, section
// "Geral" in the order the ini reader lists its keys.  Keys of 21
// characters or more and keys whose value is empty or longer than 20
// characters are passed over and not counted.  The first *inicio counted
// keys are skipped, the next ones (at most `maximo`) fill `lista` (code =
// key, description = value, the rest empty).  On return *inicio is the
// index of the next key when more remain, else 0.  The number written.
int ListaCatalogo(const char* codigo, int* inicio, ProdutoComb* lista, int maximo);

// Product list from the fuel-control file of company `codigo` (its own or
// the switch-wide one; the switch-wide one must exist too, for the
// descriptions).  Keys of "FUEL-CTRL" of 21 characters or more are passed
// over and not counted; a start beyond the number of keys starts from 0.
// Each listed key's name (1 to 6 characters) gives the description from
// section "Produtos" of the switch-wide file.  At most `maximo` into
// `lista`; on return *inicio is the old start plus those written when that
// is below the number of keys, else 0.  The number written.
int ListaFuelCtrl(const char* codigo, int* inicio, ProdutoComb* lista, int maximo);

// Validates a requested product code against the fuel-control file of
// company `codigo`: its name (up to 5 characters) from "FUEL-CTRL", then,
// in the switch-wide file, its description from "Produtos" (kept to 16
// characters, into descricao, room >= 17) and the network's code from
// "rede_<rede>" (kept to 6, into cod_rede, room >= 7).  1 when all three
// are non-empty, else 0.
int ProdutoDaRede(int rede, const char* codigo, const char* produto, char* cod_rede,
                  size_t room_rede, char* descricao, size_t room_descricao);

// 1 when the company's establishment fuel-product table (a 2-digit count,
// then 18-byte entries) has an entry whose first 2 characters have the
// decimal value of `produto`; else 0.
int ProdutoPermitido(const RegistroEmpresa& empresa, const char* produto);

// Looks `produto` up in the company's fuel product list (built by
// CarregaListaEmpresa), both codes left-padded with '0' to the same width.
// On a match 1, with the element's network code and description (at most
// 20 characters each, into rooms of at least 21); else 0.
int BuscaProdutoEmpresa(const RegistroEmpresa& empresa, const char* produto, char* cod_rede,
                        size_t room_rede, char* descricao, size_t room_descricao);
