// `--help` of kovtool and kovsim through their real binaries: every
// subcommand that the tool's own usage lists answers with its usage lines
// and exit codes (exit 0, nothing run), and what the help says stays
// consistent with the README: every subcommand is documented there, each
// usage synopsis of kovtool is the README's, and every option named by a
// help exists in the README.
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "kovtool_apoio.h"

namespace {

struct Ferramenta {
  const char* nome;
  const char* binario;
};

const Ferramenta kFerramentas[] = {{"kovtool", KOV_BIN_KOVTOOL}, {"kovsim", KOV_BIN_KOVSIM}};

std::vector<std::string> Linhas(const std::string& texto) {
  std::vector<std::string> linhas;
  std::istringstream in(texto);
  for (std::string l; std::getline(in, l);) linhas.push_back(l);
  return linhas;
}

// Runs of blanks as one space, so that the README's column layout and the
// help's compare by their words.
std::string Normaliza(const std::string& s) {
  return std::regex_replace(s, std::regex("[ \t\n]+"), " ");
}

std::string Readme() {
  std::ifstream in(std::string(KOV_FONTES) + "/README.md");
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The subcommands that `TOOL --help` lists: the first word of each
// indented line.
std::vector<std::string> Subcomandos(const Ferramenta& f) {
  const SaidaProcesso s = ExecutaProcesso({f.binario, "--help"});
  EXPECT_EQ(s.status, 0) << f.nome << " --help: " << s.err;
  std::vector<std::string> nomes;
  for (const std::string& l : Linhas(s.out)) {
    std::smatch m;
    if (std::regex_match(l, m, std::regex("  ([a-z][a-z0-9-]*)( .*)?"))) nomes.push_back(m[1]);
  }
  return nomes;
}

SaidaProcesso Ajuda(const Ferramenta& f, const std::string& sub) {
  return ExecutaProcesso({f.binario, sub, "--help"});
}

using AjudaFerramentas = KovtoolTeste;

TEST_F(AjudaFerramentas, EverySubcommandAnswersHelpWithItsUsageAndExitCodes) {
  for (const Ferramenta& f : kFerramentas) {
    const std::vector<std::string> nomes = Subcomandos(f);
    EXPECT_GE(nomes.size(), 3u) << f.nome << ": the usage lists its subcommands";
    for (const std::string& sub : nomes) {
      const SaidaProcesso s = Ajuda(f, sub);
      const std::string quem = std::string(f.nome) + " " + sub + " --help";
      EXPECT_EQ(s.status, 0) << quem << ": " << s.err;
      EXPECT_EQ(s.err, "") << quem;
      EXPECT_TRUE(std::regex_search(s.out, std::regex("(^|\n)usage:"))) << quem << ":\n" << s.out;
      EXPECT_NE(s.out.find(std::string(f.nome) + " " + sub), std::string::npos) << quem << ":\n" << s.out;
      EXPECT_TRUE(std::regex_search(s.out, std::regex("\nexit status:\n  0 "))) << quem << ":\n" << s.out;
    }
  }
}

TEST_F(AjudaFerramentas, HelpAnywhereAmongTheArgumentsRunsNothing) {
  // Each would otherwise write a file or wait for the module's queues.
  const std::vector<std::vector<std::string>> casos = {
      {KOV_BIN_KOVTOOL, "prod", "cria", "--help"},
      {KOV_BIN_KOVTOOL, "ini", "set", "/kovra/config/x.ini", "S", "K", "--help"},
      {KOV_BIN_KOVSIM, "pdv", "--count", "1", "--help"},
      {KOV_BIN_KOVSIM, "host", "--help", "--wait", "60000"},
  };
  for (const auto& args : casos) {
    const SaidaProcesso s = ExecutaProcesso(args);
    EXPECT_EQ(s.status, 0) << Junta(args) << ": " << s.err;
    EXPECT_EQ(s.out.rfind("usage:", 0), 0u) << Junta(args) << ":\n" << s.out;
  }
  EXPECT_FALSE(drive_.existe("kovra/config/prods/prods.db"));
  EXPECT_FALSE(drive_.existe("kovra/config/x.ini"));
}

TEST_F(AjudaFerramentas, TopLevelHelpGoesToStandardOutputAndABadCallStillFails) {
  for (const Ferramenta& f : kFerramentas) {
    const SaidaProcesso ajuda = ExecutaProcesso({f.binario, "--help"});
    EXPECT_EQ(ajuda.out.rfind(std::string("usage: ") + f.nome, 0), 0u) << ajuda.out;
    EXPECT_EQ(ajuda.err, "");
    const SaidaProcesso sem = ExecutaProcesso({f.binario});
    EXPECT_EQ(sem.status, 2);
    EXPECT_EQ(sem.out, "");
    EXPECT_EQ(ExecutaProcesso({f.binario, "nada", "--help"}).status, 2) << f.nome;
  }
}

TEST_F(AjudaFerramentas, HelpIsConsistentWithTheReadme) {
  const std::string readme = Readme();
  const std::string readme_n = Normaliza(readme);
  ASSERT_FALSE(readme.empty());
  for (const Ferramenta& f : kFerramentas) {
    for (const std::string& sub : Subcomandos(f)) {
      const std::string quem = std::string(f.nome) + " " + sub;
      EXPECT_TRUE(readme.find(quem + " ") != std::string::npos ||
                  readme.find(quem + "`") != std::string::npos)
          << quem << " is not documented in the README";
      const std::string texto = Ajuda(f, sub).out;
      // Every option a help names is an option the README tells of.
      const std::regex opcao("--[a-z0-9][a-z0-9/-]*");
      for (auto it = std::sregex_iterator(texto.begin(), texto.end(), opcao);
           it != std::sregex_iterator(); ++it)
        EXPECT_NE(readme.find(it->str()), std::string::npos)
            << quem << " --help names " << it->str() << ", which the README does not";
      // kovtool's usage lines are the README's: the synopsis, up to the
      // blanks before its description, as the README's kovtool section has it.
      if (std::string(f.nome) != "kovtool") continue;
      for (const std::string& l : Linhas(texto)) {
        if (l.rfind("kovtool ", 0) != 0) continue;
        const std::string sinopse = Normaliza(l.substr(0, l.find("  ")));
        EXPECT_NE(readme_n.find(" " + sinopse + " "), std::string::npos)
            << "usage \"" << sinopse << "\" of " << quem << " --help is not in the README";
      }
    }
  }
}

}  // namespace
