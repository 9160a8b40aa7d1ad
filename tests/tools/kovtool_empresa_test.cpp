// kovtool empresa cria through the real binary: every option lands at its
// position of the 688-byte record, the defaults, and the refusals.
#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "kovtool_apoio.h"
#include "registros/empresa.h"
#include "services/bytes_le.h"

namespace {

// Decodes a record written by `empresa cria` into the ConfigEmpresa layout so the tests can check
// each field.
class KovtoolEmpresa : public KovtoolTeste {
 protected:
  // The size must match ConfigEmpresa exactly. On a mismatch the copy is still clamped to the
  // smaller size, so a short file leaves the zero-initialized remainder and never overreads.
  ConfigEmpresa Le(const std::string& rel) const {
    const std::string s = drive_.le(rel);
    ConfigEmpresa c{};
    EXPECT_EQ(s.size(), sizeof c) << rel;
    std::memcpy(&c, s.data(), std::min(s.size(), sizeof c));
    return c;
  }
};

// Every option gets a value that differs from its default, so a field written at the wrong offset
// shows up. Texts are padded with spaces: --layout ABC becomes "ABC     " in 8 bytes, a --entrada
// fills 50, and the terminal block's unused bytes 8 to 59 are blanks. Entry slots not given stay
// zero, as does the reserved tail.
TEST_F(KovtoolEmpresa, EveryOptionAtItsPosition) {
  const SaidaProcesso s =
      Kovtool({"empresa", "cria", "00000042", "--versao", "273", "--segundos", "45", "--layout",
               "ABC", "--terminal", "TERMINAL", "--data", "1231", "--entrada", "PRIMEIRA",
               "--entrada", "SEGUNDA", "--parcelas", "12", "--valor514", "513", "--byte516", "1",
               "--byte517", "2", "--byte518", "255"});
  // A successful cria writes nothing to standard output.
  ASSERT_EQ(s.status, 0) << s.err;
  EXPECT_EQ(s.out, "");
  const ConfigEmpresa c = Le("kovra/config/00000042.cnf");
  EXPECT_EQ(LeU16(c.Versao), 273);
  EXPECT_EQ(LeU16(c.SegundosResposta), 45);
  EXPECT_EQ(std::string(c.LayoutComprovante, 8), "ABC     ");
  const std::string bloco(c.BlocoTerminal, 72);
  EXPECT_EQ(bloco.substr(0, 8), "TERMINAL");
  EXPECT_EQ(bloco.substr(60, 4), "1231");   // record bytes 88 to 91
  EXPECT_EQ(bloco.substr(8, 52), std::string(52, ' '));
  EXPECT_EQ(LeU16(c.NumEntradas), 2);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(c.Entradas[0]), 50), "PRIMEIRA" + std::string(42, ' '));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(c.Entradas[1]), 7), "SEGUNDA");
  EXPECT_EQ(c.Entradas[2][0], 0);
  EXPECT_EQ(LeU16(c.NumParcelas), 12);
  EXPECT_EQ(LeU16(c.ValorTerminal514), 513);
  EXPECT_EQ(c.ByteTerminal516, 1);
  EXPECT_EQ(c.ByteTerminal517, 2);
  EXPECT_EQ(c.ByteTerminal518, 255);
  for (uint8_t b : c.Reservado519) ASSERT_EQ(b, 0);
}

// Without options the record holds version 272, 30 seconds, layout "00000000" and no entries.
// --dias 30 fills the same four bytes as --data, with "30" followed by two NUL bytes. That is why
// Refusals rejects the two together.
TEST_F(KovtoolEmpresa, DefaultsAndADayCountAsTheDateSource) {
  ASSERT_EQ(Kovtool({"empresa", "cria", "00000001", "--dias", "30"}).status, 0);
  const ConfigEmpresa c = Le("kovra/config/00000001.cnf");
  EXPECT_EQ(LeU16(c.Versao), 272);
  EXPECT_EQ(LeU16(c.SegundosResposta), 30);
  EXPECT_EQ(std::string(c.LayoutComprovante, 8), "00000000");
  EXPECT_EQ(std::string(c.BlocoTerminal + 60, 4), std::string("30\0\0", 4));
  EXPECT_EQ(LeU16(c.NumEntradas), 0);

  // --saida takes a backslash path, which is resolved under the drive. The record lands there, and
  // the default config file is not written.
  ASSERT_EQ(Kovtool({"empresa", "cria", "00000002", "--saida", "\\kovra\\outro\\x.cnf"}).status, 0);
  EXPECT_EQ(LeU16(Le("kovra/outro/x.cnf").Versao), 272);
  EXPECT_FALSE(drive_.existe("kovra/config/00000002.cnf"));
}

// Each case goes past one limit: versao 65536, a byte of 256, a 9-character layout, a 73-character
// terminal, a 51-character entry, six entries, a 3-character date, or 1000 days.
TEST_F(KovtoolEmpresa, Refusals) {
  struct Caso {
    std::vector<std::string> args;
    const char* motivo;
  } casos[] = {
      {{"empresa"}, "expected 'cria"},
      {{"empresa", "cria"}, "give a company code"},
      {{"empresa", "cria", "0000001"}, "not 8 digits"},
      {{"empresa", "cria", "../00001"}, "not 8 digits"},
      {{"empresa", "cria", "000000012"}, "not 8 digits"},
      {{"empresa", "cria", "00000001", "--versao", "65536"}, "bad option or value"},
      {{"empresa", "cria", "00000001", "--segundos", "-1"}, "bad option or value"},
      {{"empresa", "cria", "00000001", "--byte516", "256"}, "bad option or value"},
      {{"empresa", "cria", "00000001", "--layout", "123456789"}, "bad option or value"},
      {{"empresa", "cria", "00000001", "--terminal", std::string(73, 'T')}, "bad option or value"},
      {{"empresa", "cria", "00000001", "--entrada", std::string(51, 'E')}, "bad option or value"},
      {{"empresa", "cria", "00000001", "--entrada", "1", "--entrada", "2", "--entrada", "3",
        "--entrada", "4", "--entrada", "5", "--entrada", "6"},
       "bad option or value"},
      {{"empresa", "cria", "00000001", "--data", "123"}, "bad option or value"},
      {{"empresa", "cria", "00000001", "--dias", "1000"}, "bad option or value"},
      {{"empresa", "cria", "00000001", "--data", "1231", "--dias", "3"}, "not both"},
      {{"empresa", "cria", "00000001", "--cor"}, "needs a value"},
      {{"empresa", "cria", "00000001", "--cor", "azul"}, "bad option or value"},
  };
  for (const Caso& c : casos) EsperaRecusa(c.args, 2, c.motivo);
  // After all the refusals no record exists, so none of them left a partial file.
  EXPECT_FALSE(drive_.existe("kovra/config/00000001.cnf"));
}

// The record on the example drive is the one its script makes: the
// command line in the script is the record's source.
TEST_F(KovtoolEmpresa, ExampleDriveRecordIsWhatItsScriptMakes) {
  // The example script is run with the tool and this drive's root as arguments. Its output must
  // equal the example record byte for byte, so any change to the layout or the defaults fails here
  // until the example record is made again by the script.
  const std::string fontes = KOV_FONTES;
  const SaidaProcesso s = ExecutaProcesso(
      {"/bin/bash", fontes + "/examples/empresas.sh", KOV_BIN_KOVTOOL, drive_.raiz()});
  ASSERT_EQ(s.status, 0) << s.err;
  const std::string feito = drive_.le("kovra/config/00000001.cnf");
  ASSERT_EQ(feito.size(), sizeof(ConfigEmpresa));
  std::ifstream f(fontes + "/examples/drive/kovra/config/00000001.cnf", std::ios::binary);
  const std::string do_exemplo((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  EXPECT_EQ(feito, do_exemplo);
}

}  // namespace
