// A reply field's fixed parts, each named, printed on one line.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "sim_comum.h"

struct ParteBloco {
  const char* nome;
  size_t pos, tam;
};

// "  field T: name "value" ..." for the parts that lie within the n bytes.
inline void ImprimePartes(const char* rotulo, const uint8_t* v, size_t n, const ParteBloco* partes,
                          size_t quantas) {
  std::printf("  %s:", rotulo);
  for (size_t i = 0; i < quantas; ++i) {
    const ParteBloco& p = partes[i];
    if (p.pos + p.tam <= n) std::printf(" %s \"%s\"", p.nome, TextoVisivel(v + p.pos, p.tam).c_str());
  }
  std::printf("\n");
}
template <size_t N>
void ImprimePartes(const char* rotulo, const uint8_t* v, size_t n, const ParteBloco (&partes)[N]) {
  ImprimePartes(rotulo, v, n, partes, N);
}
