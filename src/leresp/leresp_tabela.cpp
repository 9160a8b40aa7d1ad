// `TabRespostas`: the response definitions, fixed program data checked when
// the module is compiled: a message type of 4 digits, at most 32 fields a
// definition, field numbers of the field table in ascending order.
#include "leresp/carga_tabelas.h"
#include "leresp/leresp.h"
#include "leresp/mensagens_rede.h"
#include "leresp/respostas_venda.h"
#include "services/campos_iso.h"

#include <cstring>

namespace {

template <size_t N>
constexpr DefinicaoResposta Definicao(const char (&tipo)[5], TratadorResposta trata,
                                      const CampoResposta (&campos)[N]) {
  static_assert(N <= kMaxCamposResposta);
  DefinicaoResposta d{{tipo[0], tipo[1], tipo[2], tipo[3], 0}, trata, static_cast<int>(N), {}};
  for (size_t i = 0; i < N; ++i) d.campos[i] = campos[i];
  return d;
}

constexpr ParserCampo P39 = CampoRespostaCodigo;
constexpr ParserCampo P41 = CampoRespostaTerminal;
constexpr ParserCampo P42 = CampoRespostaEstabelecimento;
constexpr ParserCampo P127 = CampoRespostaDocHost;

}  // namespace

constexpr DefinicaoResposta TabRespostas[kNumDefinicoesResposta] = {
    // Answer to a table-load request; field 70 has no effect.
    Definicao("0810", TrataResposta0810,
              {{1, nullptr}, {3, CampoRespostaCodProcessamento}, {7, nullptr}, {11, nullptr},
               {12, nullptr}, {13, nullptr}, {39, P39}, {42, P42},
               {47, CampoRespostaVersaoTabela}, {48, nullptr}, {63, TrataCampo63},
               {70, nullptr}, {127, P127}}),
    // Answer to a sale.
    Definicao("0210", TrataResposta0210,
              {{1, nullptr}, {3, nullptr}, {4, nullptr}, {7, nullptr}, {11, nullptr},
               {12, nullptr}, {13, nullptr}, {15, nullptr}, {32, nullptr},
               {38, CampoRespostaAutorizacao}, {39, P39}, {41, P41}, {42, P42}, {48, nullptr},
               {49, nullptr}, {55, nullptr}, {62, CampoRespostaDadosVenda},
               {63, CampoRespostaTextoCodigo}, {127, P127}}),
    // Answer to a cancellation: its authorisation code is not kept.
    Definicao("0410", TrataResposta0410,
              {{1, nullptr}, {3, nullptr}, {4, nullptr}, {7, nullptr}, {11, nullptr},
               {12, nullptr}, {13, nullptr}, {32, nullptr}, {38, nullptr}, {39, P39},
               {41, P41}, {42, P42}, {48, nullptr}, {49, nullptr},
               {62, CampoRespostaDadosVenda}, {127, P127}}),
    // Answer to an undo advice: nothing beyond the matching.
    Definicao("0430", nullptr,
              {{1, nullptr}, {3, nullptr}, {4, nullptr}, {7, nullptr}, {11, nullptr},
               {12, nullptr}, {13, nullptr}, {32, nullptr}, {39, nullptr}, {41, nullptr},
               {42, nullptr}, {127, nullptr}}),
    // The host's administrative request.
    Definicao("0600", TrataPedido0600,
              {{1, nullptr}, {7, nullptr}, {11, nullptr}, {12, nullptr}, {13, nullptr},
               {41, nullptr}, {42, P42}, {125, CampoRespostaDocumento}, {127, nullptr}}),
    // Answer to a fuel-controlled authorisation, handled as a sale's.
    Definicao("0110", TrataResposta0210,
              {{1, nullptr}, {3, nullptr}, {7, nullptr}, {11, nullptr}, {12, nullptr},
               {13, nullptr}, {39, P39}, {41, P41}, {42, P42},
               {62, CampoRespostaTextoAutorizacao}, {127, P127}}),
};

namespace {

constexpr bool TipoValido(const char* t) {
  for (int i = 0; i < 4; ++i)
    if (t[i] < '0' || t[i] > '9') return false;
  return t[4] == 0;
}

// Every definition: a message type of digits, fields of 1 to 128 in
// ascending order, no two definitions of one type.
constexpr bool TabelaValida() {
  for (int i = 0; i < kNumDefinicoesResposta; ++i) {
    const DefinicaoResposta& d = TabRespostas[i];
    if (!TipoValido(d.tipo) || d.num_campos < 1 || d.num_campos > kMaxCamposResposta) return false;
    int anterior = 0;
    for (int k = 0; k < d.num_campos; ++k) {
      const int n = d.campos[k].numero;
      if (n <= anterior || n > kNumCampos) return false;
      anterior = n;
    }
    for (int j = 0; j < i; ++j) {
      bool igual = true;
      for (int c = 0; c < 4; ++c) igual = igual && TabRespostas[j].tipo[c] == d.tipo[c];
      if (igual) return false;
    }
  }
  return true;
}
static_assert(TabelaValida());

}  // namespace

const DefinicaoResposta* BuscaDefinicaoResposta(const char* tipo) {
  for (const DefinicaoResposta& d : TabRespostas)
    if (std::memcmp(d.tipo, tipo, 4) == 0) return &d;
  return nullptr;
}
