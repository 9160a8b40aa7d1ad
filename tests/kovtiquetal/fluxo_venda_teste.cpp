// The ground of the transaction request flow tests.
#include "fluxo_venda_teste.h"

#include "basico/prodkovra/prodkovra.h"
#include "kovtiquetal/modulo.h"
#include "txlog/txlog.h"

// The base fixture's SetUp runs first. Today's date and the product table are set before the
// company is registered, and Registra's index is kept in indice_ for Empresa().
void FluxoVendaTeste::SetUp() {
  TickTeste::SetUp();
  AtualizaDataHoje();
  CarregaProdutos(77);
  DefineModoProdutos(1);
  EmpresaTeste e;
  e.codigo = kEmpresaTick;
  // A card picks its range by prefix: kTrilhaComSenha, 4222221111111111, lies between 422222 and
  // 422229 and so gets product "03", the one built with 'S'.
  e.faixas = {FaixaEstab("411111", "411119", "01"), FaixaEstab("422222", "422229", "03"),
              FaixaEstab("5", "5", "02"), FaixaEstab("60", "69", "04")};
  e.produtos = {ProdutoEstab("01", 'C'), ProdutoEstab("02", 'd'), ProdutoEstab("03", 'C', 'S'),
                ProdutoEstab("04", 'F')};
  indice_ = Registra(e);
  // This is set after registration, so every test of this ground starts with the company open.
  Empresa().Estado = kEmpresaAberta;
}

Bytes FluxoVendaTeste::Venda(const std::string& valor, const std::string& trilha,
                             const std::string& terminal, uint8_t seq) {
  PedidoPdvTeste p;
  p.subtipo = '0';
  p.terminal = terminal;
  p.seq = seq;
  p.empresa = kEmpresaTick;
  p.strings = {valor, trilha};
  return MontaPedidoPdv(p);
}

// A routing header is "00" followed by the six-digit NSU, eight characters in all; any other
// length gives an empty string, which callers check before use.
std::string FluxoVendaTeste::NsuEnviado(size_t i) const {
  const std::string rota = EnvioHost(i).rota;
  return rota.size() == 8 ? rota.substr(2) : std::string();
}

RegistroEmpresa& FluxoVendaTeste::Empresa() { return TabEmpresas.Entradas[indice_]; }

void FluxoVendaTeste::TiraLog() {
  ReiniciaLog();
}
