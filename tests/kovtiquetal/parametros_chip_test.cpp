// The chip parameters of PDV requests: "DPCHIP:" into the chip fields, the
// chip test of a track, the company's AID entry and the chip parameter
// field 'R' of the card query, and a chip sale whose 0200 carries the chip
// fields and whose reply carries the host's chip answer.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fluxo_venda_teste.h"
#include "kovtiquetal/parametros_chip.h"
#include "registros/transacao_pdv.h"
#include "services/depura.h"
#include "services/objeto_chip.h"
#include "support/msg_cartao.h"
#include "support/msg_pdv.h"

namespace {

// Chip data objects: the card number (5A), the card sequence number (5F34)
// and a cryptogram (9F26).
const std::string kPanChip = "5A085111111111111111";
const std::string kSeqChip = "5F340101";
const std::string kCriptograma = "9F2608A1B2C3D4E5F60718";
// Twenty, eight and twenty-two characters make the 50 that the console trace reports as the
// register's length.
const std::string kDadosChip = kPanChip + kSeqChip + kCriptograma;

// A register is its two-character number, its content length in three decimal digits, then the
// content: ("04", "211") gives "04003211"; 999 is the longest length the three digits hold.
std::string RegistroChip(const std::string& numero, const std::string& conteudo) {
  char tam[8];
  std::snprintf(tam, sizeof tam, "%03zu", conteudo.size());
  return numero + tam + conteudo;
}

// A request carrying "DPCHIP:" with `valor` (none when `com_parametro` is
// false) extracted into a cleared TransacaoPdv: ParamsEMV's result.
int Extrai(const std::string& valor, bool com_parametro = true) {
  // The transaction is cleared right before the call, so only what ParamsEMV writes from this
  // request is seen.
  PedidoPdvTeste p;
  p.subtipo = ' ';
  p.strings = {"5000", kTrilhaDebito};
  if (com_parametro) p.parametros = {{"DPCHIP:", valor}};
  const Bytes m = MontaPedidoPdv(p);
  LimpaTransacaoPdv();
  return ParamsEMV(m.data(), m.size(), kTamCabecalhoPdv);
}

class ParamsEmv : public ::testing::Test {
 protected:
  // The console trace is turned off and the transaction cleared on both sides, so a test that
  // turns the trace on or fills the chip fields leaves nothing to the next.
  void SetUp() override {
    DefineTraceConsole(false);
    LimpaTransacaoPdv();
  }
  void TearDown() override {
    DefineTraceConsole(false);
    LimpaTransacaoPdv();
  }
};

// These are the five chip fields each case expects; an empty string means the field stays empty.
struct CasoRegistros {
  const char* nome;
  std::string valor;
  std::string dados, flag, pan_seq, quem_aprv, motivo;
};

TEST_F(ParamsEmv, EachCombinationOfRegistersSetsTheChipFieldsAsTheOutcomeRulesSay) {
  // For register 03 the first two characters are the outcome and the third the switch: "00" gives
  // flag "801" with '1' and "021" without it, "03" gives "051", "99" gives "791" with the switch
  // and nothing without, and the characters from position 9 go to EMV_PanSeq, as "07" does here.
  const std::string dez = "0123456789";
  // Register 04's mode '2' writes "050" when its second character is '1' and "051" otherwise, and
  // any mode appends "?", that character and "?". Register 05 needs '1' at position 1 and gives
  // "050" or "051" as position 3 is '1' or '0', replacing what 04 wrote. The outcome and the mode
  // together give "801?1?" in either order.
  const std::vector<CasoRegistros> casos = {
      {"register 01 alone", RegistroChip("01", dez), dez, "", "", "0", ""},
      {"register 02 copies into the reason", RegistroChip("02", dez), dez, "", "", "1", dez},
      {"outcome 00 with the switch", RegistroChip("03", "001xxxxxx07"), "", "801", "07", "", ""},
      {"outcome 00 without it", RegistroChip("03", "000xxxxxx07"), "", "021", "07", "", ""},
      {"outcome 03", RegistroChip("03", "031xxxxxx12"), "", "051", "12", "", ""},
      {"outcome 99 with the switch", RegistroChip("03", "991xxxxxx01"), "", "791", "01", "", ""},
      {"outcome 99 without it", RegistroChip("03", "990xxxxxx01"), "", "", "01", "", ""},
      {"other outcome", RegistroChip("03", "051xxxxxx01"), "", "", "01", "", ""},
      {"short register 03", RegistroChip("03", "00"), "", "021", "", "", ""},
      {"register 03 up to position 9", RegistroChip("03", "001xxxxxx5"), "", "801", "5", "", ""},
      {"mode 2 with the switch", RegistroChip("04", "211"), "", "050?1?", "", "", ""},
      {"mode 2 without it", RegistroChip("04", "200"), "", "051?0?", "", "", ""},
      {"another mode appends only", RegistroChip("04", "110"), "", "?1?", "", "", ""},
      {"mode then outcome", RegistroChip("04", "211") + RegistroChip("03", "001xxxxxx03"), "",
       "801?1?", "03", "", ""},
      {"mode then register 05", RegistroChip("04", "211") + RegistroChip("05", "x1x0"), "", "051", "",
       "", ""},
      {"register 05 with position 3", RegistroChip("05", "x1x1"), "", "050", "", "", ""},
      {"register 05 switched off", RegistroChip("05", "x0x1"), "", "", "", "", ""},
      {"all with separators",
       ";" + RegistroChip("01", kDadosChip) + ";" + RegistroChip("03", "001xxxxxx01") + ";" +
           RegistroChip("04", "211"),
       kDadosChip, "801?1?", "01", "0", ""},
      {"unknown register skipped", RegistroChip("09", "0123") + RegistroChip("01", dez), dez, "", "", "0",
       ""},
      {"register number not digits", RegistroChip("x1", "03") + RegistroChip("01", dez), dez, "", "",
       "0", ""},
      {"length past the end", "01020ABCD", "ABCD", "", "", "0", ""},
      {"length not decimal ends the walk", "01x10ABCD" + RegistroChip("01", dez), "", "", "", "", ""},
      {"cut header", RegistroChip("01", dez) + "03", dez, "", "", "0", ""},
      {"odd hex is stored as sent", RegistroChip("01", "5A0"), "5A0", "", "", "0", ""},
  };
  // The table covers the walk's edges. An unknown register, or one whose number is not digits, is
  // passed over by its length. A length past the end takes what remains ("020" over "ABCD" gives
  // "ABCD"). A length that is not decimal ends the walk before anything is stored, and a header
  // cut short is ignored.
  for (const CasoRegistros& c : casos) {
    SCOPED_TRACE(c.nome);
    ASSERT_EQ(Extrai(c.valor), 1);
    // Every case here returns 1, even one that stores nothing, and each marks the chip present and
    // the entry mode '1'.
    EXPECT_EQ(TransacaoPdv.ChipPresente, 1);
    EXPECT_EQ(TransacaoPdv.Entrada, '1');
    EXPECT_STREQ(TransacaoPdv.EMV_Dados, c.dados.c_str());
    EXPECT_STREQ(TransacaoPdv.EMV_Flag, c.flag.c_str());
    EXPECT_STREQ(TransacaoPdv.EMV_PanSeq, c.pan_seq.c_str());
    EXPECT_STREQ(TransacaoPdv.EMV_QuemAprv, c.quem_aprv.c_str());
    EXPECT_STREQ(TransacaoPdv.EMV_Motivo, c.motivo.c_str());
  }
}

// With DPCHIP absent or empty the call returns 0 and writes nothing: the Entrada and flag set
// beforehand survive.
TEST_F(ParamsEmv, AMissingOrEmptyParameterChangesNothing) {
  for (const bool com_parametro : {false, true}) {
    SCOPED_TRACE(com_parametro ? "empty" : "missing");
    PedidoPdvTeste p;
    p.strings = {"5000", kTrilhaDebito};
    if (com_parametro) p.parametros = {{"DPCHIP:", ""}};
    const Bytes m = MontaPedidoPdv(p);
    LimpaTransacaoPdv();
    TransacaoPdv.Entrada = '2';
    // Four bytes copy "abc" with its terminator.
    std::memcpy(TransacaoPdv.EMV_Flag, "abc", 4);
    EXPECT_EQ(ParamsEMV(m.data(), m.size(), kTamCabecalhoPdv), 0);
    EXPECT_EQ(TransacaoPdv.ChipPresente, 0);
    EXPECT_EQ(TransacaoPdv.Entrada, '2');
    EXPECT_STREQ(TransacaoPdv.EMV_Flag, "abc");
  }
}

// Register 02 fills both the chip data and the reason, so each holds all 999 characters of the
// longest register.
TEST_F(ParamsEmv, TheLongestRegisterFillsTheChipDataWhole) {
  const std::string dados(999, 'A');
  ASSERT_EQ(Extrai(RegistroChip("02", dados)), 1);
  EXPECT_EQ(std::string(TransacaoPdv.EMV_Dados), dados);
  EXPECT_EQ(std::string(TransacaoPdv.EMV_Motivo), dados);
}

// The trace names each register with its content length and calls register 07 undefined. It prints
// the fields with the card number inside 5A masked to its first six and last four digits.
TEST_F(ParamsEmv, TheConsoleTraceShowsRegistersAndFieldsWithTheCardNumberMasked) {
  DefineTraceConsole(true);
  testing::internal::CaptureStderr();
  ASSERT_EQ(Extrai(RegistroChip("02", kDadosChip) + RegistroChip("04", "211") + RegistroChip("07", "zz")),
                   1);
  const std::string saida = testing::internal::GetCapturedStderr();
  EXPECT_NE(saida.find("REG02: - tam:50"), std::string::npos) << saida;
  EXPECT_NE(saida.find("REG04: - tam:3"), std::string::npos) << saida;
  EXPECT_NE(saida.find("REG INDEFINIDO - tam:2"), std::string::npos) << saida;
  const std::string mascarado = "5A08511111******1111" + kSeqChip + kCriptograma;
  EXPECT_NE(saida.find("ParamsEMV:\nEMV_Dados    = [" + mascarado + "]\nEMV_Flag     = [050?1?]\n"
                       "EMV_PanSeq   = []\nEMV_QuemAprv = [1]\nEMV_Motivo   = [" + mascarado +
                       "]\n"),
            std::string::npos)
      << saida;
  EXPECT_EQ(saida.find("5111111111111111"), std::string::npos) << "card number in clear";
  EXPECT_STREQ(TransacaoPdv.EMV_Dados, kDadosChip.c_str()) << "only the trace is masked";
}

// Positions and lengths count hex characters of EMV_Dados: 5F34 sits at 4 in "7009..." and its
// value "01" starts at 10, two characters long. The long form 82 0100 is 256 bytes, 512
// characters, from 10. Template 70 is entered rather than skipped, while the 0x83 form, a length
// past the data and odd hex find nothing.
TEST_F(ParamsEmv, ChipDataOfTheRequestAreSearchedWithTheOneWalker) {
  const std::string em_modelo = "70" "09" + kSeqChip + "9F0302AABB";
  const std::string longo = "9F10" "820100" + std::string(512, 'C');
  struct Caso {
    const char* nome;
    std::string dados;
    const char* tag;
    bool achado;
    size_t pos, tam;
  };
  const std::vector<Caso> casos = {
      {"5F34 inside template 70", em_modelo, "5F34", true, 10, 2},
      {"a length 0x82 of 256 bytes", longo, "9F10", true, 10, 512},
      {"a length byte 0x83", "9F1083000001AA", "9F10", false, 0, 0},
      {"a length beyond the data", "9F2608A1B2", "9F26", false, 0, 0},
      {"odd hex", "5A0", "5A", false, 0, 0},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    ASSERT_EQ(Extrai(RegistroChip("01", c.dados)), 1);
    size_t pos = 0, tam = 0;
    ASSERT_EQ(BuscaObjetoChip(TransacaoPdv.EMV_Dados, c.tag, &pos, &tam), c.achado);
    if (c.achado) {
      EXPECT_EQ(pos, c.pos);
      EXPECT_EQ(tam, c.tam);
    }
  }
}

// The service code is the first character after the four-digit expiry that follows '='. '2' and
// '6' tell a chip card and '1' and '5' do not. A track cut before it, without '=', empty or null
// gives 0, and the ';' and '?' sentinels are allowed.
TEST(CartaoComChip, TheServiceCodeAfterTheExpiryTellsAChipCard) {
  struct Caso {
    const char* trilha;
    int chip;
  };
  const std::vector<Caso> casos = {
      {"5111111111111111=2512201", 1}, {"5111111111111111=2512601", 1},
      {";5111111111111111=2512201?", 1}, {"5111111111111111=2512101", 0},
      {"5111111111111111=2512501", 0},   {"5111111111111111=2512", 0},
      {"5111111111111111", 0},           {"", 0},
  };
  for (const Caso& c : casos) EXPECT_EQ(CartaoComChip(c.trilha), c.chip) << c.trilha;
  EXPECT_EQ(CartaoComChip(nullptr), 0);
}

// A company in memory with its key block, AID entries and "TAGS".
class ChipEmpresa : public ::testing::Test {
 protected:
  // Entries lie back to back in the AID table, each this many characters long.
  static constexpr size_t kEntrada = kLargAidEstab + 1;

  // An AID entry: code, two-digit length, the AID, then positions 186-193
  // marked so that each lands where it should.
  static std::string EntradaAid(const std::string& codigo, const std::string& tam,
                                const std::string& aid) {
    // The entry is code, length and AID, padded with '0' to a whole entry; "07" is seven bytes, so
    // the AID takes 14 hex characters.
    std::string e = codigo + tam + aid;
    e.resize(kEntrada, '0');
    // Positions 186-193 get distinct letters so the built field shows where each lands: as "EF",
    // "ABCD" and "GH", in that order.
    e.replace(186, 8, "ABCDEFGH");
    return e;
  }
  void Aids(const std::vector<std::string>& entradas) {
    empresa_.Tabelas[kTabAids].clear();
    for (const std::string& e : entradas)
      empresa_.Tabelas[kTabAids].insert(empresa_.Tabelas[kTabAids].end(), e.begin(), e.end());
    // The count is set apart from the entries, so a test can make the two disagree.
    empresa_.Contagens[kTabAids] = static_cast<int32_t>(entradas.size());
  }
  // Spaces go in first, then the text with its terminator, so what follows the NUL is spaces.
  void Tags(const std::string& tags) {
    std::memset(empresa_.Tags, ' ', sizeof empresa_.Tags);
    std::memcpy(empresa_.Tags, tags.c_str(), tags.size() + 1);
  }
  void SetUp() override {
    DefineTraceConsole(false);
    // "10" and its terminator go at the start, then the first key slot from position 3: type "00"
    // and a 16-character key.
    std::memset(empresa_.ChavesCartao, ' ', sizeof empresa_.ChavesCartao);
    std::memcpy(empresa_.ChavesCartao, "10", 3);
    std::memcpy(empresa_.ChavesCartao + 3, "000123456789ABCDEF", 18);
    Aids({EntradaAid("01", "07", "A0000000041010"), EntradaAid("02", "05", "A000000004"),
          EntradaAid("03", "07", "A0000000031010")});
    Tags("0A9F269F27");
  }
  // Only the n bytes MontaParametrosChip reports are kept; room is the buffer size it is given.
  std::string Campo(const char* aid, size_t room = 512) {
    std::vector<uint8_t> buf(room);
    const size_t n = MontaParametrosChip(buf.data(), buf.size(), &empresa_, aid);
    return std::string(buf.begin(), buf.begin() + static_cast<std::ptrdiff_t>(n));
  }

  RegistroEmpresa empresa_;
};

// An entry matches when the asked AID starts with its AID, taken as twice its byte length in
// characters. "A0000000042020" matches only entry 02, whose five bytes are "A000000004". The first
// matching entry in the table wins, so entry 01 hides entry 02 for "A0000000041010".
TEST_F(ChipEmpresa, TheFirstEntryWhoseAidStartsTheAskedOneMatches) {
  struct Caso {
    const char* aid;
    const char* codigo;   // of the entry found, null none
  };
  const std::vector<Caso> casos = {
      {"A0000000041010", "01"},
      {"A0000000041010FF", "01"},   // longer than the entry's AID
      {"A0000000042020", "02"},     // only the entry of 5 bytes
      {"A0000000031010", "03"},
      {"a0000000031010", nullptr},  // the entries' digits are compared as they are
      {"A00000000", nullptr},       // odd length
      {"A0000000", nullptr},        // shorter than every entry
      {"A00000000G1010", nullptr},  // not hexadecimal
      {"", nullptr},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.aid);
    const char* e = BuscaAidEmpresa(&empresa_, c.aid);
    if (c.codigo == nullptr) {
      EXPECT_EQ(e, nullptr);
    } else {
      ASSERT_NE(e, nullptr);
      EXPECT_EQ(std::string(e, 2), c.codigo);
    }
  }
  // A null company or a null AID gives null.
  EXPECT_EQ(BuscaAidEmpresa(nullptr, "A0000000041010"), nullptr);
  EXPECT_EQ(BuscaAidEmpresa(&empresa_, nullptr), nullptr);
}

// Lengths "00", "x7" and "99" never match, which leaves entry 04. A count of 3 stops the search
// before it, and a count of 9, above the four entries held, still finds it.
TEST_F(ChipEmpresa, EntriesWithABadLengthOrBeyondTheCountNeverMatch) {
  Aids({EntradaAid("01", "00", "A0000000041010"), EntradaAid("02", "x7", "A0000000041010"),
        EntradaAid("03", "99", "A0000000041010"), EntradaAid("04", "07", "A0000000041010")});
  const char* e = BuscaAidEmpresa(&empresa_, "A0000000041010");
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(std::string(e, 2), "04");
  empresa_.Contagens[kTabAids] = 3;
  EXPECT_EQ(BuscaAidEmpresa(&empresa_, "A0000000041010"), nullptr);
  empresa_.Contagens[kTabAids] = 9;   // more than the table holds
  EXPECT_NE(BuscaAidEmpresa(&empresa_, "A0000000041010"), nullptr);
}

TEST_F(ChipEmpresa, TheMatchIsWrittenToTheConsoleTrace) {
  DefineTraceConsole(true);
  testing::internal::CaptureStderr();
  ASSERT_NE(BuscaAidEmpresa(&empresa_, "A0000000031010"), nullptr);
  const std::string saida = testing::internal::GetCapturedStderr();
  // Here 14 is the AID's length in hex characters.
  EXPECT_NE(saida.find("Achei ---> AID:[14 A0000000031010"), std::string::npos) << saida;
}

// The field is 0x01, 'X', a little-endian length that counts the 'R' as well as the value, then
// 'R' and the value, so 81 characters give 82. In the value, "10" and the key come from
// ChavesCartao, with the key padded to 32 with '0'. "EF", "ABCD" and "GH" come from the entry's
// positions 186-193, and "008" and "9F269F27" come from TAGS after its first two characters.
TEST_F(ChipEmpresa, TheChipParameterFieldIsBuiltByteByByte) {
  const std::string valor = std::string("21") + "000" + "011" + "0" + "10" +
                            "0123456789ABCDEF" + std::string(16, '0') + "0" + "00000000" +
                            "EF" + "ABCD" + "0000" + "GH" + "000" + "008" + "9F269F27" + "000";
  ASSERT_EQ(valor.size(), 73u + 8u);
  const uint16_t tam = static_cast<uint16_t>(valor.size() + 1);
  const std::string esperado = std::string("\x01X", 2) + static_cast<char>(tam & 0xFF) +
                               static_cast<char>(tam >> 8) + "R" + valor;
  EXPECT_EQ(Campo("A0000000041010"), esperado);
}

// In the value, position 8 is the key type and 11-42 the key. Type 01 takes 32 characters and type
// 00 takes 16, padded with '0'. Type 03 gives all '0', and a type above 03 does too, with type
// '0'. From 67 come the tag text's three-digit length and the text, then "000"; a negative number,
// two characters or an empty TAGS give "000".
TEST_F(ChipEmpresa, KeyTypesAndTagTextsGiveTheirCharacters) {
  struct Caso {
    const char* nome;
    std::string slot;   // the first key slot: type and key
    std::string tags;
    char tipo;
    std::string chave;  // 32 characters
    std::string tag_texto;
  };
  const std::vector<Caso> casos = {
      {"double-length key", "01" + std::string(32, 'E'), "0A9F26", '1', std::string(32, 'E'),
       "0049F26"},
      {"type 03 without key", "03", "0A", '3', std::string(32, '0'), "000"},
      {"type above 03", "07", "0A", '0', std::string(32, '0'), "000"},
      {"negative number in TAGS", "00" + std::string(16, '1'), "-19F26", '0',
       std::string(16, '1') + std::string(16, '0'), "000"},
      {"TAGS of two characters", "00" + std::string(16, '1'), "0A", '0',
       std::string(16, '1') + std::string(16, '0'), "000"},
      {"TAGS empty", "00" + std::string(16, '1'), "", '0',
       std::string(16, '1') + std::string(16, '0'), "000"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // Every slot is blanked before the case's slot is written, so nothing of the last case
    // remains.
    std::memset(empresa_.ChavesCartao + 3, ' ', sizeof empresa_.ChavesCartao - 3);
    std::memcpy(empresa_.ChavesCartao + 3, c.slot.data(), c.slot.size());
    Tags(c.tags);
    const std::string campo = Campo("A0000000041010");
    ASSERT_GE(campo.size(), 5u + 73u);
    const std::string valor = campo.substr(5);
    EXPECT_EQ(valor[8], c.tipo);
    EXPECT_EQ(valor.substr(11, 32), c.chave);
    EXPECT_EQ(valor.substr(67), c.tag_texto + "000");
  }
}

// Without a company or a matching entry nothing is built, and room one byte short of the whole
// field writes nothing at all rather than part of it.
TEST_F(ChipEmpresa, NoCompanyNoEntryOrNoRoomGivesNothing) {
  std::vector<uint8_t> buf(512);
  EXPECT_EQ(MontaParametrosChip(buf.data(), buf.size(), nullptr, "A0000000041010"), 0u);
  EXPECT_EQ(MontaParametrosChip(buf.data(), buf.size(), &empresa_, "B0000000041010"), 0u);
  const size_t inteiro = Campo("A0000000041010").size();
  EXPECT_EQ(Campo("A0000000041010", inteiro - 1), "");
  EXPECT_EQ(Campo("A0000000041010", inteiro).size(), inteiro);
}

// A debit chip sale in process: the 0200 carries the chip fields, the
// 0210's chip answer comes back to the PDV in the R field.
using VendaChip = FluxoVendaTeste;

// DPCHIP carries registers 01, 04 and 03. Field 22 carries "801", field 23 the 5F34 value "01" as
// "001", and field 55 the chip data without the 5F34 object. The 0210's field 55 comes back inside
// the long R field, between "110000010" and "000000".
TEST_F(VendaChip, TheChipSaleCarriesFields22_23And55AndItsReplyTheChipAnswer) {
  PedidoPdvTeste p;
  p.subtipo = ' ';
  p.empresa = kEmpresaTick;
  p.strings = {"5000", kTrilhaDebito, "0123456789ABCDEF"};
  p.parametros = {{"DPCHIP:", RegistroChip("01", kDadosChip) + ";" + RegistroChip("04", "211") + ";" +
                                  RegistroChip("03", "001xxxxxx01")}};
  ProcessaPedido(MontaPedidoPdv(p));
  ASSERT_EQ(EnviosHost().size(), 1u);
  const EnvioHostLido e = EnvioHost(0);
  EXPECT_EQ(e.mti, "0200");
  EXPECT_EQ(e.campo(22), "801");
  EXPECT_EQ(e.campo(23), "001");
  EXPECT_EQ(e.campo(55), kPanChip + kCriptograma) << "5F34 went to field 23";

  const std::string nsu = NsuEnviado(0);
  ProcessaHost(MensagemHost("0210", {{11, nsu}, {38, "A1B2C3"}, {39, "00"}, {41, "T0000001"},
                                     {42, kEstabTick}, {55, "9F3602ABCD"}, {127, "4567"}}));
  ASSERT_EQ(Respostas().size(), 1u);
  const RespostaPdvLida r = Resposta(0);
  EXPECT_EQ(r.resultado(), 0);
  const CampoPdvLido* chip = r.campo('R');
  ASSERT_NE(chip, nullptr);
  EXPECT_TRUE(chip->longo);
  EXPECT_EQ(chip->valor, "110000010" "9F3602ABCD" "000000");
}

// Without DPCHIP, field 22 is "021", as for outcome "00" without the switch, and fields 23 and 55
// are empty.
TEST_F(VendaChip, AStripeSaleCarriesNoChipFields) {
  PedidoPdvTeste p;
  p.subtipo = ' ';
  p.empresa = kEmpresaTick;
  p.strings = {"5000", kTrilhaDebito, "0123456789ABCDEF"};
  ProcessaPedido(MontaPedidoPdv(p));
  ASSERT_EQ(EnviosHost().size(), 1u);
  const EnvioHostLido e = EnvioHost(0);
  EXPECT_EQ(e.campo(22), "021");
  EXPECT_EQ(e.campo(23), "");
  EXPECT_EQ(e.campo(55), "");
}

}  // namespace
