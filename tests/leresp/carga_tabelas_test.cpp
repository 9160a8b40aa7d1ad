// A table load end to end in-process: parts received into the "tmp" file,
// the counts written, the consistency check with its audit texts, the
// commit as the file in use; and the card-data keys of block type 18.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "kovtiquetal/arquivos_estab.h"
#include "leresp/carga_tabelas.h"
#include "leresp/carga_tabelas_teste.h"

namespace {

// Runs table loads in-process against the fixture's company: each Parte hands a field 63 string to
// TrataCampo63, which writes entries into the company's "tmp" file and counts them in Recebidos.
// GravaContagens then writes those counts as the end of a load does, VerificaTabelasCarga checks
// that the tables refer to each other and audits the first gap, and AplicaTabelasCarga makes "tmp"
// the file in use. ZeraContadoresCarga starts each load, restarting the entry numbering and
// clearing the refusal flag. Block type 18 instead fills the key block in memory.
const std::string kRange1 = "40000000049999999901", kRange2 = "50000000059999999902";

// A 43-character entry: the code at 0, 'C' at 2, the aid code at 39 and the trn code at 41, spaces
// elsewhere.
std::string Produto(const char* cod, const char* aid, const char* trn) {
  std::string p(43, ' ');
  p.replace(0, 2, cod);
  p[2] = 'C';
  p.replace(39, 2, aid);
  p.replace(41, 2, trn);
  return p;
}

void Parte(const std::string& campo) { TrataCampo63(campo.data(), campo.size()); }

TEST_F(CargaTeste, LoadInThreePartsIsNumberedAcrossPartsAndApplied) {
  // An unfinished earlier load left an entry that the counts do not reach.
  drive_.escreve("kovra/config/tiquetal/00000001/tiquetal.tmp",
                 "[DadosDoEstabelecimento]\nRange_003=999999999999999999 09\n");
  // The counts start from zero, so this load writes Range_001 and Range_002, and the leftover
  // Range_003 lies beyond the count of 2 written later.
  ZeraContadoresCarga(e_);
  Parte(Bloco(1, kRange1) + Bloco(2, Produto("01", "00", "01")));
  // This part's range is numbered 002, after the first part's, so the numbering runs across parts.
  Parte(Bloco(1, kRange2) + Bloco(2, Produto("02", "05", "01")) +
        Bloco(16, "011SSNN1N1N1N"));
  Parte(Bloco(20, "05" + std::string(197, 'A')) + Bloco(21, std::string(567, 'C')) +
        Bloco(17, "01" "01GASOLINA COMUM  ") + Bloco(22, "9F26"));
  EXPECT_EQ(Dado("Range_002"), kRange2);
  // Two ranges, two products and one entry in each other table.
  const int32_t esperado[kNumTabelasEstab] = {2, 2, 1, 1, 1, 1};
  for (int t = 0; t < kNumTabelasEstab; ++t) EXPECT_EQ(e_->Recebidos[t], esperado[t]) << t;

  GravaContagens();
  ASSERT_EQ(VerificaTabelasCarga(e_), 1);
  ASSERT_EQ(AplicaTabelasCarga(e_), 1);
  // Applying leaves neither the "tmp" file nor a "new" file behind.
  EXPECT_FALSE(drive_.existe("kovra/config/tiquetal/00000001/tiquetal.tmp"));
  EXPECT_FALSE(drive_.existe("kovra/config/tiquetal/00000001/tiquetal.new"));
  CarregaTabelasEstabelecimento(e_);
  for (int t = 0; t < kNumTabelasEstab; ++t) EXPECT_EQ(e_->Contagens[t], esperado[t]) << t;
  // The second range entry starts at offset 21 of the range table and holds kRange2.
  EXPECT_EQ(std::string(e_->Tabelas[kTabFaixas].data() + 21, 20), kRange2);
  EXPECT_STREQ(e_->Tags, "9F26");

  // The next load starts its numbering again.
  ZeraContadoresCarga(e_);
  Parte(Bloco(1, kRange2));
  EXPECT_EQ(Dado("Range_001"), kRange2);
}

// The consistency check of a finished load: the first missing entry names
// itself in the audit trail.
struct CasoVerifica {
  const char* nome;
  std::string campo;
  int resultado;
  const char* audit;   // null: no audit text
};

class VerificaCarga : public CargaTeste, public ::testing::WithParamInterface<CasoVerifica> {};

// Each case writes one part and its counts, then expects either no audit text or exactly the one
// naming the first missing entry.
TEST_P(VerificaCarga, FindsTheFirstMissingEntry) {
  const CasoVerifica& c = GetParam();
  ZeraContadoresCarga(e_);
  Parte(c.campo);
  GravaContagens();
  EXPECT_EQ(VerificaTabelasCarga(e_), c.resultado);
  if (c.audit == nullptr) {
    EXPECT_TRUE(Audit().empty()) << Audit().front();
  } else {
    ASSERT_EQ(Audit().size(), 1u);
    EXPECT_EQ(Audit().front(), c.audit);
  }
}

// Ranges with no products name the first range in the audit; no range at all fails without a text;
// a product needs its transaction code in table 16 and, unless its AID code is "00", an AID entry.
INSTANTIATE_TEST_SUITE_P(
    Cargas, VerificaCarga,
    ::testing::Values(
        CasoVerifica{"RangesWithoutProducts", Bloco(1, kRange1) + Bloco(1, kRange2), 0,
                     "Nao foi encontrado nenhum produto para a tabela 400000000"},
        CasoVerifica{"NoRangeAtAll", Bloco(2, Produto("01", "00", "01")), 0, nullptr},
        CasoVerifica{"ProductWithoutEnabledTransaction",
                     Bloco(1, kRange1) + Bloco(2, Produto("01", "00", "07")) + Bloco(16, "01xxxxxxxxxxx"),
                     0, "Nao foi encontrado nenhuma tabela de transacao habilitada com o codigo 07"},
        CasoVerifica{"ProductWithoutItsAid",
                     Bloco(1, kRange1) + Bloco(2, Produto("01", "05", "01")) + Bloco(16, "01xxxxxxxxxxx"),
                     0, "Nao foi encontrado nenhuma tabela de AID de codigo 05"},
        CasoVerifica{"AidCode00NeedsNoAid",
                     Bloco(1, kRange1) + Bloco(2, Produto("01", "00", "01")) + Bloco(16, "01xxxxxxxxxxx"),
                     1, nullptr}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST_F(CargaTeste, RefusedPartFailsTheCheckUntilTheNextLoad) {
  ZeraContadoresCarga(e_);
  Parte(Bloco(1, kRange1) + Bloco(2, Produto("01", "00", "01")) + Bloco(16, "01xxxxxxxxxxx"));
  // A block whose length is not three digits refuses the part and sets CargaRecusada.
  Parte("0AB01");
  GravaContagens();
  EXPECT_EQ(VerificaTabelasCarga(e_), 0);
  EXPECT_TRUE(Auditou("Carga da empresa 00000001 com parte recusada"));
  // Only the start of a new load clears the refusal.
  ZeraContadoresCarga(e_);
  EXPECT_EQ(e_->CargaRecusada, 0);
}

TEST_F(CargaTeste, ApplyReplacesTheFileInUse) {
  // The stale "new" file does not reach the file in use; after applying, the value comes from this
  // load's "tmp" file.
  drive_.escreve("kovra/config/tiquetal/00000001/tiquetal.ini", "[Geral]\nNumeroRange=9\n");
  drive_.escreve("kovra/config/tiquetal/00000001/tiquetal.new", "[Geral]\nNumeroRange=8\n");
  ZeraContadoresCarga(e_);
  Parte(Bloco(1, kRange1));
  GravaContagens();
  ASSERT_EQ(AplicaTabelasCarga(e_), 1);
  EXPECT_EQ(Valor("ini", "Geral", "NumeroRange"), "1");
  EXPECT_EQ(AplicaTabelasCarga(e_), 0);   // no "tmp" file any more
  EXPECT_EQ(Valor("ini", "Geral", "NumeroRange"), "1");
}

// Block type 18 into the key block: type text, then two slots of 34.
struct CasoChaves {
  const char* nome;
  std::string dados;
  std::string slot1, slot2;   // each a 2-character type and the key, space-padded
  bool recusado;
};

class ChavesCarga : public CargaTeste, public ::testing::WithParamInterface<CasoChaves> {};

// The block starts filled with 'z' so that every byte the load writes can be seen; the type text
// becomes three spaces and each slot the type and key padded with spaces, and neither a "tmp" file
// nor an audit text gets the key.
TEST_P(ChavesCarga, FillsTheKeyBlockNeverAFile) {
  const CasoChaves& c = GetParam();
  std::memset(e_->ChavesCartao, 'z', sizeof e_->ChavesCartao);
  Parte(Bloco(18, c.dados));
  auto pad = [](std::string s) { s.resize(kTamSlotChave, ' '); return s; };
  const std::string bloco(e_->ChavesCartao, sizeof e_->ChavesCartao);
  EXPECT_EQ(bloco.substr(0, kTamTipoTextoChave), "   ");
  EXPECT_EQ(bloco.substr(kPosSlotChave[0], kTamSlotChave), pad(c.slot1));
  EXPECT_EQ(bloco.substr(kPosSlotChave[1], kTamSlotChave), pad(c.slot2));
  EXPECT_EQ(e_->CargaRecusada, c.recusado ? 1 : 0);
  EXPECT_FALSE(drive_.existe("kovra/config/tiquetal/00000001/tiquetal.tmp"));
  for (const std::string& a : Audit()) EXPECT_EQ(a.find("0123456789ABCDEF"), std::string::npos);
}

const std::string k16 = "0123456789ABCDEF", k32 = "00112233445566778899AABBCCDDEEFF";

// Types 00 and 01 take keys of 16 and 32 hex characters, types 02 and 03 none, and another type
// leaves its slot blank; a short or non-hex key, or a missing second entry, blanks both slots and
// refuses the load.
INSTANTIATE_TEST_SUITE_P(
    Chaves, ChavesCarga,
    ::testing::Values(
        CasoChaves{"Type00And01", "00" + k16 + "01" + k32, "00" + k16, "01" + k32, false},
        CasoChaves{"Types02And03HaveNoKey", "0203", "02", "03", false},
        CasoChaves{"OtherTypeLeftBlank", "07" "00" + k16, "", "00" + k16, false},
        CasoChaves{"ShortKeyBlanksAll", "00" + k16 + "01" + k16, "", "", true},
        CasoChaves{"NonHexKeyBlanksAll", "000123456789ABCDEG0203", "", "", true},
        CasoChaves{"SecondEntryMissing", "00" + k16, "", "", true}),
    [](const auto& info) { return std::string(info.param.nome); });

}  // namespace
