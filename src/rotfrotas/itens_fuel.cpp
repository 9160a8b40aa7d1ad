// The reading of the fuel dialogue's named parameters and product items,
// and the product lines for the PDV (MontaListaProdutos).
#include "rotfrotas/itens_fuel.h"

#include <cstdio>
#include <cstring>

#include "basico/interpdv/protocolo_pdv.h"
#include "registros/empresa.h"
#include "rotfrotas/config_fuel.h"
#include "rotfrotas/dialogo_fuel.h"

namespace {

constexpr char kNenhumProduto[] = "Nenhum produto permitido";
constexpr int kMaxItensLista = 20;

// The next field of an item: the bytes up to `fim_campo` (',' or ';'),
// the item's ';' or the end.  *p moves past the separator when it was
// `fim_campo`; at ';' it stays for the item's end.
ValorFuel Campo(ValorFuel* v, bool ultimo) {
  ValorFuel c{v->p, 0};
  while (c.n < v->n && v->p[c.n] != ';' && (ultimo || v->p[c.n] != ',')) ++c.n;
  v->p += c.n;
  v->n -= c.n;
  if (!ultimo && v->n > 0 && *v->p == ',') {
    ++v->p;
    --v->n;
  }
  return c;
}

// The field into dest (room bytes) kept to room - 1; false when longer
// and `cortar` is false.
bool Guarda(const ValorFuel& c, char* dest, size_t room, bool cortar) {
  if (c.n >= room && !cortar) return false;
  const size_t n = c.n < room ? c.n : room - 1;
  std::memcpy(dest, c.p, n);
  dest[n] = '\0';
  return true;
}

}  // namespace

bool ParametroFuel(const char* nome, size_t* inicio, const uint8_t* msg, size_t tam,
                   ValorFuel* valor) {
  const int pos = BuscaParametroPdv(nome, *inicio, msg, tam);
  if (pos < 0) return false;
  const size_t fim = FimDadosPdv(msg, tam);
  const size_t p = static_cast<size_t>(pos);
  const size_t proxima = ProximaStringPdv(msg, fim, p);
  size_t n = 0;
  while (p + n < fim && msg[p + n] != '\0') ++n;
  valor->p = reinterpret_cast<const char*>(msg + p);
  valor->n = n;
  *inicio = proxima > p ? proxima : fim;
  return true;
}

bool LeItemFuel(ValorFuel* v, ItemFuel* item) {
  *item = ItemFuel{};
  const ValorFuel codigo = Campo(v, false);
  const ValorFuel descricao = Campo(v, false);
  const ValorFuel valor3 = Campo(v, false);
  const ValorFuel valor4 = Campo(v, true);
  if (v->n > 0) {   // the item's ';'
    ++v->p;
    --v->n;
  }
  if (codigo.n == 0) return false;
  return Guarda(codigo, item->Codigo, sizeof item->Codigo, false) &&
         Guarda(descricao, item->Descricao, sizeof item->Descricao, true) &&
         Guarda(valor3, item->Valor3, sizeof item->Valor3, false) &&
         Guarda(valor4, item->Valor4, sizeof item->Valor4, true);
}

bool ItemDaEmpresa(RegistroEmpresa* empresa, ItemFuel* item, char* cod_rede, size_t room) {
  if (CarregaListaEmpresa(empresa) == 0) return false;
  return BuscaProdutoEmpresa(*empresa, item->Codigo, cod_rede, room, item->Descricao,
                             sizeof item->Descricao) &&
         ProdutoPermitido(*empresa, cod_rede);
}

size_t MontaListaProdutos(const char* valor, size_t tam_valor, RegistroEmpresa* empresa,
                          char* saida, size_t room) {
  if (room == 0) return 0;
  saida[0] = '\0';
  ValorFuel v{valor, tam_valor};
  size_t n = 0;
  int mantidos = 0;
  ItemFuel item;
  for (int lidos = 0; lidos < kMaxItensLista && LeItemFuel(&v, &item); ++lidos) {
    char cod_rede[21];
    if (!ItemDaEmpresa(empresa, &item, cod_rede, sizeof cod_rede)) continue;
    const char* inicio = mantidos == 0 ? "PRODC:" : "";
    const int w = item.Valor3[0] != '\0'
                      ? std::snprintf(saida + n, room - n, "%s%s,%s,%s,;", inicio, item.Codigo,
                                      item.Descricao, item.Valor3)
                      : std::snprintf(saida + n, room - n, "%s%s,%s,,;", inicio, item.Codigo,
                                      item.Descricao);
    if (w < 0 || static_cast<size_t>(w) >= room - n) {   // no room for this line: drop it
      saida[n] = '\0';
      break;
    }
    n += static_cast<size_t>(w);
    ++mantidos;
  }
  if (mantidos == 0) {
    std::snprintf(saida, room, "%s", kNenhumProduto);
    return 0;
  }
  return n;
}
