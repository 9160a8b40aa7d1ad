// Companies with EMV entries for the table tests.
#include "tables/emv_teste.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "nvpr/nv_reinicio.h"
#include "services/ini/ini.h"
#include "support/relogio.h"
#include "tables/arquivos_emv.h"
#include "tables/tabela_emv_registros.h"

namespace {

std::string Ajusta(std::string s, size_t n, char c = ' ') {
  // Pads with c or cuts to exactly n characters.
  s.resize(n, c);
  return s;
}

void Tabela(std::vector<char>* t, int32_t* contagem, const std::vector<std::string>& v,
            size_t largura) {
  // Replaces the whole table; each entry is '0'-filled or cut to the width and the count becomes
  // the number of entries.
  t->clear();
  for (const std::string& s : v) {
    const std::string e = Ajusta(s, largura, '0');
    t->insert(t->end(), e.begin(), e.end());
  }
  *contagem = static_cast<int32_t>(v.size());
}

}  // namespace

std::string EntradaAid(const std::string& codigo, const std::string& aid, const std::string& rotulo,
                       char resto) {
  std::string e(199, resto);
  char tam[24];
  // The length is in bytes, i.e. hex digits over two: "A0000000041010" has 14 digits and gives
  // "07".
  std::snprintf(tam, sizeof tam, "%02zu", aid.size() / 2);
  e.replace(0, 2, Ajusta(codigo, 2));
  e.replace(2, 2, tam);
  e.replace(4, 16, Ajusta(aid, 16));
  e.replace(20, 16, Ajusta(rotulo, 16));
  return e;
}

std::string EntradaCaKey(const std::string& rid, const std::string& indice, char resto) {
  std::string e(567, resto);
  e.replace(0, 10, Ajusta(rid, 10));
  e.replace(10, 2, Ajusta(indice, 2));
  return e;
}

void DefineEntradasEmv(RegistroEmpresa* e, const std::vector<std::string>& aids,
                       const std::vector<std::string>& ca_keys) {
  Tabela(&e->Tabelas[kTabAids], &e->Contagens[kTabAids], aids, kTamEntradaAidMemoria);
  Tabela(&e->Tabelas[kTabCaKeys], &e->Contagens[kTabCaKeys], ca_keys, kTamEntradaCaKeyMemoria);
}

void EmvTeste::SetUp() {
  // Resetting both before and after each test keeps process-wide state from crossing tests, and
  // the fixed clock keeps the generated version strings repeatable.
  NV_ReiniciaTudo();
  FixaRelogioLocal(2026, 12, 15, 10);
}

void EmvTeste::TearDown() { NV_ReiniciaTudo(); }

void EmvTeste::Empresa(RegistroEmpresa* e, const char* codigo, const std::vector<std::string>& aids,
                       const std::vector<std::string>& ca_keys) {
  std::snprintf(e->Codigo, sizeof e->Codigo, "%s", codigo);
  e->Estab = std::make_unique<RegistroEstab>();
  // The establishment code is space-padded on the right, as the record reader leaves it.
  std::snprintf(e->Estab->CodigoEstabelecimento, sizeof e->Estab->CodigoEstabelecimento, "%-15s",
                "12345");
  DefineEntradasEmv(e, aids, ca_keys);
}

std::string EmvTeste::Rel(const char* codigo, const char* arquivo) {
  return "kovra/config/empresas/" + std::string(codigo) + "/" + arquivo;
}

std::string EmvTeste::Valor(const char* codigo, const char* arquivo, const char* secao,
                            const char* chave) const {
  char caminho[128];
  // kDirArquivosEmv is a format taking the company code and the file name; a longer path is cut to
  // fit the buffer.
  std::snprintf(caminho, sizeof caminho, kDirArquivosEmv, codigo, arquivo);
  char v[1024];
  const int n = LeIniString(secao, chave, "", v, sizeof v, caminho);
  // The "" default and the returned count give an empty string for a missing section or key.
  return std::string(v, static_cast<size_t>(n));
}
