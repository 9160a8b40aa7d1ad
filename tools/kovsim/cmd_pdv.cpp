// kovsim pdv: plays the switch's PDV side.  It creates the reply queue,
// waits for the module's request queue, sends the requests given in order
// (as hex, or in readable form: sales, chip sales, cancellations,
// confirmations, undo, the terminal close, the card query, the fuel
// dialogue and the fuel sale) and prints every message the module sends it.  With
// --auto-confirm it confirms every approval it receives, as a PDV does.
// With --terminals and --sales it runs the load mode (cmd_pdv_carga.h)
// with the one sale given.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "basico/interpdv/msg_pdv.h"
#include "biblkovra/filas_rede.h"
#include "cmd_pdv_carga.h"
#include "cmd_pdv_confirma.h"
#include "cmd_pdv_pedidos.h"
#include "comandos.h"
#include "imprime_pdv.h"

namespace {

// One request as given: its kind and what the kind needs.  Built once all
// options are read, with the header fields given anywhere on the line.
struct PedidoDado {
  // Which members a request uses depends on its kind: kHex the bytes, kTransacao the transaction,
  // kConfirmacao the family, MMDD and NSU, kDesfazUltima the undone seq; kFecha uses none.
  enum Tipo { kHex, kFecha, kTransacao, kConfirmacao, kDesfazUltima } tipo = kHex;
  // Named in MontaPedidos' refusal when the header fields are missing.
  const char* opcao = "";     // the option that gave it
  Bytes hex;
  TransacaoSim transacao;
  uint8_t tipo_pdv = 0;       // confirmation family: 128, 129, 134, 135
  std::string mmdd, nsu;
  uint8_t seq_desfeita = 0;   // undo: SeqPdv of the undone transaction
};

PedidoDado Novo(PedidoDado::Tipo tipo, const char* opcao) {
  PedidoDado p;
  p.tipo = tipo;
  p.opcao = opcao;
  return p;
}

// Requests are gathered in `dados` in command-line order and built into `pedidos` only after every
// option is read, so the header options may come anywhere. The network number, 77 by default,
// names both queues.
struct OpcoesPdv {
  long rede = 77;
  std::vector<PedidoDado> dados;
  // Lets --close be given only once.
  bool tem_fecha = false;
  CabecalhoPedidoSim cabecalho;
  long subtipo = kSubFechaTerminal;
  // Passed as the count to the session.
  long quantos = 0;
  long espera_ms = 5000;
  bool hex = false;
  bool auto_confirma = false;
  std::vector<Bytes> pedidos;
  // Filled by CmdPdv from the network number and also given to the auto-confirmation as its queue.
  char nome_pedidos[kTamNomeFilaRede] = {};
  AutoConfirmacao confirmacao;
  CargaPdv carga;   // terminais > 0: the load mode
};

// True for an empty string, so Digitos relies on its minimum to refuse emptiness.
bool SoDigitos(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}
bool Digitos(const std::string& s, size_t minimo, size_t maximo) {
  return s.size() >= minimo && s.size() <= maximo && SoDigitos(s);
}
// The two words of an option that takes two ("DOC DDMM", "MMDD NSU"),
// joined by one space before the table reads them.
bool DuasPalavras(const char* v, std::string* a, std::string* b) {
  // Splits at the first space only; the second word may be empty, as with --cancel 123 "" joined
  // into "123 ", where an empty DDMM means today.
  const char* espaco = std::strchr(v, ' ');
  if (espaco == nullptr) return false;
  *a = std::string(v, espaco);
  *b = espaco + 1;
  return true;
}

const char* OpRede(OpcoesPdv* o, const char* v) {
  return LeInteiro(v, 0, 65535, &o->rede) ? nullptr : "--network takes 0 to 65535";
}
// The bytes go out exactly as given, with no header built, so this is the one request that needs
// no --terminal or --company.
const char* OpEnviaHex(OpcoesPdv* o, const char* v) {
  PedidoDado p = Novo(PedidoDado::kHex, "--send-hex");
  if (!LeHex(v, &p.hex) || p.hex.empty()) return "--send-hex takes an even, non-empty count of hex digits";
  o->dados.push_back(std::move(p));
  return nullptr;
}
const char* OpFecha(OpcoesPdv* o, const char*) {
  if (o->tem_fecha) return "--close may be given once";
  o->tem_fecha = true;
  o->dados.push_back(Novo(PedidoDado::kFecha, "--close"));
  return nullptr;
}
const char* OpTerminal(OpcoesPdv* o, const char* v) {
  o->cabecalho.terminal = v;
  return o->cabecalho.terminal.size() >= 1 && o->cabecalho.terminal.size() <= 8 ? nullptr : "--terminal takes 1 to 8 characters";
}
const char* OpEmpresa(OpcoesPdv* o, const char* v) {
  o->cabecalho.empresa = v;
  return o->cabecalho.empresa.size() == 8 ? nullptr : "--company takes the 8-character company code";
}
const char* OpSubtipo(OpcoesPdv* o, const char* v) {
  // Accepts 2 to 4 but refuses 3, which leaves 2 or 4.
  return LeInteiro(v, 2, 4, &o->subtipo) && o->subtipo != 3 ? nullptr : "--subtype takes 2 or 4";
}
// Only digits: the module reads the routing number up to the first other
// character, so "+01" or " 01" would route the reply to 0.
const char* OpFila(OpcoesPdv* o, const char* v) {
  o->cabecalho.fila = v;
  return Digitos(o->cabecalho.fila, 3, 3) ? nullptr : "--queue takes 3 digits";
}
const char* OpSeq(OpcoesPdv* o, const char* v) {
  long seq = 0;
  if (!LeInteiro(v, 0, 255, &seq)) return "--seq takes 0 to 255";
  o->cabecalho.seq = static_cast<uint8_t>(seq);
  return nullptr;
}
const char* OpQuantos(OpcoesPdv* o, const char* v) {
  return LeInteiro(v, 0, 1000000, &o->quantos) ? nullptr : "--count takes a number >= 0";
}
const char* OpEspera(OpcoesPdv* o, const char* v) {
  return LeInteiro(v, 1, 3600000, &o->espera_ms) ? nullptr : "--wait takes milliseconds >= 1";
}
const char* OpHex(OpcoesPdv* o, const char*) {
  o->hex = true;
  return nullptr;
}
const char* OpAutoConfirma(OpcoesPdv* o, const char*) {
  o->auto_confirma = true;
  return nullptr;
}

const char* OpTerminais(OpcoesPdv* o, const char* v) {
  long n = 0;
  if (!LeInteiro(v, 1, kMaxTerminaisCarga, &n)) return "--terminals takes 1 to 150";
  o->carga.terminais = static_cast<int>(n);
  return nullptr;
}
const char* OpVendas(OpcoesPdv* o, const char* v) {
  long n = 0;
  if (!LeInteiro(v, 1, 1000000, &n)) return "--sales takes 1 to 1000000";
  o->carga.vendas = static_cast<int>(n);
  return nullptr;
}
const char* OpEsperaVenda(OpcoesPdv* o, const char* v) {
  long n = 0;
  if (!LeInteiro(v, 1, 3600000, &n)) return "--sale-wait takes milliseconds >= 1";
  o->carga.espera_venda_ms = static_cast<int>(n);
  return nullptr;
}
const char* OpRegistro(OpcoesPdv* o, const char* v) {
  o->carga.registro = v;
  return nullptr;
}
const char* OpJson(OpcoesPdv* o, const char*) {
  o->carga.json = true;
  return nullptr;
}

// --sale and --debit begin a transaction; the card options that follow fill it.
const char* NovaTransacao(OpcoesPdv* o, const char* v, bool debito) {
  // The amount is in cents: "1050" is 10.50.
  PedidoDado p = Novo(PedidoDado::kTransacao, debito ? "--debit" : "--sale");
  p.transacao.debito = debito;
  p.transacao.valor = v;
  if (!Digitos(p.transacao.valor, 1, 12)) return "--sale and --debit take an amount in cents of 1 to 12 digits";
  o->dados.push_back(std::move(p));
  return nullptr;
}
const char* OpVenda(OpcoesPdv* o, const char* v) { return NovaTransacao(o, v, false); }
const char* OpDebito(OpcoesPdv* o, const char* v) { return NovaTransacao(o, v, true); }

// The chip and fleet-card requests (cmd_pdv_consulta.h): each begins a
// request that the options after it fill, as --sale does.
TransacaoSim* NovoPedidoCartao(OpcoesPdv* o, const char* opcao, TransacaoSim::Tipo tipo) {
  // The returned pointer points into `o->dados` and would be invalidated by the next push_back, so
  // each caller fills the request at once.
  PedidoDado p = Novo(PedidoDado::kTransacao, opcao);
  p.transacao.tipo = tipo;
  o->dados.push_back(std::move(p));
  return &o->dados.back().transacao;
}
const char* OpConsulta(OpcoesPdv* o, const char* v) {
  TransacaoSim* t = NovoPedidoCartao(o, "--query", TransacaoSim::kConsulta);
  const std::string tipo = v;
  // credit, debit and fuel become '0', '1' and '7'; any other word leaves 0, which is the refusal.
  t->tipo_cartao = tipo == "credit" ? '0' : tipo == "debit" ? '1' : tipo == "fuel" ? '7' : 0;
  return t->tipo_cartao != 0 ? nullptr : "--query takes credit, debit or fuel";
}
const char* OpListaFuel(OpcoesPdv* o, const char*) {
  NovoPedidoCartao(o, "--fuel-list", TransacaoSim::kListaFuel);
  return nullptr;
}
const char* OpProdutosFuel(OpcoesPdv* o, const char* v) {
  NovoPedidoCartao(o, "--fuel-query", TransacaoSim::kProdutosFuel)->produtos = v;
  return nullptr;
}
const char* OpVendaFuel(OpcoesPdv* o, const char* v) {
  TransacaoSim* t = NovoPedidoCartao(o, "--fuel-sale", TransacaoSim::kVendaFuel);
  t->valor = v;
  return Digitos(t->valor, 1, 12) ? nullptr : "--fuel-sale takes an amount in cents of 1 to 12 digits";
}

// Only the last request given can take card options: any request of kind kTransacao, including
// --query and the fuel requests. After a confirmation or --close these options are refused.
TransacaoSim* Atual(OpcoesPdv* o) {
  return o->dados.empty() || o->dados.back().tipo != PedidoDado::kTransacao ? nullptr
                                                                            : &o->dados.back().transacao;
}
constexpr const char* kSemTransacao =
    "--track, --card, --expiry, --pin, --instalments, --modality and --cancel follow --sale or --debit";
constexpr const char* kSemPedidoCartao =
    "--aid, --chip, --products, --cont, --km, --matricula, --enciphered, --chip-data, --chip-outcome and "
    "--pan-seq follow --sale, --debit, --query, --fuel-list, --fuel-query or --fuel-sale";

// A text option of the current transaction: the member it fills and the
// bounds of its value.
struct CampoTexto {
  std::string TransacaoSim::*membro;
  size_t minimo, maximo;
  bool digitos;
  const char* erro;
  const char* sem_transacao = kSemTransacao;   // the refusal when no request precedes it
};
constexpr CampoTexto kCampoTrilha{&TransacaoSim::trilha, 1, 140, false, "--track takes 1 to 140 characters"};
constexpr CampoTexto kCampoCartao{&TransacaoSim::cartao, 1, 19, true, "--card takes 1 to 19 digits"};
constexpr CampoTexto kCampoValidade{&TransacaoSim::validade, 4, 4, true, "--expiry takes YYMM"};
constexpr CampoTexto kCampoPin{&TransacaoSim::pin, 1, 20, false, "--pin takes 1 to 20 characters"};
constexpr CampoTexto kCampoProdutos{&TransacaoSim::produtos, 1, 400, false, "--products takes 1 to 400 characters", kSemPedidoCartao};
constexpr CampoTexto kCampoKm{&TransacaoSim::km, 1, 40, false, "--km takes 1 to 40 characters", kSemPedidoCartao};
constexpr CampoTexto kCampoMatricula{&TransacaoSim::matricula, 1, 40, false, "--matricula takes 1 to 40 characters", kSemPedidoCartao};
constexpr CampoTexto kCampoResultadoChip{&TransacaoSim::chip_resultado, 2, 2, false, "--chip-outcome takes 2 characters", kSemPedidoCartao};
constexpr CampoTexto kCampoPanSeq{&TransacaoSim::pan_seq, 2, 2, true, "--pan-seq takes 2 digits", kSemPedidoCartao};

// The constexpr reference template parameter makes one option reader per table entry. The value is
// stored before it is checked.
template <const CampoTexto& c>
const char* OpCampo(OpcoesPdv* o, const char* v) {
  TransacaoSim* t = Atual(o);
  if (t == nullptr) return c.sem_transacao;
  std::string& s = t->*c.membro;
  s = v;
  const bool ok = s.size() >= c.minimo && s.size() <= c.maximo && (!c.digitos || SoDigitos(s));
  return ok ? nullptr : c.erro;
}
const char* OpParcelas(OpcoesPdv* o, const char* v) {
  TransacaoSim* t = Atual(o);
  if (t == nullptr) return kSemTransacao;
  return LeInteiro(v, 2, 99, &t->parcelas) ? nullptr : "--instalments takes 2 to 99";
}
const char* OpModalidade(OpcoesPdv* o, const char* v) {
  TransacaoSim* t = Atual(o);
  if (t == nullptr) return kSemTransacao;
  if (std::strlen(v) != 1) return "--modality takes one character";
  t->modalidade = v[0];
  return nullptr;
}
// Hexadecimal text of an even count of digits: the AID, the chip data.
template <std::string TransacaoSim::*membro, size_t maximo>
const char* OpHexTexto(OpcoesPdv* o, const char* v) {
  TransacaoSim* t = Atual(o);
  if (t == nullptr) return kSemPedidoCartao;
  Bytes b;
  t->*membro = v;
  const bool ok = LeHex(v, &b) && !b.empty() && (t->*membro).size() <= maximo;
  return ok ? nullptr : "--aid and --chip-data take an even count of hex digits (AID up to 32, data up to 999)";
}
const char* OpChip(OpcoesPdv* o, const char*) {
  TransacaoSim* t = Atual(o);
  if (t == nullptr) return kSemPedidoCartao;
  t->chip = true;
  return nullptr;
}
const char* OpCifradas(OpcoesPdv* o, const char*) {
  TransacaoSim* t = Atual(o);
  if (t == nullptr) return kSemPedidoCartao;
  t->cifradas = true;
  return nullptr;
}
const char* OpCont(OpcoesPdv* o, const char* v) {
  TransacaoSim* t = Atual(o);
  if (t == nullptr) return kSemPedidoCartao;
  return LeInteiro(v, 0, 999999, &t->cont) ? nullptr : "--cont takes 0 to 999999";
}
const char* OpCancela(OpcoesPdv* o, const char* v) {
  // Marks the current sale as a cancellation of document DOC of day DDMM, as in --cancel 123 0105.
  TransacaoSim* t = Atual(o);
  if (t == nullptr) return kSemTransacao;
  t->cancelamento = true;
  const bool ok = DuasPalavras(v, &t->doc_original, &t->data_original) &&
                  Digitos(t->doc_original, 1, 9) &&
                  (t->data_original.empty() || Digitos(t->data_original, 4, 4));
  return ok ? nullptr : "--cancel takes DOC (1 to 9 digits) and DDMM (or \"\" for today)";
}

// The confirmation family: MMDD and the NSU, zero-filled to 6 digits.
const char* NovaConfirmacao(OpcoesPdv* o, const char* v, const char* opcao, uint8_t tipo) {
  PedidoDado p = Novo(PedidoDado::kConfirmacao, opcao);
  p.tipo_pdv = tipo;
  if (!DuasPalavras(v, &p.mmdd, &p.nsu) || !Digitos(p.mmdd, 4, 4) || !Digitos(p.nsu, 1, 6))
    return "--confirm, --no-confirm, --confirm-doc and --undo-doc take MMDD and an NSU of 1 to 6 digits";
  // Zero-fills on the left: "42" becomes "000042".
  p.nsu.insert(0, 6 - p.nsu.size(), '0');
  o->dados.push_back(std::move(p));
  return nullptr;
}
const char* OpConfirma(OpcoesPdv* o, const char* v) { return NovaConfirmacao(o, v, "--confirm", kTipoConfirmacao); }
const char* OpNaoConfirma(OpcoesPdv* o, const char* v) { return NovaConfirmacao(o, v, "--no-confirm", kTipoNaoConfirmacao); }
const char* OpConfirmaDoc(OpcoesPdv* o, const char* v) { return NovaConfirmacao(o, v, "--confirm-doc", kTipoConfirmaDocumento); }
const char* OpDesfazDoc(OpcoesPdv* o, const char* v) { return NovaConfirmacao(o, v, "--undo-doc", kTipoDesfazDocumento); }

const char* OpDesfazUltima(OpcoesPdv* o, const char* v) {
  // The seq of the undone transaction; the request carries it plus one as its header seq, so 255
  // wraps to 0 in the uint8_t cast.
  PedidoDado p = Novo(PedidoDado::kDesfazUltima, "--undo-last");
  long seq = 0;
  if (!LeInteiro(v, 0, 255, &seq)) return "--undo-last takes the undone transaction's seq, 0 to 255";
  p.seq_desfeita = static_cast<uint8_t>(seq);
  o->dados.push_back(std::move(p));
  return nullptr;
}

// The second field marks whether the option takes a value. The order of the table does not matter;
// the order on the command line sets the order of the requests.
constexpr OpcaoSim<OpcoesPdv> kOpcoes[] = {
    {"--network", true, OpRede},       {"--send-hex", true, OpEnviaHex}, {"--close", false, OpFecha},
    {"--terminal", true, OpTerminal},  {"--company", true, OpEmpresa},   {"--subtype", true, OpSubtipo},
    {"--queue", true, OpFila},         {"--seq", true, OpSeq},           {"--count", true, OpQuantos},
    {"--wait", true, OpEspera},        {"--hex", false, OpHex},
    {"--sale", true, OpVenda},         {"--debit", true, OpDebito},      {"--track", true, OpCampo<kCampoTrilha>},
    {"--card", true, OpCampo<kCampoCartao>}, {"--expiry", true, OpCampo<kCampoValidade>},
    {"--pin", true, OpCampo<kCampoPin>},
    {"--instalments", true, OpParcelas}, {"--modality", true, OpModalidade},
    {"--cancel", true, OpCancela},     {"--confirm", true, OpConfirma},  {"--no-confirm", true, OpNaoConfirma},
    {"--confirm-doc", true, OpConfirmaDoc}, {"--undo-doc", true, OpDesfazDoc},
    {"--undo-last", true, OpDesfazUltima},  {"--auto-confirm", false, OpAutoConfirma},
    {"--terminals", true, OpTerminais}, {"--sales", true, OpVendas},   {"--json", false, OpJson},
    {"--sale-wait", true, OpEsperaVenda}, {"--record", true, OpRegistro},
    {"--query", true, OpConsulta},     {"--fuel-list", false, OpListaFuel},
    {"--fuel-query", true, OpProdutosFuel}, {"--fuel-sale", true, OpVendaFuel},
    {"--aid", true, OpHexTexto<&TransacaoSim::aid, 32>}, {"--chip", false, OpChip},
    {"--enciphered", false, OpCifradas},
    {"--products", true, OpCampo<kCampoProdutos>}, {"--cont", true, OpCont},
    {"--km", true, OpCampo<kCampoKm>}, {"--matricula", true, OpCampo<kCampoMatricula>},
    {"--chip-data", true, OpHexTexto<&TransacaoSim::chip_dados, 999>},
    {"--chip-outcome", true, OpCampo<kCampoResultadoChip>}, {"--pan-seq", true, OpCampo<kCampoPanSeq>},
};

// The options whose value is two words.
constexpr const char* kOpcoesDuplas[] = {"--cancel", "--confirm", "--no-confirm", "--confirm-doc", "--undo-doc"};

// The arguments with the two words of each two-word option joined into one.
std::vector<std::string> JuntaDuplas(int argc, char** argv) {
  std::vector<std::string> r;
  for (int i = 0; i < argc; ++i) {
    r.emplace_back(argv[i]);
    const bool dupla = std::any_of(std::begin(kOpcoesDuplas), std::end(kOpcoesDuplas),
                                   [&](const char* n) { return std::strcmp(argv[i], n) == 0; });
    // When fewer than two words follow, nothing is joined; a single following word has no space,
    // so the option's reader refuses it.
    if (dupla && i + 2 < argc) {
      r.push_back(std::string(argv[i + 1]) + " " + argv[i + 2]);
      i += 2;
    }
  }
  return r;
}

// Every request given, in order, with the header fields of the line.
int MontaPedidos(OpcoesPdv* o) {
  const CabecalhoPedidoSim& c = o->cabecalho;
  for (const PedidoDado& p : o->dados) {
    // Every built request needs the header's terminal and company; only hex requests are sent as
    // given.
    if (p.tipo != PedidoDado::kHex && (c.terminal.empty() || c.empresa.empty()))
      return ErroUso("pdv: %s needs --terminal and --company", p.opcao);
    switch (p.tipo) {
      case PedidoDado::kHex:
        o->pedidos.push_back(p.hex);
        break;
      case PedidoDado::kFecha:
        // The close takes its subtype from --subtype (2 or 4) and carries no strings.
        o->pedidos.push_back(MontaPedidoSim(c, kTipoTransacao, static_cast<uint8_t>(o->subtipo), c.seq, {}));
        break;
      case PedidoDado::kTransacao: {
        // Turns the transaction options into a subtype, strings and a format, or into an error
        // that stops the command.
        const TransacaoMontada t = MontaTransacaoSim(p.transacao);
        if (t.erro != nullptr) return ErroUso("pdv: %s", t.erro);
        o->pedidos.push_back(
            MontaPedidoSim(c, kTipoTransacao, t.subtipo, c.seq, StringsPdv(t.strings), t.formato));
        break;
      }
      case PedidoDado::kConfirmacao:
        // A confirmation's type byte is the family code, with subtype 0; its data is the MMDD and
        // the NSU.
        o->pedidos.push_back(MontaPedidoSim(c, p.tipo_pdv, 0, c.seq, DadosConfirmacao(p.mmdd, p.nsu)));
        break;
      case PedidoDado::kDesfazUltima:
        o->pedidos.push_back(
            MontaPedidoSim(c, kTipoDesfazUltima, 0, static_cast<uint8_t>(p.seq_desfeita + 1), {}));
        break;
    }
  }
  return 0;
}

// The load mode takes the company, one sale (the one every terminal
// sends) and the routing number; the terminals are its own.
int MontaCarga(OpcoesPdv* o) {
  CargaPdv& c = o->carga;
  // Without load options this returns 0 and leaves everything to MontaPedidos.
  if (c.terminais == 0 && c.vendas == 0) return 0;
  if (c.terminais == 0 || c.vendas == 0) return ErroUso("pdv: --terminals and --sales go together");
  // The load mode needs exactly one request, a transaction of kind kVenda. It needs no --terminal,
  // since it makes its own terminals.
  const bool uma_venda = o->dados.size() == 1 && o->dados[0].tipo == PedidoDado::kTransacao &&
                         o->dados[0].transacao.tipo == TransacaoSim::kVenda;
  if (!uma_venda || o->cabecalho.empresa.empty())
    return ErroUso("pdv: the load mode takes --company and one --sale or --debit, no other request");
  c.venda = MontaTransacaoSim(o->dados[0].transacao);
  if (c.venda.erro != nullptr) return ErroUso("pdv: %s", c.venda.erro);
  c.empresa = o->cabecalho.empresa;
  c.fila = o->cabecalho.fila;
  c.espera_ms = static_cast<int>(o->espera_ms);
  return 0;
}

int LeOpcoes(int argc, char** argv, OpcoesPdv* o) {
  // The joined arguments live in `args`, which is not resized afterwards, so the pointers handed
  // to LeOpcoesSim stay valid while it runs.
  std::vector<std::string> args = JuntaDuplas(argc, argv);
  std::vector<char*> ponteiros;
  for (std::string& a : args) ponteiros.push_back(a.data());
  if (int rc = LeOpcoesSim("pdv", static_cast<int>(ponteiros.size()), ponteiros.data(), kOpcoes, o); rc != 0)
    return rc;
  // In the load mode this returns before MontaPedidos, so the missing --terminal is not refused.
  if (int rc = MontaCarga(o); rc != 0 || o->carga.terminais > 0) return rc;
  return MontaPedidos(o);
}

// Called by the session for each message received, with the OpcoesPdv given to ExecutaSessao as
// `contexto`.
void ImprimeRecebida(int numero, const Bytes& msg, void* contexto) {
  auto* o = static_cast<OpcoesPdv*>(contexto);
  ImprimeQuadroPdv(numero, msg, o->hex);
  // Auto-confirmation sees the message after it is printed.
  if (o->auto_confirma) o->confirmacao.Trata(msg);
}

}  // namespace

int CmdPdv(int argc, char** argv) {
  OpcoesPdv o;
  if (int rc = LeOpcoes(argc, argv, &o); rc != 0) return rc;
  char nome_respostas[kTamNomeFilaRede];
  NomeFilaRede(FILA_PDV_RESPOSTAS, static_cast<int>(o.rede), nome_respostas, sizeof nome_respostas);
  NomeFilaRede(FILA_PDV_PEDIDOS, static_cast<int>(o.rede), o.nome_pedidos, sizeof o.nome_pedidos);
  // The load mode returns here, before the auto-confirmation gets its queue and wait.
  if (o.carga.terminais > 0) return ExecutaCargaPdv(o.carga, nome_respostas, o.nome_pedidos);
  o.confirmacao.fila = o.nome_pedidos;
  o.confirmacao.espera_ms = static_cast<int>(o.espera_ms);
  // `o` outlives the session, as ImprimeRecebida reads it through `contexto` on every message.
  return ExecutaSessao({"pdv", nome_respostas, o.nome_pedidos, &o.pedidos, static_cast<int>(o.quantos),
                        static_cast<int>(o.espera_ms), ImprimeRecebida, &o});
}
