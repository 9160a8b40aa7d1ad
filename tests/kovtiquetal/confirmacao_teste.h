// The ground of the confirmation and undo tests: the tick tests' company
// and log, with transactions logged in the state a test needs and the
// PDV's requests of the confirmation family.
#pragma once
#include <cstdint>
#include <string>

#include "tick_teste.h"

// A logged transaction, no longer waiting for the host.
struct TransacaoTeste {
  uint8_t cod_trn = '0';
  uint8_t estado = 2;
  std::string cod_resposta = "00";
  uint8_t seq = 7;
  std::string terminal = "T0000001";
};

class ConfirmacaoTeste : public TickTeste {
 protected:
  void SetUp() override;

  // Logs the transaction on today's file of kEmpresaTick: its NSU.
  std::string Loga(const TransacaoTeste& t = {});
  // A request of the confirmation family (128, 129, 134, 135) with its
  // fixed data area: date MMDD and NSU.
  static Bytes Pedido(uint8_t tipo, const std::string& data, const std::string& nsu,
                      const std::string& empresa = kEmpresaTick);
  // The undo of the terminal's last transaction (type 2).
  static Bytes PedidoDesfaz(uint8_t seq, const std::string& terminal = "T0000001");
  // The record of an NSU of a day.
  static RegistroLog RegistroDe(const std::string& nsu, const std::string& data);
};
