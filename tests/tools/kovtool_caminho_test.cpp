// kovtool's file arguments through the real binary: every command that
// reads a file takes the Linux path of a file under the drive root as
// given (the path layer alone would take it under the root a second time)
// and says which file it read, while system paths keep going through the
// path layer without a word.
#include <sys/stat.h>

#include <string>
#include <vector>

#include "kovtool_apoio.h"
#include "services/trace.h"

namespace {

class KovtoolCaminho : public KovtoolTeste {
 protected:
  void SetUp() override {
    // One primary day file of two zero slots: reserved slot 0 and an unused one.
    drive_.escreve("kovra/log/LOG_0315.dat", std::string(2 * 214, '\0'));
    drive_.escreve("kovra/audit/03150842.077", "");
    drive_.escreve("kovra/espelho.log/20260315.log", "");
    drive_.escreve("kovra/config/chaves/audit.key", "000102030405060708090a0b0c0d0e0f\n");
    chmod(drive_.caminho("kovra/config/chaves/audit.key").c_str(), 0600);
    drive_.escreve("kovra/config/x.ini", "[Secao]\nchave=no drive\n");
    // A 0800 with field 70: primary bitmap (field 1 set), secondary bitmap, "001".
    drive_.escreve("kovra/msg/0800.iso", "08008000000000000000" "0400000000000000" "001");
    drive_.escreve("kovra/sql/prods.sql", "CREATE TABLE t(a);\n");
    std::string reg(kTamRegistroSpool, '\0');
    reg.replace(0, 3, "Kov");
    reg.replace(8, 9, "linha um!");
    drive_.escreve("kovra/spool/arq_0001.msg", reg);
  }
  // The Linux path of a file of the drive, as `ls` shows it.
  std::string Linux(const std::string& rel) const { return drive_.caminho(rel); }
};

struct Caso {
  std::vector<std::string> args;   // "{}" stands for the Linux path of `rel`
  std::string rel;
  std::string saida;               // part of standard output
};

std::vector<std::string> Monta(const std::vector<std::string>& modelo, const std::string& caminho) {
  std::vector<std::string> args;
  for (const std::string& a : modelo) {
    const size_t p = a.find("{}");
    args.push_back(p == std::string::npos ? a : a.substr(0, p) + caminho + a.substr(p + 2));
  }
  return args;
}

TEST_F(KovtoolCaminho, EveryFileArgumentTakesTheLinuxPathAsGivenAndSaysSo) {
  const std::string chave = Linux("kovra/config/chaves/audit.key");
  const Caso casos[] = {
      {{"log", "dump", "{}"}, "kovra/log/LOG_0315.dat", ""},
      {{"log", "dump", "{}", "--json"}, "kovra/log/LOG_0315.dat", ""},
      {{"audit", "read", "{}"}, "kovra/audit/03150842.077", "0 records, 0 damaged"},
      {{"mirror", "read", "{}"}, "kovra/espelho.log/20260315.log", "0 records, 0 damaged"},
      {{"iso", "decode", "@{}"}, "kovra/msg/0800.iso", "070 001"},
      {{"ini", "get", "{}", "Secao", "chave"}, "kovra/config/x.ini", "no drive\n"},
      {{"ini", "int", "{}", "Secao", "chave", "7"}, "kovra/config/x.ini", "7\n"},
      {{"ini", "sections", "{}"}, "kovra/config/x.ini", "Secao\n"},
      {{"ini", "keys", "{}", "Secao"}, "kovra/config/x.ini", "chave\n"},
      {{"msglog", "{}"}, "kovra/spool", "arq_0001.msg  Kov       linha um!"},
      {{"prod", "cria", "{}"}, "kovra/sql/prods.sql", "built from " + Linux("kovra/sql/prods.sql")},
  };
  for (const Caso& c : casos) {
    const std::vector<std::string> args = Monta(c.args, Linux(c.rel));
    SCOPED_TRACE(Junta(args));
    const SaidaProcesso s = Kovtool(args);
    EXPECT_EQ(s.status, 0) << s.err;
    EXPECT_NE(s.out.find(c.saida), std::string::npos) << s.out;
    EXPECT_NE(s.err.find("reading " + Linux(c.rel) + " as given"), std::string::npos) << s.err;
  }

  // The audit key named by the operator, and ini set into the file as given.
  const SaidaProcesso lida =
      Kovtool({"audit", "read", Linux("kovra/audit/03150842.077"), "--key", chave});
  EXPECT_EQ(lida.status, 0) << lida.err;
  EXPECT_NE(lida.err.find("reading " + chave + " as given"), std::string::npos) << lida.err;
  const SaidaProcesso gravada =
      Kovtool({"ini", "set", Linux("kovra/config/x.ini"), "Secao", "nova", "1"});
  EXPECT_EQ(gravada.status, 0) << gravada.err;
  EXPECT_NE(drive_.le("kovra/config/x.ini").find("nova=1"), std::string::npos);
}

// A file under the drive root that the layer reaches is read silently, as
// before; a Linux path that names no file still goes through the layer.
TEST_F(KovtoolCaminho, SystemPathsGoThroughThePathLayerWithoutANote) {
  for (const std::string& arg :
       {std::string("/kovra/config/x.ini"), std::string("\\Kovra\\Config\\X.INI"),
        std::string("../config/x.ini"), std::string("x.ini")}) {
    if (arg == "x.ini") drive_.escreve("kovra/bin/x.ini", "[Secao]\nchave=na pasta\n");
    const SaidaProcesso s = Kovtool({"ini", "get", arg, "Secao", "chave"});
    EXPECT_EQ(s.status, 0) << arg;
    EXPECT_EQ(s.out, arg == "x.ini" ? "na pasta\n" : "no drive\n") << arg;
    EXPECT_EQ(s.err, "") << arg;
  }
  EsperaRecusa({"log", "dump", "/nao/existe/LOG_0315.dat"}, 1, "cannot open /nao/existe/LOG_0315.dat");
}

// When the path names a file both as given and under the drive root, the
// file as given is read and the note names both.
TEST_F(KovtoolCaminho, FileAsGivenWinsOverTheOneUnderTheDriveRoot) {
  const std::string dado = Linux("kovra/config/x.ini");
  drive_.escreve(dado.substr(1), "[Secao]\nchave=sob a raiz\n");
  const SaidaProcesso s = Kovtool({"ini", "get", dado, "Secao", "chave"});
  EXPECT_EQ(s.status, 0);
  EXPECT_EQ(s.out, "no drive\n");
  EXPECT_EQ(s.err, "kovtool: ini get: reading " + dado + " as given (under the drive root it is " +
                       drive_.raiz() + dado + ")\n");
}

}  // namespace
