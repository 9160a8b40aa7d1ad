// The layout of the table-load blocks that field 63 of an 0810 carries: a
// 3-digit length L (of the rest of the block), a 2-digit type, L - 2 bytes
// of data.  The module reads them; the host simulator writes them.
#pragma once
#include <cstddef>

inline constexpr size_t kTamComprimentoBloco = 3;
inline constexpr size_t kTamTipoBloco = 2;
inline constexpr size_t kCabecalhoBloco = kTamComprimentoBloco + kTamTipoBloco;

// Block types.
enum : int {
  kBlocoFaixa = 1,
  kBlocoProduto = 2,
  kBlocoTrnHabilitada = 16,
  kBlocoFuel = 17,
  kBlocoChaves = 18,
  kBlocoAid = 20,
  kBlocoCaKey = 21,
  kBlocoTags = 22,
};
