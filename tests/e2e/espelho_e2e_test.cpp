// The mirror as the real start-up configures it: a record left in state 1
// by an earlier run is rewritten by the module's start-up recovery, and the
// mirror record of that rewrite carries the whole secondary record once.
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/wait.h>

#include "basico/espelho/espelho_registro.h"
#include "e2e_apoio.h"
#include "nvpr/nv_reinicio.h"
#include "services/bytes_le.h"
#include "txlog/txlog.h"

namespace {

namespace fs = std::filesystem;

constexpr int kEsperaMs = 60000;

// Every mirror file of the drive, whole, in one text.
std::string ArquivosEspelho(const DriveTemp& drive) {
  std::string tudo;
  const fs::path dir = drive.caminho("kovra/espelho.log");
  if (!fs::exists(dir)) return tudo;
  for (const auto& e : fs::directory_iterator(dir)) tudo += drive.le(fs::relative(e.path(), drive.raiz()).string());
  return tudo;
}

TEST_F(E2eTeste, RecoveredRecordIsMirroredWithTheSecondaryRecordOnce) {
  // An earlier run left a sale sent and unanswered: state 1.
  DefinicaoLog def;
  DefinicaoLogModulo(&def);
  ASSERT_EQ(DefineLog(&def), 0);
  RegistroLog reg{};
  RegistroLogSecundario sec{};
  std::memcpy(reg.Terminal, "T0000001", 8);
  std::memcpy(reg.Empresa, "00000001", 8);
  std::strcpy(reg.Valor, "1500");
  reg.Estado = 1;
  reg.CodTrn = '0';
  reg.Rede = 77;
  std::memset(&sec, 'S', sizeof sec);
  const SaidaLog saidas[] = {{LOG_SAIDA_FIM, nullptr}};
  ASSERT_EQ(GravaLog("00000001", &reg, &sec, saidas), 0);
  NV_ReiniciaTudo();
  ASSERT_EQ(ArquivosEspelho(drive_), "");

  // The module mirrors from now on; its recovery rewrites the record.
  drive_.escreve("kovra/config/kovra.ini", "[EspelhoLog]\nGeraEspelhoLog=1\n");
  auto modulo = IniciaModulo();
  ASSERT_TRUE(EsperaAte([&] { return ArquivosEspelho(drive_).size() >= sizeof(CabecalhoEspelho); },
                        kEsperaMs))
      << Saida("modulo.err");
  ParaModulo(modulo.get());

  const std::string espelho = ArquivosEspelho(drive_);
  ASSERT_GE(espelho.size(), sizeof(CabecalhoEspelho));
  const auto* b = reinterpret_cast<const uint8_t*>(espelho.data());
  // 68 + 214 + 417 - 2: the secondary record once, not 1114 with it twice.
  EXPECT_EQ(LeU16(b + 0), 697);
  EXPECT_EQ(LeU16(b + 4), 1);   // a rewrite
  EXPECT_EQ(espelho.size(), 699u) << "one record, nothing more";
  // After the primary record, the secondary record whole, once.
  EXPECT_EQ(espelho.substr(68 + sizeof(RegistroLog)), std::string(sizeof sec, 'S'));
}

}  // namespace
