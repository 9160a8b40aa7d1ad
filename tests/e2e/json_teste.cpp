// The tests' JSON reader: recursive descent over the RFC 8259 grammar.
#include "json_teste.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace {

// Leitor keeps a reference to the text, so the text must outlive it; i_ is the offset of the next
// unread byte and motivo_ the reason of the first failure.
class Leitor {
 public:
  explicit Leitor(const std::string& t) : t_(t) {}

  bool Documento(ValorJson* v, std::string* erro) {
    Brancos();
    bool ok = Valor(v, 0);
    Brancos();
    // After the value and its trailing blanks, any byte left fails the whole document, e.g. "1 2"
    // fails at offset 2.
    if (ok && i_ != t_.size()) ok = Falha("text after the value");
    // The offset reported is where parsing stopped, so after a failure it may sit past blanks
    // already skipped.
    if (!ok) *erro = "at " + std::to_string(i_) + ": " + motivo_;
    return ok;
  }

 private:
  // Valor starts at depth 0 for the top value and refuses above this, so a value nested 65 levels
  // below the top fails instead of recursing on.
  static constexpr int kProfundidade = 64;

  bool Falha(const char* m) {
    motivo_ = m;
    return false;
  }
  // The '\0' test keeps strchr from matching its own pattern's terminator, so a NUL byte in the
  // text is not taken for a blank.
  void Brancos() {
    while (i_ < t_.size() && std::strchr(" \t\r\n", t_[i_]) != nullptr && t_[i_] != '\0') ++i_;
  }
  // The whole word must be present at i_; a truncated "tru" at the end of the text fails, since
  // the shorter remainder does not compare equal.
  bool Literal(const char* palavra) {
    const size_t n = std::strlen(palavra);
    if (t_.compare(i_, n, palavra) != 0) return Falha("unknown literal");
    i_ += n;
    return true;
  }

  bool Valor(ValorJson* v, int profundidade) {
    if (profundidade > kProfundidade) return Falha("nested too deep");
    if (i_ >= t_.size()) return Falha("value missing");
    switch (t_[i_]) {
      case '{': return Objeto(v, profundidade);
      case '[': return Lista(v, profundidade);
      case '"': v->tipo = ValorJson::TEXTO; return Texto(&v->texto);
      case 't': v->tipo = ValorJson::BOOLEANO; v->booleano = true; return Literal("true");
      // booleano needs no assignment for false: every value starts default-constructed, from
      // LeJson's reset, emplace_back or the new map entry.
      case 'f': v->tipo = ValorJson::BOOLEANO; return Literal("false");
      case 'n': v->tipo = ValorJson::NULO; return Literal("null");
      // Any other byte goes to Numero, which reports "value expected" when it cannot start a
      // number.
      default: return Numero(v);
    }
  }

  bool Objeto(ValorJson* v, int profundidade) {
    v->tipo = ValorJson::OBJETO;
    ++i_;
    Brancos();
    // An empty object is taken only right after '{'; after a ',' a member name is required, so
    // "{\"a\":1,}" fails as "member name expected".
    if (i_ < t_.size() && t_[i_] == '}') return ++i_, true;
    for (;;) {
      Brancos();
      std::string chave;
      if (i_ >= t_.size() || t_[i_] != '"') return Falha("member name expected");
      if (!Texto(&chave)) return false;
      Brancos();
      if (i_ >= t_.size() || t_[i_] != ':') return Falha("':' expected");
      ++i_;
      Brancos();
      // A repeated name fails before its value is read, so the offset reported is the start of the
      // second value.
      if (v->objeto.count(chave) != 0) return Falha("member given twice");
      if (!Valor(&v->objeto[chave], profundidade + 1)) return false;
      Brancos();
      if (i_ < t_.size() && t_[i_] == ',') {
        ++i_;
        continue;
      }
      if (i_ < t_.size() && t_[i_] == '}') return ++i_, true;
      return Falha("',' or '}' expected");
    }
  }

  bool Lista(ValorJson* v, int profundidade) {
    v->tipo = ValorJson::LISTA;
    ++i_;
    Brancos();
    // As in Objeto, emptiness is accepted only right after '['; "[1,]" fails because a ',' always
    // demands another value.
    if (i_ < t_.size() && t_[i_] == ']') return ++i_, true;
    for (;;) {
      Brancos();
      v->lista.emplace_back();
      if (!Valor(&v->lista.back(), profundidade + 1)) return false;
      Brancos();
      if (i_ < t_.size() && t_[i_] == ',') {
        ++i_;
        continue;
      }
      if (i_ < t_.size() && t_[i_] == ']') return ++i_, true;
      return Falha("',' or ']' expected");
    }
  }

  bool Texto(std::string* s) {
    ++i_;   // the opening quote
    while (i_ < t_.size()) {
      // i_ moves past each byte as it is read, so on return true it sits just after the closing
      // quote.
      const unsigned char c = static_cast<unsigned char>(t_[i_++]);
      if (c == '"') return true;
      // Raw bytes below 0x20, such as a tab or newline, must come escaped; bytes 0x80 and above
      // pass through unchanged.
      if (c < 0x20) return Falha("control character in a string");
      if (c != '\\') {
        *s += static_cast<char>(c);
        continue;
      }
      if (i_ >= t_.size()) break;
      const char e = t_[i_++];
      const char* simples = std::strchr("\"\\/bfnrt", e);
      // The same '\0' guard as in Brancos; the escape's position in "\"\\/bfnrt" indexes kValores,
      // so 'n' at position 5 gives '\n'.
      if (simples != nullptr && e != '\0') {
        static constexpr char kValores[] = "\"\\/\b\f\n\r\t";
        *s += kValores[simples - "\"\\/bfnrt"];
      } else if (e == 'u') {
        if (i_ + 4 > t_.size()) return Falha("short \\u escape");
        const std::string hex = t_.substr(i_, 4);
        char* fim = nullptr;
        const long u = std::strtol(hex.c_str(), &fim, 16);
        // strtol alone would accept a sign or a leading space, so those are refused here; fim must
        // reach the end of the four bytes, so "00G1" fails.
        if (*fim != '\0' || hex.find_first_of("+- ") != std::string::npos)
          return Falha("bad \\u escape");
        if (u > 0xFF) return Falha("\\u escape above 0xFF (not used by the tools)");
        *s += static_cast<char>(u);
        i_ += 4;
      } else {
        return Falha("unknown escape");
      }
    }
    return Falha("string not closed");
  }

  bool Numero(ValorJson* v) {
    const size_t inicio = i_;
    if (i_ < t_.size() && t_[i_] == '-') ++i_;
    if (i_ >= t_.size() || !std::isdigit(static_cast<unsigned char>(t_[i_])))
      return Falha("value expected");
    // A leading zero stands alone: in "012" the number ends after the "0", and the "12" then fails
    // as text after the value or as a missing separator.
    if (t_[i_] == '0') {
      ++i_;
    } else {
      while (i_ < t_.size() && std::isdigit(static_cast<unsigned char>(t_[i_]))) ++i_;
    }
    if (i_ < t_.size() && t_[i_] == '.') {
      ++i_;
      if (i_ >= t_.size() || !std::isdigit(static_cast<unsigned char>(t_[i_])))
        return Falha("digits expected after '.'");
      while (i_ < t_.size() && std::isdigit(static_cast<unsigned char>(t_[i_]))) ++i_;
    }
    if (i_ < t_.size() && (t_[i_] == 'e' || t_[i_] == 'E')) {
      ++i_;
      if (i_ < t_.size() && (t_[i_] == '+' || t_[i_] == '-')) ++i_;
      if (i_ >= t_.size() || !std::isdigit(static_cast<unsigned char>(t_[i_])))
        return Falha("digits expected in the exponent");
      while (i_ < t_.size() && std::isdigit(static_cast<unsigned char>(t_[i_]))) ++i_;
    }
    v->tipo = ValorJson::NUMERO;
    // The bytes from inicio to i_ were already checked against the number grammar, so strtod reads
    // all of them.
    v->numero = std::strtod(t_.substr(inicio, i_ - inicio).c_str(), nullptr);
    return true;
  }

  const std::string& t_;
  size_t i_ = 0;
  std::string motivo_;
};

}  // namespace

const ValorJson& ValorJson::operator[](const std::string& chave) const {
  static const ValorJson kNulo;
  const auto it = objeto.find(chave);
  return it != objeto.end() ? it->second : kNulo;
}

bool LeJson(const std::string& texto, ValorJson* v, std::string* erro) {
  *v = ValorJson{};
  return Leitor(texto).Documento(v, erro);
}
