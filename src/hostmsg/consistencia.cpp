// ErroConsistencia: the one place that prints a consistency error, and the
// masking of card data in the values it shows.
#include "hostmsg/consistencia.h"

#include <cstdio>

#include "services/mascara_cartao.h"

namespace {

// How a field's value is shown: as it is, with its card number or its
// acquirer code through the audit masks, all of it as '*', or as free text
// whose runs of 13 digits or more go through the audit mask.
enum Mascara { MASCARA_NENHUMA, MASCARA_CARTAO, MASCARA_ADQUIRENTE, MASCARA_TUDO, MASCARA_TEXTO };

// Fields whose values carry card data: the card number, the acquirer code
// made of its first 11 digits, the tracks 2, 3 and 1, the PIN block, and
// the chip data objects, which hold the card number (5A) and the track
// (57) as hexadecimal text.
const struct {
  int campo;
  Mascara mascara;
} kCamposSensiveis[] = {
    {2, MASCARA_CARTAO},  {32, MASCARA_ADQUIRENTE}, {35, MASCARA_CARTAO}, {36, MASCARA_CARTAO},
    {45, MASCARA_CARTAO}, {52, MASCARA_TUDO},       {55, MASCARA_TUDO},
};

bool Digito(unsigned char c) { return c >= '0' && c <= '9'; }
bool Separador(unsigned char c) { return c == '=' || c == '^'; }
bool EstruturaTrilha(unsigned char c) { return Separador(c) || c == '?'; }

Mascara MascaraDoCampo(int campo) {
  for (const auto& s : kCamposSensiveis)
    if (s.campo == campo) return s.mascara;
  return CampoTextoLivreAudit(campo) ? MASCARA_TEXTO : MASCARA_NENHUMA;
}

// The card numbers of a free text, found one after the other as the bytes
// are printed: the run that holds or follows the current byte.
struct CartoesTexto {
  const unsigned char* b;
  size_t n;
  size_t pos = 0, inicio = 0, digitos = 0;
  bool ha = false;

  // Whether byte i (visited in order) is a hidden digit of a card number.
  bool Oculto(size_t i) {
    while ((!ha || i >= inicio + digitos) && pos < n)
      ha = ProximoCartaoTexto(b, n, &pos, &inicio, &digitos);
    return ha && i >= inicio && i < inicio + digitos && DigitoOcultoAudit(i - inicio, digitos);
  }
};

// Where the card number ends (the first separator, or the end) and how many
// digits it has; its sentinel and format code are not digits and show.
struct Cartao {
  size_t fim = 0;
  size_t digitos = 0;
};

Cartao AchaCartao(const unsigned char* b, size_t n) {
  Cartao c;
  while (c.fim < n && !Separador(b[c.fim])) c.digitos += Digito(b[c.fim++]);
  return c;
}

// Whether byte i of the value is shown as '*'.  `k` counts the digits of
// the card number seen before it.
bool Oculto(Mascara m, const Cartao& cartao, const unsigned char* b, size_t i, size_t* k) {
  if (m == MASCARA_TUDO) return true;
  if (m == MASCARA_NENHUMA) return false;
  if (i >= cartao.fim) return !EstruturaTrilha(b[i]);
  if (!Digito(b[i])) return false;
  const size_t d = (*k)++;
  return m == MASCARA_ADQUIRENTE ? DigitoOcultoAdquirenteAudit(d)
                                 : DigitoOcultoAudit(d, cartao.digitos);
}

void Imprime(const char* texto, size_t n, const unsigned char* b, Mascara m) {
  std::printf("Erro Consistencia: %s\n", texto);
  const Cartao cartao =
      b != nullptr && (m == MASCARA_CARTAO || m == MASCARA_ADQUIRENTE) ? AchaCartao(b, n) : Cartao{};
  CartoesTexto texto_livre{b, n};
  size_t k = 0;
  for (size_t i = 0; b != nullptr && i < n; ++i) {
    const bool oculto = m == MASCARA_TEXTO ? texto_livre.Oculto(i) : Oculto(m, cartao, b, i, &k);
    std::printf("%02x  ", oculto ? static_cast<unsigned char>('*') : b[i]);
  }
  std::printf("\n");
  std::fflush(stdout);
}

}  // namespace

void ErroConsistencia(const char* texto, size_t n, const void* bytes) {
  Imprime(texto, n, static_cast<const unsigned char*>(bytes), MASCARA_NENHUMA);
}

void ErroConsistenciaCampo(const char* texto, int campo, size_t n, const void* bytes) {
  Imprime(texto, n, static_cast<const unsigned char*>(bytes), MascaraDoCampo(campo));
}
