// A table load that a PDV asked for: the PDV gets exactly one reply for the
// load's outcome, built on the answered record, and the host's 0600 gets
// its 0610.
#include <gtest/gtest.h>

#include <string>

#include "leresp/leresp.h"
#include "leresp_apoio.h"
#include "registros/registros.h"

namespace {

using CargaPdv = LerespTeste;

// The PDV's 0800 (kind 12) waits for its 0810, the last part.
TEST_F(CargaPdv, TheLastPartAnswersThePdvOnceWithTheResultBlock) {
  const struct {
    const char* codigo;
    uint8_t resultado;
    uint8_t estado_empresa;
  } casos[] = {{"00", 0, kEmpresaAberta}, {"05", 5, kEmpresaIndisponivel}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.codigo);
    Respostas().clear();
    empresa_->FormatoMsg = 0;
    empresa_->EstadoCarga = 2;
    const std::string nsu = Transacao({.cod_trn = 12});
    Pendente(nsu, "0810", 12);
    ProcessaHost(Resposta("0810", nsu, kEstab,
                          {{3, "960000"}, {39, c.codigo}, {47, "000003"}, {127, "123456"}}));
    EXPECT_EQ(Registro(nsu).Estado, 4);
    EXPECT_EQ(empresa_->Estado, c.estado_empresa);
    ASSERT_EQ(Respostas().size(), 1u);
    const RespostaPdvLida r = FluxoTeste::Resposta(0);
    EXPECT_EQ(r.resultado(), c.resultado);
    EXPECT_EQ(r.cabecalho.SubTipo, 12);
    EXPECT_EQ(std::string(r.cabecalho.Terminal, 8), "T0000001");
    EXPECT_EQ(std::string(r.cabecalho.Empresa, 8), kEmpresa);
    const std::string h = r.valor('H');
    ASSERT_EQ(h.size(), 85u);
    EXPECT_EQ(h.substr(0, 2), c.codigo);
    EXPECT_EQ(h.substr(2, 4), data_);
    EXPECT_EQ(h.substr(12, 9), "000123456");
    EXPECT_EQ(h.substr(21, 15), kEstab);
    EXPECT_EQ(h.substr(36, 25), "0000000000000000000000000");
    EXPECT_EQ(h.substr(61, 16), "TIQUETAL        ");
    EXPECT_EQ(h.substr(77, 6), nsu);
    EXPECT_EQ(h.substr(83, 2), "77");
    EXPECT_FALSE(r.valor('D').empty());
    EXPECT_EQ(r.campo('Z'), nullptr);
  }
}

// A load state the conversation does not know ends the load: the record
// closed with "FF" and the PDV told with the short reply (display text
// only, the company's FormatoMsg).
TEST_F(CargaPdv, AnUnknownLoadStateEndsTheLoadWithTheShortReply) {
  empresa_->FormatoMsg = 768;
  const std::string nsu = Transacao({.cod_trn = 12});
  Pendente(nsu, "0810", 12);
  ProcessaHost(Resposta("0810", nsu, kEstab, {{39, "00"}}));   // no field 3: state kept
  ASSERT_EQ(Respostas().size(), 0u) << "state 0 of an open company: nothing";
  empresa_->EstadoCarga = 7;
  const std::string outro = Transacao({.cod_trn = 12});
  Pendente(outro, "0810", 12);
  ProcessaHost(Resposta("0810", outro, kEstab, {{39, "00"}}));
  const RegistroLog r = Registro(outro);
  EXPECT_EQ(r.Estado, 4);
  EXPECT_STREQ(r.CodResposta, "FF");
  EXPECT_EQ(empresa_->EstadoCarga, 0);
  EXPECT_EQ(empresa_->Estado, kEmpresaIndisponivel);
  ASSERT_EQ(Respostas().size(), 1u);
  const RespostaPdvLida p = FluxoTeste::Resposta(0);
  EXPECT_EQ(LeU16(p.cabecalho.FormatoMsg), 768);
  EXPECT_EQ(p.resultado(), 255);
  EXPECT_EQ(p.campos.size(), 1u);
  EXPECT_FALSE(p.valor('D').empty());
}

// The 0610 echoes the 0600 and says in field 39 what became of the
// transaction; anything the module cannot tie to one of its transactions
// of that establishment is "77".
TEST_F(CargaPdv, The0600IsAnsweredWithA0610) {
  const struct {
    TransacaoTeste transacao;
    const char* estab;      // field 42 of the 0600; null: absent
    bool com_documento;     // field 125 present
    const char* codigo;
  } casos[] = {
      {{.estado = 2, .cod_resposta = "00"}, kEstab, true, "77"},
      {{.estado = 1}, kEstab, true, "09"},
      {{.estado = 6, .cod_resposta = "00"}, kEstab, true, "86"},
      {{.estado = 132, .cod_resposta = "00"}, kEstab, true, "00"},
      {{.estado = 4, .cod_resposta = "51"}, kEstab, true, "51"},
      {{.estado = 4, .cod_resposta = "51"}, kOutroEstab, true, "77"},
      {{.estado = 4, .estab = kOutroEstab, .cod_resposta = "51"}, kEstab, true, "77"},
      {{.estado = 4, .cod_resposta = "51"}, nullptr, true, "77"},
      {{.estado = 4, .cod_resposta = "51"}, kEstab, false, "77"},
  };
  size_t enviados = 0;
  for (const auto& c : casos) {
    const std::string nsu = Transacao(c.transacao);
    // An earlier 0600 for a transaction answered "00" leaves nothing behind.
    const std::string antes = Transacao({.estado = 132, .cod_resposta = "00"});
    ProcessaHost(MensagemHost("0600", {{11, "123456"}, {13, data_}, {42, kEstab}, {125, antes}}));
    ASSERT_EQ(EnvioHost(enviados++).campo(39), "00");

    std::map<int, std::string> campos = {{7, "0315100000"}, {11, "654321"}, {13, data_}};
    if (c.estab != nullptr) campos[42] = c.estab;
    if (c.com_documento) campos[125] = "000000" + nsu;
    ProcessaHost(MensagemHost("0600", campos));
    ASSERT_EQ(EnviosHost().size(), enviados + 1);
    const EnvioHostLido e = EnvioHost(enviados++);
    EXPECT_EQ(e.mti, "0610");
    EXPECT_EQ(e.campo(39), c.codigo) << int(c.transacao.estado) << " " << nsu;
    EXPECT_EQ(e.tipo, 1) << "the host does not answer a 0610";
    EXPECT_EQ(e.campo(11), "654321");
    EXPECT_EQ(e.campo(7), "0315100000");
    EXPECT_EQ(e.campo(125), c.com_documento ? "000000" + nsu : "");
    if (std::string(c.codigo) != "77" || c.transacao.estado == 2) {
      EXPECT_EQ(e.rota, "T0000001");
    }
  }
}

}  // namespace
