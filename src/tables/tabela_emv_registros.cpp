// The AID and CA key records of the EMV table, position by position.
#include "tables/tabela_emv_registros.h"

#include <cstdio>
#include <cstring>

#include "services/datas.h"

namespace {

// Writes into one record: every piece names its first position and width,
// and the record is filled from position 0 to its end without gaps.
class Registro {
 public:
  Registro(char* saida, size_t tam) : saida_(saida), tam_(tam) {}

  // The `n` characters of `texto` at the next position.
  void Texto(const char* texto, size_t n) {
    if (pos_ + n > tam_) return;
    std::memcpy(saida_ + pos_, texto, n);
    pos_ += n;
  }
  void Literal(const char* texto) { Texto(texto, std::strlen(texto)); }
  // `n` copies of `c`.
  void Repete(char c, size_t n) {
    if (pos_ + n > tam_) return;
    std::memset(saida_ + pos_, c, n);
    pos_ += n;
  }
  // The text without surrounding spaces, left-aligned in `largura`
  // characters and filled with '0' (cut at `largura`).
  void AlinhadoZeros(const char* texto, size_t n, size_t largura) {
    size_t ini = 0, fim = n;
    while (ini < fim && texto[ini] == ' ') ++ini;
    while (fim > ini && texto[fim - 1] == ' ') --fim;
    const size_t usado = fim - ini < largura ? fim - ini : largura;
    Texto(texto + ini, usado);
    Repete('0', largura - usado);
  }
  // The record number, two digits.
  void Numero(int numero) {
    char n[3];
    std::snprintf(n, sizeof n, "%02d", DoisDigitos(numero));
    Texto(n, 2);
  }
  // Ends the record with its zero byte; the pieces must have filled it.
  void Fecha() { saida_[tam_] = '\0'; }

 private:
  char* saida_;
  size_t tam_;
  size_t pos_ = 0;
};

// Entry positions [de, ate] as a piece.
struct Trecho {
  size_t de, ate;
  size_t Tam() const { return ate - de + 1; }
};

void Copia(Registro* r, const char* entrada, Trecho t) { r->Texto(entrada + t.de, t.Tam()); }

}  // namespace

void MontaRegistroAid(const char* entrada, int numero, const char* empresa,
                      const char* estabelecimento, char saida[kTamRegistroAid + 1]) {
  Registro r(saida, kTamRegistroAid);
  r.Literal("2841");
  r.Literal("04");
  r.Numero(numero);
  Copia(&r, entrada, {2, 3});                 // length of the AID in bytes
  r.AlinhadoZeros(entrada + 4, 16, 32);       // the AID
  Copia(&r, entrada, {36, 37});
  Copia(&r, entrada, {20, 35});               // application label
  r.Literal("03");
  Copia(&r, entrada, {46, 57});
  r.Literal("076986");
  r.Literal("2");
  r.AlinhadoZeros(estabelecimento, strnlen(estabelecimento, 15), 15);
  Copia(&r, entrada, {194, 197});
  r.AlinhadoZeros(empresa, strnlen(empresa, 8), 8);
  Copia(&r, entrada, {140, 145});
  Copia(&r, entrada, {146, 155});
  r.Literal("21");
  Copia(&r, entrada, {156, 185});
  r.Repete('0', 8);
  Copia(&r, entrada, {198, 198});
  r.Repete('0', 31);
  Copia(&r, entrada, {58, 97});
  Copia(&r, entrada, {98, 137});
  r.Literal("Y1Z1Y3Z3");                      // the four authorisation response codes
  r.Fecha();
}

void MontaRegistroCaKey(const char* entrada, int numero, char saida[kTamRegistroCaKey + 1]) {
  Registro r(saida, kTamRegistroCaKey);
  r.Literal("6112");
  r.Literal("04");
  r.Numero(numero);
  Copia(&r, entrada, {0, 9});                 // registered application provider identifier
  Copia(&r, entrada, {10, 11});               // key index
  r.Literal("00");
  Copia(&r, entrada, {12, 12});
  Copia(&r, entrada, {13, 18});
  Copia(&r, entrada, {19, 21});
  r.AlinhadoZeros(entrada + 22, 496, 496);
  Copia(&r, entrada, {518, 518});
  r.AlinhadoZeros(entrada + 519, 48, 48);
  r.Literal("00");
  r.Repete('0', 32);
  r.Fecha();
}
