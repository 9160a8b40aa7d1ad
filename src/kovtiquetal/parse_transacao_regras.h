// The rules of each sub-type of a transaction request: how many positional
// strings it reads, and what it makes of them.  The parse looks the
// sub-type up here, reads the strings and hands them to the rule, which
// fills TransacaoPdv's request fields and says what the parse does next.
#pragma once
#include <cstddef>
#include <cstdint>

#include "kovtiquetal/parse_transacao_campos.h"

struct RegistroEmpresa;

// What the rule gives the parse.
struct ResultadoRegra {
  char cod_trn = 0;             // TransacaoPdv.CodTrn and the log record's CodTrn
  char codigo = 0;              // the transaction code of the request definition
  char entrada = 0;             // '1' read, '2' typed
  const char* processamento = "";
  const char* modo_entrada = nullptr;   // ModoEntrada of the log record, or none
  char tipo_produto = 0;        // BuscaFaixa's selector; 0: no product lookup
  int tabela_bandeira = 0;      // kTabBandeiraCredito or kTabBandeiraDebito
};

// The request as the rules see it.
struct PedidoParse {
  const uint8_t* msg;
  size_t tam;
  StringsPedido strings;
  RegistroEmpresa* empresa;
};

struct RegraSubtipo {
  uint8_t subtipo;
  int strings;   // positional strings read
  bool (*aplica)(const PedidoParse& p, ResultadoRegra* r);
};

// The rule of a sub-type, or null for a sub-type that no rule knows.
const RegraSubtipo* RegraDoSubtipo(uint8_t subtipo);
