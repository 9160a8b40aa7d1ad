// The audit and receipt masks of card numbers and the scanners that apply
// the audit mask to texts, tracks, host messages and chip data.
#include "services/mascara_cartao.h"

#include <cstring>

#include "services/apaga.h"
#include "services/campos_iso.h"
#include "services/objeto_chip.h"

namespace {

bool Digito(uint8_t c) { return c >= '0' && c <= '9'; }

bool Hexa(uint8_t c) {
  return Digito(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

int ValorHexa(uint8_t c) {
  if (Digito(c)) return c - '0';
  return (c | 0x20) - 'a' + 10;
}

bool Todos(const uint8_t* p, size_t n, bool (*teste)(uint8_t)) {
  for (size_t i = 0; i < n; ++i)
    if (!teste(p[i])) return false;
  return true;
}

bool DigitoOuEspaco(uint8_t c) { return Digito(c) || c == ' '; }

// ---- Tracks ----

// The track scans look at most 14 characters ahead of the separator and 10
// behind, so no mask ever reaches past the data.
constexpr size_t kInicioVarredura = 10;
constexpr size_t kFimVarredura = 14;
// The longest track 2 text of an ISO 8583 field 35, after its 2-digit length.
constexpr size_t kMaxTrilha2 = 37;
// A number of unknown length is taken for a 16-digit one: the six digits
// ten to five characters before the separator are hidden.
void OcultaCartaoPadrao(uint8_t* dados, size_t sep) { std::memset(dados + sep - 10, '*', 6); }

// The six characters 8 to 13 after a track's separator (discretionary data)
// that are inside the n characters of p.
void OcultaDiscricionarios(uint8_t* p, size_t n, size_t sep) {
  for (size_t i = sep + 8; i <= sep + 13 && i < n; ++i) p[i] = '*';
}

// The run of digits that ends just before `fim`, counted up to `max`.
size_t DigitosAntes(const uint8_t* dados, size_t fim, size_t max) {
  size_t n = 0;
  while (n < max && n < fim && Digito(dados[fim - 1 - n])) ++n;
  return n;
}

// A track 2 of an ISO 8583 message: its card number of `cartao` digits
// ends at the separator `sep` and the 2-digit length of field 35 stands
// before it.  The length must cover the number and the separator, stay
// within the field's maximum and the data, and every character of the
// track after the separator must be a digit.
bool PrefixoTrilha2(const uint8_t* dados, size_t tam, size_t sep, size_t cartao) {
  const size_t inicio = sep - cartao;
  const size_t n = static_cast<size_t>((dados[inicio - 2] - '0') * 10 + (dados[inicio - 1] - '0'));
  if (n < cartao + 1 || n > kMaxTrilha2 || n > tam - inicio) return false;
  return Todos(dados + sep + 1, inicio + n - sep - 1, Digito);
}

// Whether the digits pass the check digit that card numbers carry (Luhn).
bool DigitoVerificadorOk(const uint8_t* p, size_t n) {
  unsigned soma = 0;
  for (size_t i = 0; i < n; ++i) {
    unsigned d = static_cast<unsigned>(p[n - 1 - i] - '0');
    if (i % 2 == 1) d = d * 2 > 9 ? d * 2 - 9 : d * 2;
    soma += d;
  }
  return soma % 10 == 0;
}

// The length of the card number before the track 2 separator at `sep`.
// A run of 13 to 19 digits is the number.  A longer run holds the field's
// length in front of the number: of the lengths that fit the track, the
// longest whose number passes its check digit (a card number always does),
// else the longest that fits, else 19.  The mask of a longer reading covers
// the mask of every shorter one, so whichever reading is the true one, its
// number shows no more than its first six and last four digits.  A run too
// short for a card number gives 0.
size_t TamanhoCartaoTrilha2(const uint8_t* dados, size_t tam, size_t sep) {
  const size_t run = DigitosAntes(dados, sep, kMaxDigitosCartao + 2);
  if (run < kMinDigitosCartao) return 0;
  if (run <= kMaxDigitosCartao) return run;
  size_t cabe = 0, verificado = 0;
  for (size_t c = kMinDigitosCartao; c <= kMaxDigitosCartao && c + 2 <= run; ++c) {
    if (!PrefixoTrilha2(dados, tam, sep, c)) continue;
    cabe = c;
    if (DigitoVerificadorOk(dados + sep - c, c)) verificado = c;
  }
  if (verificado > 0) return verificado;
  return cabe > 0 ? cabe : kMaxDigitosCartao;
}

// The card number of a track 1 ends at the separator `sep`.  After the
// format code "B", a number of 13 to 19 digits (spaces between them are
// kept) goes through the audit mask; any other text keeps the 16-digit
// mask.
void MascaraCartaoTrilha1(uint8_t* dados, size_t sep) {
  constexpr size_t kMaxCampo = 32;   // digits and spaces looked at
  size_t inicio = sep, digitos = 0;
  while (sep - inicio < kMaxCampo && inicio > 0 && DigitoOuEspaco(dados[inicio - 1])) {
    --inicio;
    digitos += Digito(dados[inicio]);
  }
  const bool formato = inicio > 0 && (dados[inicio - 1] == 'B' || dados[inicio - 1] == 'b');
  if (!formato || digitos < kMinDigitosCartao || digitos > kMaxDigitosCartao)
    OcultaCartaoPadrao(dados, sep);
  else
    MascaraCartaoAudit(dados + inicio, sep - inicio);
}

// ---- Chip data ----

// The card number of a chip data object's value: its leading digits; with
// a track, also its discretionary data after the separator 'D'.
void MascaraValorChip(uint8_t* v, size_t n, bool trilha) {
  size_t digitos = 0;
  while (digitos < n && Digito(v[digitos])) ++digitos;
  MascaraCartaoAudit(v, digitos);
  if (trilha && digitos < n && (v[digitos] == 'D' || v[digitos] == 'd'))
    OcultaDiscricionarios(v, n, digitos);
}

// The chip walk over a writable text: `coberto` is where the text read as
// well-formed objects ends so far.
struct VarreduraChip {
  uint8_t* dados;
  size_t coberto;
};

// Card numbers of the text between `de` and `ate` that no object holds
// (what is left of a malformed object), scanned as plain text.
void MascaraNaoLido(uint8_t* dados, size_t de, size_t ate) {
  if (ate > de) MascaraCartoesTextoAudit(dados + de, ate - de);
}

// The visitor of the chip walk.  Objects come in text order, a template
// before the objects inside it, so a gap between the text covered so far
// and the next object is text the walk could not read.
bool MascaraObjetoChip(const char* dados, const ObjetoChip& o, void* contexto) {
  auto* v = static_cast<VarreduraChip*>(contexto);
  MascaraNaoLido(v->dados, v->coberto, o.inicio);
  const bool cartao = TagObjetoChip(dados, o, "5A");
  const bool trilha = TagObjetoChip(dados, o, "57") || TagObjetoChip(dados, o, "9F6B");
  if (cartao || trilha) MascaraValorChip(v->dados + o.valor, o.tam_valor, trilha);
  const size_t fim = ModeloChip(dados, o) ? o.valor : o.valor + o.tam_valor;
  if (fim > v->coberto) v->coberto = fim;
  return true;
}

// ---- Fields of a host message ----

// A track of type z (fields 35 and 36): the number before the separator
// through the audit mask and six characters of the discretionary data
// hidden; a track without a separator is all card number.
void MascaraTrilhaCampo(uint8_t* v, size_t n) {
  size_t sep = 0;
  while (sep < n && v[sep] != '=') ++sep;
  MascaraCartaoAudit(v, sep);
  if (sep < n) OcultaDiscricionarios(v, n, sep);
}

// Free text: the tracks the scans find, then every run of digits that
// begins with a card number.
void MascaraTextoLivre(uint8_t* v, size_t n) {
  MascaraTrilha2Audit(v, n);
  MascaraTrilha1Audit(v, n);
  MascaraCartoesTextoAudit(v, n);
}

// ---- Host messages ----

// A host message: type, primary bitmap, the secondary one when bit 1 is
// set, then the fields.  The acquirer code (field 32, the card's first 11
// digits) may stand again further on, in the original data of field 90.
constexpr size_t kTipoMsg = 4, kMapaMsg = 16;
constexpr size_t kMaxAdquirente = 11;
constexpr int kCampoTerminal = 41, kCampoEstabelecimento = 42, kCampoChip = 55;

bool BitHost(const uint8_t* m, int campo) {
  const int nibble = ValorHexa(m[kTipoMsg + (campo - 1) / 4]);
  return (nibble & (8 >> ((campo - 1) % 4))) != 0;
}

// One field's value by its rule: the card number, the chip data, a track,
// free text.  Numeric fields and codes are left readable.
void MascaraCampoHost(int campo, const Campo& d, uint8_t* v, size_t n) {
  if (campo == 2) {
    MascaraCartaoAudit(v, n);
  } else if (campo == kCampoChip) {
    MascaraDadosChipAudit(v, n);
  } else if (d.tipo == TIPO_Z) {
    MascaraTrilhaCampo(v, n);
    MascaraCartoesTextoAudit(v, n);
  } else if (CampoTextoLivreAudit(campo)) {
    MascaraTextoLivre(v, n);
  }
}

// The acquirer code of field 32 and its repetitions after it.
void MascaraAdquirenteHost(uint8_t* m, size_t tam, size_t pos, size_t n) {
  // Six characters or fewer are no more than the card's first six.
  if (n <= kClaroInicioCartao) return;
  if (n > kMaxAdquirente) {
    MascaraAdquirenteAudit(m + pos, n);
    return;
  }
  uint8_t original[kMaxAdquirente];
  ApagaAoSair apaga_original(&original);
  std::memcpy(original, m + pos, n);
  MascaraAdquirenteAudit(m + pos, n);
  for (size_t i = pos + n; i + n <= tam; ++i) {
    if (std::memcmp(m + i, original, n) != 0) continue;
    MascaraAdquirenteAudit(m + i, n);
    i += n - 1;
  }
}

// The size of the field at *pos: its fixed width, or the count of its
// length prefix, which *pos then passes.  False when the prefix is not
// digits or above the field's maximum, or the field runs past the end.
bool TamanhoCampoHost(const uint8_t* m, size_t tam, const Campo& d, size_t* pos, size_t* n) {
  *n = LarguraFixa(d);
  if (d.forma != FORMA_FIXA) {
    const size_t digitos = DigitosPrefixo(d);
    if (tam - *pos < digitos || !Todos(m + *pos, digitos, Digito)) return false;
    *n = 0;
    for (size_t i = 0; i < digitos; ++i) *n = *n * 10 + static_cast<size_t>(m[*pos + i] - '0');
    *pos += digitos;
    if (*n > d.maximo) return false;
  }
  return tam - *pos >= *n;
}

// Masks the fields of the message in m[0, tam) by their rules, walking
// them in order with the forms of `TabCampos`.  True when the whole walk
// holds together, with *fim after the last field; false at the first
// thing that does not (a type that is not digits, a bitmap that is not
// hexadecimal, a length that is not digits or above the maximum, a field
// past the end), after masking the fields before it.
bool MascaraCamposHost(uint8_t* m, size_t tam, size_t* fim) {
  if (tam < kTipoMsg + kMapaMsg || !Todos(m, kTipoMsg, Digito) ||
      !Todos(m + kTipoMsg, kMapaMsg, Hexa))
    return false;
  size_t pos = kTipoMsg + kMapaMsg;
  int ultimo = kNumCampos / 2;
  if (BitHost(m, 1)) {   // the secondary bitmap comes first
    if (tam - pos < kMapaMsg || !Todos(m + pos, kMapaMsg, Hexa)) return false;
    pos += kMapaMsg;
    ultimo = kNumCampos;
  }
  size_t adquirente = 0, tam_adquirente = 0;
  bool ok = true;
  for (int campo = 2; campo <= ultimo; ++campo) {
    if (!BitHost(m, campo)) continue;
    const Campo& d = TabCampos[static_cast<size_t>(campo - 1)];
    size_t n = 0;
    ok = TamanhoCampoHost(m, tam, d, &pos, &n);
    if (!ok) break;
    if (campo == 32) {
      adquirente = pos;
      tam_adquirente = n;
    } else {
      MascaraCampoHost(campo, d, m + pos, n);
    }
    pos += n;
  }
  if (tam_adquirente > 0) MascaraAdquirenteHost(m, tam, adquirente, tam_adquirente);
  *fim = pos;
  return ok;
}

}  // namespace

// ---- The audit mask ----

void DigitosOcultosAudit(size_t digitos, size_t* inicio, size_t* n) {
  if (digitos > kClaroInicioCartao + kClaroFimCartao) {
    *inicio = kClaroInicioCartao;
    *n = digitos - kClaroInicioCartao - kClaroFimCartao;
  } else {
    *inicio = 0;
    *n = digitos;
  }
}

bool DigitoOcultoAudit(size_t k, size_t digitos) {
  size_t inicio = 0, n = 0;
  DigitosOcultosAudit(digitos, &inicio, &n);
  return k >= inicio && k - inicio < n;
}

void MascaraCartaoAudit(uint8_t* cartao, size_t n) {
  if (cartao == nullptr) return;
  size_t digitos = 0;
  for (size_t i = 0; i < n; ++i) digitos += Digito(cartao[i]);
  for (size_t i = 0, k = 0; i < n; ++i) {
    if (!Digito(cartao[i])) continue;
    if (DigitoOcultoAudit(k++, digitos)) cartao[i] = '*';
  }
}

bool DigitoOcultoAdquirenteAudit(size_t k) { return k >= kClaroInicioCartao; }

void MascaraAdquirenteAudit(uint8_t* adquirente, size_t n) {
  if (adquirente != nullptr && n > kClaroInicioCartao)
    std::memset(adquirente + kClaroInicioCartao, '*', n - kClaroInicioCartao);
}

void MascaraCartaoExibido(const uint8_t* cartao, size_t n, char* saida, size_t room) {
  if (saida == nullptr || room == 0) return;
  size_t tam = 0;
  bool digitos = true;
  for (; cartao != nullptr && tam < n && cartao[tam] != 0; ++tam)
    if (!Digito(cartao[tam])) digitos = false;
  if (tam > room - 1) tam = room - 1;
  if (digitos && tam >= kMinDigitosCartao) {
    std::memcpy(saida, cartao, tam);
    MascaraCartaoAudit(reinterpret_cast<uint8_t*>(saida), tam);
  } else {
    std::memset(saida, '*', tam);
  }
  saida[tam] = '\0';
}

// ---- The receipt mask ----

bool MascaraCartao(const char* cartao, size_t tam, char* saida, size_t room) {
  constexpr size_t kMaxClaro = 9;   // up to this many characters are printed whole
  constexpr char kOcultos[] = "*********";
  if (saida == nullptr || room == 0) return false;
  saida[0] = '\0';
  if (cartao == nullptr) return false;
  if (tam <= kMaxClaro) {
    if (tam + 1 > room) return false;
    std::memcpy(saida, cartao, tam);
    saida[tam] = '\0';
    return true;
  }
  constexpr size_t kOcultosTam = sizeof kOcultos - 1;
  const size_t total = kClaroInicioCartao + kOcultosTam + kClaroFimCartao;
  if (total + 1 > room) return false;
  std::memcpy(saida, cartao, kClaroInicioCartao);
  std::memcpy(saida + kClaroInicioCartao, kOcultos, kOcultosTam);
  std::memcpy(saida + kClaroInicioCartao + kOcultosTam, cartao + tam - kClaroFimCartao,
              kClaroFimCartao);
  saida[total] = '\0';
  return true;
}

// ---- The audit scanners ----

void AplicaMascarasAudit(uint8_t* dados, size_t tam, const MascaraAudit* lista, int num) {
  if (dados == nullptr || lista == nullptr) return;
  for (int i = 0; i < num; ++i) {
    size_t pos = lista[i].pos;
    size_t n = lista[i].tam;
    if (n == 0 || pos >= tam) continue;
    if (n > tam - pos) n = tam - pos;
    std::memset(dados + pos, '*', n);
  }
}

bool ProximoCartaoTexto(const uint8_t* dados, size_t tam, size_t* pos, size_t* inicio,
                        size_t* n) {
  size_t i = *pos;
  while (dados != nullptr && i < tam) {
    if (!Digito(dados[i])) {
      ++i;
      continue;
    }
    const size_t run = i;
    while (i < tam && Digito(dados[i])) ++i;
    const size_t digitos = i - run;
    if (digitos < kMinDigitosCartao) continue;
    *pos = i;
    *inicio = run;
    *n = digitos;
    return true;
  }
  *pos = tam;
  return false;
}

void MascaraCartoesTextoAudit(uint8_t* dados, size_t tam) {
  size_t pos = 0, inicio = 0, n = 0;
  while (ProximoCartaoTexto(dados, tam, &pos, &inicio, &n)) MascaraCartaoAudit(dados + inicio, n);
}

void MascaraTrilha2Audit(uint8_t* dados, size_t tam) {
  if (dados == nullptr || tam <= kInicioVarredura + kFimVarredura) return;
  for (size_t i = kInicioVarredura; i < tam - kFimVarredura; ++i) {
    if (dados[i] != '=' || !Todos(dados + i - 10, 6, Digito)) continue;
    const size_t cartao = TamanhoCartaoTrilha2(dados, tam, i);
    if (cartao == 0)
      OcultaCartaoPadrao(dados, i);
    else
      MascaraCartaoAudit(dados + i - cartao, cartao);
    OcultaDiscricionarios(dados, tam, i);
    return;
  }
}

void MascaraTrilha1Audit(uint8_t* dados, size_t tam) {
  if (dados == nullptr || tam <= kInicioVarredura + kFimVarredura) return;
  for (size_t i = kInicioVarredura; i < tam - kFimVarredura; ++i) {
    if (dados[i] != '^' || !Todos(dados + i - 6, 6, DigitoOuEspaco)) continue;
    MascaraCartaoTrilha1(dados, i);
    const void* fim = std::memchr(dados + i + 1, '^', tam - i - 1);
    if (fim == nullptr) return;
    const size_t j = static_cast<size_t>(static_cast<const uint8_t*>(fim) - dados);
    const size_t c = j - i - 1;
    const size_t inicio = j - (c / 4) * 3;
    size_t n = c / 2;
    // A name of two or three characters would reach the separator itself;
    // the separator is kept so the track stays readable.
    if (n > j - inicio) n = j - inicio;
    std::memset(dados + inicio, 'n', n);
    return;
  }
}

void MascaraDadosChipAudit(uint8_t* dados, size_t tam) {
  if (dados == nullptr) return;
  VarreduraChip v{dados, 0};
  PercorreObjetosChip(reinterpret_cast<const char*>(dados), tam, MascaraObjetoChip, &v);
  MascaraNaoLido(dados, v.coberto, tam);
}

bool CampoTextoLivreAudit(int campo) {
  Campo d{};
  return BuscaCampo(campo, &d) && d.tipo == TIPO_ANS && campo != kCampoTerminal &&
         campo != kCampoEstabelecimento && campo != kCampoChip;
}

void MascaraCamposHostAudit(uint8_t* dados, size_t tam, size_t inicio) {
  if (dados == nullptr || inicio > tam) return;
  size_t fim = 0;
  if (MascaraCamposHost(dados + inicio, tam - inicio, &fim)) {
    MascaraCartoesTextoAudit(dados + inicio + fim, tam - inicio - fim);
    return;
  }
  MascaraTrilha2Audit(dados, tam);
  MascaraTrilha1Audit(dados, tam);
  MascaraCartoesTextoAudit(dados, tam);
}
