// The ground of the host-response tests: one open company with its
// establishment on a defined transaction log, its transactions logged as the
// flows log them, their pending entries, and the host's answers to them.
#pragma once
#include <cstdint>
#include <map>
#include <string>

#include "registros/empresa.h"
#include "support/fluxo_teste.h"
#include "support/msg_cartao.h"
#include "txlog/registro_log.h"

inline constexpr char kEmpresa[] = "00000001";
inline constexpr char kEstab[] = "12345          ";
inline constexpr char kOutroEstab[] = "99999          ";
inline constexpr char kCartao[] = "4111111111111111";

// A transaction as the flows log it.
struct TransacaoTeste {
  uint8_t cod_trn = '0';        // credit sale
  uint8_t estado = 1;           // sent
  const char* estab = kEstab;
  uint8_t rede = 77;
  const char* cod_resposta = "";
};

class LerespTeste : public FluxoTeste {
 protected:
  void SetUp() override;

  // Logs the transaction for kEmpresa: its NSU.
  std::string Transacao(const TransacaoTeste& t = {});
  // Its pending entry, as the flows insert it.
  void Pendente(const std::string& nsu, const char* resposta = "0210", uint8_t tipo = '0',
                const char* estab = kEstab);
  // The record of an NSU as the log now holds it.
  RegistroLog Registro(const std::string& nsu);
  // The host's answer of type `mti` with field 11 and field 42 (none when
  // null) and the other fields given.
  static std::string Resposta(const std::string& mti, const std::string& nsu, const char* estab,
                              std::map<int, std::string> campos = {});

  std::string data_;            // MMDD of the log day
  RegistroEmpresa* empresa_ = nullptr;
};
