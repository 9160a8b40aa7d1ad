// Field 63 of the 0810: the blocks are checked as a whole, then each is
// stored by its type as an entry of the company's "tmp" establishment file.
#include "leresp/carga_tabelas.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "hostmsg/blocos_carga.h"
#include "kovtiquetal/arquivos_estab.h"
#include "leresp/carga_tabelas_interno.h"

namespace {

constexpr size_t kTamItemFuel = 18;

struct Bloco {
  int tipo;
  const char* dados;
  size_t tam;
};

bool Digitos(const char* p, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (p[i] < '0' || p[i] > '9') return false;
  return true;
}

int Numero(const char* p, size_t n) {
  int v = 0;
  for (size_t i = 0; i < n; ++i) v = v * 10 + (p[i] - '0');
  return v;
}

// A byte that an ini value cannot hold as sent.
bool TemByteImpossivel(const char* p, size_t n) {
  return std::memchr(p, '\0', n) != nullptr || std::memchr(p, '\r', n) != nullptr ||
         std::memchr(p, '\n', n) != nullptr;
}

// The blocks of the field, or false with the reason and the position of the
// first bad block.
bool SeparaBlocos(const char* dados, size_t tam, std::vector<Bloco>* blocos, const char** motivo,
                  size_t* pos_erro) {
  size_t pos = 0;
  *motivo = tam == 0 ? "campo vazio" : nullptr;
  while (pos < tam && *motivo == nullptr) {
    const char* p = dados + pos;
    const size_t resta = tam - pos;
    *pos_erro = pos;
    if (resta < kCabecalhoBloco) {
      *motivo = "bloco incompleto";
    } else if (!Digitos(p, kTamComprimentoBloco)) {
      *motivo = "tamanho nao numerico";
    } else if (!Digitos(p + kTamComprimentoBloco, kTamTipoBloco)) {
      *motivo = "tipo nao numerico";
    } else {
      const size_t l = static_cast<size_t>(Numero(p, kTamComprimentoBloco));
      if (l < kTamTipoBloco) {
        *motivo = "tamanho menor que o tipo";
      } else if (l > resta - kTamComprimentoBloco) {
        *motivo = "bloco alem do fim do campo";
      } else if (TemByteImpossivel(p + kTamComprimentoBloco + kTamTipoBloco, l - kTamTipoBloco)) {
        *motivo = "dados com byte nulo ou fim de linha";
      } else {
        blocos->push_back({Numero(p + kTamComprimentoBloco, kTamTipoBloco), p + kTamComprimentoBloco + kTamTipoBloco, l - kTamTipoBloco});
        pos += kTamComprimentoBloco + l;
      }
    }
  }
  return *motivo == nullptr;
}

// Writes the next entry of a numbered table and counts it.
void GravaEntrada(RegistroEmpresa* e, int tabela, const std::string& valor) {
  const DefTabelaEstab& def = TabDefEstab[tabela];
  const int numero = e->Recebidos[tabela] + 1;
  // Entry keys carry three digits; a table read with more entries reads empty.
  if (numero > kMaxEntradasEstab) {
    RecusaCarga(e, __LINE__, "tabela alem da ultima entrada");
    return;
  }
  char chave[32];
  std::snprintf(chave, sizeof chave, def.formato_chave, numero);
  if (GravaIniEstabString(e->Codigo, kExtEstabCarga, kSecaoDadosEstab, chave, valor.c_str()) == 0) {
    RecusaCarga(e, __LINE__, "entrada nao gravada");
    return;
  }
  ++e->Recebidos[tabela];
}

// The data cut or padded with spaces to the table's stored width; when
// `msg_tamanho` is given, data of another length also writes it.
void GravaLargura(RegistroEmpresa* e, int tabela, const Bloco& b, const char* msg_tamanho) {
  const size_t largura = static_cast<size_t>(TabDefEstab[tabela].largura);
  if (msg_tamanho != nullptr && b.tam != largura) AuditaCarga(__LINE__, "%s", msg_tamanho);
  std::string valor(b.dados, b.tam < largura ? b.tam : largura);
  valor.resize(largura, ' ');
  GravaEntrada(e, tabela, valor);
}

// A 2-digit count and that many items of 18 characters; items past the
// data read as spaces.
void GravaFuel(RegistroEmpresa* e, const Bloco& b) {
  if (b.tam < 2 || !Digitos(b.dados, 2)) {
    RecusaCarga(e, __LINE__, "contagem de combustiveis nao numerica");
    return;
  }
  const int n = Numero(b.dados, 2);
  for (int i = 0; i < n; ++i) {
    const size_t ini = 2 + static_cast<size_t>(i) * kTamItemFuel;
    std::string item(kTamItemFuel, ' ');
    if (ini < b.tam) {
      const size_t n_item = b.tam - ini < kTamItemFuel ? b.tam - ini : kTamItemFuel;
      item.replace(0, n_item, b.dados + ini, n_item);
    }
    GravaEntrada(e, kTabProdutosFuel, item.substr(0, 2) + ":" + item.substr(2, 16));
  }
}

void GravaTags(RegistroEmpresa* e, const Bloco& b) {
  const size_t largura = static_cast<size_t>(kLargTagsEstab);
  const std::string valor(b.dados, b.tam < largura ? b.tam : largura);
  if (GravaIniEstabString(e->Codigo, kExtEstabCarga, kSecaoDadosEstab, kChaveTagsEstab,
                          valor.c_str()) == 0)
    RecusaCarga(e, __LINE__, "TAGS nao gravadas");
}

void TrataBloco(RegistroEmpresa* e, const Bloco& b) {
  switch (b.tipo) {
    case kBlocoFaixa: GravaLargura(e, kTabFaixas, b, nullptr); break;
    case kBlocoProduto: GravaLargura(e, kTabProdutos, b, nullptr); break;
    case kBlocoTrnHabilitada:
      GravaLargura(e, kTabTrnHabilitadas, b, "Tabela Trans. Habilitada com tamanho errado. ");
      break;
    case kBlocoFuel: GravaFuel(e, b); break;
    case kBlocoChaves: TrataChavesCarga(e, b.dados, b.tam); break;
    case kBlocoAid: GravaLargura(e, kTabAids, b, "Tabela AID com tamanho errado. "); break;
    case kBlocoCaKey: GravaLargura(e, kTabCaKeys, b, "Tabela CaKey com tamanho errado. "); break;
    case kBlocoTags: GravaTags(e, b); break;
    default: break;   // other block types carry nothing for this module
  }
}

}  // namespace

void TrataCampo63(const char* dados, size_t tam) {
  RegistroEmpresa* e = EmpresaAtual;
  if (e == nullptr) return;
  std::vector<Bloco> blocos;
  const char* motivo = nullptr;
  size_t pos = 0;
  if (!SeparaBlocos(dados, tam, &blocos, &motivo, &pos)) {
    char texto[96];
    std::snprintf(texto, sizeof texto, "campo 63 com %s na posicao %zu", motivo, pos);
    RecusaCarga(e, __LINE__, texto);
    return;
  }
  for (const Bloco& b : blocos) TrataBloco(e, b);
}

void ZeraContadoresCarga(RegistroEmpresa* empresa) {
  for (int32_t& n : empresa->Recebidos) n = 0;
  empresa->CargaRecusada = 0;
}
