// The sub-type 23 request: the product query with its questions, and the
// product list in chunks with a continuation index.
#include "rotfrotas/dialogo_fuel.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "basico/interpdv/interpdv.h"
#include "basico/interpdv/protocolo_pdv.h"
#include "kovtiquetal/despacha_pdv.h"
#include "kovtiquetal/modulo.h"
#include "registros/empresa.h"
#include "rotfrotas/config_fuel.h"
#include "rotfrotas/itens_fuel.h"

namespace {

constexpr uint8_t kTagFuel = '5';
constexpr char kCodigoRecusa[] = "FF";
constexpr char kPerguntas[] = "PERG:01,KM,0,1,6;PERG:02,Matricula,0,1,12;";
constexpr char kTextoOk[] = "Transacao OK";
constexpr int kMaxProdutosLista = 50;
constexpr int kMaxPedacos = 4;
constexpr size_t kFechaPedaco = 217;
// A chunk closes once past 217 characters: room for that and one product
// line (code 20, description 20, the separators).
constexpr size_t kTamPedaco = kFechaPedaco + 64;
constexpr size_t kMaxLidoCont = 9;
constexpr size_t kMaxCont = 6;
constexpr int kProdq = 5;

// A refusal carries the given text and the code "FF".
void Recusa(const char* texto) {
  EnviaRespostaPdv(RespostaPdv, MontaRespostaPdv(kResultadoRecusa, texto, kCodigoRecusa));
}

// The reply: the request's header with result 0 and the given fields 5,
// then a D field when `texto_d` is given.
void Responde(const char* const* textos, int n, const char* texto_d) {
  (void)MontaRespostaVazia(kResultadoOk);   // the header; the fields follow
  // The fields are written straight after the header in RespostaPdv, and the room left shrinks by
  // what is already used.
  uint8_t* p = RespostaPdv + kTamCabecalhoPdv;
  const size_t room = sizeof RespostaPdv - kTamCabecalhoPdv;
  size_t usado = 0;
  for (int i = 0; i < n; ++i)
    if (textos[i][0] != '\0')
      usado += EscreveCampoPdv(p + usado, room - usado, kTagFuel, textos[i], std::strlen(textos[i]));
  if (texto_d != nullptr)
    usado += EscreveCampoPdv(p + usado, room - usado, kTagTexto, texto_d, std::strlen(texto_d));
  // The data length goes into the header only after every field is written, so the header from
  // MontaRespostaVazia ends up with the final size.
  GravaU16(RespostaPdv + kPosTamDadosPdv, static_cast<uint16_t>(usado));
  EnviaRespostaPdv(RespostaPdv, kTamCabecalhoPdv + usado);
}

void ConsultaProdutos(const uint8_t* msg, size_t tam, RegistroEmpresa* empresa) {
  char texto[kTamMsgPdv];
  // The reply text starts with the two questions (KM, Matricula), and any product list is appended
  // right after them.
  std::memcpy(texto, kPerguntas, sizeof kPerguntas);
  const size_t n = sizeof kPerguntas - 1;
  size_t pos = kTamCabecalhoPdv;
  ValorFuel produtos;
  // The request is refused only when PRODC: is present and its list yields nothing; without PRODC:
  // the reply carries the questions alone.
  if (ParametroFuel("PRODC:", &pos, msg, tam, &produtos) &&
      MontaListaProdutos(produtos.p, produtos.n, empresa, texto + n, sizeof texto - n) == 0) {
    Recusa("Nenhum produto permitido");
    return;
  }
  const char* const textos[] = {texto};
  Responde(textos, 1, nullptr);
}

// The start index of "CONT:" (0 when absent); false when its value, up to
// ';' and at most 9 characters read, is longer than 6.
bool LeCont(const uint8_t* msg, size_t tam, size_t inicio, int* cont) {
  *cont = 0;
  ValorFuel v;
  // Without CONT: the list starts at index 0.
  if (!ParametroFuel("CONT:", &inicio, msg, tam, &v)) return true;
  char texto[kMaxLidoCont + 1];
  size_t n = 0;
  while (n < v.n && n < kMaxLidoCont && v.p[n] != ';') {
    texto[n] = v.p[n];
    ++n;
  }
  texto[n] = '\0';
  // For example, "1234567" has 7 characters and is refused; a longer value is cut at 9 characters
  // but is still over 6.
  if (n > kMaxCont) return false;
  *cont = std::atoi(texto);
  return true;
}

void ListaProdutos(const uint8_t* msg, size_t tam, RegistroEmpresa* empresa) {
  size_t pos_adm = 0;
  const size_t inicio = InicioCamposPdv(msg, tam, &pos_adm);
  size_t pos = inicio;
  ValorFuel fuel;
  // FUELCTRL: must be present and must start with '1'.
  if (!ParametroFuel("FUELCTRL:", &pos, msg, tam, &fuel) || fuel.n == 0 || fuel.p[0] != '1') {
    Recusa("Consulta nao permitida");
    return;
  }
  int cont = 0;
  if (!LeCont(msg, tam, inicio, &cont)) {
    Recusa("Sequencia nao permitida");
    return;
  }
  ProdutoComb produtos[kMaxProdutosLista];
  int proximo = cont;
  // The reader advances proximo to the index of its next unread key, or sets it to 0 when none
  // remain.
  const int lidos = empresa->TemFuelCtrl2
                        ? ListaCatalogo(empresa->Codigo, &proximo, produtos, kMaxProdutosLista)
                        : ListaFuelCtrl(empresa->Codigo, &proximo, produtos, kMaxProdutosLista);
  if (lidos == 0) {
    Recusa("Nao ha tabela definida");
    return;
  }
  char pedacos[kMaxPedacos + 1][kTamPedaco] = {};
  int pedaco = 0;
  int enviados = 0;
  // Each product line is appended to the current chunk, and the first line of a chunk gets
  // "PRODC:". A chunk closes once it passes 217 characters, so with lines of about 60 characters
  // each, four of them (about 240) close it. After 4 chunks, the remaining products are left
  // unsent.
  for (; enviados < lidos && pedaco < kMaxPedacos; ++enviados) {
    char* t = pedacos[pedaco];
    const size_t n = std::strlen(t);
    const ProdutoComb& p = produtos[enviados];
    std::snprintf(t + n, sizeof pedacos[0] - n, "%s%s,%s,%s,%s;", n == 0 ? "PRODC:" : "",
                  p.Codigo, p.Descricao, p.Valor3, p.Valor4);
    if (std::strlen(t) > kFechaPedaco) ++pedaco;
  }
  const int nao_enviados = lidos - enviados;
  int seguinte = 0;
  // Either way the next index is cont + enviados. For example, with cont 0, 50 read, proximo 50
  // and 16 sent, it is 50 - 34 = 16. When nothing read is left over and the reader is at the end,
  // it is 0.
  if (proximo != 0)
    seguinte = proximo - nao_enviados;
  else if (nao_enviados > 0)
    seguinte = cont + enviados;
  // The trailer goes in the slot after the last non-empty chunk. When all 4 chunks are full it
  // takes the fifth row, which is why pedacos has kMaxPedacos + 1 rows.
  const int ultimo = pedaco < kMaxPedacos && pedacos[pedaco][0] != '\0' ? pedaco + 1 : pedaco;
  std::snprintf(pedacos[ultimo], sizeof pedacos[0], "PRODQ:%d;CONT:%d;", kProdq, seguinte);
  const char* textos[kMaxPedacos + 1];
  for (int i = 0; i <= ultimo; ++i) textos[i] = pedacos[i];
  Responde(textos, ultimo + 1, kTextoOk);
}

}  // namespace

void DialogoCombustivel() {
  RegistroEmpresa* empresa = EmpresaAtual;
  if (empresa == nullptr) return;
  const uint8_t* msg = MsgPdv;
  // The length is clamped to the size of the message buffer.
  const size_t tam = TamMsgPdv < kTamMsgPdv ? TamMsgPdv : kTamMsgPdv;
  size_t pos = kTamCabecalhoPdv;
  ValorFuel conspro;
  // CONSPRO: starting with '1' selects the query; anything else, including its absence, selects
  // the list.
  if (ParametroFuel("CONSPRO:", &pos, msg, tam, &conspro) && conspro.n > 0 && conspro.p[0] == '1')
    ConsultaProdutos(msg, tam, empresa);
  else
    ListaProdutos(msg, tam, empresa);
}
