// The amount in words on a receipt: upper case, wrapped at the receipt's
// 38 columns, a line broken at a space filled with '*' so nothing can be
// written after the amount.
#include <cctype>
#include <cstring>

#include "leresp/comprovantes.h"
#include "services/valor.h"

namespace {

constexpr size_t kColunas = kColunasComprovante;
constexpr char kPreenche = '*';

// The length of the next line of the rest [texto, texto + resto), which is
// longer than a line: a break after the last space within the first 39
// characters, 38 characters when there is none or it is the 39th.
size_t TamProximaLinha(const char* texto, size_t resto, bool* preenche) {
  *preenche = false;
  for (size_t i = kColunas + 1; i-- > 0;) {
    if (i >= resto || texto[i] != ' ') continue;
    if (i == kColunas) return kColunas;
    *preenche = true;
    return i + 1;
  }
  return kColunas;
}

}  // namespace

void ImprimeValorPorExtenso(const char* valor) {
  char texto[kTamMaxExtenso + 1] = {};
  ValorPorExtenso(valor, texto, sizeof texto);
  for (char& c : texto) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const size_t tam = std::strlen(texto);
  size_t pos = 0;
  while (pos < tam) {
    const size_t resto = tam - pos;
    if (resto <= kColunas) {
      (void)ImprimeLinha(texto + pos, resto);   // a dropped line is reported by ImprimeLinha
      return;
    }
    bool preenche = false;
    const size_t n = TamProximaLinha(texto + pos, resto, &preenche);
    char linha[kColunas];
    std::memcpy(linha, texto + pos, n);
    if (preenche) std::memset(linha + n, kPreenche, kColunas - n);
    (void)ImprimeLinha(linha, preenche ? kColunas : n);
    pos += n;
  }
}
