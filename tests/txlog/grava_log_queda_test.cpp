// A record whose primary record went to the disk but not its secondary
// record (a process killed between the two writes) names a secondary slot
// past the file's end: the next record must not be given that slot too,
// or the old record would read the new one's data.
#include <cstddef>
#include <cstring>
#include <fstream>
#include <map>
#include <string>

#include "log_fixture.h"
#include "services/bytes_le.h"

namespace {

using GravaLogQueda = LogTeste;

TEST_F(GravaLogQueda, TheNextRecordDoesNotTakeTheSlotThatAKilledWriteNamed) {
  ASSERT_EQ(Define(), 0);
  RegistroLog a = Venda();
  RegistroLogSecundario sa = Frota("PLACA A");
  std::string nsu;
  ASSERT_EQ(Grava(&a, &sa, &nsu), 0);

  // What a process killed between B's two writes leaves: B's primary record
  // in slot 2, naming secondary slot 2, which the secondary file lacks.
  const std::string log = "kovra/log/LOG_0305.dat";
  std::string p = Bytes(log);
  std::string b = p.substr(kTamRegistroLog, kTamRegistroLog);
  GravaU32(reinterpret_cast<uint8_t*>(b.data()) + offsetof(RegistroLog, IndiceSecundario), 2);
  {
    std::ofstream f(drive_.caminho(log), std::ios::binary | std::ios::app);
    f.write(b.data(), static_cast<std::streamsize>(b.size()));
  }
  ASSERT_EQ(Bytes("kovra/log/EXT_0305.077").size(), 2u * kTamRegistroLogSecundario);

  RegistroLog c = Venda();
  RegistroLogSecundario sc = Frota("PLACA C");
  ASSERT_EQ(Grava(&c, &sc, &nsu), 0);

  // Every primary record names a secondary slot of its own, and C reads its own back.
  p = Bytes(log);
  std::map<uint32_t, size_t> dono;
  for (size_t slot = 1; (slot + 1) * kTamRegistroLog <= p.size(); ++slot) {
    RegistroLog r;
    std::memcpy(&r, p.data() + slot * kTamRegistroLog, sizeof r);
    const uint32_t indice = LeU32(reinterpret_cast<const uint8_t*>(r.IndiceSecundario));
    const auto [it, novo] = dono.emplace(indice, slot);
    EXPECT_TRUE(novo) << "primary slots " << it->second << " and " << slot
                      << " name secondary slot " << indice;
  }
  RegistroLog lido{};
  RegistroLogSecundario lido_s{};
  ASSERT_EQ(LeLog("00000001", &lido, &lido_s, nsu.c_str(), "0305"), 0);
  EXPECT_STREQ(lido_s.FrotaCampo1, "PLACA C");
}

}  // namespace
