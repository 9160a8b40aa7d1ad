// Sale answers the host gets wrong: codes that are not numbers, receipts
// and chip data too big for a PDV reply, empty chip data, and a log that
// cannot take the closing rewrite.  Each settles its record and, when the
// PDV is answered, with a reply it can read whole.
#include <cstdlib>
#include <cstring>

#include "basico/interpdv/interpdv.h"
#include "kovtiquetal/tab_timeout.h"
#include "leresp/leresp.h"
#include "leresp/respostas_venda.h"
#include "registros/ctx_resposta.h"
#include "registros/registros.h"
#include "respostas_venda_apoio.h"
#include "services/depura.h"
#include "support/spool.h"
#include "txlog/txlog.h"

namespace {

using RespostaVendaEntrada = RespostaVendaTeste;

TEST_F(RespostaVendaEntrada, BadAnswersEndTheSaleWithAReplyThatFits) {
  const std::string chip_maximo(999, 'C');
  // A host receipt of empty lines only: far more fields than a reply holds.
  const std::string recibo_enorme = "F" + std::string(998, '@');
  struct Caso {
    const char* nome;
    std::map<int, std::string> campos;
    uint8_t estado;
    uint8_t resultado;
    const char* texto;
    bool recibo;          // receipt lines in the reply
    size_t tam_chip;      // characters of field 55 in the R field, 0 none
  } casos[] = {
      {"code of letters", {{39, "XY"}}, 4, 255, "XY", false, 0},
      {"code with a space", {{39, " 5"}}, 4, 255, " 5", false, 0},
      {"no code at all", {{127, "1"}}, 4, 255, "", false, 0},
      {"host receipt larger than the reply", {{39, "00"}, {62, recibo_enorme}}, 2, 0, "Transacao OK    ", true, 0},
      {"empty chip data", {{39, "00"}, {55, ""}}, 2, 0, "Transacao OK    ", true, 0},
      {"chip data of the wire's maximum", {{39, "00"}, {55, chip_maximo}}, 2, 0, "Transacao OK    ", true, 999},
      {"both at once", {{39, "00"}, {55, chip_maximo}, {62, recibo_enorme}}, 2, 0, "Transacao OK    ", true, 999},
  };
  for (const Caso& c : casos) {
    Respostas().clear();
    const std::string nsu = Aguarda();
    ProcessaHost(Resposta("0210", nsu, kEstab, c.campos));

    EXPECT_EQ(Registro(nsu).Estado, c.estado) << c.nome;
    EXPECT_EQ(TabTimeout.Num, 0) << c.nome;
    const RespostaPdvLida p = UnicaResposta();   // read whole, or the test fails
    EXPECT_LE(Respostas()[0].size(), kTamMsgPdv) << c.nome;
    EXPECT_EQ(p.resultado(), c.resultado) << c.nome;
    EXPECT_EQ(p.valor('D'), c.texto) << c.nome;
    EXPECT_EQ(!Linhas(p).empty(), c.recibo) << c.nome;
    EXPECT_EQ(p.valor('H').size(), 85u) << c.nome;
    EXPECT_EQ(p.valor('Z'), data_ + nsu + "77") << c.nome;
    const CampoPdvLido* r = p.campo('R');
    ASSERT_EQ(r != nullptr, c.tam_chip > 0) << c.nome;
    if (r != nullptr) {
      EXPECT_EQ(r->valor.size(), 2 + 2 + 2 + 3 + c.tam_chip + 6) << c.nome;
    }
  }
}

// The closing rewrite must hold before the PDV hears of the outcome: when
// it fails the process stops with code 5 and its message, and no reply
// goes out.
TEST_F(RespostaVendaEntrada, AClosingRewriteThatFailsStopsTheProcessBeforeAnyReply) {
  struct Caso {
    const char* nome;
    uint8_t cod_trn;
    void (*trata)();
  } casos[] = {{"sale", '0', TrataResposta0210}, {"cancellation", '6', TrataResposta0410}};
  for (const Caso& c : casos) {
    const std::string nsu = Aguarda({.cod_trn = c.cod_trn});
    EXPECT_EXIT(
        {
          // A reply before the stop would end the child with another code.
          DesviaRespostaPdv([](const uint8_t*, size_t) { std::_Exit(7); });
          RegResposta = Registro(nsu);
          std::strcpy(RegResposta.CodResposta, "00");
          std::strcpy(CtxResposta.DataLog, data_.c_str());
          EmpresaAtual = empresa_;
          ReiniciaLog();   // the log can no longer be written
          c.trata();
        },
        ::testing::ExitedWithCode(5), "")
        << c.nome;
  }
  EXPECT_EQ(LinhasSpoolMensagem(drive_),
            std::vector<std::string>(2, "ERRO: Alteracao do arquivo de log de transacoes"));
}

}  // namespace
