// The card query in process: the reply's blocks, key material, fuel text,
// chip fields and every refusal, from requests built as a PDV sends them.
#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "kovtiquetal/consulta_cartao.h"
#include "kovtiquetal/modulo.h"
#include "kovtiquetal/parametros_chip.h"
#include "registros/tab_timeout.h"
#include "registros/transacao_pdv.h"
#include "tick_teste.h"

namespace {

using Parametros = std::vector<std::pair<std::string, std::string>>;

// Tracks of the company's ranges: credit 411111-411119 (product 01, PIN,
// switch '1'), credit 433333-433339 (05, no PIN, switch '0'), debit 5 (02,
// no PIN, AID 01), fuel 60-69 (04, PIN, AID 01), credit 7 (06, whose
// enabled-transaction entry is missing).  Service code 201 is a chip card.
const std::string kCredito = "4111111111111111=2512101";
// Same shape as kCredito but in the 433333-433339 range. That range's product has PIN flag 'N' and
// an enabled-transaction entry whose switch is '0'.
const std::string kCreditoSemSenha = "4333333333333333=2512101";
const std::string kDebito = "5111111111111111=2512101";
// Differs from kDebito only in the service code, 201 instead of 101, which makes it a chip card.
const std::string kDebitoChip = "5111111111111111=2512201";
const std::string kFuel = "6011111111111111=2512101";
// Service code 601. The chip tests expect the R field for service codes starting with 2 or 6.
const std::string kFuelChip = "6011111111111111=2512601";
const std::string kSemTrn = "7111111111111111=2512101";
// The AID that SetUp puts into the company's AID table, so a query carrying it counts as known.
const std::string kAid = "A0000000041010";
// Slot key material: 16 hex characters go with key type "00" and 32 with type "01".
const std::string kChave16 = "0123456789ABCDEF";
const std::string kChave32 = "FEDCBA98765432100123456789ABCDEF";
// The switch-wide fuel-control file that ArquivosFuel writes.
const std::string kFuelCtrl = "kovra/config/fuel-ctrl.ini";

// One card query as a PDV sends it.
struct PedidoConsulta {
  // Card type as the PDV sends it: "0" is credit, "1" debit and "7" fuel. Any other text is
  // refused.
  std::string tipo = "0";
  std::string cartao = kCredito;
  std::string aid;
  std::string chip;
  // The extended form also sends parms_ger and the administrative text, and it changes the layout
  // of blocks 1 and 2.
  bool estendida = true;
  // Name/value pairs such as "PRODC:" and "EMV:" sent with the request.
  Parametros parametros;
};

std::string Zeros(size_t n) { return std::string(n, '0'); }

class ConsultaCartaoTeste : public TickTeste {
 protected:
  void SetUp() override {
    TickTeste::SetUp();
    EmpresaTeste e;
    e.codigo = kEmpresaTick;
    // Ranges are matched on the PAN's leading digits. "411111"-"411119" covers 4111..., and the
    // one-digit ranges cover every PAN starting with 5 or 7.
    e.faixas = {FaixaEstab("411111", "411119", "01"), FaixaEstab("433333", "433339", "05"),
                FaixaEstab("5", "5", "02"), FaixaEstab("60", "69", "04"), FaixaEstab("7", "7", "06")};
    // The last argument names the enabled-transaction entry. Products 01, 05 and 02/04 point at
    // entries 01, 02 and 03, while product 06 points at 09, which does not exist. The kind
    // letter's case does not change the kind: 'c' is still credit.
    e.produtos = {ProdutoEstab("01", 'C', 'S', "00", "01"), ProdutoEstab("05", 'c', 'N', "00", "02"),
                  ProdutoEstab("02", 'd', 'N', "01", "03"), ProdutoEstab("04", 'F', 's', "01", "03"),
                  ProdutoEstab("06", 'C', 'S', "00", "09")};
    // Code, switch, two 2-character values, six switches told apart.
    e.trn_habilitadas = {"011ABCDuvwxyz", "020ABCDuvwxyz", "031EFGHuvwxyz"};
    // The establishment's fuel table allows only product 01.
    e.fuel = {"01:GASOLINA        "};
    std::string aid = "0107" + kAid;
    // The AID entry is padded with '0' to the table's fixed width.
    aid.resize(kLargAidEstab, '0');
    e.aids = {aid};
    // The company is registered in the extended format. Its index is kept so Empresa() can reach
    // the live table entry.
    indice_ = Registra(e, kFormatoEstendido);
    Empresa().Estado = kEmpresaAberta;
    // A type-0 key in the first slot by default, so ordinary queries have key material.
    Chaves("00" + kChave16, "");
  }

  RegistroEmpresa& Empresa() { return TabEmpresas.Entradas[indice_]; }

  // The key block as the table load leaves it: spaces, the two slots.
  void Chaves(const std::string& slot1, const std::string& slot2) {
    char* b = Empresa().ChavesCartao;
    // Spaces first, so bytes that no slot writes look blank as after a table load. The first three
    // bytes are where the query records the key-type text.
    std::memset(b, ' ', sizeof Empresa().ChavesCartao);
    // Slot 1 starts at offset 3 and slot 2 at offset 37 of the key block.
    std::memcpy(b + 3, slot1.data(), slot1.size());
    std::memcpy(b + 37, slot2.data(), slot2.size());
  }

  static Bytes Monta(const PedidoConsulta& c) {
    PedidoPdvTeste p;
    p.subtipo = kSubConsultaCartao;
    p.empresa = kEmpresaTick;
    if (c.estendida) {
      // Only the extended form carries these. The administrative text's third item, "ITEM3", is
      // what ends up in TransacaoPdv.AdmItem3.
      p.parms_ger = "002042003";
      p.adm = "12345678;123456;ITEM3;";
    }
    // Fixed positions in the request's string list: card type, card text, AID in fifth place, chip
    // indicator in seventh, with empty strings in between.
    p.strings = {c.tipo, c.cartao, "", "", c.aid, "", c.chip};
    p.parametros = c.parametros;
    return MontaPedidoPdv(p);
  }

  // The one reply to the query; nothing may reach the host or wait for it.
  RespostaPdvLida Consulta(const PedidoConsulta& c) {
    Respostas().clear();
    ProcessaPedido(Monta(c));
    EXPECT_TRUE(EnviosHost().empty());
    EXPECT_EQ(TabTimeout.Num, 0);
    EXPECT_EQ(Respostas().size(), 1u);
    // An empty reply object is returned when nothing came back, so callers can still read it after
    // the count check has failed.
    return Respostas().empty() ? RespostaPdvLida{} : Resposta(Respostas().size() - 1);
  }

  // The query is answered: result 0, no D field; the reply read.
  RespostaPdvLida Respondida(const PedidoConsulta& c) {
    RespostaPdvLida r = Consulta(c);
    EXPECT_EQ(r.resultado(), 0) << r.valor('D');
    EXPECT_EQ(r.campo('D'), nullptr);
    return r;
  }

  void ConfereRecusa(const PedidoConsulta& c, const std::string& texto) {
    const RespostaPdvLida r = Consulta(c);
    // A refusal carries the refusal result, its text in field D, and an H field starting with
    // "FF".
    EXPECT_EQ(r.resultado(), kResultadoRecusa);
    EXPECT_EQ(r.valor('D'), texto);
    EXPECT_EQ(r.valor('H').substr(0, 2), "FF");
  }

  // The fuel-control files naming products for network 77: `itens` codes
  // of the fuel-control file, all of them gasoline ("1" in the network's
  // codes, allowed by the establishment) except "02" (diesel, code 22, not
  // allowed).
  void ArquivosFuel(const std::vector<std::string>& itens) {
    // 02 comes first so it is always present as the diesel item. The items then follow, each
    // mapped to GAS.
    std::string ini = "[FUEL-CTRL]\n02=DIE\n";
    for (const std::string& i : itens) ini += i + "=GAS\n";
    ini += "[Produtos]\nGAS=Gasolina aditivada\nDIE=Diesel\n[rede_77]\nGAS=1\nDIE=22\n";
    drive_.escreve(kFuelCtrl, ini);
  }

  // The audit records of kind 0 that report a missing AID.
  static long Reportados() {
    // Auditados(0) returns the kind-0 audit texts, and only those equal to kAidAusente are
    // counted. The count accumulates over the test.
    const std::vector<std::string> v = Auditados(0);
    return std::count(v.begin(), v.end(), std::string(kAidAusente));
  }

  int indice_ = -1;
};

PedidoConsulta Pedido(const std::string& tipo, const std::string& cartao, bool estendida = true) {
  PedidoConsulta p;
  p.tipo = tipo;
  p.cartao = cartao;
  p.estendida = estendida;
  return p;
}

// ---- Blocks 1 and 2 ----

struct CasoBlocos {
  const char* nome;
  PedidoConsulta pedido;
  std::string bloco1;
  std::string bloco2;
};

const CasoBlocos kCasosBlocos[] = {
    // network 0077, product "00001" (brand tables off), '0', PAN end, PIN
    // flag 'S', '0', entry 3-6, zeros.
    {"CreditExtended", Pedido("0", kCredito), "0077" "00001" "0" "1111" "1" "0" "ABCD" + Zeros(23),
     "1vu001" + Zeros(5)},
    {"CreditOtherForm", Pedido("0", kCredito, false), "77" "0" "1111" "1" "0" "ABCD" + Zeros(12),
     "1vu001" + Zeros(2)},
    // Flag 'N': no PIN for credit.
    {"CreditWithoutPin", Pedido("0", kCreditoSemSenha), "0077" "00005" "0" "3333" "0" "0" "ABCD" + Zeros(23),
     "1vu001" + Zeros(5)},
    // Debit: no PAN digits, PIN unless 'N', the other switches.
    {"DebitExtended", Pedido("1", kDebito), "0077" "00002" "0" "0000" "0" "0" "EFGH" + Zeros(23),
     "1wzy0x0010"},
    {"DebitOtherForm", Pedido("1", kDebito, false), "77" "0" "0000" "0" "0" "EFGH" + Zeros(12),
     "1wzy0x0010"},
    // Fuel, handled as debit; its flag 's' asks for the PIN.
    {"FuelExtended", Pedido("7", kFuel), "0077" "00004" "0" "0000" "1" "0" "EFGH" + Zeros(23),
     "1wzy0x0010"},
};

// Parameterised over kCasosBlocos. Each case is named by its nome through the instantiation below.
class BlocosConsulta : public ConsultaCartaoTeste,
                       public ::testing::WithParamInterface<CasoBlocos> {};

TEST_P(BlocosConsulta, BlocksCarryTheCardProductAndEntryPositionByPosition) {
  const CasoBlocos& c = GetParam();
  const RespostaPdvLida r = Respondida(c.pedido);
  ASSERT_GE(r.campos.size(), 2u);
  EXPECT_EQ(r.campos[0].tag, '1');
  EXPECT_EQ(r.campos[0].valor, c.bloco1);
  EXPECT_EQ(r.campos[1].tag, '2');
  EXPECT_EQ(r.campos[1].valor, c.bloco2);
  EXPECT_EQ(r.cabecalho.SubTipo, kSubConsultaCartao);
  // The third administrative item is stored only for the extended form, because the other form
  // sends no administrative text.
  EXPECT_STREQ(TransacaoPdv.AdmItem3, c.pedido.estendida ? "ITEM3" : "");
}

INSTANTIATE_TEST_SUITE_P(Consulta, BlocosConsulta, ::testing::ValuesIn(kCasosBlocos),
                         [](const ::testing::TestParamInfo<CasoBlocos>& i) {
                           return std::string(i.param.nome);
                         });

// ---- Key material ----

TEST_F(ConsultaCartaoTeste, KeyTypes0And1GiveField3AndRecordTheTypeText) {
  struct Caso {
    const char* nome;
    std::string slot1;
    std::string cartao;
    std::string tipo;
    std::string campo3;
    const char* texto_tipo;
  } casos[] = {
      {"type 0, PIN", "00" + kChave16, kCredito, "0", "50" + kChave16 + "00", "03"},
      {"type 0, flag N", "00" + kChave16, kDebito, "1", "99" + Zeros(18), "03"},
      {"type 1, PIN", "01" + kChave32, kCredito, "0", "99" + Zeros(16) + "10" + kChave32, "10"},
      {"type 1, flag N", "01" + kChave32, kCreditoSemSenha, "0", "99" + Zeros(50), "10"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Chaves(c.slot1, "");
    const RespostaPdvLida r = Respondida(Pedido(c.tipo, c.cartao));
    EXPECT_EQ(r.valor('3'), c.campo3);
    EXPECT_EQ(r.campos.size(), 3u) << "no key entries beside field 3";
    // The comparison takes three bytes of a two-character literal, so the stored type text is "03"
    // or "10" followed by a NUL byte.
    EXPECT_EQ(std::string(Empresa().ChavesCartao, 3), std::string(c.texto_tipo, 3));
  }
}

TEST_F(ConsultaCartaoTeste, OtherKeyTypesGiveTheFramedKeyEntriesOfSlotsOfType0Or1) {
  struct Caso {
    const char* nome;
    std::string slot1, slot2;
    std::string valor;   // "" no block
  } casos[] = {
      {"second slot type 0", "02", "00" + kChave16, "023" "1190" "03" + kChave16},
      {"second slot type 1", "03", "01" + kChave32, "023" "1351" "10" + kChave32},
      // A first slot without a readable type takes the entries too.
      {"both slots", "  ", "01" + kChave32, "023" "1351" "10" + kChave32},
      {"no slot of type 0 or 1", "02", "03", ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Chaves(c.slot1, c.slot2);
    const RespostaPdvLida r = Respondida(Pedido("0", kCredito));
    EXPECT_EQ(r.campo('3'), nullptr);
    const CampoPdvLido* q = r.campo('Q');
    if (c.valor.empty()) {
      EXPECT_EQ(q, nullptr);
      continue;
    }
    ASSERT_NE(q, nullptr);
    EXPECT_TRUE(q->enquadrado);
    EXPECT_TRUE(q->longo);
    EXPECT_EQ(q->valor, c.valor);
  }
}

TEST_F(ConsultaCartaoTeste, ABlankKeyTextRefusesTheQuery) {
  Chaves("", "");
  ConfereRecusa(Pedido("0", kCredito), kRecusaConsultaChave);
  // A block of zero bytes, as when it was never loaded, is refused the same way as an all-space
  // block.
  std::memset(Empresa().ChavesCartao, 0, sizeof Empresa().ChavesCartao);   // never loaded
  ConfereRecusa(Pedido("0", kCredito), kRecusaConsultaChave);
}

// ---- Fleet fuel cards ----

const std::string kTextoFuelBase =
    "FUELCTRL:1;TCARTAO:6;PERG:01,KM,0,1,6;PERG:02,Matricula,0,1,12;PRODQ:5;";

TEST_F(ConsultaCartaoTeste, FuelCardGetsField4TheFuelTextAndTheWorkingKeyField) {
  const RespostaPdvLida r = Respondida(Pedido("7", kFuel));
  std::vector<uint8_t> tags;
  for (const CampoPdvLido& c : r.campos) tags.push_back(c.tag);
  // The fuel card's fields come in this order, with the working-key field Q last.
  EXPECT_EQ(tags, (std::vector<uint8_t>{'1', '2', '3', '4', '5', 'Q'}));
  EXPECT_EQ(r.valor('4'), "4;");
  EXPECT_EQ(r.valor('5'), kTextoFuelBase);
  // The working-key field before the key store is read: "99" and zeros.
  EXPECT_EQ(r.valor('Q'), "012" "99" + Zeros(18));
}

TEST_F(ConsultaCartaoTeste, FuelTextWithoutTheNetworkListChecksEachProductAgainstTheFiles) {
  // 01 and 03 map to GAS, network code 1, which the establishment allows as product 01. 02 maps to
  // DIE, network code 22, which it does not allow.
  ArquivosFuel({"01", "03"});
  struct Caso {
    const char* nome;
    Parametros parametros;
    std::string texto;   // "" refused
  } casos[] = {
      {"no PRODC", {}, kTextoFuelBase},
      {"one of three allowed", {{"PRODC:", "02,a,,;01,b,,;09,c,,;"}},
       kTextoFuelBase + "PRODC:01,Gasolina aditiva,,;"},
      {"two allowed", {{"PRODC:", "01;03"}},
       kTextoFuelBase + "PRODC:01,Gasolina aditiva,,;03,Gasolina aditiva,,;"},
      {"none allowed", {{"PRODC:", "02,a,,;"}}, ""},
      {"none readable", {{"PRODC:", ""}}, ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    PedidoConsulta p = Pedido("7", kFuel);
    p.parametros = c.parametros;
    if (c.texto.empty()) {
      ConfereRecusa(p, kRecusaConsultaSemProduto);
      continue;
    }
    EXPECT_EQ(Respondida(p).valor('5'), c.texto);
  }
}

TEST_F(ConsultaCartaoTeste, FuelTextWithTheNetworkListUsesTheDialoguesProductLines) {
  drive_.escreve("kovra/config/combustivel/fuel-ctrl2.ini", "[Tiquetal]\n01=1\n02=22\n");
  drive_.escreve("kovra/config/combustivel/basefuelctrl.ini",
                 "[Tiquetal]\n1=GASOLINA COMUM\n22=DIESEL\n");
  drive_.escreve("kovra/config/combustivel/prodcomb.ini", "[Geral]\n01=Gasolina\n02=Diesel\n");
  // The flag switches to the network-list files: fuel-ctrl2, basefuelctrl and prodcomb instead of
  // fuel-ctrl.
  Empresa().TemFuelCtrl2 = 1;
  const std::string inicio = "FUELCTRL:1;TCARTAO:6;PRODQ:5;";
  struct Caso {
    const char* nome;
    Parametros parametros;
    std::string texto;
  } casos[] = {
      {"no PRODC", {}, inicio + "CONSPRO:1;"},
      {"PRODC", {{"PRODC:", "01,x,,;02,y,,;"}},
       inicio + "PERG:01,KM,0,1,6;PERG:02,Matricula,0,1,12;PRODC:01,GASOLINA COMUM,,;"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    PedidoConsulta p = Pedido("7", kFuel);
    p.parametros = c.parametros;
    EXPECT_EQ(Respondida(p).valor('5'), c.texto);
  }
  PedidoConsulta p = Pedido("7", kFuel);
  p.parametros = {{"PRODC:", "02,y,,;"}};
  // With only a dropped product left, the query is refused.
  ConfereRecusa(p, "Nenhum produto permitido");
}

TEST_F(ConsultaCartaoTeste, AFuelTextOf255CharactersTravelsInTheLongForm) {
  // 71 fixed characters, "PRODC:", three lines of 40 and two of 29.
  const std::vector<std::string> itens = {std::string(20, 'A'), std::string(20, 'B'),
                                          std::string(20, 'C'), std::string(9, 'D'),
                                          std::string(9, 'E')};
  ArquivosFuel(itens);
  std::string produtos;
  for (const std::string& i : itens) produtos += i + ";";
  PedidoConsulta p = Pedido("7", kFuel);
  // Each item is written back as item + ",Gasolina aditiva,,;". That adds 20 to the item's length,
  // which is how 20- and 9-character items give lines of 40 and 29.
  p.parametros = {{"PRODC:", produtos}};
  const RespostaPdvLida r = Respondida(p);
  const CampoPdvLido* f = r.campo('5');
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->valor.size(), 255u);
  EXPECT_TRUE(f->longo);
  // Only the field that reached 255 characters switches to the long form. Block 1 stays short.
  EXPECT_FALSE(r.campo('1')->longo);
}

// ---- Chip cards ----

TEST_F(ConsultaCartaoTeste, ChipDebitAndFuelCardsGetDpchipAndTheRFieldForServiceCode2Or6) {
  struct Caso {
    const char* nome;
    std::string tipo, cartao, chip;
    bool estendida;
    Parametros parametros;
    bool dpchip, r, posicao42;
  } casos[] = {
      {"debit chip 2", "1", kDebitoChip, "3", true, {{"EMV:", "1"}}, true, true, true},
      {"debit chip, other form", "1", kDebitoChip, "3", false, {{"EMV:", "1"}}, true, true, false},
      {"fuel chip 6", "7", kFuelChip, "3", true, {{"EMV:", "1"}}, true, true, true},
      {"debit chip, service code 1", "1", kDebito, "3", true, {{"EMV:", "1"}}, true, false, false},
      {"indicator not 3", "1", kDebitoChip, "2", true, {{"EMV:", "1"}}, false, false, false},
      {"EMV: 0", "1", kDebitoChip, "3", true, {{"EMV:", "0"}}, false, false, false},
      {"no EMV:", "1", kDebitoChip, "3", true, {}, false, false, false},
      {"credit chip", "0", "4111111111111111=2512201", "3", true, {{"EMV:", "1"}}, false, false, false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    PedidoConsulta p = Pedido(c.tipo, c.cartao, c.estendida);
    p.aid = kAid;
    p.chip = c.chip;
    p.parametros = c.parametros;
    const RespostaPdvLida r = Respondida(p);
    const std::string texto5 = r.valor('5');
    EXPECT_EQ(texto5.size() >= 9 && texto5.compare(texto5.size() - 9, 9, "DPCHIP:2;") == 0, c.dpchip)
        << texto5;
    const CampoPdvLido* f = r.campo('R');
    ASSERT_EQ(f != nullptr, c.r);
    if (f != nullptr) {
      // The field as the chip parameters give it for the company now.
      std::vector<uint8_t> esperado(kTamMsgPdv);
      const size_t n =
          MontaParametrosChip(esperado.data(), esperado.size(), &Empresa(), kAid.c_str());
      ASSERT_GT(n, 5u);
      EXPECT_TRUE(f->longo);
      EXPECT_EQ(f->valor, std::string(esperado.begin() + 5, esperado.begin() + static_cast<long>(n)));
      EXPECT_EQ(&r.campos.back(), f) << "the R field comes last";
    }
    if (c.estendida) {
      EXPECT_EQ(r.valor('1')[42], c.posicao42 ? '1' : '0');
    }
  }
}

TEST_F(ConsultaCartaoTeste, AnAidTheTableLacksIsReportedAndTheQueryGoesOn) {
  // Both an AID of normal length that the table lacks and a shorter one are reported, and the
  // query still answers with a full extended block 1.
  for (const std::string& aid : {std::string("A0000000099999"), std::string("A00000000")}) {
    SCOPED_TRACE(aid);
    PedidoConsulta p = Pedido("1", kDebito);
    p.aid = aid;
    ::testing::internal::CaptureStdout();
    const RespostaPdvLida r = Respondida(p);
    // The report goes to standard output as well as to the audit records that Reportados counts.
    EXPECT_NE(::testing::internal::GetCapturedStdout().find(kAidAusente), std::string::npos);
    EXPECT_EQ(r.valor('1').size(), kTamBloco1Estendido);
  }
  EXPECT_EQ(Reportados(), 2);

  PedidoConsulta p = Pedido("1", kDebito);
  p.aid = kAid;
  (void)Respondida(p);
  // The count stays at the two earlier reports, so a table AID adds no audit record.
  EXPECT_EQ(Reportados(), 2) << "a known AID is not reported";
}

// ---- Refusals ----

struct CasoRecusa {
  const char* nome;
  PedidoConsulta pedido;
  const char* texto;
};

const CasoRecusa kCasosRecusa[] = {
    {"FuelOutsideTheExtendedForm", Pedido("7", kFuel, false), kRecusaConsultaTipo},
    {"CardType2", Pedido("2", kCredito), kRecusaConsultaTipo},
    {"CardTypeLetter", Pedido("x", kCredito), kRecusaConsultaTipo},
    {"CardTypeEmpty", Pedido("", kCredito), kRecusaConsultaTipo},
    {"CardFieldEmpty", Pedido("0", ""), kRecusaConsultaProduto},
    {"CardFieldSentinelOnly", Pedido("0", ";"), kRecusaConsultaProduto},
    {"CardFieldWithoutPan", Pedido("0", "=2512101"), kRecusaConsultaProduto},
    {"NoRange", Pedido("0", "9111111111111111=2512101"), kRecusaConsultaProduto},
    {"DebitCardAsCredit", Pedido("0", kDebito), kRecusaConsultaProduto},
    {"CreditCardAsFuel", Pedido("7", kCredito), kRecusaConsultaProduto},
    {"NoEnabledTransactionEntry", Pedido("0", kSemTrn), kRecusaConsultaTrnHabilitada},
    {"TypedCreditWithSwitch0", Pedido("0", "4333333333333333"), kRecusaConsultaOperacao},
};

class RecusaConsulta : public ConsultaCartaoTeste,
                       public ::testing::WithParamInterface<CasoRecusa> {};

TEST_P(RecusaConsulta, IsRefusedWithItsTextAndCodeFF) {
  ConfereRecusa(GetParam().pedido, GetParam().texto);
}

INSTANTIATE_TEST_SUITE_P(Consulta, RecusaConsulta, ::testing::ValuesIn(kCasosRecusa),
                         [](const ::testing::TestParamInfo<CasoRecusa>& i) {
                           return std::string(i.param.nome);
                         });

TEST_F(ConsultaCartaoTeste, ATypedCreditCardIsAnsweredWhenTheEntrysSwitchIs1OrTheTrackIsRead) {
  // Switch '1': typed is fine.
  EXPECT_EQ(Respondida(Pedido("0", "4111111111111111")).valor('1').substr(10, 4), "1111");
  // Switch '0', but a track of 20 characters or more was read.
  EXPECT_EQ(Respondida(Pedido("0", ";" + kCreditoSemSenha + "?")).valor('1').substr(10, 4), "3333");
}

TEST_F(ConsultaCartaoTeste, TheCardTextEndsAtTheByte04) {
  // The adjacent literals keep "9999" out of the \x04 escape, which would otherwise take the hex
  // digits. The digits after byte 0x04 are then ignored.
  const RespostaPdvLida r = Respondida(Pedido("0", kCredito + "\x04" "9999"));
  EXPECT_EQ(r.valor('1').substr(10, 4), "1111");
}

}  // namespace
