// The ground of the sale and cancellation answer tests.
#include "respostas_venda_apoio.h"

#include <cstring>

#include "txlog/txlog.h"

void RespostaVendaTeste::SetUp() {
  LerespTeste::SetUp();
  // The company's format differs from kFormatoPedido in the record, so a test can tell which of
  // the two a reply carries.
  empresa_->FormatoMsg = kFormatoEmpresa;
}

// The order matters: the record is logged first, then rewritten with the PDV header values, and
// only then does the pending entry for `mti` exist, with t.cod_trn as its kind.
std::string RespostaVendaTeste::Aguarda(const TransacaoTeste& t, const char* mti) {
  const std::string nsu = Transacao(t);
  Altera(nsu, [](RegistroLog& r) {
    std::memcpy(r.Produto, kRotaPdv, sizeof r.Produto);
    r.SeqPdv = kSeqPdv;
    GravaU16(r.IdPdv, kFormatoPedido);
  });
  Pendente(nsu, mti, t.cod_trn);
  return nsu;
}

// Read, change, rewrite: no secondary record is passed to RegravaLog, and the rewrite must succeed
// or the test stops.
void RespostaVendaTeste::Altera(const std::string& nsu,
                                const std::function<void(RegistroLog&)>& muda) {
  RegistroLog r = Registro(nsu);
  muda(r);
  ASSERT_EQ(RegravaLog(kEmpresa, &r, nullptr, nsu.c_str(), data_.c_str()), 0);
}

RegistroLogSecundario RespostaVendaTeste::Secundario(const std::string& nsu) {
  RegistroLog r{};
  RegistroLogSecundario s{};
  EXPECT_EQ(LeLog(kEmpresa, &r, &s, nsu.c_str(), data_.c_str()), 0) << nsu;
  return s;
}

RespostaPdvLida RespostaVendaTeste::UnicaResposta() const {
  // On a wrong count the failure is recorded, but the first reply is still read.
  EXPECT_EQ(Respostas().size(), 1u);
  return FluxoTeste::Resposta(0);
}

std::string RespostaVendaTeste::Tags(const RespostaPdvLida& r) {
  std::string tags;
  // One character per field, in the order the reply carries them.
  for (const CampoPdvLido& c : r.campos) tags += static_cast<char>(c.tag);
  return tags;
}

std::vector<std::string> RespostaVendaTeste::Linhas(const RespostaPdvLida& r) {
  std::vector<std::string> linhas;
  for (const CampoPdvLido& c : r.campos)
    if (c.tag == 'I') linhas.push_back(c.valor);
  return linhas;
}

// A substring match against each tag-I line; a reply with no receipt lines gives false.
bool RespostaVendaTeste::Imprime(const RespostaPdvLida& r, const std::string& trecho) {
  for (const std::string& l : Linhas(r))
    if (l.find(trecho) != std::string::npos) return true;
  return false;
}
