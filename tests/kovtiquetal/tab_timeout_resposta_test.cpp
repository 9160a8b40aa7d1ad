// The PDV reply of a transaction whose answer never came, routed from its
// log record with the company's message format.
#include <cstring>
#include <string>

#include "kovtiquetal/empresas.h"
#include "kovtiquetal/tab_timeout.h"
#include "tick_teste.h"

namespace {

using RespostaTimeoutTeste = TickTeste;

TEST_F(RespostaTimeoutTeste, RoutedFromTheRecordWithTheCompanysFormat) {
  EmpresaTeste e;
  Registra(e, 768);
  const std::string nsu = Espera({.cod_trn = 0x31, .seq = 42, .fila = "123"});
  RegistroLog r = Registro(nsu);
  std::memset(r.Livre1, 0x77, sizeof r.Livre1);

  uint8_t m[kTamMsgPdv];
  std::memset(m, 0xee, sizeof m);
  const uint16_t tam = MontaRespostaTimeout(r, m);
  ASSERT_EQ(tam, 134);
  RespostaPdvLida lida;
  std::string erro;
  ASSERT_TRUE(LeRespostaPdv(Bytes(m, m + tam), &lida, &erro)) << erro;
  const CabecalhoPdv& c = lida.cabecalho;
  EXPECT_EQ(LeU16(c.FormatoMsg), 768);
  EXPECT_EQ(c.Tipo, 131);
  EXPECT_EQ(c.SubTipo, 0x31);
  EXPECT_EQ(std::string(c.Terminal, 8), "T0000001");
  EXPECT_EQ(std::string(c.FilaResposta, 3), "123");
  EXPECT_EQ(c.SeqPdv, 42);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(c.Reservado), 4), std::string(4, '\0'));
  EXPECT_EQ(std::string(c.Empresa, 8), kEmpresaTick);
  EXPECT_EQ(LeU16(c.TamDados), 104);
  ASSERT_EQ(lida.campos.size(), 2u);
  EXPECT_EQ(lida.valor('D'), "Servico indisp.");
  EXPECT_EQ(lida.valor('H'), "S0" + std::string(83, '\0'));
}

TEST_F(RespostaTimeoutTeste, AnUnregisteredCompanyGivesFormatZero) {
  RegistroLog r{};
  std::memcpy(r.Empresa, "00000077", 8);
  uint8_t m[kTamMsgPdv];
  std::memset(m, 0xee, sizeof m);
  ASSERT_EQ(MontaRespostaTimeout(r, m), 134);
  EXPECT_EQ(LeU16(m), 0);
}

}  // namespace
