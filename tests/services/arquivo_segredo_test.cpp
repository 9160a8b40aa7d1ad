// The key-file reader: the refusals of files that are missing, not regular,
// symbolic links, open to group or others, in a directory that group or
// others may write, owned by another user or too long, and the lines
// it hands to its visitor (comments and blank lines skipped, "name=value"
// split and trimmed, an early stop and a refusal by the visitor).
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "services/arquivo_segredo.h"
#include "support/drive.h"

namespace {

constexpr const char* kArquivo = "/kovra/config/chaves/teste.key";
constexpr const char* kRelativo = "kovra/config/chaves/teste.key";

// Keeps "numero|texto|nome|valor" of every line visited ("-" for no "=");
// stops at a line "para" and refuses a line "recusa".
Visita Anota(void* ctx, const LinhaSegredo& linha, char* motivo, size_t room) {
  auto* vistas = static_cast<std::vector<std::string>*>(ctx);
  vistas->push_back(std::to_string(linha.numero) + "|" + std::string(linha.texto) + "|" +
                    (linha.tem_igual ? std::string(linha.nome) + "|" + std::string(linha.valor)
                                     : std::string("-")));
  if (linha.texto == "para") return Visita::Para;
  if (linha.texto == "recusa") {
    std::snprintf(motivo, room, "linha %d recusada", linha.numero);
    return Visita::Recusa;
  }
  return Visita::Segue;
}

TEST(ArquivoSegredo, ChecksTheFileAndHandsOnlyItsSignificantLines) {
  struct Caso {
    const char* nome;
    const char* conteudo;   // null: no file at all
    unsigned modo;
    size_t tam_max;
    int esperado;
    const char* motivo;     // part of the refusal text ("" for none)
    std::vector<std::string> vistas;
    bool ligacao = false;      // the key file is a symbolic link to a good file
    unsigned modo_dir = 0700;  // of the key file's directory
  };
  const std::string grande(64, 'x');
  const Caso casos[] = {
      {"missing", nullptr, 0600, 4096, SEGREDO_AUSENTE, "ausente", {}},
      {"group readable", "a=1\n", 0640, 4096, SEGREDO_PERMISSAO,
       "acessivel por grupo ou outros (modo 0640); use chmod 600", {}},
      {"others readable", "a=1\n", 0604, 4096, SEGREDO_PERMISSAO, "(modo 0604)", {}},
      {"group writable", "a=1\n", 0620, 4096, SEGREDO_PERMISSAO, "(modo 0620)", {}},
      {"others executable", "a=1\n", 0601, 4096, SEGREDO_PERMISSAO, "(modo 0601)", {}},
      {"owner read only", "a=1\n", 0400, 4096, SEGREDO_OK, "", {"1|a=1|a|1"}},
      {"one byte over the bound", "0123456789\n", 0600, 10, SEGREDO_GRANDE, "maior que 10 bytes",
       {}},
      {"exactly the bound", "012345678\n", 0600, 10, SEGREDO_OK, "", {"1|012345678|-"}},
      {"bound above the ceiling", "a=1\n", 0600, 10 * kTamMaxArquivoSegredo, SEGREDO_OK, "",
       {"1|a=1|a|1"}},
      {"comments and blank lines",
       "# comentario\n; outro\n\n  \t\r\n   # recuado\n  nome = valor \r\nsem igual\nx==y\n=\n", 0600,
       4096, SEGREDO_OK, "", {"6|nome = valor|nome|valor", "7|sem igual|-", "8|x==y|x|=y", "9|=||"}},
      {"empty file", "", 0600, 4096, SEGREDO_OK, "", {}},
      {"last line without newline", "#c\nfim", 0600, 4096, SEGREDO_OK, "", {"2|fim|-"}},
      {"visitor stops", "a\npara\nb\n", 0600, 4096, SEGREDO_OK, "", {"1|a|-", "2|para|-"}},
      {"visitor refuses", "a\n#\nrecusa\nb\n", 0600, 4096, SEGREDO_CONTEUDO, "linha 3 recusada",
       {"1|a|-", "3|recusa|-"}},
      {"symbolic link", "a=1\n", 0600, 4096, SEGREDO_LIGACAO,
       "e uma ligacao simbolica; use o arquivo em si", {}, true},
      {"directory open to all", "a=1\n", 0600, 4096, SEGREDO_DIRETORIO,
       "diretorio gravavel por grupo ou outros (modo 0777); use chmod go-w", {}, false, 0777},
      {"directory group writable", "a=1\n", 0600, 4096, SEGREDO_DIRETORIO, "(modo 0770)", {},
       false, 0770},
      {"directory others writable", "a=1\n", 0600, 4096, SEGREDO_DIRETORIO, "(modo 0702)", {},
       false, 0702},
      {"sticky directory open to all", "a=1\n", 0600, 4096, SEGREDO_DIRETORIO, "(modo 1777)", {},
       false, 01777},
      {"directory readable by all", "a=1\n", 0600, 4096, SEGREDO_OK, "", {"1|a=1|a|1"}, false,
       0755},
      {"missing in an open directory", nullptr, 0600, 4096, SEGREDO_AUSENTE, "ausente", {}, false,
       0777},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    DriveTemp drive;
    const std::string dir = drive.caminho("kovra/config/chaves");
    const std::string real = c.ligacao ? "kovra/config/chaves/real.key" : kRelativo;
    drive.escreve(real, c.conteudo != nullptr ? c.conteudo : "");
    if (c.conteudo != nullptr) {
      ASSERT_EQ(chmod(drive.caminho(real).c_str(), c.modo), 0);
    } else {
      ASSERT_EQ(std::remove(drive.caminho(real).c_str()), 0);
    }
    if (c.ligacao) {
      ASSERT_EQ(symlink("real.key", drive.caminho(kRelativo).c_str()), 0);
    }
    ASSERT_EQ(chmod(dir.c_str(), c.modo_dir), 0);
    std::vector<std::string> vistas;
    char motivo[200] = "lixo";
    EXPECT_EQ(LeArquivoSegredo(kArquivo, c.tam_max, Anota, &vistas, motivo, sizeof motivo),
              c.esperado);
    EXPECT_EQ(vistas, c.vistas);
    if (c.esperado == SEGREDO_OK) {
      EXPECT_STREQ(motivo, "");
    } else {
      EXPECT_NE(std::string(motivo).find(c.motivo), std::string::npos) << motivo;
    }
  }
}

TEST(ArquivoSegredo, RefusesADirectoryAndNeedsNoTextBuffer) {
  DriveTemp drive;
  drive.escreve("kovra/config/chaves/teste.key/x", "");
  ASSERT_EQ(chmod(drive.caminho(kRelativo).c_str(), 0700), 0);
  std::vector<std::string> vistas;
  char motivo[200];
  EXPECT_EQ(LeArquivoSegredo(kArquivo, 4096, Anota, &vistas, motivo, sizeof motivo),
            SEGREDO_NAO_COMUM);
  EXPECT_STREQ(motivo, "nao e um arquivo comum");
  EXPECT_EQ(LeArquivoSegredo(kArquivo, 4096, Anota, &vistas, nullptr, 0), SEGREDO_NAO_COMUM);
  EXPECT_TRUE(vistas.empty());
}

// Only root can give a file to another user.
TEST(ArquivoSegredo, RefusesAFileOfAnotherOwner) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give the file to another user";
  DriveTemp drive;
  drive.escreve(kRelativo, "a=1\n");
  ASSERT_EQ(chmod(drive.caminho(kRelativo).c_str(), 0600), 0);
  ASSERT_EQ(chown(drive.caminho(kRelativo).c_str(), 65534, 65534), 0);
  std::vector<std::string> vistas;
  char motivo[200];
  EXPECT_EQ(LeArquivoSegredo(kArquivo, 4096, Anota, &vistas, motivo, sizeof motivo),
            SEGREDO_DONO);
  EXPECT_STREQ(motivo, "o dono (uid 65534) nao e o usuario do processo");
  EXPECT_TRUE(vistas.empty());
}

}  // namespace
