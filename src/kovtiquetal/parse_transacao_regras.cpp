// The rules of each sub-type of a transaction request.
#include "kovtiquetal/parse_transacao_regras.h"

#include <cstdio>
#include <cstring>

#include "basico/prodkovra/prodkovra.h"
#include "kovtiquetal/parse_transacao.h"
#include "leresp/carga_tabelas.h"
#include "registros/empresa.h"
#include "registros/transacao_pdv.h"
#include "rotfrotas/dialogo_fuel.h"
#include "services/bytes_le.h"
#include "services/texto.h"

namespace {

// Venda8 refuses a card field shorter than 9 characters before any 0x04; the other rules pass 0
// and take any length up to 40.
constexpr size_t kMinCartao8 = 9;
// Fewer than 2 instalments is a single payment: Venda8 then takes the plain sale code, while
// DebitoParcelado refuses.
constexpr int kMinParcelas = 2;
constexpr size_t kPosParcelasEscolha = 4;   // '2', three characters, the number
// CargaTabelas accepts only a first string whose integer value is 31.
constexpr long long kPedidoCarga = 31;
constexpr int32_t kCargaPedidaPdv = 2;

// The processing codes of the fuel sales: the fuel dialogue's answers
// turn the second character of the sale's code into '3'.
constexpr const char* kProcessamentosFuel[] = {"033000", "032000"};

// The fuel dialogue's answers and products of the sale into TransacaoPdv,
// and the processing code that they make of the rule's; false refuses.
bool PerguntasFuel(const PedidoParse& p, ResultadoRegra* r) {
  // The rule's code is copied into CodProcessamento first so that PerguntasCombustivel works on it
  // there; r->processamento is then taken only from the fixed list, never from that buffer.
  std::snprintf(TransacaoPdv.CodProcessamento, sizeof TransacaoPdv.CodProcessamento, "%s",
                r->processamento);
  if (!PerguntasCombustivel(p.msg, p.tam, p.strings.pos_ultima, p.empresa)) return false;
  // The code left by the dialogue must be one of the list. For example, the sale's "003000"
  // becomes "033000" and matches the first entry; any other result refuses.
  for (const char* proc : kProcessamentosFuel)
    if (std::strcmp(proc, TransacaoPdv.CodProcessamento) == 0) {
      r->processamento = proc;
      return true;
    }
  return false;
}

// Credit and debit differ only in the product selector and in the flag table that the parse is
// given.
void Credito(ResultadoRegra* r) {
  r->tipo_produto = kTipoProdutoCredito;
  r->tabela_bandeira = kTabBandeiraCredito;
}
void Debito(ResultadoRegra* r) {
  r->tipo_produto = kTipoProdutoDebito;
  r->tabela_bandeira = kTabBandeiraDebito;
}
// "FUELCTRL:" absent or starting with '0' keeps the product kind; starting
// with '1' selects the fuel kind, after the fuel questions when the rule
// asks them; any other value refuses.
bool TipoDoFuel(const PedidoParse& p, bool perguntas, ResultadoRegra* r) {
  switch (LeFuelCtrl(p.msg, p.tam, p.strings.pos_ultima)) {
    case Fuel::kAusente:
    case Fuel::kZero: return true;
    case Fuel::kUm:
      if (perguntas && !PerguntasFuel(p, r)) return false;
      r->tipo_produto = kTipoProdutoFuel;
      return true;
    case Fuel::kOutro: return false;
  }
  // Reached only for a value outside the enum; it refuses.
  return false;
}

void Codigos(ResultadoRegra* r, char cod_trn, char codigo, char entrada, const char* proc) {
  r->cod_trn = cod_trn;
  r->codigo = codigo;
  r->entrada = entrada;
  r->processamento = proc;
}

// Reads the amount, the card field and the PIN block at string 4; strings 2 and 3 are read but not
// checked. Only "FUELCTRL:1" refuses here, so an unknown FUELCTRL value passes, unlike in
// TipoDoFuel.
bool Venda0(const PedidoParse& p, ResultadoRegra* r) {
  const TextoPdv* s = p.strings.s;
  if (!LeValor(s[0]) || !LeCampoCartao(s[1], 0) || !LeBlocoPin(s[4], false)) return false;
  if (LeFuelCtrl(p.msg, p.tam, p.strings.pos_ultima) == Fuel::kUm) return false;
  Codigos(r, '0', '0', '1', "003000");
  r->modo_entrada = "021";
  Credito(r);
  return true;
}

bool VendaDigitada(const PedidoParse& p, ResultadoRegra* r) {
  const TextoPdv* s = p.strings.s;
  // The expiry must be exactly 4 characters here, while Venda8 accepts up to 4.
  if (!LeCartaoDigitado(s[0]) || !LeValor(s[1]) || !LeValidade(s[2], false)) return false;
  if (LeFuelCtrl(p.msg, p.tam, p.strings.pos_ultima) == Fuel::kUm) return false;
  Codigos(r, '2', '2', '2', "003000");
  r->modo_entrada = "011";
  Credito(r);
  return true;
}

// Entry; modality; card (at least 9); amount; instalments; -; expiry; -; -;
// PIN block.
bool Venda8(const PedidoParse& p, ResultadoRegra* r) {
  const TextoPdv* s = p.strings.s;
  // An empty entry string gives 0, which is refused on the next line.
  const char entrada = s[0].n > 0 ? s[0].p[0] : 0;
  if (entrada != '1' && entrada != '2') return false;
  const bool lida = entrada == '1';
  r->modo_entrada = lida ? "021" : "011";
  // The modality is looked at only for 2 or more instalments; an empty one gives 0, and that
  // refuses there.
  const char modalidade = s[1].n > 0 ? s[1].p[0] : 0;
  if (!LeCampoCartao(s[2], kMinCartao8) || !LeValor(s[3]) || !LeValidade(s[6], true) ||
      !LeBlocoPin(s[9], false))
    return false;
  // An empty instalments string means 0, a single payment; a non-empty one that LeParcelas refuses
  // gives -1.
  const int parcelas = s[4].n == 0 ? 0 : LeParcelas(s[4]);
  if (parcelas < 0) return false;
  Credito(r);
  r->entrada = entrada;
  r->codigo = lida ? '0' : '2';
  if (parcelas < kMinParcelas) {
    // Stores "1" with its terminating zero for 0 or 1 instalments. For example, s[4] "01" gives 1
    // and takes this path.
    std::memcpy(TransacaoPdv.Parcelas, "1", 2);
    r->processamento = "003000";
    r->cod_trn = lida ? '0' : '2';
    // Only the single-payment path consults FUELCTRL; the instalment paths ignore it.
    return TipoDoFuel(p, true, r);
  }
  // For example, modality '3' with a read card gives cod_trn '8' and "003810", and modality '4'
  // typed gives cod_trn '2' and "003010".
  if (modalidade == '1' || modalidade == '3') {
    r->processamento = "003810";
    r->cod_trn = lida ? '8' : '9';
  } else if (modalidade == '2' || modalidade == '4') {
    r->processamento = "003010";
    r->cod_trn = lida ? '0' : '2';
  } else {
    return false;
  }
  return true;
}

// Amount; card; PIN block; instalment choice: '1' the company's number of
// instalments, or '2', three characters and the number.
bool DebitoParcelado(const PedidoParse& p, ResultadoRegra* r) {
  const TextoPdv* s = p.strings.s;
  if (!LeValor(s[0]) || !LeCampoCartao(s[1], 0) || !LeBlocoPin(s[2], true)) return false;
  const TextoPdv& escolha = s[3];
  int parcelas = -1;
  // Choice '1' formats the company's NumParcelas as decimal and runs it through LeParcelas. For
  // example, 6 gives "6" and then 6, while 100 or more is refused as more than 2 digits. Without
  // Config, parcelas stays -1.
  if (escolha.n > 0 && escolha.p[0] == '1' && p.empresa->Config != nullptr) {
    char texto[8];
    const unsigned n = LeU16(p.empresa->Config->NumParcelas);
    std::snprintf(texto, sizeof texto, "%u", n);
    parcelas = LeParcelas(TextoPdv{texto, std::strlen(texto)});
  } else if (escolha.n > kPosParcelasEscolha && escolha.p[0] == '2') {
    parcelas = LeParcelas(
        TextoPdv{escolha.p + kPosParcelasEscolha, escolha.n - kPosParcelasEscolha});
  }
  // Both -1 (refused) and 0 or 1 instalments refuse.
  if (parcelas < kMinParcelas) return false;
  Codigos(r, '$', ' ', '1', "002010");
  r->modo_entrada = "021";
  Debito(r);
  return true;
}

bool DebitoVista(const PedidoParse& p, ResultadoRegra* r) {
  const TextoPdv* s = p.strings.s;
  if (!LeValor(s[0]) || !LeCampoCartao(s[1], 0) || !LeBlocoPin(s[2], true)) return false;
  // modo_entrada stays null, so the log record gets no ModoEntrada.
  Codigos(r, ' ', ' ', '1', "002000");
  Debito(r);
  return TipoDoFuel(p, true, r);
}

// Card (read or typed); amount; DocOriginal; DataOriginal.
bool LeCancelamento(const PedidoParse& p, bool digitado) {
  const TextoPdv* s = p.strings.s;
  const bool cartao = digitado ? LeCartaoDigitado(s[0]) : LeCampoCartao(s[0], 0);
  return cartao && LeValor(s[1]) && LeDocOriginal(s[2]) && LeDataOriginal(s[3]);
}

bool CancelamentoDebito(const PedidoParse& p, ResultadoRegra* r) {
  if (!LeCancelamento(p, false)) return false;
  Codigos(r, '#', '#', '1', "200020");
  Debito(r);
  return TipoDoFuel(p, false, r);   // the fuel kind without questions
}

bool CancelamentoCredito(const PedidoParse& p, ResultadoRegra* r) {
  if (!LeCancelamento(p, false)) return false;
  Codigos(r, '6', '6', '1', "200030");
  Credito(r);
  return true;
}

bool CancelamentoDigitado(const PedidoParse& p, ResultadoRegra* r) {
  if (!LeCancelamento(p, true)) return false;
  Codigos(r, '7', '7', '2', "200030");
  Credito(r);
  return true;
}

// Card field with '='; PIN block; only with "FUELCTRL:1".
bool AutorizacaoFuel(const PedidoParse& p, ResultadoRegra* r) {
  const TextoPdv* s = p.strings.s;
  // The '=' is searched in Cartao as LeCampoCartao stored it, that is without a leading ';' and
  // only up to a '?'.
  if (!LeCampoCartao(s[0], 0) || std::strchr(TransacaoPdv.Cartao, '=') == nullptr ||
      !LeBlocoPin(s[1], false))
    return false;
  if (LeFuelCtrl(p.msg, p.tam, p.strings.pos_ultima) != Fuel::kUm) return false;
  // tipo_produto stays 0, so no product lookup follows.
  Codigos(r, ')', ')', '1', "281000");
  return true;
}

// The integer 31, then a table load unless one runs.
bool CargaTabelas(const PedidoParse& p, ResultadoRegra* r) {
  char texto[24];
  const TextoPdv& s = p.strings.s[0];
  // The text and its zero must fit in 24 bytes; a longer string refuses before any conversion.
  if (s.n >= sizeof texto) return false;
  std::memcpy(texto, s.p, s.n);
  texto[s.n] = '\0';
  if (TextoParaInt(texto) != kPedidoCarga) return false;
  RegistroEmpresa& e = *p.empresa;
  // A load already asked for by a PDV, or one waiting for more parts, refuses a new one. Otherwise
  // the load is marked as asked for by the PDV and its counters are cleared.
  if (e.EstadoCarga == kCargaPedidaPdv || e.EstadoCarga == kCargaMaisPartes) return false;
  e.EstadoCarga = kCargaPedidaPdv;
  ZeraContadoresCarga(&e);
  r->cod_trn = kCodTrnCargaTabelas;
  r->codigo = kCodTrnCargaTabelas;
  return true;
}

// Each count covers the highest string index its rule reads; for example, Venda8 reads s[9] and so
// reads 10 strings, which is kMaxStringsPedido.
constexpr RegraSubtipo kRegras[] = {
    {'0', 5, Venda0},
    {'2', 3, VendaDigitada},
    {'8', 10, Venda8},
    {'$', 4, DebitoParcelado},
    {' ', 3, DebitoVista},
    {'#', 4, CancelamentoDebito},
    {'6', 4, CancelamentoCredito},
    {'7', 4, CancelamentoDigitado},
    {')', 2, AutorizacaoFuel},
    {0xF0, 1, CargaTabelas},
};

}  // namespace

// A linear search that returns the first match; since every sub-type is distinct, at most one rule
// matches.
const RegraSubtipo* RegraDoSubtipo(uint8_t subtipo) {
  for (const RegraSubtipo& r : kRegras)
    if (r.subtipo == subtipo) return &r;
  return nullptr;
}
