// The pieces of a transaction request that the parse reads: its positional
// strings, the "FUELCTRL:" parameter, and the field formats (card field,
// amount, typed card number, expiry, PIN block, the original document and
// date).  Each reader checks the field's bounds and stores it into its
// TransacaoPdv field with its zero; false when the field is refused, with
// the destination left as it was or partly written (the next parse clears
// the record).  Used by the parse of each sub-type only.
#pragma once
#include <cstddef>
#include <cstdint>

// One string of the data area: its bytes, not zero-terminated.
struct TextoPdv {
  const char* p = "";
  size_t n = 0;
};

// The most positional strings a sub-type reads (sub-type '8').
inline constexpr int kMaxStringsPedido = 10;

// The request's positional strings, read from where the positional fields
// begin.  A string missing at the end of the data area reads as empty.
struct StringsPedido {
  TextoPdv s[kMaxStringsPedido];
  size_t pos_ultima = 0;   // where the last one read begins: parameters are searched from there
};

// Reads `quantos` positional strings of the message (msg, tam) from position
// `inicio`; each ends at its zero byte or at the end of the data area.
void LeStringsPedido(const uint8_t* msg, size_t tam, size_t inicio, int quantos,
                     StringsPedido* out);

// The value of "FUELCTRL:" from the last positional string on.
enum class Fuel { kAusente, kZero, kUm, kOutro };
Fuel LeFuelCtrl(const uint8_t* msg, size_t tam, size_t inicio);

// A card field: at most 40 characters before an optional byte 0x04 (and at
// least `minimo`); into Cartao without a leading ';' and up to a '?'; the
// bytes after the 0x04 (at most 100) into ComplementoCartao.
bool LeCampoCartao(const TextoPdv& t, size_t minimo);
// 1 to 12 decimal digits of a value other than zero, into Valor.
bool LeValor(const TextoPdv& t);
// A typed card number of 9 to 19 characters, into Cartao unchanged.
bool LeCartaoDigitado(const TextoPdv& t);
// An expiry of exactly 4 characters, or of at most 4 when `ate_4`.
bool LeValidade(const TextoPdv& t, bool ate_4);
// A PIN block of at most 20 characters (at least 1 when `obrigatorio`).
bool LeBlocoPin(const TextoPdv& t, bool obrigatorio);
// DocOriginal: the text before any byte 0x04, 1 to 9 characters.
bool LeDocOriginal(const TextoPdv& t);
// DataOriginal: empty means today (DDMM of today's date text), else
// exactly 4 characters.
bool LeDataOriginal(const TextoPdv& t);
// A number of instalments of 1 or 2 decimal digits into Parcelas; its
// value, or -1 when refused.
int LeParcelas(const TextoPdv& t);
