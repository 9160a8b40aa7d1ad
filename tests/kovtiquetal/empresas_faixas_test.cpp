// The range list a company sends when its tables are read: one field per
// range of an enabled product, tagged by the product's kind; none at all
// when a range lacks its product; and the multi-brand audit line.
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "basico/prodkovra/prodkovra.h"
#include "kovtiquetal/arquivos_estab.h"
#include "kovtiquetal/empresas.h"
#include "kovtiquetal/modulo.h"
#include "services/trace.h"
#include "support/fluxo_teste.h"

namespace {

std::vector<std::string> g_auditados;

// The audit records of the registry (the PDV link audits what it sends too).
int CapturaAudit(const NV_TraceVarAudit* reg) {
  const std::string texto(static_cast<const char*>(reg->dados), reg->tam);
  if (texto.rfind("Empresa ", 0) == 0) g_auditados.push_back(texto);
  return 0;
}

class FaixasTeste : public FluxoTeste {
 protected:
  void SetUp() override {
    FluxoTeste::SetUp();
    g_auditados.clear();
    InstalaGravadorAudit(CapturaAudit);
    CarregaProdutos(77);
    DefineModoProdutos(1);
  }
  // Registers the company of `e` (whose tables are read on the way).
  void Registra(const EmpresaTeste& e) {
    CriaEmpresa(drive_, e);
    std::strcpy(TabEmpresas.Entradas[0].Codigo, e.codigo.c_str());
    TabEmpresas.Num = 1;
    CarregaTabelasEstabelecimento(&TabEmpresas.Entradas[0]);
  }
};

TEST_F(FaixasTeste, OneFieldPerRangeOfAnEnabledProductTaggedByKind) {
  EmpresaTeste e;
  e.faixas = {FaixaEstab("411111", "411119", "01"), FaixaEstab("5", "5", "02"),
              FaixaEstab("60", "69", "06"), FaixaEstab("123456789", "223456789", "04")};
  // 01 debit, 02 credit, 04 fuel; 06 has no entry in the network's product
  // table, so the registry does not enable it.
  e.produtos = {ProdutoEstab("01", 'd'), ProdutoEstab("02", 'C'), ProdutoEstab("06", 'D'),
                ProdutoEstab("04", 'F')};
  Registra(e);

  ASSERT_EQ(Respostas().size(), 1u);
  const RespostaPdvLida r = Resposta(0);
  EXPECT_EQ(r.cabecalho.Tipo, 0);
  EXPECT_EQ(r.cabecalho.SubTipo, 254);
  EXPECT_EQ(std::string(r.cabecalho.Empresa, 8), "00000001");
  EXPECT_EQ(std::string(r.cabecalho.Terminal, 8), std::string(8, '\0'));
  ASSERT_EQ(r.campos.size(), 3u);
  EXPECT_EQ(r.campos[0].tag, 'd');
  EXPECT_EQ(r.campos[0].valor, "411111   -411119   ");
  EXPECT_EQ(r.campos[1].tag, 'c');
  EXPECT_EQ(r.campos[1].valor, "5        -5        ");
  EXPECT_EQ(r.campos[2].tag, 'f');
  EXPECT_EQ(r.campos[2].valor, "123456789-223456789");
  EXPECT_EQ(LeU16(r.cabecalho.TamDados), 3 * 21);
  ASSERT_EQ(g_auditados.size(), 1u);
  EXPECT_EQ(g_auditados[0], "Empresa 00000001 nao tem arquivo multibandeira");
}

TEST_F(FaixasTeste, ARangeWhoseProductIsMissingSendsNoList) {
  EmpresaTeste e;
  e.faixas = {FaixaEstab("411111", "411119", "01"), FaixaEstab("5", "5", "09")};
  e.produtos = {ProdutoEstab("01", 'D')};
  Registra(e);
  EXPECT_TRUE(Respostas().empty());
  EXPECT_EQ(g_auditados.size(), 1u);
}

TEST_F(FaixasTeste, NoRangesSendNothing) {
  EmpresaTeste e;
  e.produtos = {ProdutoEstab("01", 'D')};
  Registra(e);
  EXPECT_TRUE(Respostas().empty());
  EXPECT_TRUE(g_auditados.empty());
}

TEST_F(FaixasTeste, AuditTellsAMultiBrandFileOfTheCompanyOrTheSwitch) {
  struct Caso {
    const char* arquivo;
    const char* esperado;
  } casos[] = {
      {"kovra/config/empresas/00000001/multibandeira.ini", "Empresa 00000001 tratando multi bandeira"},
      {"kovra/config/multibandeira.ini", "Empresa 00000001 tratando multi bandeira"},
      {nullptr, "Empresa 00000001 nao tem arquivo multibandeira"},
  };
  RegistroEmpresa empresa;
  std::strcpy(empresa.Codigo, "00000001");
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.esperado);
    g_auditados.clear();
    std::remove(drive_.caminho("kovra/config/empresas/00000001/multibandeira.ini").c_str());
    std::remove(drive_.caminho("kovra/config/multibandeira.ini").c_str());
    if (c.arquivo != nullptr) drive_.escreve(c.arquivo, "[Bandeiras]\n");
    EnviaFaixasEmpresa(empresa);
    ASSERT_EQ(g_auditados.size(), 1u);
    EXPECT_EQ(g_auditados[0], c.esperado);
  }
}

// 70 ranges fill a PDV message; the ones beyond are told in the message log.
TEST_F(FaixasTeste, RangesBeyondWhatAMessageHoldsAreToldNotSent) {
  EmpresaTeste e;
  for (int i = 0; i < 75; ++i) {
    const std::string p = std::to_string(100000000 + i);
    e.faixas.push_back(FaixaEstab(p, p, "01"));
  }
  e.produtos = {ProdutoEstab("01", 'D')};
  Registra(e);
  ASSERT_EQ(Respostas().size(), 1u);
  EXPECT_LE(Respostas()[0].size(), kTamMsgPdv);
  EXPECT_EQ(Resposta(0).campos.size(), 70u);
  EXPECT_EQ(ContaLinhas("Lista de faixas da empresa 00000001 enviada com 70 faixas, 5 nao couberam"), 1);
}

// The company of the example drive registers as shipped and offers the
// ranges of its food and meal products; the switch routes its fleet
// product (kind 6) to another network.
TEST_F(FaixasTeste, ExampleDriveCompanyRegistersAndSendsItsRanges) {
  std::filesystem::copy(std::string(KOV_FONTES) + "/examples/drive/kovra/config",
                        drive_.caminho("kovra/config"),
                        std::filesystem::copy_options::recursive |
                            std::filesystem::copy_options::overwrite_existing);
  const Bytes pedido = MontaPedidoPdv(PedidoPdvTeste{});
  std::memcpy(MsgPdv, pedido.data(), pedido.size());
  int i = -1;
  ASSERT_EQ(CarregaEmpresa(&i), 1);
  const RegistroEmpresa& e = TabEmpresas.Entradas[i];
  EXPECT_STREQ(e.Estab->CodigoEstabelecimento, "000000000000001");
  EXPECT_EQ(e.Estab->HabilitaTicketReduzido, 0);
  EXPECT_EQ(LeU16(e.Config->Versao), 272);
  EXPECT_EQ(e.Contagens[kTabFaixas], 3);
  EXPECT_EQ(e.Contagens[kTabAids], 2);
  EXPECT_EQ(e.Contagens[kTabCaKeys], 1);
  EXPECT_EQ(std::string(e.Tabelas[kTabProdutosFuel].data(), 20), "0301GASOLINA COMUM  ");
  ASSERT_EQ(Respostas().size(), 1u);
  const RespostaPdvLida r = Resposta(0);
  ASSERT_EQ(r.campos.size(), 2u);
  EXPECT_EQ(r.campos[0].tag, 'd');
  EXPECT_EQ(r.campos[0].valor, "606282000-606282499");
  EXPECT_EQ(r.campos[1].tag, 'c');
  EXPECT_EQ(r.campos[1].valor, "606282500-606282799");
}

}  // namespace
