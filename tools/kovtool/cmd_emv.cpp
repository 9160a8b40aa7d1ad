// kovtool emv COMPANY [--json]: the company's EMV table as the PDV side
// reads it: every record of "TAB_0077.EMV" (section and key, then the
// record) and the version and hash of "geral.emv".  Exit 1 when the company
// has no table.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "comandos.h"
#include "kovtiquetal/arquivos_estab.h"
#include "services/codigo_rede.h"
#include "services/ini/ini.h"
#include "services/json.h"
#include "tables/arquivos_emv.h"
#include "tables/tabela_emv_registros.h"
#include "tables/tabela_emv_versao.h"

namespace {

constexpr const char* kUso = "usage: kovtool emv COMPANY [--json]\n";

std::string Caminho(const char* empresa, const char* nome) {
  char c[128];
  // kDirArquivosEmv is a format that takes the company code and then the file name; a path of 128
  // bytes or more is cut short by snprintf.
  std::snprintf(c, sizeof c, kDirArquivosEmv, empresa, nome);
  return c;
}

std::string Le(const std::string& arq, const char* secao, const char* chave, size_t largura) {
  // The buffer is two bytes wider than the record, and only the count LeIniString returns is kept,
  // so a missing key yields the empty default.
  std::vector<char> buf(largura + 2);
  const int n = LeIniString(secao, chave, "", buf.data(), buf.size(), arq.c_str());
  return std::string(buf.data(), static_cast<size_t>(n));
}

// The records of one section, keys "01", "02", ... up to the count.
std::vector<std::string> Registros(const std::string& tabela, const char* chave_num,
                                   const char* secao, size_t largura) {
  std::vector<std::string> r;
  // The count comes from the table's own [Geral] section. When it is absent it reads as 0, giving
  // no records; for example, NumeroAid=3 reads keys "01", "02" and "03".
  const int n = LeIniInt("Geral", chave_num, 0, tabela.c_str());
  for (int i = 1; i <= n; ++i) {
    char chave[16];
    std::snprintf(chave, sizeof chave, "%02d", i);
    r.push_back(Le(tabela, secao, chave, largura));
  }
  return r;
}

void ImprimeSecao(const char* secao, const std::vector<std::string>& v) {
  // Numbers shown from 1, so each matches the key the record was read under.
  for (size_t i = 0; i < v.size(); ++i) std::printf("%s %02zu %s\n", secao, i + 1, v[i].c_str());
}

}  // namespace

int CmdEmv(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::fputs(kUso, stdout);
    return 0;
  }
  const bool json = argc == 3 && std::strcmp(argv[2], "--json") == 0;
  if (argc != 2 && !json) return ErroUso("emv takes a company code and optionally --json");
  const char* empresa = argv[1];
  // The code becomes part of a file path, so it must be exactly 8 characters and pass
  // CodigoEmpresaValido.
  if (std::strlen(empresa) != 8 || CodigoEmpresaValido(empresa) == 0)
    return ErroUso("bad company code '%s' (8 digits)", empresa);

  const std::string tabela = Caminho(empresa, kArqTabelaEmv);
  const std::string geral = Caminho(empresa, kArqGeralEmv);
  // Only the table file's presence is required. A missing geral.emv just leaves the version and
  // hash empty.
  if (ExisteArquivo(tabela.c_str()) == 0) {
    std::fprintf(stderr, "kovtool: emv: company %s has no %s\n", empresa, kArqTabelaEmv);
    return 1;
  }
  const auto aids = Registros(tabela, "NumeroAid", "Aid", kTamRegistroAid);
  const auto ca_keys = Registros(tabela, "NumeroCaKey", "CaKey", kTamRegistroCaKey);
  char chave_hash[8];
  // The hash key is the network code as at least four digits: code 12 gives "0012".
  std::snprintf(chave_hash, sizeof chave_hash, "%04d", CodigoRede);
  const std::string versao = Le(geral, "Geral", "VersaoTabela", kTamVersaoEmv);
  const std::string hash = Le(geral, "Hash", chave_hash, 64);

  // The JSON and text outputs carry the same data, and both exit 0.
  if (json) {
    std::printf("{\"empresa\":%s,\"aids\":%s,\"ca_keys\":%s,\"versao\":%s,\"hash\":%s}\n",
                TextoJson(empresa).c_str(), ListaJson(aids).c_str(), ListaJson(ca_keys).c_str(),
                TextoJson(versao).c_str(), TextoJson(hash).c_str());
    return 0;
  }
  std::printf("%s: %zu AID, %zu CaKey\n", kArqTabelaEmv, aids.size(), ca_keys.size());
  ImprimeSecao("Aid", aids);
  ImprimeSecao("CaKey", ca_keys);
  std::printf("%s VersaoTabela %s\n", kArqGeralEmv, versao.c_str());
  std::printf("%s Hash %s\n", kArqGeralEmv, hash.c_str());
  return 0;
}
