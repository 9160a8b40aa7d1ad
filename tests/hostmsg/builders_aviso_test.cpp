// The undo advice 0420, built from the advised record, and the confirmation
// advice 0202, built from the current record as read back from the log.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "hostmsg/estado_hostmsg.h"
#include "hostmsg/msg_envio.h"
#include "hostmsg_teste.h"
#include "registros/registros.h"

namespace {

// Checks the two advice builders: the 0420 undo advice built from RegLog2 and the 0202
// confirmation built from RegLog, each read back field by field from the built message. Registro
// fills a whole record with fixed values, so each expected field can be traced to its source; the
// fixture pins the clock, so fields derived from the build time are fixed too. The cases vary the
// entry mode, the transaction code, the network sequence and the record state, and compare what
// goes out against what the record holds.
void Registro(RegistroLog* r, char cod_trn, const char* modo) {
  std::memset(r, 0, sizeof *r);
  std::strcpy(r->Terminal, "PDV00007");
  std::strcpy(r->Nsu, "050012");
  std::strcpy(r->DocHost, "000123456");
  r->Estado = 2;
  r->CodTrn = static_cast<uint8_t>(cod_trn);
  std::strcpy(r->CodProcessamento, "003000");
  std::strcpy(r->CodResposta, "00");
  std::strcpy(r->Data, "0305");
  std::strcpy(r->Hora, "101500");
  std::strcpy(r->Cartao, "4111111111111111");
  std::strcpy(r->DataEnvio, "0305");
  std::strcpy(r->HoraEnvio, "101459");
  std::strcpy(r->Valor, "1500");
  std::strcpy(r->Validade, "2712");
  std::strcpy(r->Adquirente, "41111111111");
  std::strcpy(r->Estabelecimento, "12345          ");
  std::memcpy(r->ModoEntrada, modo, 3);
  r->Rede = 77;
}

class AvisoTeste : public HostMsgTeste {
 protected:
  void SetUp() override {
    HostMsgTeste::SetUp();
    // With the clock at 6 March 2026, 09:08:07, the 0420's field 7 is expected as "0306090807" and
    // field 13 as "0306", taken from the clock and not from the record's "0305".
    FixaRelogio(2026, 3, 6, 9, 8, 7);
  }
};

TEST_F(AvisoTeste, CardFieldsByEntryMode) {
  struct Caso {
    const char* modo;
    bool cartao_validade;   // fields 2 and 14
    bool trilha;            // field 35
  };
  // Typed mode 011 sends card and expiry only, stripe mode 021 only the track, and chip mode 051
  // sends both.
  const Caso kCasos[] = {{"011", true, false}, {"021", false, true}, {"051", true, true}};
  for (const Caso& k : kCasos) {
    Registro(&RegLog2, '0', k.modo);
    ASSERT_EQ(Monta(MODO_TIPO, "0420"), 0) << console_;
    Campos c = CamposMontados();
    EXPECT_EQ(c.count(2) == 1, k.cartao_validade) << k.modo;
    EXPECT_EQ(c.count(14) == 1, k.cartao_validade) << k.modo;
    EXPECT_EQ(c.count(35) == 1, k.trilha) << k.modo;
    if (k.cartao_validade) {
      EXPECT_EQ(c[2], "4111111111111111");
      EXPECT_EQ(c[14], "2712");
    }
    if (k.trilha) {
      // The record holds no track, so one is rebuilt from the card number, "=" and twenty zeros.
      EXPECT_EQ(c[35], "4111111111111111=00000000000000000000");
    }
    EXPECT_EQ(c[22], k.modo);
  }
}

TEST_F(AvisoTeste, ValuesOfTheAdvisedRecord) {
  Registro(&RegLog2, '0', "021");
  NumSeqRede = 980637;
  ASSERT_EQ(Monta(MODO_TIPO, "0420"), 0) << console_;
  Campos c = CamposMontados();
  EXPECT_EQ(c[3], "003000");
  EXPECT_EQ(c[4], "000000001500");
  EXPECT_EQ(c[7], "0306090807");
  EXPECT_EQ(c[11], "980637");
  EXPECT_EQ(c[13], "0306");
  EXPECT_EQ(c[32], "41111111111");
  // The advice sends "78" in field 39, not the record's "00".
  EXPECT_EQ(c[39], "78");
  EXPECT_EQ(c[41], "PDV00007");
  EXPECT_EQ(c[42], "12345          ");
  EXPECT_EQ(c[49], "076");
  EXPECT_EQ(c[61], "84845100");
  // Original type, the record's NSU, its send date and time (not Data/Hora), the acquirer, then
  // eleven zeros.
  EXPECT_EQ(c[90], "0200" "050012" "0305" "101459" "41111111111" "00000000000");
  // Each 0420 takes the current sequence number and advances it by one.
  EXPECT_EQ(NumSeqRede, 980638u);
}

TEST_F(AvisoTeste, SequenceWrapsAfter999999) {
  Registro(&RegLog2, '0', "021");
  NumSeqRede = 999999;
  ASSERT_EQ(Monta(MODO_TIPO, "0420"), 0);
  EXPECT_EQ(CamposMontados()[11], "999999");
  ASSERT_EQ(Monta(MODO_TIPO, "0420"), 0);
  // After 999999 the sequence restarts at 980000, not at zero.
  EXPECT_EQ(CamposMontados()[11], "980000");
}

TEST_F(AvisoTeste, OriginalMessageTypeOfField90) {
  struct Caso {
    char cod_trn;
    const char* inicio;
    const char* adquirente;
  };
  // Codes '6', '7' and '#' name a 0400 original, ')' a 0100 with the acquirer sent as zeros, and
  // any other code a 0200.
  const Caso kCasos[] = {{'6', "0400", "41111111111"}, {'7', "0400", "41111111111"},
                         {'#', "0400", "41111111111"}, {')', "0100", "00000000000"},
                         {' ', "0200", "41111111111"}};
  for (const Caso& k : kCasos) {
    Registro(&RegLog2, k.cod_trn, "021");
    ASSERT_EQ(Monta(MODO_TIPO, "0420"), 0);
    Campos c = CamposMontados();
    EXPECT_EQ(c[90].substr(0, 4), k.inicio) << k.cod_trn;
    EXPECT_EQ(c[90].substr(20, 11), k.adquirente) << k.cod_trn;
    // Field 32 went out before field 90 replaced the acquirer.
    EXPECT_EQ(c[32], "41111111111");
  }
  // Building field 90 leaves the record's own acquirer unchanged.
  EXPECT_STREQ(RegLog2.Adquirente, "41111111111");
}

TEST_F(AvisoTeste, ConfirmationAdvice) {
  Registro(&RegLog, '0', "021");
  ASSERT_EQ(MontaConfirmacao(), 0) << console_;
  std::string tipo, bitmap;
  Campos c = Separa(msg_, &tipo, &bitmap);
  EXPECT_EQ(tipo, "0202");
  // 32 characters, which covers the secondary bitmap that field 127 needs.
  EXPECT_EQ(bitmap.size(), 32u);
  EXPECT_EQ(c[3], "003000");
  EXPECT_EQ(c[4], "000000001500");
  // Unlike the 0420, the confirmation takes field 7 from the record's Data and Hora and field 11
  // from its NSU.
  EXPECT_EQ(c[7], "0305101500");
  EXPECT_EQ(c[11], "050012");
  EXPECT_EQ(c[22], "021");
  EXPECT_EQ(c[32], "41111111111");
  EXPECT_EQ(c[39], "00");
  EXPECT_EQ(c[41], "PDV00007");
  EXPECT_EQ(c[42], "12345          ");
  EXPECT_EQ(c[49], "076");
  EXPECT_EQ(c[127], "000123456");
  EXPECT_EQ(c.size(), 11u);
  // Each of these states turns field 39 into "86", whatever response code the record holds.
  for (uint8_t estado : {5, 6, 134}) {
    RegLog.Estado = estado;
    ASSERT_EQ(MontaConfirmacao(), 0);
    EXPECT_EQ(CamposMontados()[39], "86") << int(estado);
  }
}

}  // namespace
