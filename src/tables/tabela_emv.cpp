// Generation of a company's EMV table: the records go into the work file,
// which takes the table's place only when its records differ from the
// table's; the version and hash go into "geral.emv" and the new table.
#include "tables/tabela_emv.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "nvpr/nv_fileutil.h"
#include "registros/empresa.h"
#include "services/codigo_rede.h"
#include "services/ini/ini.h"
#include "tables/arquivos_emv.h"
#include "tables/tabela_emv_hash.h"
#include "tables/tabela_emv_registros.h"
#include "tables/tabela_emv_versao.h"

namespace {

constexpr const char* kSufixoCopia = "~es~tabela.tmp";
constexpr const char* kDirEmpresas = "/kovra/config/empresas";

// The company's files.  The code is put into a path, so only a company
// code (CodigoEmpresaValido) is taken.
struct ArquivosEmv {
  std::string dir, tabela, geral, trabalho, copia;
};

std::string Caminho(const char* codigo, const char* nome) {
  char c[128];
  std::snprintf(c, sizeof c, kDirArquivosEmv, codigo, nome);
  return c;
}

bool Arquivos(const RegistroEmpresa* empresa, ArquivosEmv* a) {
  if (empresa == nullptr || !CodigoEmpresaValido(empresa->Codigo)) return false;
  a->dir = Caminho(empresa->Codigo, "");
  a->tabela = Caminho(empresa->Codigo, kArqTabelaEmv);
  a->geral = Caminho(empresa->Codigo, kArqGeralEmv);
  a->trabalho = Caminho(empresa->Codigo, kArqTrabalhoEmv);
  a->copia = a->tabela + kSufixoCopia;
  return true;
}

// The number of entries of a table, 0 when its array does not hold them.
int Entradas(const RegistroEmpresa& e, int tabela, size_t largura) {
  const int n = e.Contagens[tabela];
  if (n <= 0 || e.Tabelas[tabela].size() < static_cast<size_t>(n) * largura) return 0;
  return n;
}

// The records of the new table, in the order written.
struct RegistrosEmv {
  std::vector<std::string> aids, ca_keys;
  HashEmv hash;
};

void MontaRegistros(const RegistroEmpresa& e, int num_aids, int num_ca_keys, RegistrosEmv* r) {
  for (int i = 0; i < num_aids; ++i) {
    char reg[kTamRegistroAid + 1];
    MontaRegistroAid(e.Tabelas[kTabAids].data() + i * kTamEntradaAidMemoria, i + 1, e.Codigo,
                     e.Estab->CodigoEstabelecimento, reg);
    AcumulaHashEmv(&r->hash, reg, kTamRegistroAid, true);
    r->aids.emplace_back(reg, kTamRegistroAid);
  }
  for (int i = 0; i < num_ca_keys; ++i) {
    char reg[kTamRegistroCaKey + 1];
    MontaRegistroCaKey(e.Tabelas[kTabCaKeys].data() + i * kTamEntradaCaKeyMemoria, i + 1, reg);
    AcumulaHashEmv(&r->hash, reg, kTamRegistroCaKey, false);
    r->ca_keys.emplace_back(reg, kTamRegistroCaKey);
  }
}

std::string ChaveRegistro(int i) {
  char k[16];
  std::snprintf(k, sizeof k, "%02d", i);
  return k;
}

// One value into an ini file; false when it could not be written.  An ini
// write that fails leaves the file as it was, so a work file missing a
// value would still be renamed into place as a table without it: every
// write is checked and a failed one keeps the old table.
bool Grava(const std::string& arquivo, const char* secao, const char* chave, const std::string& v) {
  return GravaIniString(secao, chave, v.c_str(), arquivo.c_str()) == 1;
}

bool GravaSecao(const std::string& trabalho, const char* chave_num, const char* secao,
                const std::vector<std::string>& registros) {
  bool ok = GravaIniInt("Geral", chave_num, static_cast<int>(registros.size()), trabalho.c_str()) == 1;
  for (size_t i = 0; ok && i < registros.size(); ++i)
    ok = Grava(trabalho, secao, ChaveRegistro(static_cast<int>(i) + 1).c_str(), registros[i]);
  return ok;
}

// Every record is found among the records of the same section of the
// existing table, which has the same non-zero count.
bool SecaoIgual(const std::string& tabela, const char* chave_num, const char* secao,
                const std::vector<std::string>& registros, size_t largura) {
  const int n = LeIniInt("Geral", chave_num, 0, tabela.c_str());
  if (n <= 0 || static_cast<size_t>(n) != registros.size()) return false;
  std::vector<std::string> existentes;
  std::vector<char> buf(largura + 2);
  for (int i = 1; i <= n; ++i) {
    const int tam = LeIniString(secao, ChaveRegistro(i).c_str(), "", buf.data(), buf.size(),
                                tabela.c_str());
    existentes.emplace_back(buf.data(), static_cast<size_t>(tam));
  }
  for (const std::string& r : registros) {
    bool achou = false;
    for (const std::string& x : existentes) achou = achou || x == r;
    if (!achou) return false;
  }
  return true;
}

bool TabelaIgual(const std::string& tabela, const RegistrosEmv& r) {
  return SecaoIgual(tabela, "NumeroAid", "Aid", r.aids, kTamRegistroAid) &&
         SecaoIgual(tabela, "NumeroCaKey", "CaKey", r.ca_keys, kTamRegistroCaKey);
}

// The work file takes the table's place; the old table is kept aside until
// the new one is in, and put back when it could not be.
int Substitui(const ArquivosEmv& a) {
  if (!ExisteArquivo(a.tabela.c_str()))
    return NV_Renomeia(a.trabalho.c_str(), a.tabela.c_str(), NV_RENOMEIA_SUBSTITUI) == 0
               ? kEmvGerada
               : kEmvNaoSubstituida;
  if (NV_Renomeia(a.tabela.c_str(), a.copia.c_str(), NV_RENOMEIA_SUBSTITUI) != 0)
    return kEmvNaoSubstituida;
  if (NV_Renomeia(a.trabalho.c_str(), a.tabela.c_str(), NV_RENOMEIA_SUBSTITUI) != 0) {
    // Nothing more can be done when the old table cannot come back either:
    // the result already says the table is not current.
    (void)NV_Renomeia(a.copia.c_str(), a.tabela.c_str(), NV_RENOMEIA_SUBSTITUI);
    return kEmvNaoSubstituida;
  }
  // A copy left behind is replaced by the next generation's.
  (void)NV_Remove(a.copia.c_str(), true);
  return kEmvGerada;
}

// A work file not written whole never takes the table's place: it goes, and
// the old table stays ("geral.emv" may already hold the new version, as
// after any failed replacement).
int DescartaTrabalho(const ArquivosEmv& a) {
  (void)ApagaArquivoIni(a.trabalho.c_str());   // a leftover is removed by the next generation
  return kEmvNaoSubstituida;
}

}  // namespace

int ExisteTabelaEmv(const RegistroEmpresa* empresa) {
  ArquivosEmv a;
  return Arquivos(empresa, &a) && ExisteArquivo(a.tabela.c_str()) ? 1 : 0;
}

int GeraTabelaEmv(const RegistroEmpresa* empresa) {
  ArquivosEmv a;
  if (!Arquivos(empresa, &a) || empresa->Estab == nullptr) return kEmvSemEmpresa;
  const int num_aids = Entradas(*empresa, kTabAids, kTamEntradaAidMemoria);
  if (num_aids == 0) return kEmvSemAid;
  const int num_ca_keys = Entradas(*empresa, kTabCaKeys, kTamEntradaCaKeyMemoria);
  if (num_ca_keys == 0) return kEmvSemCaKey;

  // A directory that cannot be made fails the writes and then the rename.
  (void)NV_CriaDiretorio(kDirEmpresas, true);
  (void)NV_CriaDiretorio(a.dir.c_str(), true);
  // No work file of an earlier generation may lend its keys to this one,
  // from the disk or from values a failed write left in the ini cache.
  (void)ApagaArquivoIni(a.trabalho.c_str());

  RegistrosEmv r;
  MontaRegistros(*empresa, num_aids, num_ca_keys, &r);
  if (!GravaSecao(a.trabalho, "NumeroAid", "Aid", r.aids) ||
      !GravaSecao(a.trabalho, "NumeroCaKey", "CaKey", r.ca_keys))
    return DescartaTrabalho(a);

  if (TabelaIgual(a.tabela, r)) {
    (void)ApagaArquivoIni(a.trabalho.c_str());  // a leftover is removed by the next generation
    return kEmvGerada;
  }

  char versao[kTamVersaoEmv + 1];
  ProximaVersaoEmv(a.geral.c_str(), versao);
  char hash[65];
  TextoHashEmv(r.hash, hash);
  char chave_hash[8];
  std::snprintf(chave_hash, sizeof chave_hash, "%04d", CodigoRede);
  for (const std::string* arq : {&a.geral, &a.trabalho}) {
    if (!Grava(*arq, "Geral", "VersaoTabela", versao) || !Grava(*arq, "Hash", chave_hash, hash))
      return DescartaTrabalho(a);
  }
  return Substitui(a);
}
