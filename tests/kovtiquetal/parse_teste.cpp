// The fixture of the transaction request parse.
#include "parse_teste.h"

#include <cstring>

#include "basico/prodkovra/prodkovra.h"
#include "kovtiquetal/empresas.h"
#include "kovtiquetal/modulo.h"
#include "kovtiquetal/parse_transacao.h"
#include "registros/empresa.h"
#include "services/bytes_le.h"

// Base fixture setup runs first; then the clock is fixed at 15 March 2026 and today's date is
// taken from it, before products and the company are created, so that the company is set up on
// that date.
void ParseTeste::SetUp() {
  FluxoTeste::SetUp();
  Relogio(2026, 3, 15);
  AtualizaDataHoje();
  CarregaProdutos(77);
  DefineModoProdutos(1);
  EmpresaTeste e;
  e.faixas = {FaixaEstab("411111", "411119", "01"), FaixaEstab("5", "5", "02"),
              FaixaEstab("60", "69", "04")};
  e.produtos = {ProdutoEstab("01", 'C'), ProdutoEstab("02", 'd'), ProdutoEstab("04", 'F')};
  CriaEmpresa(drive_, e);
}

RegistroEmpresa& ParseTeste::Empresa() { return TabEmpresas.Entradas[0]; }

int ParseTeste::Parse(const PedidoPdvTeste& p) {
  const Bytes m = MontaPedidoPdv(p);
  // The message must fit in MsgPdv; its length is then stored as the 16-bit TamMsgPdv that the
  // parse reads alongside the bytes.
  EXPECT_LE(m.size(), sizeof MsgPdv);
  std::memcpy(MsgPdv, m.data(), m.size());
  TamMsgPdv = static_cast<uint16_t>(m.size());
  int i = -1;
  // A zero answer from BuscaEmpresa means the company is not registered yet: it is loaded once,
  // CarregaEmpresa must answer 1 and fill i, and its NumParcelas is set to 6 through GravaU16.
  if (BuscaEmpresa(p.empresa.c_str(), &i) == 0) {
    EXPECT_EQ(CarregaEmpresa(&i), 1);
    GravaU16(TabEmpresas.Entradas[i].Config->NumParcelas, 6);
  }
  // The company is selected on every call, found or just loaded, so the parse always sees the
  // request's own company.
  SelecionaEmpresa(i);
  // Reset so that a refused parse cannot show the code left by the previous call.
  codigo_ = 0;
  return ParseTransacao(&codigo_);
}

int ParseTeste::Parse(uint8_t subtipo, const std::vector<std::string>& strings,
                      const Parametros& parametros) {
  PedidoPdvTeste p;
  p.subtipo = subtipo;
  p.strings = strings;
  p.parametros = parametros;
  return Parse(p);
}

void ParseTeste::ConfereCasos(uint8_t subtipo, const std::vector<CasoParse>& casos) {
  for (const CasoParse& c : casos) {
    // The trace names the failing case; EXPECT rather than ASSERT lets every case of the table
    // run.
    SCOPED_TRACE(c.nome);
    EXPECT_EQ(Parse(subtipo, c.strings, c.parametros), c.aceito);
  }
}
