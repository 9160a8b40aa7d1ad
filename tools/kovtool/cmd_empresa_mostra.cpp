// kovtool empresa COMPANY [--json]: what the module reads for a company,
// through the module's own readers:
//   the fields of its .cnf record that the module uses;
//   its establishment code (Tiquetal.ini) and receipt option (kovracfg.ini),
//     and whether it has a fuel products list;
//   whether registration would accept it (and why not);
//   its establishment file "ini": version, date and time of the last load,
//     every table with its count and entries as the module holds them, the
//     chip tags, and the consistency check that a table load must pass.
// The card-data keys of a table load never reach a file, and are not shown.
// Exit 0 when the company registers and its tables pass the check; 1 when
// it has no .cnf, registration would refuse it or the check fails (a
// company without ranges fails it); 2 bad arguments or company code.
#include "cmd_empresa_mostra.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "comandos.h"
#include "kovtiquetal/arquivos_estab.h"
#include "kovtiquetal/empresas.h"
#include "leresp/carga_tabelas.h"
#include "nvpr/nv_fileutil.h"
#include "registros/empresa.h"
#include "services/bytes_le.h"
#include "services/janela_arquivo.h"
#include "services/json.h"

namespace {

constexpr const char* kUso =
    "usage: kovtool empresa COMPANY [--json]         what the module reads for the company\n"
    "       kovtool empresa cria COMPANY [options]   write the company's .cnf record\n";

// One shown value: a number or a text (bytes as read).
struct Item {
  std::string nome;
  bool numero;
  std::string valor;
};

Item Numero(const char* nome, long v) { return {nome, true, std::to_string(v)}; }
Item Texto(const char* nome, const void* p, size_t n) {
  return {nome, false, std::string(static_cast<const char*>(p), n)};
}

// One establishment table: its count key, its entry key format and the
// entries as the module holds them, each cut to its stored width.
struct Tabela {
  const char* chave_numero;
  const char* formato_chave;
  std::vector<std::string> entradas;
};

struct Vista {
  std::string empresa;
  std::string recusa;                 // "" when registration accepts it
  std::vector<Item> cnf;
  std::vector<Item> cadastro;
  std::string arquivo_tabelas;
  bool existe_tabelas = false;
  std::vector<Item> geral;            // version, date and time of the last load
  std::vector<Tabela> tabelas;
  std::string tags;
  bool consistente = false;
  std::string motivo;                 // the check's text, "" when it passes
};

void LeCnf(const ConfigEmpresa& c, Vista* v) {
  constexpr size_t kPosOrigemData = 88 - offsetof(ConfigEmpresa, BlocoTerminal);
  const int entradas = LeU16(c.NumEntradas);
  v->cnf = {Numero("Versao", LeU16(c.Versao)),
            Numero("SegundosResposta", LeU16(c.SegundosResposta)),
            Texto("LayoutComprovante", c.LayoutComprovante, sizeof c.LayoutComprovante),
            Texto("BlocoTerminal", c.BlocoTerminal, sizeof c.BlocoTerminal),
            Texto("OrigemData", c.BlocoTerminal + kPosOrigemData, 4),
            Numero("NumEntradas", entradas)};
  // The receipts read at most the entries the record has room for.
  const int n = entradas < 5 ? entradas : 5;
  for (int i = 0; i < n; ++i) {
    const std::string nome = "Entrada_" + std::to_string(i + 1);
    v->cnf.push_back(Texto(nome.c_str(), c.Entradas[i], sizeof c.Entradas[i]));
  }
  v->cnf.push_back(Numero("NumParcelas", LeU16(c.NumParcelas)));
  v->cnf.push_back(Numero("ValorTerminal514", LeU16(c.ValorTerminal514)));
  v->cnf.push_back(Numero("ByteTerminal516", c.ByteTerminal516));
  v->cnf.push_back(Numero("ByteTerminal517", c.ByteTerminal517));
  v->cnf.push_back(Numero("ByteTerminal518", c.ByteTerminal518));
  if (LeU16(c.Versao) < kVersaoMinimaCnf)
    v->recusa = "record version " + std::to_string(LeU16(c.Versao)) + " below " +
                std::to_string(kVersaoMinimaCnf);
}

void LeCadastro(const char* empresa, Vista* v) {
  RegistroEstab estab{};
  if (LeCodigoEstabelecimento(empresa, &estab)) {
    v->cadastro.push_back(Texto("CodigoEstabelecimento", estab.CodigoEstabelecimento,
                                sizeof estab.CodigoEstabelecimento - 1));
  } else if (v->recusa.empty()) {
    v->recusa = std::string("no CodigoEstabelecimento in ") + kArqTiquetalIni;
  }
  v->cadastro.push_back(Numero("HabilitaTicketReduzido", LeHabilitaTicketReduzido(empresa)));
  v->cadastro.push_back(Numero("TemFuelCtrl2", TemFuelCtrl2(empresa)));
}

// Fuel products are one block: a two-digit count, then code and
// description of each; shown as the file keeps them ("01:GASOLINA").
std::vector<std::string> EntradasFuel(const TabelasEstab& t) {
  std::vector<std::string> r;
  const std::vector<char>& bloco = t.Tabelas[kTabProdutosFuel];
  for (int32_t i = 0; i < t.Contagens[kTabProdutosFuel]; ++i) {
    const size_t pos = 2 + static_cast<size_t>(i) * kTamItemFuelEstab;
    if (pos + kTamItemFuelEstab > bloco.size()) break;
    const char* item = bloco.data() + pos;
    r.push_back(std::string(item, 2) + ":" + std::string(item + 2, kTamItemFuelEstab - 2));
  }
  return r;
}

std::vector<std::string> Entradas(const TabelasEstab& t, int tab) {
  if (tab == kTabProdutosFuel) return EntradasFuel(t);
  std::vector<std::string> r;
  const size_t tam = static_cast<size_t>(TabDefEstab[tab].tam_entrada);
  const size_t largura = static_cast<size_t>(TabDefEstab[tab].largura);
  for (int32_t i = 0; i < t.Contagens[tab]; ++i) {
    const size_t pos = static_cast<size_t>(i) * tam;
    if (pos + tam > t.Tabelas[tab].size()) break;
    r.emplace_back(t.Tabelas[tab].data() + pos, largura);
  }
  return r;
}

void LeTabelas(const char* empresa, Vista* v) {
  char caminho[256];
  if (CaminhoArqEstab(empresa, kExtEstabUso, caminho, sizeof caminho)) {
    v->arquivo_tabelas = caminho;
    v->existe_tabelas = ExisteArquivo(caminho) != 0;
  }
  TabelasEstab t;
  LeTabelasEstab(empresa, kExtEstabUso, &t);
  v->geral = {Texto(kChaveVersaoEstab, t.VersaoTabela, std::strlen(t.VersaoTabela)),
              Numero(kChaveDataEstab, t.DataUltimaInicializacao),
              Numero(kChaveHorarioEstab, t.HorarioUltimaInicializacao)};
  for (int tab = 0; tab < kNumTabelasEstab; ++tab)
    v->tabelas.push_back({TabDefEstab[tab].chave_numero, TabDefEstab[tab].formato_chave,
                          Entradas(t, tab)});
  v->tags.assign(t.Tags, t.TamTags);
  char motivo[160];
  v->consistente = VerificaTabelas(t, motivo, sizeof motivo) == 1;
  v->motivo = v->consistente ? "" : motivo[0] != '\0' ? motivo : "no range";
}

// ---- Text ----

std::string Escapado(const std::string& t) {
  std::string s;
  AnexaEscapado(&s, reinterpret_cast<const uint8_t*>(t.data()), t.size());
  return s;
}

void ImprimeItem(const std::string& nome, bool numero, const std::string& valor) {
  if (numero)
    std::printf("%s %s\n", nome.c_str(), valor.c_str());
  else
    std::printf("%s \"%s\"\n", nome.c_str(), Escapado(valor).c_str());
}

void ImprimeItens(const std::vector<Item>& itens) {
  for (const Item& i : itens) ImprimeItem(i.nome, i.numero, i.valor);
}

void ImprimeTexto(const Vista& v) {
  std::printf("empresa %s\n", v.empresa.c_str());
  std::printf("registration: %s%s\n", v.recusa.empty() ? "accepted" : "refused: ", v.recusa.c_str());
  std::printf("[cnf]\n");
  ImprimeItens(v.cnf);
  std::printf("[cadastro]\n");
  ImprimeItens(v.cadastro);
  std::printf("[tabelas %s%s]\n", v.arquivo_tabelas.c_str(),
              v.existe_tabelas ? "" : " (no file: empty tables)");
  ImprimeItens(v.geral);
  for (const Tabela& t : v.tabelas) {
    ImprimeItem(t.chave_numero, true, std::to_string(t.entradas.size()));
    for (size_t i = 0; i < t.entradas.size(); ++i) {
      char chave[32];
      std::snprintf(chave, sizeof chave, t.formato_chave, static_cast<int>(i + 1));
      ImprimeItem(chave, false, t.entradas[i]);
    }
  }
  ImprimeItem(kChaveTagsEstab, false, v.tags);
  std::printf("consistency: %s%s\n", v.consistente ? "ok" : "fails: ", v.motivo.c_str());
}

// ---- JSON ----

// "name":value members of an object, without its braces.
std::string Membros(const std::vector<Item>& itens) {
  std::string s;
  for (const Item& i : itens)
    s += (s.empty() ? "" : ",") + TextoJson(i.nome) + ":" + (i.numero ? i.valor : TextoJson(i.valor));
  return s;
}

// The entry key's prefix: "Range" of "Range_%03d".
std::string Prefixo(const char* formato) {
  const char* fim = std::strchr(formato, '_');
  return fim != nullptr ? std::string(formato, static_cast<size_t>(fim - formato)) : formato;
}

const char* Booleano(bool b) { return b ? "true" : "false"; }

void ImprimeJson(const Vista& v) {
  std::string contagens, entradas;
  for (const Tabela& t : v.tabelas) {
    const char* sep = contagens.empty() ? "" : ",";
    contagens += sep + TextoJson(t.chave_numero) + ":" + std::to_string(t.entradas.size());
    entradas += sep + TextoJson(Prefixo(t.formato_chave)) + ":" + ListaJson(t.entradas);
  }
  const std::string tabelas = "{\"arquivo\":" + TextoJson(v.arquivo_tabelas) +
                              ",\"existe\":" + Booleano(v.existe_tabelas) + "," + Membros(v.geral) +
                              ",\"contagens\":{" + contagens + "},\"entradas\":{" + entradas +
                              "},\"TAGS\":" + TextoJson(v.tags) + "}";
  std::printf(
      "{\"empresa\":%s,\"registro\":{\"aceita\":%s,\"motivo\":%s},\"cnf\":{%s},"
      "\"cadastro\":{%s},\"tabelas\":%s,\"consistencia\":{\"ok\":%s,\"motivo\":%s}}\n",
      TextoJson(v.empresa).c_str(), Booleano(v.recusa.empty()), TextoJson(v.recusa).c_str(),
      Membros(v.cnf).c_str(), Membros(v.cadastro).c_str(), tabelas.c_str(),
      Booleano(v.consistente), TextoJson(v.motivo).c_str());
}

}  // namespace

int MostraEmpresa(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::fputs(kUso, stdout);
    return 0;
  }
  const bool json = argc == 3 && std::strcmp(argv[2], "--json") == 0;
  if (argc != 2 && !json) return ErroUso("empresa: expected 'COMPANY [--json]' or 'cria COMPANY [options]'");
  const char* empresa = argv[1];
  // The code names the company's files: only 8 digits may stand in a path.
  if (std::strlen(empresa) != 8 || !CodigoEmpresaValido(empresa))
    return ErroUso("empresa: bad company code '%s' (8 digits)", empresa);

  ConfigEmpresa c{};
  const int cnf = LeConfigEmpresa(empresa, &c);
  if (cnf == kCnfAusente) {
    std::fprintf(stderr, "kovtool: empresa: company %s has no .cnf record in %s\n", empresa,
                 kDirConfigEmpresa);
    return 1;
  }
  if (cnf == kCnfCurto) {
    std::fprintf(stderr, "kovtool: empresa: the .cnf record of company %s is shorter than %zu bytes\n",
                 empresa, sizeof c);
    return 1;
  }
  Vista v;
  v.empresa = empresa;
  LeCnf(c, &v);
  LeCadastro(empresa, &v);
  LeTabelas(empresa, &v);
  if (json)
    ImprimeJson(v);
  else
    ImprimeTexto(v);
  return v.recusa.empty() && v.consistente ? 0 : 1;
}
