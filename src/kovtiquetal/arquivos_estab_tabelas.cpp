// The establishment tables read from a company's file into their in-memory
// form, and into the company's entry.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "kovtiquetal/arquivos_estab.h"
#include "kovtiquetal/empresas.h"

// The row order must follow the TabelaEstab indices; entries are one byte wider than the stored
// value, except fuel, which uses kTamItemFuelEstab.
const DefTabelaEstab TabDefEstab[kNumTabelasEstab] = {
    {"NumeroRange", "Range_%03d", kLargFaixaEstab, kLargFaixaEstab + 1},
    {"NumeroProduto", "Produto_%03d", kLargProdutoEstab, kLargProdutoEstab + 1},
    {"NumeroTrnHabilitada", "TrnHabilitada_%03d", kLargTrnHabilitadaEstab,
     kLargTrnHabilitadaEstab + 1},
    {"NumeroProdutoFuel", "Fuel_%03d", kLargFuelEstab, kTamItemFuelEstab},
    {"NumeroAid", "AID_%03d", kLargAidEstab, kLargAidEstab + 1},
    {"NumeroCaKey", "CaKey_%03d", kLargCaKeyEstab, kLargCaKeyEstab + 1},
};

namespace {

// LeValor's value buffer is sized by this, so no table's largura may exceed it.
constexpr int kMaiorLargura = kLargCaKeyEstab;

// The n-th value (from 1) of table t, cut at its stored width and filled
// with '0' up to `largura` characters; out gets exactly `largura` bytes.
void LeValor(const char* empresa, const char* ext, int t, int n, int largura, char* out) {
  // Builds the entry key from the table's format, e.g. "Range_001" for n = 1.
  char chave[32];
  std::snprintf(chave, sizeof chave, TabDefEstab[t].formato_chave, n);
  char valor[kMaiorLargura + 1];
  // A size of largura + 1 lets the read copy at most largura characters plus the NUL, which is how
  // longer values are cut.
  const size_t tam = static_cast<size_t>(TabDefEstab[t].largura) + 1;
  const int lidos = LeIniEstabString(empresa, ext, kSecaoDadosEstab, chave, "", valor, tam);
  // Uses the least of what was read, the stored width and the output width; a negative read counts
  // as 0. Width 20, out 21, 5 read: 5 characters, then 16 '0's.
  const int usados = std::clamp(lidos, 0, std::min(largura, TabDefEstab[t].largura));
  // out is filled with '0' first and gets no terminator.
  std::memset(out, '0', static_cast<size_t>(largura));
  std::memcpy(out, valor, static_cast<size_t>(usados));
}

// The count of table t, 0 when it is negative or beyond the entry keys.
int LeContagem(const char* empresa, const char* ext, int t) {
  const int n = LeIniEstabInt(empresa, ext, kSecaoGeralEstab, TabDefEstab[t].chave_numero, 0);
  // Entry keys carry three digits, so a count above 999 reads as an empty table rather than being
  // cut.
  return n < 0 || n > kMaxEntradasEstab ? 0 : n;
}

void LeTabela(const char* empresa, const char* ext, int t, TabelasEstab* s) {
  // Resetting first means every early return leaves the table empty with count 0.
  s->Contagens[t] = 0;
  s->Tabelas[t].clear();
  const int n = LeContagem(empresa, ext, t);
  if (n == 0) return;
  const size_t tam = static_cast<size_t>(TabDefEstab[t].tam_entrada);
  try {
    // A huge count can make resize throw; the table is then left empty.
    s->Tabelas[t].resize(tam * static_cast<size_t>(n));
  } catch (const std::bad_alloc&) {
    s->Tabelas[t].clear();
    return;
  }
  // Entry i sits at i * tam_entrada and is read from key number i + 1; the byte beyond the stored
  // width stays '0'.
  for (int i = 0; i < n; ++i)
    LeValor(empresa, ext, t, i + 1, TabDefEstab[t].tam_entrada,
            s->Tabelas[t].data() + tam * static_cast<size_t>(i));
  // The count is set only after every entry is filled, so count and data agree.
  s->Contagens[t] = n;
}

// Fuel products: a two-digit count, then code (value 0-1) and description
// (value 3-18) of each, in one '0'-filled block.
void LeFuel(const char* empresa, const char* ext, TabelasEstab* s) {
  std::vector<char>& bloco = s->Tabelas[kTabProdutosFuel];
  s->Contagens[kTabProdutosFuel] = 0;
  bloco.clear();
  // The fuel count is also capped at kMaxFuelEstab, since the block has room for only that many
  // items.
  const int n = std::min(LeContagem(empresa, ext, kTabProdutosFuel), kMaxFuelEstab);
  if (n == 0) return;
  bloco.assign(kTamBlocoFuelEstab, '0');
  char contagem[3];
  // Two digits: 7 products give "07"; the third byte holds snprintf's NUL.
  std::snprintf(contagem, sizeof contagem, "%02d", n);
  std::memcpy(bloco.data(), contagem, 2);
  for (int i = 0; i < n; ++i) {
    char valor[kLargFuelEstab];
    LeValor(empresa, ext, kTabProdutosFuel, i + 1, kLargFuelEstab, valor);
    // Items follow the two count characters, each kTamItemFuelEstab bytes.
    char* item = bloco.data() + 2 + static_cast<size_t>(i) * kTamItemFuelEstab;
    // Value characters 0-1 are the code; character 2 is dropped and the description is taken from
    // character 3.
    std::memcpy(item, valor, 2);
    std::memcpy(item + 2, valor + 3, kTamItemFuelEstab - 2);
  }
  s->Contagens[kTabProdutosFuel] = n;
}

// TAGS: at most 99 characters, a NUL, then spaces to 102 bytes.
void LeTags(const char* empresa, const char* ext, TabelasEstab* s) {
  char valor[kMaxTagsLidos + 1];
  // valor has room for kMaxTagsLidos characters plus the NUL; a longer value is cut by the read.
  const int n = std::clamp(
      LeIniEstabString(empresa, ext, kSecaoDadosEstab, kChaveTagsEstab, "", valor, sizeof valor),
      0, kMaxTagsLidos);
  // Tags is all spaces, then the value, then a NUL at position n.
  std::memset(s->Tags, ' ', sizeof s->Tags);
  std::memcpy(s->Tags, valor, static_cast<size_t>(n));
  s->Tags[n] = '\0';
  s->TamTags = static_cast<uint16_t>(n);
}

}  // namespace

const char* EntradaPorCodigoEstab(const std::vector<char>& tabela, int32_t contagem, int t,
                                  const char* codigo) {
  // Fuel is refused because its block starts with a count, not entries with a code at offset 0.
  if (t < 0 || t >= kNumTabelasEstab || t == kTabProdutosFuel || codigo == nullptr) return nullptr;
  const size_t tam = static_cast<size_t>(TabDefEstab[t].tam_entrada);
  // An array shorter than count times entry width gives null rather than a read beyond it.
  if (contagem <= 0 || tabela.size() < tam * static_cast<size_t>(contagem)) return nullptr;
  for (int32_t i = 0; i < contagem; ++i) {
    const char* entrada = tabela.data() + tam * static_cast<size_t>(i);
    // Only the first two bytes are compared and the first match wins, so a later entry with the
    // same code is never found.
    if (std::memcmp(entrada, codigo, 2) == 0) return entrada;
  }
  return nullptr;
}

void LeTabelasEstab(const char* empresa, const char* extensao, TabelasEstab* s) {
  for (int t = 0; t < kNumTabelasEstab; ++t) {
    if (t == kTabProdutosFuel)
      LeFuel(empresa, extensao, s);
    else
      LeTabela(empresa, extensao, t, s);
  }
  LeTags(empresa, extensao, s);
  // Date and time read as integers, 0 when missing.
  s->DataUltimaInicializacao = LeIniEstabInt(empresa, extensao, kSecaoGeralEstab, kChaveDataEstab, 0);
  s->HorarioUltimaInicializacao =
      LeIniEstabInt(empresa, extensao, kSecaoGeralEstab, kChaveHorarioEstab, 0);
  (void)LeIniEstabString(empresa, extensao, kSecaoGeralEstab, kChaveVersaoEstab,
                         kVersaoTabelaPadrao, s->VersaoTabela, sizeof s->VersaoTabela);
}

void CarregaTabelasEstabelecimento(RegistroEmpresa* empresa) {
  if (empresa == nullptr) return;
  // Reading into a local first means the company's entry changes only after the whole file has
  // been read.
  TabelasEstab lidas;
  LeTabelasEstab(empresa->Codigo, kExtEstabUso, &lidas);
  for (int t = 0; t < kNumTabelasEstab; ++t) {
    empresa->Contagens[t] = lidas.Contagens[t];
    // The vectors are moved, not copied; lidas is not used for tables afterwards.
    empresa->Tabelas[t] = std::move(lidas.Tabelas[t]);
  }
  // The check keeps the memcpy of Tags from over- or under-running either array.
  static_assert(sizeof empresa->Tags == sizeof lidas.Tags);
  std::memcpy(empresa->Tags, lidas.Tags, sizeof empresa->Tags);
  empresa->TamTags = lidas.TamTags;
  empresa->DataUltimaInicializacao = lidas.DataUltimaInicializacao;
  empresa->HorarioUltimaInicializacao = lidas.HorarioUltimaInicializacao;
  std::memcpy(empresa->VersaoTabela, lidas.VersaoTabela, sizeof empresa->VersaoTabela);
  // The range list is sent only when at least one range was loaded.
  if (empresa->Contagens[kTabFaixas] > 0) EnviaFaixasEmpresa(*empresa);
}
