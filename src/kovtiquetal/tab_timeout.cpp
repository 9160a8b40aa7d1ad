// The timeout table's operations: insertion at the end with its deadline,
// removal that keeps the order of insertion, and the two lookups.  A linear
// search suffices for at most 1999 entries.
#include "kovtiquetal/tab_timeout.h"

#include <cstring>

#include "nvpr/nv_time.h"
#include "registros/tab_timeout.h"

namespace {

// Copies at most n characters of a text into a fixed field, zero-filled.
void CopiaCampo(char* destino, size_t n, const char* origem) {
  // The whole field is zeroed first, so a shorter text leaves zeros after it, while a text of n or
  // more characters fills the field with no terminator. For example, "AB" into 8 bytes gives 'A',
  // 'B' and six zeros.
  std::memset(destino, 0, n);
  if (origem != nullptr) std::memcpy(destino, origem, strnlen(origem, n));
}

// A null key never matches. The raw bytes are compared, zero fill included, so a shorter key must
// carry the same padding.
bool Igual(const char* campo, const char* chave, size_t n) {
  return chave != nullptr && std::memcmp(campo, chave, n) == 0;
}

}  // namespace

// Adding 500 rounds to the nearest second: 1499 ms gives 1, and 1500 ms gives 2.
uint32_t SegundosTabTimeout() { return static_cast<uint32_t>((NV_AgoraMs() + 500) / 1000); }

int InsereTabTimeout(const char* terminal, const char* nsu, int segundos, const char* empresa,
                     uint8_t cod_trn, const char* data, const char* estabelecimento,
                     const char* resposta_esperada, uint8_t tipo,
                     const char* fila_resposta) {
  // A full table refuses the request without touching any entry.
  if (TabTimeout.Num >= kMaxTimeout) return 0;
  EntradaTimeout& e = TabTimeout.Entradas[TabTimeout.Num];
  // A zero or negative `segundos` makes the deadline this very second.
  e.Prazo = SegundosTabTimeout() + static_cast<uint32_t>(segundos > 0 ? segundos : 0);
  CopiaCampo(e.Terminal, sizeof e.Terminal, terminal);
  // Nsu and Data keep their last byte as a terminator, so they hold one character fewer than their
  // field.
  CopiaCampo(e.Nsu, sizeof e.Nsu - 1, nsu);
  e.Nsu[sizeof e.Nsu - 1] = 0;
  CopiaCampo(e.Empresa, sizeof e.Empresa, empresa);
  e.CodTrn = cod_trn;
  CopiaCampo(e.Data, sizeof e.Data - 1, data);
  e.Data[sizeof e.Data - 1] = 0;
  CopiaCampo(e.Estabelecimento, sizeof e.Estabelecimento, estabelecimento);
  CopiaCampo(e.RespostaEsperada, sizeof e.RespostaEsperada, resposta_esperada);
  e.Tipo = tipo;
  e.DesfazerPedido = 0;
  std::memset(e.FilaResposta, 0, sizeof e.FilaResposta);
  // Exactly the field's size is copied, so a given `fila_resposta` must hold that many bytes.
  if (fila_resposta != nullptr) std::memcpy(e.FilaResposta, fila_resposta, sizeof e.FilaResposta);
  ++TabTimeout.Num;
  return 1;
}

void RemoveTabTimeout(int pos) {
  if (pos < 0 || pos >= TabTimeout.Num) return;
  // Moves Num-pos-1 entries down one place, so removing the last entry moves none. For example,
  // with Num 5 and pos 1, entries 2 to 4 move to 1 to 3.
  std::memmove(&TabTimeout.Entradas[pos], &TabTimeout.Entradas[pos + 1],
               sizeof(EntradaTimeout) * static_cast<size_t>(TabTimeout.Num - pos - 1));
  --TabTimeout.Num;
  // The freed slot at the end is zeroed so that it keeps no copy of the moved entry.
  std::memset(&TabTimeout.Entradas[TabTimeout.Num], 0, sizeof(EntradaTimeout));
}

int BuscaTabTimeout(int modo, const char* chave1, const char* chave2, const char* chave3,
                    int* pos) {
  for (int i = 0; i < TabTimeout.Num; ++i) {
    const EntradaTimeout& e = TabTimeout.Entradas[i];
    bool achou = false;
    // Any mode other than 1 or 2 leaves achou false, so the search returns 0.
    if (modo == 1)
      achou = Igual(e.Terminal, chave1, 8) && Igual(e.Empresa, chave2, 8);
    else if (modo == 2)
      achou = Igual(e.Nsu, chave1, 6) && Igual(e.Estabelecimento, chave2, 15) &&
              Igual(e.RespostaEsperada, chave3, 4);
    if (achou) {
      if (pos != nullptr) *pos = i;
      return 1;
    }
  }
  return 0;
}
