// The field readers of the transaction request parse.
#include "kovtiquetal/parse_transacao_campos.h"

#include <cstring>

#include "basico/interpdv/protocolo_pdv.h"
#include "kovtiquetal/modulo.h"
#include "registros/transacao_pdv.h"

namespace {

// The card text before its 0x04 byte may have at most 40 characters; the bytes after that byte go
// to ComplementoCartao.
constexpr size_t kMaxCampoCartao = 40;
constexpr size_t kMinCartaoDigitado = 9;
constexpr size_t kMaxCartaoDigitado = 19;
constexpr size_t kTamValidade = 4;
constexpr size_t kMaxValor = 12;
constexpr size_t kMaxBlocoPin = 20;
constexpr size_t kMaxDocOriginal = 9;
constexpr size_t kTamDataOriginal = 4;
constexpr size_t kMaxParcelas = 2;
constexpr char kFimCartao = 0x04;
constexpr char kNomeFuel[] = "FUELCTRL:";

// Copies n bytes and a zero into a field of `room` bytes: false when they
// do not fit.
bool Guarda(char* destino, size_t room, const char* origem, size_t n) {
  // A field of room bytes holds at most room - 1 characters and the zero, so a longer text is
  // refused rather than cut: room 5 takes 4 characters.
  if (n >= room) return false;
  std::memcpy(destino, origem, n);
  destino[n] = '\0';
  return true;
}
// The room comes from the array's size, so callers pass TransacaoPdv fields directly and the bound
// always matches the field.
template <size_t N>
bool Guarda(char (&destino)[N], const char* origem, size_t n) {
  return Guarda(destino, N, origem, n);
}

bool SoDigitos(const TextoPdv& t) {
  for (size_t i = 0; i < t.n; ++i)
    if (t.p[i] < '0' || t.p[i] > '9') return false;
  return true;
}

// The length of the text before its first byte 0x04.
size_t AteFimCartao(const TextoPdv& t) {
  // Without a 0x04 byte this gives the whole text's length.
  const void* p = std::memchr(t.p, kFimCartao, t.n);
  return p == nullptr ? t.n : static_cast<size_t>(static_cast<const char*>(p) - t.p);
}

}  // namespace

// Strings are read in order from inicio, and pos_ultima ends as the position of the last string
// asked for.
void LeStringsPedido(const uint8_t* msg, size_t tam, size_t inicio, int quantos,
                     StringsPedido* out) {
  *out = StringsPedido{};
  const size_t fim = FimDadosPdv(msg, tam);
  size_t pos = inicio;
  for (int i = 0; i < quantos && i < kMaxStringsPedido; ++i) {
    out->pos_ultima = pos;
    // Once pos reaches the data end, pos stops advancing and every later string stays empty.
    if (pos >= fim) continue;   // missing: stays empty
    const char* p = reinterpret_cast<const char*>(msg + pos);
    // The strnlen bound ends a string that has no NUL at the data area's end.
    out->s[i] = TextoPdv{p, strnlen(p, fim - pos)};
    pos = ProximaStringPdv(msg, fim, pos);
  }
}

Fuel LeFuelCtrl(const uint8_t* msg, size_t tam, size_t inicio) {
  const int pos = BuscaParametroPdv(kNomeFuel, inicio, msg, tam);
  if (pos < 0) return Fuel::kAusente;
  const size_t p = static_cast<size_t>(pos);
  if (p >= FimDadosPdv(msg, tam)) return Fuel::kOutro;
  // Only the value's first character is tested, so "1x" reads as kUm.
  if (msg[p] == '0') return Fuel::kZero;
  if (msg[p] == '1') return Fuel::kUm;
  return Fuel::kOutro;
}

bool LeCampoCartao(const TextoPdv& t, size_t minimo) {
  const size_t n = AteFimCartao(t);
  if (n > kMaxCampoCartao || n < minimo) return false;
  // For "1234\x04AB" (t.n 7), n is 4 and the 2 bytes "AB" go to the complement; a complement too
  // long for its field refuses the whole card field.
  if (n < t.n && !Guarda(TransacaoPdv.ComplementoCartao, t.p + n + 1, t.n - n - 1)) return false;
  const char* ini = t.p;
  size_t tam = n;
  // A leading ';' is dropped and the card ends before the first '?': ";4111=2512?" stores
  // "4111=2512".
  if (tam > 0 && *ini == ';') {
    ++ini;
    --tam;
  }
  const void* sentinela = std::memchr(ini, '?', tam);
  if (sentinela != nullptr) tam = static_cast<size_t>(static_cast<const char*>(sentinela) - ini);
  return Guarda(TransacaoPdv.Cartao, ini, tam);
}

bool LeValor(const TextoPdv& t) {
  if (t.n == 0 || t.n > kMaxValor || !SoDigitos(t)) return false;
  // An amount made only of zeros, like "000", is refused as the value 0.
  bool zero = true;
  for (size_t i = 0; i < t.n && zero; ++i) zero = t.p[i] == '0';
  if (zero) return false;
  return Guarda(TransacaoPdv.Valor, t.p, t.n);
}

bool LeCartaoDigitado(const TextoPdv& t) {
  if (t.n < kMinCartaoDigitado || t.n > kMaxCartaoDigitado) return false;
  return Guarda(TransacaoPdv.Cartao, t.p, t.n);
}

bool LeValidade(const TextoPdv& t, bool ate_4) {
  // With ate_4 the expiry may have 0 to 4 characters; otherwise it must have exactly 4.
  if (ate_4 ? t.n > kTamValidade : t.n != kTamValidade) return false;
  return Guarda(TransacaoPdv.Validade, t.p, t.n);
}

bool LeBlocoPin(const TextoPdv& t, bool obrigatorio) {
  // A PIN block cut short would be a wrong PIN block: longer ones are refused.
  if (t.n > kMaxBlocoPin || (obrigatorio && t.n == 0)) return false;
  return Guarda(TransacaoPdv.BlocoPin, t.p, t.n);
}

bool LeDocOriginal(const TextoPdv& t) {
  const size_t n = AteFimCartao(t);
  if (n == 0 || n > kMaxDocOriginal) return false;
  return Guarda(TransacaoPdv.DocOriginal, t.p, n);
}

bool LeDataOriginal(const TextoPdv& t) {
  if (t.n == 0) {
    // Today's date text is "MM/DD/YY": day then month.
    const char* hoje = Modulo.data_hoje;
    // When the clock could not be read, today's text is shorter than 5 characters and the request
    // is refused.
    if (strnlen(hoje, sizeof Modulo.data_hoje) < 5) return false;
    // "07/15/24" gives "1507".
    const char ddmm[kTamDataOriginal] = {hoje[3], hoje[4], hoje[0], hoje[1]};
    return Guarda(TransacaoPdv.DataOriginal, ddmm, sizeof ddmm);
  }
  if (t.n != kTamDataOriginal) return false;
  return Guarda(TransacaoPdv.DataOriginal, t.p, t.n);
}

int LeParcelas(const TextoPdv& t) {
  // -1 means refused; with at most 2 digits the value lies between 0 and 99.
  if (t.n == 0 || t.n > kMaxParcelas || !SoDigitos(t)) return -1;
  if (!Guarda(TransacaoPdv.Parcelas, t.p, t.n)) return -1;
  int v = 0;
  for (size_t i = 0; i < t.n; ++i) v = v * 10 + (t.p[i] - '0');
  return v;
}
