// A strict reader of one JSON value (RFC 8259) for the tests of the tools'
// --json output: a line that does not parse whole fails the test.
#pragma once
#include <map>
#include <string>
#include <vector>

struct ValorJson {
  enum Tipo { NULO, BOOLEANO, NUMERO, TEXTO, LISTA, OBJETO } tipo = NULO;
  bool booleano = false;
  double numero = 0;
  std::string texto;                        // strings, \uXXXX below 0x100 as one byte
  std::vector<ValorJson> lista;
  std::map<std::string, ValorJson> objeto;

  // A member of an object; a null value when absent.
  const ValorJson& operator[](const std::string& chave) const;
};

// Parses the whole text as one value (blanks around it allowed).  False
// with the offset and reason in *erro.
bool LeJson(const std::string& texto, ValorJson* v, std::string* erro);
