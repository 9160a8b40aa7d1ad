// The fixture of the transaction request parse: a company with a credit, a
// debit and a fuel range, registered from the current PDV request, and the
// parse run on a request built from its sub-type, positional strings and
// named parameters.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "registros/empresa.h"
#include "support/fluxo_teste.h"

// Cards of the company's ranges: 411111-411119 credit "01", 5 debit "02",
// 60-69 fuel "04".
inline const std::string kTrilhaCredito = "4111111111111111=2512101";
inline const std::string kTrilhaDebito = "5111111111111111=2512101";
inline const std::string kTrilhaFuel = "6011111111111111=2512101";

using Parametros = std::vector<std::pair<std::string, std::string>>;

// One request of a table of cases: what the parse answers.
struct CasoParse {
  const char* nome;
  std::vector<std::string> strings;
  Parametros parametros;
  int aceito;
};

class ParseTeste : public FluxoTeste {
 protected:
  void SetUp() override;

  // Makes the request the current PDV message, registers its company on
  // first use and makes it EmpresaAtual, then parses it: ParseTransacao's
  // result, with the transaction code in codigo_.
  int Parse(const PedidoPdvTeste& p);
  int Parse(uint8_t subtipo, const std::vector<std::string>& strings,
            const Parametros& parametros = {});
  // Every case of a table for one sub-type.
  void ConfereCasos(uint8_t subtipo, const std::vector<CasoParse>& casos);

  RegistroEmpresa& Empresa();

  char codigo_ = 0;
};
