// The card query's flow: the request read, the card's product and
// enabled-transaction entry found, the checks in their order, and the
// reply or the refusal.
#include "kovtiquetal/consulta_cartao.h"

#include <cstdio>
#include <cstring>

#include "basico/interpdv/interpdv.h"
#include "basico/interpdv/protocolo_pdv.h"
#include "kovtiquetal/arquivos_estab.h"
#include "kovtiquetal/consulta_cartao_partes.h"
#include "kovtiquetal/despacha_pdv.h"
#include "kovtiquetal/modulo.h"
#include "kovtiquetal/parametros_chip.h"
#include "kovtiquetal/parse_transacao.h"
#include "kovtiquetal/parse_transacao_campos.h"
#include "registros/empresa.h"
#include "registros/transacao_pdv.h"
#include "rotfrotas/itens_fuel.h"
#include "services/apaga.h"
#include "services/trace.h"

namespace {

constexpr int kStringsConsulta = 7;
constexpr size_t kPosTrnProduto = 41;
constexpr int kValorEmv = 1;
constexpr int kIndicadorChip = 3;
constexpr char kFimCartao = '\x04';

void Recusa(const char* texto) {
  EnviaRespostaPdv(RespostaPdv,
                   MontaRespostaPdv(kResultadoRecusa, texto, kCodigoRecusaConsulta));
}

// The leading decimal digits of a text as a number (at most 9 read), -1
// when it does not begin with one.
int Numero(const char* p, size_t n) {
  if (n == 0 || p[0] < '0' || p[0] > '9') return -1;
  int v = 0;
  for (size_t i = 0; i < n && i < 9 && p[i] >= '0' && p[i] <= '9'; ++i) v = v * 10 + (p[i] - '0');
  return v;
}

// "EMV:" searched from the start of the data area.
bool EmvLigado(const uint8_t* msg, size_t tam) {
  size_t pos = kTamCabecalhoPdv;
  ValorFuel v;
  return ParametroFuel("EMV:", &pos, msg, tam, &v) && Numero(v.p, v.n) == kValorEmv;
}

// The card text (after an optional ';', up to an optional byte 0x04, kept
// to 40 characters), its track copy without ';' and '?', and its PAN (up
// to '=', at most 19 characters).
void LeCartao(const TextoPdv& campo, CartaoConsulta* c) {
  const char* p = campo.p;
  size_t n = campo.n;
  if (n > 0 && p[0] == ';') {
    ++p;
    --n;
  }
  if (const void* fim = std::memchr(p, kFimCartao, n); fim != nullptr)
    n = static_cast<size_t>(static_cast<const char*>(fim) - p);
  if (n > kMaxTextoConsulta) n = kMaxTextoConsulta;
  std::memcpy(c->texto, p, n);
  c->texto[n] = '\0';
  c->tam_texto = n;
  size_t t = 0;
  for (size_t i = 0; i < n; ++i)
    if (p[i] != ';' && p[i] != '?') c->trilha[t++] = p[i];
  c->trilha[t] = '\0';
  size_t k = 0;
  while (k < n && k < kMaxPanConsulta && p[k] != '=') ++k;
  std::memcpy(c->pan, p, k);
  c->pan[k] = '\0';
}

char SeletorProduto(char tipo) {
  if (tipo == kConsultaCredito) return kTipoProdutoCredito;
  return tipo == kConsultaDebito ? kTipoProdutoDebito : kTipoProdutoFuel;
}

// The AID of string 5, kept to the longest an AID entry holds; one the
// company's AID table lacks is reported and the query goes on.
void LeAid(const TextoPdv& s, const RegistroEmpresa& empresa, RespostaConsulta* r) {
  const size_t n = s.n < kMaxAidConsulta ? s.n : kMaxAidConsulta;
  std::memcpy(r->aid, s.p, n);
  r->aid[n] = '\0';
  if (n == 0 || BuscaAidEmpresa(&empresa, r->aid) != nullptr) return;
  std::printf("%s\n", kAidAusente);
  GravaAudit(0, kAidAusente, sizeof kAidAusente - 1, nullptr, 0, __FILE__, __LINE__);
}

// Steps up to the reply's fields; the refusal text, or null with *r built.
const char* Consulta(RegistroEmpresa* empresa, CartaoConsulta* c, RespostaConsulta* r) {
  const uint8_t* msg = MsgPdv;
  const size_t tam = TamMsgPdv < kTamMsgPdv ? TamMsgPdv : kTamMsgPdv;
  if (tam < kTamCabecalhoPdv) return kRecusaConsultaTipo;
  c->estendida = FormaEstendidaPdv(msg, tam);
  StringsPedido s;
  LeStringsPedido(msg, tam, InicioPosicionais(msg, tam), kStringsConsulta, &s);
  const bool emv = EmvLigado(msg, tam);

  const char tipo = s.s[0].n > 0 ? s.s[0].p[0] : '\0';
  if (tipo != kConsultaCredito && tipo != kConsultaDebito &&
      !(tipo == kConsultaFuel && c->estendida))
    return kRecusaConsultaTipo;
  LeCartao(s.s[1], c);
  // A card field without a card number has no range to be found in.
  if (c->pan[0] == '\0') return kRecusaConsultaProduto;
  if (BuscaFaixa(c->texto, SeletorProduto(tipo), *empresa, &c->produto) == nullptr)
    return kRecusaConsultaProduto;
  c->trn = EntradaPorCodigoEstab(empresa->Tabelas[kTabTrnHabilitadas],
                                 empresa->Contagens[kTabTrnHabilitadas], kTabTrnHabilitadas,
                                 c->produto + kPosTrnProduto);
  if (c->trn == nullptr) return kRecusaConsultaTrnHabilitada;
  LeAid(s.s[4], *empresa, r);
  c->chip = emv && Numero(s.s[6].p, s.s[6].n) == kIndicadorChip;
  const int tipo_chave = TipoChaveConsulta(*empresa);
  if (tipo_chave < 0) return kRecusaConsultaChave;

  c->tipo = tipo;
  if (tipo == kConsultaFuel) {
    const char kind = c->produto[2];
    if (kind != 'F' && kind != 'f') return kRecusaConsultaFuel;
    if (const char* recusa = MontaTextoFuel(msg, tam, s.pos_ultima, empresa, r)) return recusa;
    c->tipo = kConsultaDebito;
  }
  if (!MontaBlocosConsulta(*c, r)) return kRecusaConsultaOperacao;
  MontaChavesConsulta(empresa, tipo_chave, c->produto, r);
  if (c->tipo == kConsultaDebito && c->chip) {
    constexpr char kChip[] = "DPCHIP:2;";
    if (r->tam5 + sizeof kChip <= sizeof r->texto5) {
      std::memcpy(r->texto5 + r->tam5, kChip, sizeof kChip);
      r->tam5 += sizeof kChip - 1;
    }
    r->campo_r = CartaoComChip(c->trilha) == 1;
  }
  return nullptr;
}

}  // namespace

void ConsultaCartao() {
  RegistroEmpresa* empresa = EmpresaAtual;
  if (empresa == nullptr) return;
  LimpaTransacaoPdv();
  // The card and the company's keys pass through these: wiped on the way out.
  CartaoConsulta cartao;
  RespostaConsulta resposta;
  ApagaAoSair limpa_cartao(&cartao);
  ApagaAoSair limpa_resposta(&resposta);
  if (const char* recusa = Consulta(empresa, &cartao, &resposta)) {
    Recusa(recusa);
    return;
  }
  const uint16_t tam = MontaRespostaConsulta(resposta, *empresa);
  if (tam == 0) {
    Recusa(kRecusaConsultaGrande);
    return;
  }
  EnviaRespostaPdv(RespostaPdv, tam);
}
