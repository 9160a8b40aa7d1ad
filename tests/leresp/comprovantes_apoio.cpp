// The ground of the receipt tests.
#include "comprovantes_apoio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "basico/interpdv/msg_pdv.h"
#include "hostmsg/iso_resposta.h"
#include "leresp/leresp.h"
#include "registros/ctx_resposta.h"
#include "support/msg_pdv.h"

// An approved sale ("00", CodTrn '0') of 123,45, stored as twelve digits in cents. Data "0315" is
// month then day and prints as 15/03. The layout word is set last, so every test starts at 38
// columns unless it calls Layout again.
void ComprovanteTeste::SetUp() {
  LerespTeste::SetUp();
  // The context is cleared before the record and its fields are set, so no value survives from an
  // earlier test.
  LimpaCtxResposta();
  RegistroLog& r = RegResposta;
  r = RegistroLog{};
  std::strcpy(r.Empresa, kEmpresa);
  std::strcpy(r.Estabelecimento, kEstab);
  std::strcpy(r.Cartao, kCartao);
  std::strcpy(r.Valor, "000000012345");
  std::strcpy(r.Data, "0315");
  std::strcpy(r.Hora, "101530");
  std::strcpy(r.DocHost, "000004321");
  std::strcpy(r.CodAutorizacao, "A1B2C3");
  std::strcpy(r.CodResposta, "00");
  std::strcpy(r.Parcelas, "01");
  r.CodTrn = '0';
  std::strcpy(CtxResposta.CodResposta, "00");
  std::strcpy(CtxResposta.Terminal, "T0000001");
  Layout("00004C00");   // 38 columns
}

void ComprovanteTeste::Cabecalho(const std::vector<std::string>& linhas) {
  ConfigEmpresa& c = *empresa_->Config;
  // NumEntradas[0] carries the line count and [1] is zeroed. Entradas is zeroed first, so each
  // copy, cut to one byte under the entry size, keeps its terminator. Lines beyond the array's
  // size are not copied.
  c.NumEntradas[0] = static_cast<uint8_t>(linhas.size());
  c.NumEntradas[1] = 0;
  std::memset(c.Entradas, 0, sizeof c.Entradas);
  for (size_t i = 0; i < linhas.size() && i < std::size(c.Entradas); ++i)
    std::memcpy(c.Entradas[i], linhas[i].data(), std::min(linhas[i].size(), sizeof c.Entradas[i] - 1));
}

void ComprovanteTeste::Layout(const char* palavra) {
  // Exactly the field's size is copied, so the word must have at least that many characters (eight
  // in every call here).
  std::memcpy(empresa_->Config->LayoutComprovante, palavra, sizeof empresa_->Config->LayoutComprovante);
}

void ComprovanteTeste::Campos(const std::map<int, std::string>& campos) {
  const std::string msg = MensagemHost("0210", campos);
  ASSERT_TRUE(CarregaMsgResposta(msg.data(), msg.size()));
  ASSERT_TRUE(LeCabecalho());
  // Field 1 present means a secondary bitmap, so the bitmap spans 16 bytes instead of 8.
  ASSERT_TRUE(LocalizaCampos(CampoPresente(1) ? 16 : 8));
}

std::vector<std::string> ComprovanteTeste::Impressas() {
  // The print buffer is wrapped in a PDV header whose data length is a little-endian 16-bit value
  // at kPosTamDadosPdv: 300 bytes give 0x2C then 0x01. Each field read back must be short, and
  // either an 'I' line or an empty '/' separator.
  EXPECT_LE(CtxResposta.TamImpressao, kTamBufferImpressao);
  Bytes m(kTamCabecalhoPdv, 0);
  m[kPosTamDadosPdv] = static_cast<uint8_t>(CtxResposta.TamImpressao & 0xFF);
  m[kPosTamDadosPdv + 1] = static_cast<uint8_t>(CtxResposta.TamImpressao >> 8);
  m.insert(m.end(), CtxResposta.Impressao, CtxResposta.Impressao + CtxResposta.TamImpressao);
  RespostaPdvLida lida;
  std::string erro;
  EXPECT_TRUE(LeRespostaPdv(m, &lida, &erro)) << erro;
  std::vector<std::string> linhas;
  for (const CampoPdvLido& c : lida.campos) {
    EXPECT_FALSE(c.longo);
    EXPECT_TRUE(c.tag == 'I' || (c.tag == '/' && c.valor.empty())) << c.tag;
    linhas.push_back(c.tag == '/' ? kSeparador : c.valor);
  }
  return linhas;
}
