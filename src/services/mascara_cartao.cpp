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

// The visitor of the chip walk; `contexto` is the text, writable.
bool MascaraObjetoChip(const char* dados, const ObjetoChip& o, void* contexto) {
  const bool cartao = TagObjetoChip(dados, o, "5A");
  const bool trilha = TagObjetoChip(dados, o, "57") || TagObjetoChip(dados, o, "9F6B");
  if (cartao || trilha)
    MascaraValorChip(static_cast<uint8_t*>(contexto) + o.valor, o.tam_valor, trilha);
  return true;
}

// ---- Host messages ----

// Where a host message keeps its card number (field 2), its acquirer code
// (field 32, the card's first 11 digits) and its chip data objects (field
// 55).  Reaching field 55 takes the form of every field before it.
constexpr size_t kTipoMsg = 4, kMapaMsg = 16;
constexpr size_t kMaxAdquirente = 11;
constexpr int kUltimoCampoHost = 55;

struct CamposCartaoHost {
  size_t cartao = 0, tam_cartao = 0;            // field 2
  size_t adquirente = 0, tam_adquirente = 0;    // field 32
  size_t chip = 0, tam_chip = 0;                // field 55
};

bool BitHost(const uint8_t* m, int campo) {
  const int nibble = ValorHexa(m[kTipoMsg + (campo - 1) / 4]);
  return (nibble & (8 >> ((campo - 1) % 4))) != 0;
}

// Walks fields 2 to 55; false for data that is no such message.
bool LocalizaCamposCartaoHost(const uint8_t* m, size_t tam, CamposCartaoHost* c) {
  if (tam < kTipoMsg + kMapaMsg || !Todos(m, kTipoMsg, Digito) ||
      !Todos(m + kTipoMsg, kMapaMsg, Hexa))
    return false;
  size_t pos = kTipoMsg + kMapaMsg;
  if (BitHost(m, 1)) {   // the secondary bitmap comes first
    if (tam < pos + kMapaMsg || !Todos(m + pos, kMapaMsg, Hexa)) return false;
    pos += kMapaMsg;
  }
  for (int campo = 2; campo <= kUltimoCampoHost; ++campo) {
    if (!BitHost(m, campo)) continue;
    const Campo& d = TabCampos[campo - 1];
    size_t n = LarguraFixa(d);
    if (d.forma != FORMA_FIXA) {
      const size_t digitos = DigitosPrefixo(d);
      if (tam - pos < digitos || !Todos(m + pos, digitos, Digito)) return true;
      n = 0;
      for (size_t i = 0; i < digitos; ++i) n = n * 10 + static_cast<size_t>(m[pos + i] - '0');
      pos += digitos;
      if (n > d.maximo) return true;
    }
    if (tam - pos < n) return true;
    if (campo == 2 || campo == 32) {
      if (n == 0 || !Todos(m + pos, n, Digito)) return true;
      if (campo == 2) {
        c->cartao = pos;
        c->tam_cartao = n;
      } else {
        c->adquirente = pos;
        c->tam_adquirente = n;
      }
    } else if (campo == kUltimoCampoHost) {
      c->chip = pos;
      c->tam_chip = n;
    }
    pos += n;
  }
  return true;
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
    if (digitos < kMinDigitosCartao || digitos > kMaxDigitosCartao) continue;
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
  PercorreObjetosChip(reinterpret_cast<const char*>(dados), tam, MascaraObjetoChip, dados);
}

void MascaraCamposHostAudit(uint8_t* dados, size_t tam, size_t inicio) {
  if (dados == nullptr || inicio > tam) return;
  CamposCartaoHost c;
  if (!LocalizaCamposCartaoHost(dados + inicio, tam - inicio, &c)) return;
  uint8_t* m = dados + inicio;
  if (c.tam_cartao > 0) MascaraCartaoAudit(m + c.cartao, c.tam_cartao);
  if (c.tam_chip > 0) MascaraDadosChipAudit(m + c.chip, c.tam_chip);
  // Six digits or fewer are no more than the card's first six.
  if (c.tam_adquirente <= kClaroInicioCartao || c.tam_adquirente > kMaxAdquirente) return;
  // The same digits stand again in the original data of field 90.
  uint8_t original[kMaxAdquirente];
  ApagaAoSair apaga_original(&original);
  std::memcpy(original, m + c.adquirente, c.tam_adquirente);
  MascaraAdquirenteAudit(m + c.adquirente, c.tam_adquirente);
  for (size_t i = c.adquirente + c.tam_adquirente; i + c.tam_adquirente <= tam - inicio; ++i) {
    if (std::memcmp(m + i, original, c.tam_adquirente) != 0) continue;
    MascaraAdquirenteAudit(m + i, c.tam_adquirente);
    i += c.tam_adquirente - 1;
  }
}
