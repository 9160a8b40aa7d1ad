// The ground of the host-response tests.
#include "leresp_apoio.h"

#include <cstring>
#include <memory>

#include "kovtiquetal/tab_timeout.h"
#include "registros/registros.h"
#include "txlog/txlog.h"

void LerespTeste::SetUp() {
  FluxoTeste::SetUp();
  // data_ must equal the MMDD of the clock set here, because Pendente, Registro and
  // RespostaVendaTeste pass it to the log calls as the log day.
  Relogio(2026, 3, 15, 10, 0, 0);
  data_ = "0315";
  DefinicaoLog def;
  DefinicaoLogModulo(&def);
  // The log has to be defined before Transacao calls GravaLog.
  ASSERT_EQ(DefineLog(&def), 0);
  ASSERT_EQ(AssociaEstabelecimento(kEmpresa, kEstab), 0);
  // Entry 0 is filled in place and TabEmpresas.Num is set to 1 only after it is complete; the
  // memcpy calls copy the 8 and 15 characters of the codes without their terminators.
  RegistroEmpresa& e = TabEmpresas.Entradas[0];
  std::memcpy(e.Codigo, kEmpresa, 8);
  e.Estado = kEmpresaAberta;
  e.Config = std::make_unique<ConfigEmpresa>();
  e.Estab = std::make_unique<RegistroEstab>();
  std::memcpy(e.Estab->CodigoEstabelecimento, kEstab, 15);
  TabEmpresas.Num = 1;
  empresa_ = &e;
}

// GravaLog fills the NSU, dates and times through the output list, which ends with LOG_SAIDA_FIM.
// The returned NSU is the one GravaLog wrote; a failed write is only an EXPECT, so the test goes
// on.
std::string LerespTeste::Transacao(const TransacaoTeste& t) {
  RegistroLog r{};
  RegistroLogSecundario s{};
  std::memcpy(r.Terminal, "T0000001", 8);
  std::memcpy(r.Empresa, kEmpresa, 8);
  std::memcpy(r.Estabelecimento, t.estab, 15);
  std::strcpy(r.Cartao, kCartao);
  std::strcpy(r.Valor, "000000001500");
  std::strcpy(r.Validade, "2512");
  std::strcpy(r.CodProcessamento, "003000");
  std::strcpy(r.Adquirente, "41111111111");
  std::strcpy(r.CodResposta, t.cod_resposta);
  std::memcpy(r.ModoEntrada, "011", 3);
  r.CodTrn = t.cod_trn;
  r.Estado = t.estado;
  r.Rede = t.rede;
  const SaidaLog saidas[] = {{LOG_SAIDA_NSU_TEXTO, r.Nsu},       {LOG_SAIDA_MMDD_TEXTO, r.Data},
                             {LOG_SAIDA_HORA_TEXTO, r.Hora},     {LOG_SAIDA_MMDD_TEXTO, r.DataEnvio},
                             {LOG_SAIDA_HORA_TEXTO, r.HoraEnvio}, {LOG_SAIDA_FIM, nullptr}};
  EXPECT_EQ(GravaLog(kEmpresa, &r, &s, saidas), 0);
  return r.Nsu;
}

void LerespTeste::Pendente(const std::string& nsu, const char* resposta, uint8_t tipo,
                           const char* estab) {
  // InsereTabTimeout returns 1 when the entry was inserted; `tipo` is passed in both of its
  // places.
  ASSERT_EQ(InsereTabTimeout("T0000001", nsu.c_str(), 30, kEmpresa, tipo, data_.c_str(), estab,
                             resposta, tipo),
            1);
}

RegistroLog LerespTeste::Registro(const std::string& nsu) {
  RegistroLog r{};
  RegistroLogSecundario s{};
  // When LeLog fails, the failure is reported and the zero-initialised record is returned.
  EXPECT_EQ(LeLog(kEmpresa, &r, &s, nsu.c_str(), data_.c_str()), 0) << nsu;
  return r;
}

std::string LerespTeste::Resposta(const std::string& mti, const std::string& nsu,
                                  const char* estab, std::map<int, std::string> campos) {
  // `campos` is taken by copy, so fields 11 and 42 override any given ones; an empty NSU or a null
  // establishment leaves that field out.
  if (!nsu.empty()) campos[11] = nsu;
  if (estab != nullptr) campos[42] = estab;
  return MensagemHost(mti, campos);
}
