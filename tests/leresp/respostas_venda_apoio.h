// The ground of the sale and cancellation answer tests: a transaction of
// the test company logged with the PDV header values its reply is routed
// by, waiting for its answer, and the one reply the PDV gets read back.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "leresp_apoio.h"

// The header values of the logged requests, and the company's FormatoMsg.
inline constexpr uint8_t kSeqPdv = 7;
inline constexpr char kRotaPdv[] = "042";
inline constexpr uint16_t kFormatoPedido = 768;
inline constexpr uint16_t kFormatoEmpresa = 512;

class RespostaVendaTeste : public LerespTeste {
 protected:
  void SetUp() override;

  // Logs the transaction with the header values and its pending entry for
  // the answer type `mti`: its NSU.
  std::string Aguarda(const TransacaoTeste& t = {}, const char* mti = "0210");
  // Changes a logged record in place.
  void Altera(const std::string& nsu, const std::function<void(RegistroLog&)>& muda);
  // The secondary record of an NSU.
  RegistroLogSecundario Secundario(const std::string& nsu);

  // The only reply sent to the PDV; fails the test when there is not one.
  RespostaPdvLida UnicaResposta() const;
  // The tags of a reply's fields in order ("D", "I", "H", ...).
  static std::string Tags(const RespostaPdvLida& r);
  // The texts of its receipt lines (tag I).
  static std::vector<std::string> Linhas(const RespostaPdvLida& r);
  // Whether some receipt line contains `trecho`.
  static bool Imprime(const RespostaPdvLida& r, const std::string& trecho);
};
