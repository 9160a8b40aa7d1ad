// The walk, search and removal of chip data objects in hexadecimal TLV text.
#include "services/objeto_chip.h"

#include <cstdio>
#include <cstring>

#include "services/texto.h"

namespace {

bool LeByte(const char* t, size_t fim, size_t pos, unsigned* b) {
  if (pos + 2 > fim) return false;
  unsigned char v;
  if (HexParaBytes(t + pos, 2, &v, 1) != 0) return false;
  *b = v;
  return true;
}

// Reads the object that starts at `pos`; false when it is not well formed
// or runs past `fim`.
bool LeObjeto(const char* t, size_t pos, size_t fim, ObjetoChip* o) {
  unsigned b;
  o->inicio = pos;
  if (!LeByte(t, fim, pos, &b)) return false;
  o->tam_tag = (b & 0x1F) == 0x1F ? 4 : 2;
  if (pos + o->tam_tag > fim) return false;
  pos += o->tam_tag;
  unsigned n;
  if (!LeByte(t, fim, pos, &n)) return false;
  pos += 2;
  if (n == 0x81 || n == 0x82) {
    int bytes = n == 0x81 ? 1 : 2;
    n = 0;
    for (int i = 0; i < bytes; ++i, pos += 2) {
      if (!LeByte(t, fim, pos, &b)) return false;
      n = (n << 8) | b;
    }
  } else if (n >= 0x80) {
    return false;
  }
  o->valor = pos;
  o->tam_valor = 2 * static_cast<size_t>(n);
  return o->valor + o->tam_valor <= fim;
}

bool EhModelo(const char* t, const ObjetoChip& o) {
  static constexpr const char* kModelos[] = {"61", "6F", "70", "71", "72", "77", "80", "A5", "BF0C"};
  for (const char* m : kModelos)
    if (TagObjetoChip(t, o, m)) return true;
  return false;
}

// The templates around the object being visited, outermost first.
struct Caminho {
  ObjetoChip modelos[kMaxAninhamentoChip];
  int num = 0;
};

// The walk of the list in [pos, fim); true when the visitor stopped it.
template <typename Visita>
bool Percorre(const char* t, size_t pos, size_t fim, Caminho* caminho, Visita& visita) {
  while (pos < fim) {
    ObjetoChip o;
    if (!LeObjeto(t, pos, fim, &o)) return false;
    if (!visita(o, *caminho)) return true;
    if (caminho->num < kMaxAninhamentoChip && EhModelo(t, o)) {
      caminho->modelos[caminho->num++] = o;
      const bool parou = Percorre(t, o.valor, o.valor + o.tam_valor, caminho, visita);
      --caminho->num;
      if (parou) return true;
    }
    pos = o.valor + o.tam_valor;
  }
  return false;
}

// The first object with `tag` and the templates that hold it.
struct Achado {
  ObjetoChip objeto;
  Caminho caminho;
};

bool Busca(const char* t, size_t fim, const char* tag, Achado* achado) {
  Caminho caminho;
  auto visita = [&](const ObjetoChip& o, const Caminho& c) {
    if (!TagObjetoChip(t, o, tag)) return true;
    achado->objeto = o;
    achado->caminho = c;
    return false;
  };
  return Percorre(t, 0, fim, &caminho, visita);
}

// Rewrites the length of a template whose value lost `menos` characters, in
// the form it already has (one byte, 0x81 and one, or 0x82 and two), so
// that the positions of everything before the removed object stay.
void EncurtaModelo(char* t, const ObjetoChip& m, size_t menos) {
  const size_t inicio = m.inicio + m.tam_tag;
  const size_t largura = m.valor - inicio;   // 2, 4 or 6 characters
  const size_t digitos = largura == 2 ? 2 : largura - 2;
  const unsigned bytes = static_cast<unsigned>((m.tam_valor - menos) / 2);
  char hex[8];
  std::snprintf(hex, sizeof hex, "%0*X", static_cast<int>(digitos), bytes);
  std::memcpy(t + m.valor - digitos, hex, digitos);
}

}  // namespace

bool PercorreObjetosChip(const char* dados, size_t tam, VisitaObjetoChip visita, void* contexto) {
  if (dados == nullptr || visita == nullptr) return false;
  Caminho caminho;
  auto chama = [&](const ObjetoChip& o, const Caminho&) { return visita(dados, o, contexto); };
  return Percorre(dados, 0, tam, &caminho, chama);
}

bool ModeloChip(const char* dados, const ObjetoChip& o) { return dados != nullptr && EhModelo(dados, o); }

bool TagObjetoChip(const char* dados, const ObjetoChip& o, const char* tag) {
  return std::strlen(tag) == o.tam_tag && ComparaSemCasoN(dados + o.inicio, tag, o.tam_tag) == 0;
}

bool BuscaObjetoChip(const char* dados, const char* tag, size_t* pos, size_t* tam) {
  if (dados == nullptr || tag == nullptr) return false;
  Achado a;
  if (!Busca(dados, std::strlen(dados), tag, &a)) return false;
  *pos = a.objeto.valor;
  *tam = a.objeto.tam_valor;
  return true;
}

// The templates that held the object are shortened with it, so that the
// list stays well formed for the host.
bool RemoveObjetoChip(char* dados, const char* tag) {
  if (dados == nullptr || tag == nullptr) return false;
  const size_t n = std::strlen(dados);
  Achado a;
  if (!Busca(dados, n, tag, &a)) return false;
  const ObjetoChip& o = a.objeto;
  const size_t fim = o.valor + o.tam_valor;
  for (int i = 0; i < a.caminho.num; ++i) EncurtaModelo(dados, a.caminho.modelos[i], fim - o.inicio);
  std::memmove(dados + o.inicio, dados + fim, n - fim + 1);
  return true;
}
