// The fuel answers and products carried inside a sale (PerguntasCombustivel).
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "registros/empresa.h"
#include "registros/transacao_pdv.h"
#include "rotfrotas/config_fuel.h"
#include "rotfrotas/dialogo_fuel.h"
#include "rotfrotas/itens_fuel.h"
#include "services/apaga.h"
#include "services/chaves.h"

namespace {

constexpr int kMaxRespostas = 10;
constexpr size_t kMaxIdPergunta = 4;
constexpr size_t kMaxValorPergunta = 40;
constexpr size_t kMaxFlagPergunta = 5;
constexpr int kMaxItensVenda = 5;
constexpr int kMaxItensLidosRede = 10;
constexpr int kMaxItensLidosEmpresa = 20;
constexpr int kRedeFuel = 77;
constexpr long kPerguntaKm = 1;
constexpr long kPerguntaMatricula = 2;
// The widest answers the host request carries, as the questions announce
// them to the PDV ("PERG:01,KM,0,1,6;", "PERG:02,Matricula,0,1,12;"): a
// longer answer refuses the sale rather than being cut or reaching the
// request builder.
constexpr size_t kMaxKm = 6;
constexpr size_t kMaxMatricula = 12;

// How one "PERG:" value reads.
enum class Leitura { Lida, Malformada, Recusada };

// One piece of "id,value,flag;" up to `sep`, 1 to `maximo` characters.
bool Pedaco(ValorFuel* v, char sep, size_t maximo, ValorFuel* out) {
  size_t n = 0;
  while (n < v->n && v->p[n] != sep) ++n;
  if (n == v->n || n == 0 || n > maximo) return false;
  *out = ValorFuel{v->p, n};
  v->p += n + 1;
  v->n -= n + 1;
  return true;
}

// The question id as a number: all digits, else -1.
long IdPergunta(const ValorFuel& id) {
  long v = 0;
  for (size_t i = 0; i < id.n; ++i) {
    if (id.p[i] < '0' || id.p[i] > '9') return -1;
    v = v * 10 + (id.p[i] - '0');
  }
  return v;
}

// Stores an answer of at most `maximo` characters into `destino` (room 21),
// marking whether it came enciphered; false when it is longer.
bool GuardaResposta(const char* claro, size_t maximo, bool cifrada, char (&destino)[21],
                    bool* marca) {
  if (std::strlen(claro) > maximo) return false;
  std::snprintf(destino, sizeof destino, "%s", claro);
  *marca = cifrada;
  return true;
}

// One "PERG:" value into Km or Matricula.
Leitura LeResposta(ValorFuel v) {
  ValorFuel id;
  ValorFuel valor;
  ValorFuel flag;
  if (!Pedaco(&v, ',', kMaxIdPergunta, &id) || !Pedaco(&v, ',', kMaxValorPergunta, &valor) ||
      !Pedaco(&v, ';', kMaxFlagPergunta, &flag))
    return Leitura::Malformada;
  char texto[kMaxValorPergunta + 1];
  std::memcpy(texto, valor.p, valor.n);
  texto[valor.n] = '\0';
  char claro[kMaxValorPergunta + 1];
  ApagaAoSair limpa_texto(&texto);
  ApagaAoSair limpa_claro(&claro);
  const bool cifrada = flag.p[0] == '1';
  if (cifrada)
    DecifraCampoPdv(TransacaoPdv.Cartao, texto, claro, sizeof claro);
  else
    std::memcpy(claro, texto, sizeof claro);
  const long n = IdPergunta(id);
  bool cabe = true;
  if (n == kPerguntaKm)
    cabe = GuardaResposta(claro, kMaxKm, cifrada, TransacaoPdv.Km, &TransacaoPdv.KmCifrado);
  if (n == kPerguntaMatricula)
    cabe = GuardaResposta(claro, kMaxMatricula, cifrada, TransacaoPdv.Matricula,
                          &TransacaoPdv.MatriculaCifrada);
  return cabe ? Leitura::Lida : Leitura::Recusada;
}

// The "PERG:" answers in the order of the strings: the number read, or -1
// when one is too long for its field.
int LeRespostas(const uint8_t* msg, size_t tam, size_t inicio) {
  int lidas = 0;
  ValorFuel v;
  while (lidas < kMaxRespostas && ParametroFuel("PERG:", &inicio, msg, tam, &v)) {
    const Leitura l = LeResposta(v);
    if (l == Leitura::Recusada) return -1;
    if (l == Leitura::Malformada) break;
    ++lidas;
  }
  return lidas;
}

void GravaLinha(const char* codigo, const ItemFuel& item) {
  char* linha = TransacaoPdv.Itens[TransacaoPdv.QtdItens++];
  std::snprintf(linha + kItemCodigo, kItemDescricao - kItemCodigo, "%s", codigo);
  std::snprintf(linha + kItemDescricao, kItemValor1 - kItemDescricao, "%.20s", item.Descricao);
  std::snprintf(linha + kItemValor1, kItemValor2 - kItemValor1, "%.12s", item.Valor3);
  std::snprintf(linha + kItemValor2, kTamItemFuel - kItemValor2, "%.12s", item.Valor4);
}

// The code as a line prints it: its decimal value in at least 2 digits,
// kept to the line's code width.
void CodigoDaLinha(const char* codigo, char (&saida)[kItemDescricao - kItemCodigo]) {
  std::snprintf(saida, sizeof saida, "%02ld", std::strtol(codigo, nullptr, 10));
}

// Items validated against the company's product list: at most 5 kept.
bool ItensDaEmpresa(ValorFuel v, RegistroEmpresa* empresa) {
  ItemFuel item;
  for (int lidos = 0; lidos < kMaxItensLidosEmpresa && TransacaoPdv.QtdItens < kMaxItensVenda &&
                      LeItemFuel(&v, &item);
       ++lidos) {
    char cod_rede[21];
    if (!ItemDaEmpresa(empresa, &item, cod_rede, sizeof cod_rede)) continue;
    char codigo[kItemDescricao - kItemCodigo];
    CodigoDaLinha(item.Codigo, codigo);
    GravaLinha(codigo, item);
  }
  return TransacaoPdv.QtdItens > 0;
}

// Items validated through the fuel-control file: 1 to 5 read.
bool ItensDaRede(ValorFuel v, const RegistroEmpresa& empresa) {
  ItemFuel itens[kMaxItensLidosRede];
  int n = 0;
  while (n < kMaxItensLidosRede && LeItemFuel(&v, &itens[n])) ++n;
  if (n < 1 || n > kMaxItensVenda) return false;
  for (int i = 0; i < n; ++i) {
    char cod_rede[8];
    char descricao[17];
    if (!ProdutoDaRede(kRedeFuel, empresa.Codigo, itens[i].Codigo, cod_rede, sizeof cod_rede,
                       descricao, sizeof descricao) ||
        !ProdutoPermitido(empresa, cod_rede))
      continue;
    std::snprintf(itens[i].Descricao, sizeof itens[i].Descricao, "%s", descricao);
    char codigo[kItemDescricao - kItemCodigo];
    CodigoDaLinha(itens[i].Codigo, codigo);
    GravaLinha(codigo, itens[i]);
  }
  return TransacaoPdv.QtdItens > 0;
}

}  // namespace

bool PerguntasCombustivel(const uint8_t* msg, size_t tam, size_t inicio, RegistroEmpresa* empresa) {
  if (LeRespostas(msg, tam, inicio) <= 0) return false;
  ValorFuel produtos;
  size_t pos = inicio;
  const bool tem_produtos = ParametroFuel("PRODC:", &pos, msg, tam, &produtos);
  const bool ok = empresa->TemFuelCtrl2 && tem_produtos ? ItensDaEmpresa(produtos, empresa)
                                                        : ItensDaRede(produtos, *empresa);
  if (!ok) return false;
  TransacaoPdv.CodProcessamento[1] = '3';
  return true;
}
