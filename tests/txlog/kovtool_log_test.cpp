// kovtool log: NSU arithmetic, the dump of day files written by the log
// library (card numbers masked, reserved slots skipped) and one record shown
// as LeLog finds it.
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "log_fixture.h"
#include "support/processo.h"

namespace {

using KovtoolLog = LogTeste;

// The exit status and everything kovtool wrote, standard error after
// standard output.
struct Saida {
  int status;
  std::string texto;
};

// Runs kovtool through a shell, so the shell splits and unquotes the arguments; the single-quoted
// backslash path in the dump test reaches kovtool as one argument.
Saida Kovtool(const std::string& args) {
  const SaidaProcesso p = ExecutaShell(std::string(KOV_BIN_KOVTOOL) + " " + args);
  return {p.status, p.out + p.err};
}

// Counts newline characters, so text whose last line has no newline counts one line short;
// Linhas(x) == 1 means exactly one newline-terminated line.
int Linhas(const std::string& s) {
  int n = 0;
  for (char c : s) n += c == '\n';
  return n;
}

TEST_F(KovtoolLog, NsuBothWays) {
  struct Caso {
    const char* args;
    int status;
    const char* saida;
  };
  // Each case fixes one mapping, slot and day to NSU or NSU back to slot and day. Slot 89999 is
  // the last with an NSU, slot 90000 has none and exits 1, and 940123 decodes to an emergency slot
  // instead of a day.
  const Caso casos[] = {
      {"log nsu --slot 10000 --day 5", 0, "360000\n"},
      {"log nsu --slot 1 --day 5", 0, "050001\n"},
      {"log nsu --day 5 --slot 89999", 0, "999999\n"},
      {"log nsu --slot 90000 --day 5", 1, "sem NSU\n"},
      {"log nsu 360000", 0, "slot 10000 dia 5\n"},
      {"log nsu 940123", 0, "slot 30123 emergencia\n"},
  };
  for (const auto& c : casos) {
    const Saida s = Kovtool(c.args);
    EXPECT_EQ(s.status, c.status) << c.args;
    EXPECT_EQ(s.texto, c.saida) << c.args;
  }
  // Malformed requests (missing arguments, a non-numeric or negative slot, day 32, month 13) exit
  // 2 with a single line of output. A well-formed request without an answer exits 1 instead.
  for (const char* ruim : {"log nsu", "log nsu 12345", "log nsu --slot x --day 5",
                           "log nsu --slot 1 --day 32", "log nsu --slot -1 --day 5", "log",
                           "log dump", "log show 050001", "log show 050001 1332"}) {
    const Saida s = Kovtool(ruim);
    EXPECT_EQ(s.status, 2) << ruim;
    EXPECT_EQ(Linhas(s.texto), 1) << ruim << ": " << s.texto;
  }
}

TEST_F(KovtoolLog, DumpShowsNoCardInClear) {
  // Offset 20 reserves slots 1 to 20, so the first sale takes slot 21 and NSU 050021. The dump
  // skips the reserved zero slots, which leaves two lines for the two records.
  Configura("[Log]\nHabilitaOffsetNsu=1\nOffsetNsu=20\n");
  ASSERT_EQ(Define(), 0);
  RegistroLog r = Venda("4761739001010010", "12345");
  RegistroLogSecundario s = Frota("PLACA XYZ9876");
  ASSERT_EQ(Grava(&r, &s, nullptr), 0);
  // A second record with no secondary record and CodTrn 12 shows that the dump handles a record
  // without a secondary slot.
  RegistroLog carga = Venda("6062825555000011");
  carga.CodTrn = 12;
  ASSERT_EQ(Grava(&carga, nullptr, nullptr), 0);

  // The same day file is named three ways in this test (backslashed, relative, absolute), and each
  // run must succeed.
  const Saida d = Kovtool("log dump '\\kovra\\log\\LOG_0305.dat'");
  ASSERT_EQ(d.status, 0) << d.texto;
  EXPECT_EQ(Linhas(d.texto), 2) << d.texto;   // reserved zero slots skipped
  EXPECT_NE(d.texto.find("050021"), std::string::npos);
  // The mask keeps the first six and last four digits: 4761739001010010 is shown as
  // 476173******0010.
  EXPECT_NE(d.texto.find("476173******0010"), std::string::npos);
  EXPECT_NE(d.texto.find("606282******0011"), std::string::npos);
  EXPECT_EQ(d.texto.find("4761739001010010"), std::string::npos);
  EXPECT_EQ(d.texto.find("6062825555000011"), std::string::npos);

  const Saida j = Kovtool("log dump ../log/LOG_0305.dat --json");
  ASSERT_EQ(j.status, 0) << j.texto;
  EXPECT_EQ(Linhas(j.texto), 2);
  EXPECT_NE(j.texto.find("\"slot\":21,"), std::string::npos) << j.texto;
  EXPECT_NE(j.texto.find("\"FrotaCampo1\":\"PLACA XYZ9876\""), std::string::npos);
  EXPECT_NE(j.texto.find("\"Valor\":\"12345\""), std::string::npos);
  EXPECT_NE(j.texto.find("\"CodTrn\":12"), std::string::npos);
  EXPECT_EQ(j.texto.find("4761739001010010"), std::string::npos);

  // Dumping a file that is not a day log makes kovtool exit 1.
  const Saida curto = Kovtool("log dump /kovra/config/conflog.ini");
  EXPECT_EQ(curto.status, 1);
}

// The slot numbers of a JSON dump, in the order shown.
std::vector<int> SlotsDoDump(const std::string& texto) {
  // Skips the 8 characters of {"slot": and lets atoi read the number. Searching again from p + 1
  // finds the next object.
  std::vector<int> slots;
  for (size_t p = texto.find("{\"slot\":"); p != std::string::npos;
       p = texto.find("{\"slot\":", p + 1))
    slots.push_back(std::atoi(texto.c_str() + p + 8));
  return slots;
}

// A day file of a few hundred slots, read by the dump in blocks: reserved
// slots at the start, records emptied on both sides of block edges and a
// cut-off last slot; every record is shown once, in slot order.
TEST_F(KovtoolLog, DumpAcrossBlockEdges) {
  // With offset 60, record i lands in slot 61 + i with Valor 100 + i. The last record is slot 300
  // with Valor 339.
  Configura("[Log]\nHabilitaOffsetNsu=1\nOffsetNsu=60\n");
  ASSERT_EQ(Define(), 0);
  constexpr int kRegistros = 240;   // slots 61 to 300
  for (int i = 0; i < kRegistros; i++) {
    RegistroLog r = Venda("4761739001010010", std::to_string(100 + i).c_str());
    ASSERT_EQ(Grava(&r, nullptr, nullptr), 0);
  }
  const std::string arquivo = drive_.caminho("kovra/log/LOG_0305.dat");
  // Emptied slots sit in pairs on both sides of block edges, plus slot 300, the last full slot.
  const std::set<int> vazios = {64, 65, 128, 129, 192, 256, 257, 300};
  {
    std::fstream f(arquivo, std::ios::in | std::ios::out | std::ios::binary);
    const std::string zeros(kTamRegistroLog, '\0');
    for (int slot : vazios) {
      // Slot n starts at n * kTamRegistroLog because slot 0 is the file header.
      f.seekp(static_cast<std::streamoff>(slot) * kTamRegistroLog);
      f.write(zeros.data(), static_cast<std::streamsize>(zeros.size()));
    }
    f.seekp(0, std::ios::end);
    // Appending 100 zero bytes leaves a partial slot, which the dump must report rather than show.
    f.write(zeros.data(), 100);   // a slot cut off at the end
    ASSERT_TRUE(f.good());
  }
  std::vector<int> esperados;
  for (int slot = 61; slot < 61 + kRegistros; slot++)
    if (vazios.count(slot) == 0) esperados.push_back(slot);

  const Saida j = Kovtool("log dump /kovra/log/LOG_0305.dat --json");
  ASSERT_EQ(j.status, 0) << j.texto;
  EXPECT_EQ(SlotsDoDump(j.texto), esperados);
  // Valor 339 belonged to slot 300 and must vanish with it, while 338 in slot 299 remains.
  EXPECT_EQ(j.texto.find("\"Valor\":\"339\""), std::string::npos);   // slot 300 was emptied
  EXPECT_NE(j.texto.find("\"Valor\":\"338\""), std::string::npos);
  EXPECT_NE(j.texto.find("last slot cut off (100 bytes)"), std::string::npos) << j.texto;
  EXPECT_EQ(j.texto.find("4761739001010010"), std::string::npos);

  const Saida d = Kovtool("log dump /kovra/log/LOG_0305.dat");
  ASSERT_EQ(d.status, 0) << d.texto;
  // Expects one line per shown record plus one more line, since the file ends in a cut-off slot.
  EXPECT_EQ(Linhas(d.texto), static_cast<int>(esperados.size()) + 1) << d.texto;
}

TEST_F(KovtoolLog, ShowFindsTheRecordAsLeLogDoes) {
  ASSERT_EQ(Define(), 0);
  RegistroLog r = Venda("4761739001010010", "990");
  // Terminal becomes "PDV", ESC, "0001". Show must print the byte as \x1B and never emit the raw
  // control byte.
  r.Terminal[3] = '\x1b';   // a control byte reaches the terminal escaped
  RegistroLogSecundario s = Frota("PLACA ABC0001");
  ASSERT_EQ(Grava(&r, &s, nullptr), 0);
  // Show takes the NSU and the MMDD of the day file.
  const Saida t = Kovtool("log show 050001 0305");
  ASSERT_EQ(t.status, 0) << t.texto;
  // Field names are padded to a fixed width before the value.
  EXPECT_NE(t.texto.find("Valor             990"), std::string::npos) << t.texto;
  EXPECT_NE(t.texto.find("Terminal          PDV\\x1B0001"), std::string::npos) << t.texto;
  EXPECT_EQ(t.texto.find('\x1b'), std::string::npos);
  EXPECT_NE(t.texto.find("476173******0010"), std::string::npos);
  EXPECT_NE(t.texto.find("PLACA ABC0001"), std::string::npos);
  EXPECT_EQ(t.texto.find("4761739001010010"), std::string::npos);
  const Saida j = Kovtool("log show 050001 0305 --json --company 00000001");
  ASSERT_EQ(j.status, 0);
  EXPECT_NE(j.texto.find("\"Nsu\":\"050001\""), std::string::npos);
  // A well-formed NSU with no record exits 1.
  EXPECT_EQ(Kovtool("log show 050002 0305").status, 1);
}

}  // namespace
