// What the fuel dialogue reads from a PDV request: named parameters with
// their values, and the product items of a "PRODC:" value with their
// validation against the company's product list.
#pragma once
#include <cstddef>
#include <cstdint>

struct RegistroEmpresa;

// A named parameter's value: its bytes up to the string's zero byte or the
// end of the data area, not zero-terminated.
struct ValorFuel {
  const char* p = "";
  size_t n = 0;
};

// The first parameter `nome` of the message (msg, tam) from position
// *inicio on; true with its value, *inicio moved past its string so that a
// further call finds the next one.  False when there is none.
bool ParametroFuel(const char* nome, size_t* inicio, const uint8_t* msg, size_t tam,
                   ValorFuel* valor);

// One product item: code (1-20), description (kept to 20), value 3 (up to
// 12) and value 4 (kept to 12), zero-terminated.
struct ItemFuel {
  char Codigo[21];
  char Descricao[21];
  char Valor3[13];
  char Valor4[13];
};

// Reads the next item "code,description,value3,value4;" from *v (the
// fields after the code may be missing; ';' or the end closes the item) and
// moves *v past it.  False at the end, at an empty code, or when the item
// is malformed (a code longer than 20 or a value 3 longer than 12).
bool LeItemFuel(ValorFuel* v, ItemFuel* item);

// Whether the item is one of the company's fuel products (its list built
// when needed) whose network code the establishment allows; the item's
// description becomes the list's.  The network code into cod_rede
// (room >= 21).
bool ItemDaEmpresa(RegistroEmpresa* empresa, ItemFuel* item, char* cod_rede, size_t room);
