// The "Adm:" string of the extended form.
#include "kovtiquetal/parametros_pdv.h"

#include <cstring>

#include "services/texto.h"

namespace {

constexpr char kNomeAdm[] = "Adm:";
constexpr size_t kTamNomeAdm = sizeof kNomeAdm - 1;
constexpr size_t kTamItem1 = 8;
constexpr size_t kTamItem2 = 6;
constexpr size_t kMinTamAdm = 11;
constexpr size_t kMinDadosItem3 = 21;

// The position of the first ';' in [ini, fim), or fim.
size_t ProximoSeparador(const char* s, size_t ini, size_t fim) {
  const void* p = std::memchr(s + ini, ';', fim - ini);
  return p == nullptr ? fim : static_cast<size_t>(static_cast<const char*>(p) - s);
}

}  // namespace

size_t LeAdm(const char* adm, size_t disponivel, size_t tam_dados, char* item3, size_t room) {
  if (adm == nullptr || item3 == nullptr) return 0;
  const size_t tam = strnlen(adm, disponivel);
  if (tam < kMinTamAdm || ComparaSemCasoN(adm, kNomeAdm, kTamNomeAdm) != 0) return 0;

  // Item 1 ends with the first ';' exactly 8 characters after the name,
  // item 2 with the next one 6 characters after that.
  const size_t fim1 = kTamNomeAdm + kTamItem1;
  if (fim1 >= tam || ProximoSeparador(adm, kTamNomeAdm, tam) != fim1) return 0;
  const size_t fim2 = fim1 + 1 + kTamItem2;
  if (fim2 >= tam || ProximoSeparador(adm, fim1 + 1, tam) != fim2) return 0;

  if (tam_dados < kMinDadosItem3) return 0;
  const size_t ini3 = fim2 + 1;
  const size_t fim3 = ProximoSeparador(adm, ini3, tam);
  const size_t n = fim3 - ini3;
  if (fim3 == tam || n == 0 || n > kMaxAdmItem3 || n >= room) return 0;
  std::memcpy(item3, adm + ini3, n);
  item3[n] = '\0';
  return n;
}
