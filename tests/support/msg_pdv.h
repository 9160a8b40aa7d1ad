// PDV messages in tests, in-process and end to end alike: the one builder of
// PDV requests, written against the header record of the PDV link, and the
// one reader of PDV replies (short and long fields).
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "basico/interpdv/msg_pdv.h"
#include "support/fila.h"   // Bytes

// A request: the header fields, then the data area.  The data area is, in
// order: in the extended form the "ParmsGerPdv:" string and the "Adm:"
// string; the positional strings; the named parameters ("NAME:" and the
// value, one string each); every string ended by its zero byte.  A request
// of a fixed layout (the confirmation family) gives its data as `crus`
// instead.  The data length is the data area's, unless `tam_dados` forces
// another (a malformed header).
struct PedidoPdvTeste {
  uint8_t tipo = kTipoTransacao;
  uint8_t subtipo = 0;
  std::string terminal = "T0000001";
  std::string fila = "001";          // three digits: the reply's routing number
  uint8_t seq = 0;                   // SeqPdv
  std::string empresa = "00000001";
  int formato = -1;                  // FormatoMsg; -1: 768 in the extended form, else 0
  std::vector<std::string> strings;
  std::vector<std::pair<std::string, std::string>> parametros;
  std::string parms_ger;             // non-empty: the extended form with this version
  std::string adm;                   // the "Adm:" string's value in the extended form
  Bytes crus;
  int tam_dados = -1;
};

Bytes MontaPedidoPdv(const PedidoPdvTeste& p);

// The short way: a request of the default terminal, queue and company with
// this data area.
Bytes PedidoPdv(uint8_t tipo, uint8_t subtipo, const Bytes& dados = {});
// The bytes of a text, without a terminator.
Bytes Texto(const std::string& s);
// Strings of a data area, each ended by its zero byte.
Bytes Strings(const std::vector<std::string>& strings);

struct CampoPdvLido {
  uint8_t tag;
  bool longo;          // written in the long form
  bool enquadrado = false;   // a long field behind a byte with its size plus one
  std::string valor;
};

struct RespostaPdvLida {
  CabecalhoPdv cabecalho{};
  std::vector<CampoPdvLido> campos;

  uint8_t resultado() const { return cabecalho.Tipo; }
  // The n-th field with this tag, or null.
  const CampoPdvLido* campo(uint8_t tag, int n = 0) const;
  // Its value, "" when absent.
  std::string valor(uint8_t tag, int n = 0) const;
};

// Reads a reply: its header and its fields in order.  False, with the
// reason in *erro, when the message is shorter than its header, its data
// length is not what follows it, or a field runs past the data area.  A
// long field whose byte after its length is 'X' is read as a field of tag X
// (which repeats no tag byte): the format cannot tell a tag-X value that
// begins with another letter from a field of that letter.
bool LeRespostaPdv(const Bytes& m, RespostaPdvLida* r, std::string* erro = nullptr);
