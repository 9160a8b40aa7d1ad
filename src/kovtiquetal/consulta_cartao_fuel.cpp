// The card query's fuel-control text for a fleet fuel card (field 5) and
// its working-key field Q.  A company with the network product list
// (TemFuelCtrl2) gets the fuel dialogue's product lines; any other checks
// the requested products against the fuel-control files itself.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "kovtiquetal/consulta_cartao_partes.h"
#include "registros/empresa.h"
#include "rotfrotas/config_fuel.h"
#include "rotfrotas/dialogo_fuel.h"
#include "rotfrotas/itens_fuel.h"
#include "services/chaves.h"
#include "services/codigo_rede.h"

namespace {

// The card-type value and product count the PDV is told in every form.
constexpr char kTipoCartaoFuel[] = "6";
constexpr int kQtdProdutos = 5;
constexpr int kMaxItensConsulta = 10;
constexpr char kPerguntaKm[] = "PERG:01,KM,0,1,6;";
constexpr char kPerguntaMatricula[] = "PERG:02,Matricula,0,1,12;";
constexpr char kPrefixoQ[] = "012";

// Appends formatted text at r->texto5 + r->tam5, cut at the buffer's end.
void Acrescenta(RespostaConsulta* r, const char* formato, ...)
    __attribute__((format(printf, 2, 3)));
void Acrescenta(RespostaConsulta* r, const char* formato, ...) {
  const size_t room = sizeof r->texto5 - r->tam5;
  va_list args;
  va_start(args, formato);
  const int n = std::vsnprintf(r->texto5 + r->tam5, room, formato, args);
  va_end(args);
  if (n > 0) r->tam5 += static_cast<size_t>(n) < room ? static_cast<size_t>(n) : room - 1;
}

// With the network product list: the questions and the dialogue's product
// lines when "PRODC:" asks for products, else the product query flag.
const char* TextoFuelCtrl2(const ValorFuel* produtos, RegistroEmpresa* empresa,
                           RespostaConsulta* r) {
  Acrescenta(r, "FUELCTRL:1;TCARTAO:%.1s;PRODQ:%d;", kTipoCartaoFuel, kQtdProdutos);
  if (produtos == nullptr) {
    Acrescenta(r, "CONSPRO:1;");
    return nullptr;
  }
  Acrescenta(r, "%s%s", kPerguntaKm, kPerguntaMatricula);
  char* destino = r->texto5 + r->tam5;
  const size_t n =
      MontaListaProdutos(produtos->p, produtos->n, empresa, destino, sizeof r->texto5 - r->tam5);
  if (n == 0) return destino;   // the list's own refusal text
  r->tam5 += n;
  return nullptr;
}

// Without it: each requested item (at most 10) that the fuel-control files
// name for this network and the establishment allows becomes a line.  A
// request without "PRODC:" is answered with the questions alone.
const char* TextoFuelCtrl(const ValorFuel* produtos, const RegistroEmpresa& empresa,
                          RespostaConsulta* r) {
  Acrescenta(r, "FUELCTRL:1;TCARTAO:%.1s;%s%sPRODQ:%d;", kTipoCartaoFuel, kPerguntaKm,
             kPerguntaMatricula, kQtdProdutos);
  if (produtos == nullptr) return nullptr;
  ValorFuel v = *produtos;
  ItemFuel item;
  int adicionados = 0;
  for (int lidos = 0; lidos < kMaxItensConsulta && LeItemFuel(&v, &item); ++lidos) {
    char cod_rede[7];
    char descricao[17];
    if (ProdutoDaRede(CodigoRede, empresa.Codigo, item.Codigo, cod_rede, sizeof cod_rede,
                      descricao, sizeof descricao) != 1 ||
        ProdutoPermitido(empresa, cod_rede) != 1)
      continue;
    Acrescenta(r, "%s%s,%s,,;", adicionados == 0 ? "PRODC:" : "", item.Codigo, descricao);
    ++adicionados;
  }
  return adicionados == 0 ? kRecusaConsultaSemProduto : nullptr;
}

}  // namespace

const char* MontaTextoFuel(const uint8_t* msg, size_t tam, size_t inicio,
                           RegistroEmpresa* empresa, RespostaConsulta* r) {
  r->tam5 = 0;
  r->texto5[0] = '\0';
  ValorFuel valor;
  const ValorFuel* produtos = ParametroFuel("PRODC:", &inicio, msg, tam, &valor) ? &valor : nullptr;
  const char* recusa = empresa->TemFuelCtrl2 ? TextoFuelCtrl2(produtos, empresa, r)
                                             : TextoFuelCtrl(produtos, *empresa, r);
  if (recusa != nullptr) return recusa;
  r->fuel = true;
  std::memcpy(r->q_fuel, kPrefixoQ, sizeof kPrefixoQ - 1);
  ChaveTrabalhoPdv(r->q_fuel + sizeof kPrefixoQ - 1);
  return nullptr;
}
