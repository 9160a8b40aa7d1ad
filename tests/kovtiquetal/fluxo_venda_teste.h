// The ground of the transaction request flow tests: the confirmation tests'
// company and log, with a credit, a debit and a fuel range as the parse
// tests use them and a credit range whose product asks for a PIN, and the
// PDV's sale requests.
#pragma once
#include <cstdint>
#include <string>

#include "confirmacao_teste.h"
#include "parse_teste.h"   // the cards of the ranges

// A credit card whose product requires a PIN.
inline const std::string kTrilhaComSenha = "4222221111111111=2512101";

class FluxoVendaTeste : public ConfirmacaoTeste {
 public:
  // A stripe sale ('0') of a terminal: amount and card.
  static Bytes Venda(const std::string& valor = "1500", const std::string& trilha = kTrilhaCredito,
                     const std::string& terminal = "T0000001", uint8_t seq = 7);
  // The NSU of the i-th host send (its routing header "00" and the NSU).
  std::string NsuEnviado(size_t i) const;

  RegistroEmpresa& Empresa();
  // The log forgets its definition: no record can be written any more.
  static void TiraLog();

 protected:
  void SetUp() override;

  int indice_ = -1;   // the company's
};
