// Terminal open and the range-list request: the configuration block with
// its configured date, the registration of a company the open names first,
// the refusal of a company without configuration, and "SolicitaCarga".
#include <cstring>
#include <string>

#include "basico/prodkovra/prodkovra.h"
#include "kovtiquetal/empresas.h"
#include "kovtiquetal/modulo.h"
#include "registros/registros.h"
#include "services/bytes_le.h"
#include "support/fluxo_teste.h"
#include "txlog/txlog.h"

namespace {

// The block sent on open: bytes 0 to 71 are text from BlocoTerminal, followed by three 16-bit
// values at 72, 74 and 76 and three single bytes at 78 to 80, 81 bytes in all.
constexpr size_t kTamBloco = 81;

class AbreTerminalTeste : public FluxoTeste {
 protected:
  // Subtipo 1 opens the terminal and 3 asks for the range list; the SolicitaCarga parameter is
  // added only on request.
  static Bytes Abre(uint8_t subtipo, bool solicita_carga = false,
                    const std::string& empresa = "00000001") {
    PedidoPdvTeste p;
    p.subtipo = subtipo;
    p.empresa = empresa;
    if (solicita_carga) p.parametros = {{"SolicitaCarga:", "1"}};
    return MontaPedidoPdv(p);
  }
  // Registers company 00000001 by a first open and forgets its reply.
  ConfigEmpresa& Registrada() {
    CriaEmpresa(drive_, EmpresaTeste{});
    ProcessaPedido(Abre(1));
    EXPECT_EQ(TabEmpresas.Num, 1);
    // The first open's reply is dropped so each test sees only the replies it causes itself.
    Respostas().clear();
    // A reference to the configuration held in memory, so the test's edits take effect on the next
    // open.
    return *TabEmpresas.Entradas[0].Config;
  }
};

TEST_F(AbreTerminalTeste, OpenIsAnsweredWithTheConfigurationBlock) {
  Relogio(2026, 3, 10);
  ConfigEmpresa& c = Registrada();
  // A repeating A to Z pattern makes each byte position recognisable in the reply.
  for (size_t i = 0; i < sizeof c.BlocoTerminal; ++i) c.BlocoTerminal[i] = static_cast<char>('A' + i % 26);
  // Bytes 60 to 63 hold the configured date as MMDD.
  std::memcpy(c.BlocoTerminal + 60, "0401", 4);
  GravaU16(c.SegundosResposta, 0x1234);
  GravaU16(c.NumParcelas, 12);
  GravaU16(c.ValorTerminal514, 0xBEEF);
  c.ByteTerminal516 = 5;
  c.ByteTerminal517 = 6;
  c.ByteTerminal518 = 7;
  // The copy is taken before the open, because the open writes the dated form back into c.
  const ConfigEmpresa antes = c;

  const Bytes pedido = Abre(1);
  ProcessaPedido(pedido);
  ASSERT_EQ(Respostas().size(), 1u);
  const Bytes& m = Respostas()[0];
  ASSERT_EQ(m.size(), 130u);
  // TamDados sits at offset 28; 130 bytes are the 30-byte header plus 100 data bytes.
  EXPECT_EQ(LeU16(m.data() + 28), 100);
  EXPECT_EQ(m[2], 0);
  EXPECT_EQ(m[16], 0);
  EXPECT_EQ(m[17], 0);
  // Header bytes 3 to 15 are echoed from the request, while bytes 2, 16 and 17 are zero.
  EXPECT_EQ(Bytes(m.begin() + 3, m.begin() + 16), Bytes(pedido.begin() + 3, pedido.begin() + 16));
  const RespostaPdvLida r = Resposta(0);
  EXPECT_EQ(r.valor('D'), "Terminal Aberto");
  const std::string bloco = r.valor('C');
  ASSERT_EQ(bloco.size(), kTamBloco);

  const std::string original(antes.BlocoTerminal, sizeof antes.BlocoTerminal);
  EXPECT_EQ(bloco.substr(0, 20), original.substr(0, 20));
  // The configured MMDD 0401 with the clock's year 2026 gives 20260401 at bytes 20 to 27.
  EXPECT_EQ(bloco.substr(20, 8), "20260401");
  EXPECT_EQ(bloco.substr(28, 32), original.substr(28, 32));
  EXPECT_EQ(bloco.substr(60, 4), "0401");
  EXPECT_EQ(bloco.substr(64, 8), original.substr(64, 8));
  const auto* b = reinterpret_cast<const uint8_t*>(bloco.data());
  EXPECT_EQ(LeU16(b + 72), 0x1234);
  EXPECT_EQ(LeU16(b + 74), 12);
  EXPECT_EQ(LeU16(b + 76), 0xBEEF);
  EXPECT_EQ(b[78], 5);
  EXPECT_EQ(b[79], 6);
  EXPECT_EQ(b[80], 7);
  // The dated form stays in the company's record in memory.
  EXPECT_EQ(std::string(c.BlocoTerminal + 20, 8), "20260401");
  // An open for a company already registered sends nothing to the host.
  EXPECT_TRUE(EnviosHost().empty());
}

TEST_F(AbreTerminalTeste, ConfiguredDateAndItsYear) {
  // A full MMDD not yet past stays this year, and one already past moves to next year (1231 on 2
  // January 2027 gives 20271231). Two digits followed by NULs count days ahead: "30" on 20
  // December 2026 gives 20270119, "20" on 10 February 2028 gives 20280301, and "0" gives today.
  struct Caso {
    int ano, mes, dia;
    const char data[4];   // record bytes 88 to 91
    const char* esperado; // YYYYMMDD
  } casos[] = {
      {2026, 12, 15, {'1', '2', '3', '1'}, "20261231"},
      {2027, 1, 2, {'1', '2', '3', '1'}, "20271231"},
      {2026, 1, 15, {'3', '0', 0, 0}, "20260214"},
      {2026, 12, 20, {'3', '0', 0, 0}, "20270119"},
      {2028, 2, 10, {'2', '0', 0, 0}, "20280301"},   // February of 29 days
      {2027, 2, 10, {'2', '0', 0, 0}, "20270302"},
      {2026, 6, 1, {'0', '3', '1', '5'}, "20270315"},
      {2026, 3, 15, {'0', '3', '1', '5'}, "20260315"},
      {2026, 3, 15, {'0', 0, 0, 0}, "20260315"},
  };
  ConfigEmpresa& c = Registrada();
  for (const Caso& k : casos) {
    Relogio(k.ano, k.mes, k.dia);
    // The bytes are rewritten for each case because the previous open left its dated form in the
    // record.
    std::memcpy(c.BlocoTerminal + 60, k.data, 4);
    Respostas().clear();
    ProcessaPedido(Abre(1));
    const std::string bloco = Resposta(0).valor('C');
    ASSERT_EQ(bloco.size(), kTamBloco);
    // The clock date labels failures; 2026, 12, 15 reads as 20261215.
    const std::string nome = std::to_string(k.ano * 10000 + k.mes * 100 + k.dia);
    EXPECT_EQ(bloco.substr(20, 8), k.esperado) << nome;
    // Bytes 60 to 63 of the reply become the MMDD of the date that was worked out.
    EXPECT_EQ(bloco.substr(60, 4), std::string(k.esperado + 4, 4)) << nome;
  }
}

TEST_F(AbreTerminalTeste, TheFirstOpenOfACompanyRegistersItAndIsAnswered) {
  Relogio(2026, 3, 15);
  DefinicaoLog def;
  DefinicaoLogModulo(&def);
  ASSERT_EQ(DefineLog(&def), 0);
  CriaEmpresa(drive_, EmpresaTeste{});
  ProcessaPedido(Abre(1));
  ASSERT_EQ(TabEmpresas.Num, 1);
  // Its initialisation started, and the open was not held for it.
  EXPECT_EQ(TabEmpresas.Entradas[0].Estado, kEmpresaInicializando);
  ASSERT_EQ(EnviosHost().size(), 1u);
  EXPECT_EQ(EnvioHost(0).mti, "0800");
  ASSERT_EQ(Respostas().size(), 1u);
  EXPECT_EQ(Resposta(0).valor('D'), "Terminal Aberto");
  EXPECT_EQ(TabPendentes.Num, 0);
}

TEST_F(AbreTerminalTeste, ACompanyWithoutConfigurationIsRefusedOnOpenOnly) {
  ProcessaPedido(Abre(1, false, "00000009"));
  ASSERT_EQ(Respostas().size(), 1u);
  const RespostaPdvLida r = Resposta(0);
  // An open for a company without configuration is refused with code S5, while a range-list
  // request for it gets no reply and registers nothing.
  EXPECT_EQ(r.resultado(), kResultadoRecusa);
  EXPECT_EQ(r.valor('D'), "Nao existe conf.");
  EXPECT_EQ(r.valor('H').substr(0, 2), "S5");

  Respostas().clear();
  ProcessaPedido(Abre(3, true, "00000009"));
  EXPECT_TRUE(Respostas().empty());
  EXPECT_EQ(TabEmpresas.Num, 0);
}

TEST_F(AbreTerminalTeste, RangeListOnlyWhenSolicitaCargaIsPresent) {
  CarregaProdutos(77);
  DefineModoProdutos(1);
  EmpresaTeste e;
  e.faixas = {FaixaEstab("411111", "411119", "01")};
  e.produtos = {ProdutoEstab("01", 'D')};
  CriaEmpresa(drive_, e);
  ProcessaPedido(Abre(3));   // registers the company, which sends its list once
  ASSERT_EQ(TabEmpresas.Num, 1);
  Respostas().clear();

  // Without SolicitaCarga a range-list request goes unanswered.
  ProcessaPedido(Abre(3));
  EXPECT_TRUE(Respostas().empty());

  ProcessaPedido(Abre(3, true));
  // With SolicitaCarga two subtype-254 replies come back: the announcement listing 'y', then the
  // ranges, whose 'd' field starts with the configured 411111.
  ASSERT_EQ(Respostas().size(), 2u);
  const RespostaPdvLida anuncio = Resposta(0);
  EXPECT_EQ(anuncio.cabecalho.SubTipo, 254);
  EXPECT_EQ(anuncio.valor('y'), "1;2;3;4;");
  const RespostaPdvLida faixas = Resposta(1);
  EXPECT_EQ(faixas.cabecalho.SubTipo, 254);
  ASSERT_NE(faixas.campo('d'), nullptr);
  EXPECT_EQ(faixas.valor('d').substr(0, 6), "411111");
  EXPECT_TRUE(EnviosHost().empty());
}

}  // namespace
