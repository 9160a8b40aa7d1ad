// The layer test: every quoted include of src/ and of the tools is checked
// against the list of layers that the build itself reads (src/camadas.txt).
// A unit may include its own layer and the layers below it; folders side by
// side never include each other; inside basico the units follow their own
// order; each tool stays at or below its ceiling.  A fault names the file,
// the line and both layers.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Where a folder stands: its layer (from 1 at the bottom) and its group
// inside the layer (folders of one group may include each other).
struct Lugar {
  int nivel = 0;
  int grupo = 0;
};

struct Camadas {
  std::map<std::string, Lugar> pastas;          // src/<pasta>
  std::map<std::string, Lugar> basico;          // src/basico/<unidade>
  std::map<std::string, std::string> teto;      // tools/<ferramenta> -> highest folder
  std::vector<std::string> linhas;              // each layer's line, for the messages
};

std::vector<std::string> Palavras(const std::string& s) {
  std::istringstream in(s);
  std::vector<std::string> v;
  for (std::string w; in >> w;) v.push_back(w);
  return v;
}

// One layer line: "a | b" are two groups, "a b" one group.
void LeLinha(const std::string& linha, int nivel, int* grupo, std::map<std::string, Lugar>* saida) {
  std::string resto = linha;
  for (;;) {
    const size_t barra = resto.find('|');
    const std::string parte = resto.substr(0, barra);
    ++*grupo;
    for (const std::string& p : Palavras(parte)) (*saida)[p] = Lugar{nivel, *grupo};
    if (barra == std::string::npos) break;
    resto = resto.substr(barra + 1);
  }
}

Camadas LeCamadas(const fs::path& arquivo) {
  Camadas c;
  std::ifstream in(arquivo);
  std::string secao;
  int nivel = 0, nivel_basico = 0, grupo = 0;
  for (std::string linha; std::getline(in, linha);) {
    const size_t ini = linha.find_first_not_of(" \t");
    if (ini == std::string::npos || linha[ini] == '#') continue;
    linha = linha.substr(ini);
    if (linha[0] == '[') {
      secao = linha.substr(1, linha.find(']') - 1);
      continue;
    }
    if (secao.empty()) {
      LeLinha(linha, ++nivel, &grupo, &c.pastas);
      c.linhas.push_back(linha);
    } else if (secao == "basico") {
      LeLinha(linha, ++nivel_basico, &grupo, &c.basico);
    } else if (secao == "tools") {
      const std::vector<std::string> w = Palavras(linha);
      if (w.size() == 2) c.teto[w[0]] = w[1];
    }
  }
  return c;
}

// The folder part of an include ("basico/interpdv/x.h" -> "basico"), and
// the unit under it ("interpdv").
std::string Parte(const std::string& caminho, int n) {
  size_t ini = 0;
  for (int i = 0; i < n; ++i) {
    ini = caminho.find('/', ini);
    if (ini == std::string::npos) return "";
    ++ini;
  }
  const size_t fim = caminho.find('/', ini);
  return fim == std::string::npos ? "" : caminho.substr(ini, fim - ini);
}

std::string Nome(const Camadas& c, const std::string& pasta) {
  const int n = c.pastas.at(pasta).nivel;
  return "layer " + std::to_string(n) + " (" + c.linhas[static_cast<size_t>(n - 1)] + ")";
}

// Every quoted include of one file: (line number, path).
std::vector<std::pair<int, std::string>> Includes(const fs::path& arquivo) {
  std::vector<std::pair<int, std::string>> v;
  std::ifstream in(arquivo);
  int n = 0;
  for (std::string linha; std::getline(in, linha);) {
    ++n;
    const size_t p = linha.find("#include \"");
    if (p == std::string::npos || linha.find_first_not_of(" \t") != p) continue;
    const size_t ini = p + 10;
    const size_t fim = linha.find('"', ini);
    if (fim != std::string::npos) v.emplace_back(n, linha.substr(ini, fim - ini));
  }
  return v;
}

bool Fonte(const fs::path& p) { return p.extension() == ".h" || p.extension() == ".cpp"; }

// Every fault of the tree under `raiz` (its src/ and tools/), one line each.
std::vector<std::string> Verifica(const fs::path& raiz, const Camadas& c) {
  std::vector<std::string> erros;
  const fs::path src = raiz / "src";
  for (const auto& e : fs::directory_iterator(src)) {
    const std::string nome = e.path().filename().string();
    if (e.is_directory() && c.pastas.count(nome) == 0)
      erros.push_back("src/" + nome + ": a folder that no layer lists");
    if (e.is_regular_file() && Fonte(e.path()))
      erros.push_back("src/" + nome + ": a unit outside every layer's folder");
  }
  for (const auto& e : fs::recursive_directory_iterator(src)) {
    if (!e.is_regular_file() || !Fonte(e.path())) continue;
    const std::string rel = fs::relative(e.path(), raiz).generic_string();
    const std::string pasta = Parte(rel, 1);
    if (c.pastas.count(pasta) == 0) continue;
    const Lugar meu = c.pastas.at(pasta);
    const std::string unidade = pasta == "basico" ? Parte(rel, 2) : "";
    if (pasta == "basico" && c.basico.count(unidade) == 0)
      erros.push_back(rel + ": basico/" + unidade + " is not in the basico order");
    for (const auto& [linha, inc] : Includes(e.path())) {
      const std::string alvo = inc.substr(0, inc.find('/'));
      if (inc.find('/') == std::string::npos || c.pastas.count(alvo) == 0) continue;
      const Lugar dele = c.pastas.at(alvo);
      const std::string onde = rel + ":" + std::to_string(linha) + ": includes " + inc + " of ";
      if (dele.nivel > meu.nivel) {
        erros.push_back(onde + Nome(c, alvo) + " from " + Nome(c, pasta) + ", which is above");
      } else if (dele.nivel == meu.nivel && dele.grupo != meu.grupo) {
        erros.push_back(onde + alvo + ", which sits beside " + pasta + " and may not be used");
      } else if (pasta == "basico" && alvo == "basico") {
        const std::string u = Parte(inc, 1);
        if (u == unidade || c.basico.count(u) == 0 || c.basico.count(unidade) == 0) continue;
        const Lugar a = c.basico.at(u), b = c.basico.at(unidade);
        if (a.nivel > b.nivel || (a.nivel == b.nivel && a.grupo != b.grupo))
          erros.push_back(onde + "basico/" + u + " from basico/" + unidade +
                          ", which may not use it (basico's units use each other only downward)");
      }
    }
  }
  for (const auto& [ferramenta, teto] : c.teto) {
    const fs::path dir = raiz / "tools" / ferramenta;
    if (!fs::exists(dir) || c.pastas.count(teto) == 0) continue;
    const int maximo = c.pastas.at(teto).nivel;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
      if (!e.is_regular_file() || !Fonte(e.path())) continue;
      const std::string rel = fs::relative(e.path(), raiz).generic_string();
      for (const auto& [linha, inc] : Includes(e.path())) {
        const std::string alvo = inc.substr(0, inc.find('/'));
        if (c.pastas.count(alvo) == 0 || c.pastas.at(alvo).nivel <= maximo) continue;
        erros.push_back(rel + ":" + std::to_string(linha) + ": includes " + inc + " of " +
                        Nome(c, alvo) + "; " + ferramenta + " stays at or below " + teto);
      }
    }
  }
  return erros;
}

std::string Junta(const std::vector<std::string>& v) {
  std::string s;
  for (const std::string& l : v) s += l + "\n";
  return s;
}

TEST(Camadas, EveryIncludeOfTheTreePointsDownOrWithinItsLayer) {
  const fs::path raiz = KOV_FONTES;
  const Camadas c = LeCamadas(raiz / "src" / "camadas.txt");
  ASSERT_GE(c.linhas.size(), 9u) << "the layer list was not read";
  ASSERT_EQ(c.teto.count("kovsim"), 1u);
  const std::vector<std::string> erros = Verifica(raiz, c);
  EXPECT_TRUE(erros.empty()) << Junta(erros);
}

// The checker on a small tree of its own: each kind of fault is found and
// named with its file and line, and a clean tree passes.
class CamadasArvore : public ::testing::Test {
 protected:
  void SetUp() override {
    raiz_ = fs::temp_directory_path() / ("camadas_" + std::to_string(::getpid()));
    fs::remove_all(raiz_);
    Escreve("src/camadas.txt",
            "a\nb | c\nbasico\nd e\n[basico]\nx | y\nz\n[tools]\nsim b\n");
    for (const char* p : {"a", "b", "c", "d", "e", "basico/x", "basico/y", "basico/z", "../tools/sim"})
      fs::create_directories(raiz_ / "src" / p);
  }
  void TearDown() override { fs::remove_all(raiz_); }

  void Escreve(const std::string& rel, const std::string& texto) {
    fs::create_directories((raiz_ / rel).parent_path());
    std::ofstream(raiz_ / rel) << texto;
  }
  std::vector<std::string> Erros() {
    return Verifica(raiz_, LeCamadas(raiz_ / "src" / "camadas.txt"));
  }

  fs::path raiz_;
};

TEST_F(CamadasArvore, ACleanTreePasses) {
  Escreve("src/a/a.h", "#pragma once\n");
  Escreve("src/b/b.cpp", "#include \"b/b.h\"\n#include \"a/a.h\"\n");
  Escreve("src/d/d.cpp", "#include \"e/e.h\"\n#include \"c/c.h\"\n");   // one group; below
  Escreve("src/e/e.cpp", "#include \"d/d.h\"\n");
  Escreve("src/basico/z/z.cpp", "#include \"basico/x/x.h\"\n#include \"basico/z/z.h\"\n");
  Escreve("tools/sim/m.cpp", "#include \"b/b.h\"\n#include \"local.h\"\n");
  EXPECT_TRUE(Erros().empty()) << Junta(Erros());
}

TEST_F(CamadasArvore, EachKindOfFaultIsNamedWithItsFileAndLine) {
  struct Caso {
    const char* arquivo;
    const char* texto;
    const char* esperado;
  } casos[] = {
      {"src/a/a.cpp", "// x\n#include \"b/b.h\"\n", "src/a/a.cpp:2: includes b/b.h of layer 2 (b | c)"},
      {"src/b/b.cpp", "#include \"c/c.h\"\n", "src/b/b.cpp:1: includes c/c.h of c, which sits beside b"},
      {"src/basico/x/x.cpp", "#include \"basico/z/z.h\"\n", "src/basico/x/x.cpp:1: includes basico/z/z.h"},
      {"src/basico/x/w.cpp", "#include \"basico/y/y.h\"\n", "src/basico/x/w.cpp:1: includes basico/y/y.h"},
      {"tools/sim/m.cpp", "#include \"d/d.h\"\n", "tools/sim/m.cpp:1: includes d/d.h of layer 4 (d e); sim stays"},
      {"src/f/f.cpp", "", "src/f: a folder that no layer lists"},
      {"src/solto.cpp", "", "src/solto.cpp: a unit outside every layer's folder"},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.arquivo);
    fs::remove_all(raiz_);
    SetUp();
    Escreve(k.arquivo, k.texto);
    const std::string erros = Junta(Erros());
    EXPECT_NE(erros.find(k.esperado), std::string::npos) << erros;
  }
}

}  // namespace
