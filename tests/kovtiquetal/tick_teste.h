// The ground of the tick tests: a defined transaction log, companies
// registered from a drive, transactions logged as the flows log them with
// their waiting entries, and the tick run as the main thread runs it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "registros/empresa.h"
#include "support/fluxo_teste.h"
#include "txlog/registro_log.h"

inline constexpr char kEmpresaTick[] = "00000001";
inline constexpr char kEstabTick[] = "12345          ";

// A transaction waiting for the host, as the flows log and enter it.
struct EsperaTeste {
  std::string terminal = "T0000001";
  uint8_t cod_trn = '0';          // credit sale
  uint8_t estado = 1;             // sent
  uint8_t tipo = '0';             // the entry's kind
  int segundos = 30;
  uint8_t seq = 7;                // SeqPdv
  std::string fila = "042";       // the request's reply-queue number
};

class TickTeste : public FluxoTeste {
 protected:
  void SetUp() override;

  // Registers the company of `e` for a request of `formato`, with nothing
  // left waiting or captured: its index.
  int Registra(const EmpresaTeste& e, int formato = 0);
  // Makes the request the current PDV message.
  static void Atual(const PedidoPdvTeste& p);
  // Logs the transaction for kEmpresaTick and enters its waiting entry: its NSU.
  std::string Espera(const EsperaTeste& t = {});
  // The record of an NSU of the log's day as the log now holds it.
  RegistroLog Registro(const std::string& nsu);
  // One tick of the main thread.
  static void Tick();
  // The companies' tables all hold entries, or none does.
  static void DefineTabelas(RegistroEmpresa& e, bool completas);

  // The audit records of kind `tipo` written since the test began, as text.
  static std::vector<std::string> Auditados(uint8_t tipo);

  std::string data_;   // MMDD of the log day
};
