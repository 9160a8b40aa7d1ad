// kovtool chaves through the real binary: a store made from a master key and
// its check value is the one the module accepts (production or the other
// accepted key, test or not), a wrong check value or an existing file is
// refused, and verifica tells the banner without printing a key.
#include <sys/stat.h>

#include "kovtool_apoio.h"
#include "services/chaves.h"

namespace {

constexpr const char* kMestra = "54455354455F4D4B";  // check value CE8F14
constexpr const char* kRelativo = "kovra/config/chaves/mestra.key";

class KovtoolChaves : public KovtoolTeste {
 protected:
  void SetUp() override {
    ReiniciaChaves();
    drive_.escreve("kovra/config/chaves/.fica", "");
    ASSERT_EQ(chmod(drive_.caminho("kovra/config/chaves").c_str(), 0700), 0);
  }
  void TearDown() override { ReiniciaChaves(); }
  static SaidaProcesso Cria(const std::string& mestra, const std::string& args) {
    return ExecutaShell("printf '%s\\n' " + mestra + " | " + KOV_BIN_KOVTOOL + " chaves cria " + args);
  }
};

TEST_F(KovtoolChaves, MakesTheStoreTheModuleAccepts) {
  struct Caso {
    const char* args;
    int resultado;
    const char* banner;
    const char* uso;
  };
  const Caso casos[] = {
      {"CE8F14", CHAVES_PRODUCAO, "banner: activation (production master key)", "use: production"},
      {"ce8f14 --outra --teste", CHAVES_OUTRA_ACEITA, "banner: none (other accepted master key)",
       "use: TEST store (uso=teste)"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.args);
    (void)unlink(drive_.caminho(kRelativo).c_str());  // none at first
    const SaidaProcesso criado = Cria(kMestra, c.args);
    ASSERT_EQ(criado.status, 0) << criado.err;
    struct stat st {};
    ASSERT_EQ(stat(drive_.caminho(kRelativo).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(drive_.le(kRelativo).find(kMestra), std::string::npos);

    const SaidaProcesso v = Kovtool({"chaves", "verifica"});
    EXPECT_EQ(v.status, 0);
    EXPECT_NE(v.out.find("check value: CE8F14"), std::string::npos) << v.out;
    EXPECT_NE(v.out.find(c.banner), std::string::npos) << v.out;
    EXPECT_NE(v.out.find(c.uso), std::string::npos) << v.out;
    EXPECT_EQ(v.out.find(kMestra), std::string::npos) << v.out;

    ReiniciaChaves();
    EXPECT_EQ(IniciaChaves(77), c.resultado);
  }
}

TEST_F(KovtoolChaves, RefusesAWrongCheckValueAndAnExistingStore) {
  const SaidaProcesso errado = Cria(kMestra, "CE8F15");
  EXPECT_EQ(errado.status, 1);
  EXPECT_NE(errado.err.find("check value is not CE8F15"), std::string::npos) << errado.err;
  EXPECT_FALSE(drive_.existe(kRelativo));

  EXPECT_EQ(Cria("5445535445", "CE8F14").status, 2);
  ASSERT_EQ(Cria(kMestra, "CE8F14").status, 0);
  const std::string antes = drive_.le(kRelativo);
  EXPECT_EQ(Cria(kMestra, "CE8F14").status, 1);
  EXPECT_EQ(drive_.le(kRelativo), antes);
}

TEST_F(KovtoolChaves, VerificaTellsARefusedStoreAndAnUnknownKey) {
  ASSERT_EQ(Cria(kMestra, "CE8F14").status, 0);
  ASSERT_EQ(chmod(drive_.caminho(kRelativo).c_str(), 0640), 0);
  SaidaProcesso v = Kovtool({"chaves", "verifica", drive_.caminho(kRelativo)});
  EXPECT_EQ(v.status, 1);
  EXPECT_NE(v.out.find("store: refused"), std::string::npos) << v.out;
  EXPECT_NE(v.out.find("banner: none (master key invalid)"), std::string::npos) << v.out;

  // The same store with its check value changed: the key opens to another value.
  ASSERT_EQ(chmod(drive_.caminho(kRelativo).c_str(), 0600), 0);
  std::string texto = drive_.le(kRelativo);
  texto.replace(texto.find("verificador=CE8F14"), 18, "verificador=000000");
  drive_.escreve(kRelativo, texto);
  v = Kovtool({"chaves", "verifica"});
  EXPECT_EQ(v.status, 1);
  EXPECT_NE(v.out.find("check value: CE8F14"), std::string::npos) << v.out;
  EXPECT_NE(v.out.find("banner: none (master key invalid)"), std::string::npos) << v.out;
}

}  // namespace
