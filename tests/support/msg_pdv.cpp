// The PDV request builder and reply reader of the tests.
#include "support/msg_pdv.h"

#include <cstring>

#include "services/bytes_le.h"

namespace {

// A text into a fixed header field: cut or zero-filled to its width.
void Campo(void* destino, size_t n, const std::string& s) {
  // Zeroing the whole width first leaves a shorter text zero-filled, while a text as long as the
  // field or longer is cut to n bytes with no terminator.
  std::memset(destino, 0, n);
  std::memcpy(destino, s.data(), s.size() < n ? s.size() : n);
}

void AnexaString(Bytes* b, const std::string& s) {
  b->insert(b->end(), s.begin(), s.end());
  // Each string ends in its zero byte, which is how the data area separates strings.
  b->push_back(0);
}

}  // namespace

// The data area is built before the header because the header's TamDados is taken from its size.
Bytes MontaPedidoPdv(const PedidoPdvTeste& p) {
  Bytes dados;
  if (!p.parms_ger.empty()) {
    AnexaString(&dados, "ParmsGerPdv:" + p.parms_ger);
    AnexaString(&dados, "Adm:" + p.adm);
  }
  for (const std::string& s : p.strings) AnexaString(&dados, s);
  for (const auto& [nome, valor] : p.parametros) AnexaString(&dados, nome + valor);
  dados.insert(dados.end(), p.crus.begin(), p.crus.end());

  CabecalhoPdv c{};
  // An explicit formato of 0 or more wins; with -1 the extended form is chosen only by a non-empty
  // parms_ger, e.g. parms_ger "3" with formato -1 gives kFormatoEstendido.
  const uint16_t formato = p.formato >= 0 ? static_cast<uint16_t>(p.formato)
                           : p.parms_ger.empty() ? 0 : kFormatoEstendido;
  GravaU16(c.FormatoMsg, formato);
  c.Tipo = p.tipo;
  c.SubTipo = p.subtipo;
  Campo(c.Terminal, sizeof c.Terminal, p.terminal);
  Campo(c.FilaResposta, sizeof c.FilaResposta, p.fila);
  c.SeqPdv = p.seq;
  Campo(c.Empresa, sizeof c.Empresa, p.empresa);
  // A forced tam_dados lets a test send a header whose length disagrees with the data; the cast
  // keeps only the low 16 bits of either value.
  GravaU16(c.TamDados, static_cast<uint16_t>(p.tam_dados >= 0 ? p.tam_dados : dados.size()));

  // The header struct's bytes are copied as they lie in memory, so its layout is the wire layout
  // of the header.
  Bytes m(sizeof c);
  std::memcpy(m.data(), &c, sizeof c);
  m.insert(m.end(), dados.begin(), dados.end());
  return m;
}

Bytes PedidoPdv(uint8_t tipo, uint8_t subtipo, const Bytes& dados) {
  PedidoPdvTeste p;
  p.tipo = tipo;
  p.subtipo = subtipo;
  p.crus = dados;
  return MontaPedidoPdv(p);
}

Bytes Texto(const std::string& s) { return Bytes(s.begin(), s.end()); }

Bytes Strings(const std::vector<std::string>& strings) {
  Bytes b;
  for (const std::string& s : strings) AnexaString(&b, s);
  return b;
}

const CampoPdvLido* RespostaPdvLida::campo(uint8_t tag, int n) const {
  // n is counted down only on fields with a matching tag, so n = 1 returns the second such field;
  // a negative n matches nothing.
  for (const CampoPdvLido& c : campos)
    if (c.tag == tag && n-- == 0) return &c;
  return nullptr;
}

std::string RespostaPdvLida::valor(uint8_t tag, int n) const {
  const CampoPdvLido* c = campo(tag, n);
  return c != nullptr ? c->valor : "";
}

bool LeRespostaPdv(const Bytes& m, RespostaPdvLida* r, std::string* erro) {
  auto falha = [&](const std::string& motivo) {
    if (erro != nullptr) *erro = motivo;
    return false;
  };
  *r = RespostaPdvLida{};
  if (m.size() < kTamCabecalhoPdv) return falha("shorter than the header");
  std::memcpy(&r->cabecalho, m.data(), kTamCabecalhoPdv);
  // The data must end exactly where TamDados says, e.g. TamDados 10 with 12 bytes after the header
  // fails with "data length 10 but 12 bytes follow".
  const size_t fim = kTamCabecalhoPdv + LeU16(r->cabecalho.TamDados);
  if (fim != m.size()) return falha("data length " + std::to_string(fim - kTamCabecalhoPdv) +
                                    " but " + std::to_string(m.size() - kTamCabecalhoPdv) + " bytes follow");
  for (size_t pos = kTamCabecalhoPdv; pos < fim;) {
    // Every field, short or long, needs at least its length byte and its tag byte.
    if (fim - pos < 2) return falha("a field header runs past the data at " + std::to_string(pos));
    CampoPdvLido c{};
    size_t inicio = 0, tam = 0;
    // A framed long field: one byte holding the long field's size plus one,
    // then the long field.  No short field of tag 1 is ever written.
    size_t moldura = 0;
    // A frame is recognised only by a size byte above 1 that is followed by the long-field marker
    // (1, then kTagLongo); the size byte is skipped and kept for the check further down.
    if (m[pos] > 1 && fim - pos >= 3 && m[pos + 1] == 1 && m[pos + 2] == kTagLongo) {
      moldura = m[pos];
      c.enquadrado = true;
      ++pos;
    }
    const size_t inicio_campo = pos;
    if (m[pos] == 1 && m[pos + 1] == kTagLongo) {
      // Five bytes are needed for the marker, the 16-bit length and the byte that decides the tag.
      if (fim - pos < 5) return falha("a long field runs past the data at " + std::to_string(pos));
      const size_t l16 = LeU16(m.data() + pos + 2);
      c.longo = true;
      // A field of tag X does not repeat its tag, and its L16 is the value's
      // length; any other tag cannot be 'X', so the byte after L16 tells.
      if (m[pos + 4] == kTagLongo) {
        c.tag = kTagLongo;
        inicio = pos + 4;
        tam = l16;
      } else {
        // Here L16 also counts the tag byte, e.g. L16 4 gives the tag at pos+4 and a 3-byte value
        // from pos+5, so an L16 of 0 cannot be read.
        if (l16 == 0) return falha("a long field of length 0 at " + std::to_string(pos));
        c.tag = m[pos + 4];
        inicio = pos + 5;
        tam = l16 - 1;
      }
    } else {
      c.tag = m[pos + 1];
      inicio = pos + 2;
      // The length byte counts the tag, so 5 means the tag plus 4 value bytes; a 0 makes tam wrap
      // and is refused before tam is used.
      tam = m[pos] - 1u;
      if (m[pos] == 0) return falha("a short field of length 0 at " + std::to_string(pos));
    }
    if (inicio + tam > fim) return falha("a field runs past the data at " + std::to_string(pos));
    // The size byte must equal the long field's bytes from its marker to the end of its value,
    // plus one; a tag-A field with L16 3 spans 7 bytes, so its frame byte must be 8.
    if (c.enquadrado && moldura != inicio + tam - inicio_campo + 1)
      return falha("a framed field's size byte does not match at " + std::to_string(pos));
    c.valor.assign(m.begin() + static_cast<long>(inicio), m.begin() + static_cast<long>(inicio + tam));
    r->campos.push_back(c);
    // The next field starts right after this value; no padding lies between fields.
    pos = inicio + tam;
  }
  return true;
}
