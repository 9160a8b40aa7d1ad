// The pieces of the card query (kovtiquetal/consulta_cartao.h) that build
// its reply fields: the card parameters and enabled-transactions blocks,
// the key block or key entries, and the fuel-control text.  Used by the
// query's flow only; all run under MutexGlobal.
#pragma once
#include <cstddef>
#include <cstdint>

#include "kovtiquetal/consulta_cartao.h"

struct RegistroEmpresa;

// Card types of the query's first string.
enum : char { kConsultaCredito = '0', kConsultaDebito = '1', kConsultaFuel = '7' };

// The most card text a query keeps (a track 2 with room to spare).
inline constexpr size_t kMaxTextoConsulta = 40;
inline constexpr size_t kMaxPanConsulta = 19;

// The product entry's PIN flag: 'S'/'s' asks for it, 'N'/'n' waives it.
inline constexpr size_t kPosPinProduto = 38;
inline bool ProdutoSemPin(const char* produto) {
  return produto[kPosPinProduto] == 'N' || produto[kPosPinProduto] == 'n';
}
inline bool ProdutoComPin(const char* produto) {
  return produto[kPosPinProduto] == 'S' || produto[kPosPinProduto] == 's';
}

// What the query knows of the card once its product is found.
struct CartaoConsulta {
  char tipo = 0;                       // card type, '7' already handled as '1'
  bool estendida = false;              // the request is in the extended form
  bool chip = false;                   // "EMV:" 1 and chip indicator 3
  char texto[kMaxTextoConsulta + 1];   // the card text, up to the byte 0x04
  size_t tam_texto = 0;
  char trilha[kMaxTextoConsulta + 1];  // the card text without ';' and '?'
  char pan[kMaxPanConsulta + 1];       // up to '=', at most 19
  const char* produto = nullptr;       // the product entry
  const char* trn = nullptr;           // its enabled-transaction entry
};

// Blocks 1 and 2 into the reply for the card's type and form; false when a
// typed credit card (card text under 20 characters) meets an entry whose
// position 2 is not '1'.
bool MontaBlocosConsulta(const CartaoConsulta& c, RespostaConsulta* r);

// The company's key type: the first slot's 2-digit type (0 to 99), a value
// of kChaveSemTipo when that type is not two digits, or -1 when the key
// text (from the first slot on) is blank.
inline constexpr int kChaveSemTipo = 100;
int TipoChaveConsulta(const RegistroEmpresa& empresa);

// Field 3 for key types 0 and 1 (recording the type text in the company's
// key block), or the framed tag-Q key entries for the other types.
void MontaChavesConsulta(RegistroEmpresa* empresa, int tipo_chave, const char* produto,
                         RespostaConsulta* r);

// The fuel-control text of a fleet fuel card into r->texto5, and the Q
// field.  Named parameters are searched from `inicio`.  Null when built;
// else the refusal text of the query.
const char* MontaTextoFuel(const uint8_t* msg, size_t tam, size_t inicio,
                           RegistroEmpresa* empresa, RespostaConsulta* r);
