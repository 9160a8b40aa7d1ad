// The card query's card parameters block (field 1) and enabled-transactions
// block (field 2), from the card, its product entry and the product's
// enabled-transaction entry.  The entry's switches are copied, never read.
#include <cstdio>
#include <cstring>

#include "basico/prodkovra/prodkovra.h"
#include "kovtiquetal/consulta_cartao_partes.h"
#include "kovtiquetal/modulo.h"
#include "kovtiquetal/parametros_chip.h"
#include "services/codigo_rede.h"

namespace {

constexpr size_t kTamTextoDigitado = 20;   // a shorter card text was typed
constexpr size_t kTamFinalPan = 4;
constexpr size_t kTamBloco2Credito = 8;
constexpr size_t kTamBloco2CreditoEstendido = 11;
constexpr size_t kTamBloco2Debito = 10;
constexpr int kMaxCodigoBandeira = 99999;

// The block's PIN switch: credit asks for a PIN only when the product says
// so, debit and fuel unless the product waives it.
bool PedePin(const CartaoConsulta& c) {
  return c.tipo == kConsultaCredito ? ProdutoComPin(c.produto) : !ProdutoSemPin(c.produto);
}

// The PAN's last 4 digits, a shorter PAN right-aligned over '0'.
void FinalPan(const CartaoConsulta& c, char* destino) {
  const size_t n = std::strlen(c.pan);
  const size_t k = n < kTamFinalPan ? n : kTamFinalPan;
  std::memcpy(destino + kTamFinalPan - k, c.pan + n - k, k);
}

// Positions 4 to 8 of the extended block: the card's brand code when the
// brand tables are on and the card has one, else "0" and the product's
// code right-aligned over '0'.
void CodigoProduto(const CartaoConsulta& c, int tabela, char* destino) {
  const int codigo =
      Modulo.bandeiras_habilitadas ? BuscaBandeira(tabela, c.pan) : kBandDesabilitada;
  if (codigo > 0 && codigo <= kMaxCodigoBandeira) {
    char texto[6];
    std::snprintf(texto, sizeof texto, "%05d", codigo);
    std::memcpy(destino, texto, 5);
    return;
  }
  std::memcpy(destino + 3, c.produto, 2);
}

void Rede(char* destino, int largura) {
  char texto[8];
  std::snprintf(texto, sizeof texto, "%0*d", largura, CodigoRede);
  std::memcpy(destino, texto, static_cast<size_t>(largura));
}

void Bloco1Estendido(const CartaoConsulta& c, char* b) {
  const bool credito = c.tipo == kConsultaCredito;
  Rede(b, 4);
  CodigoProduto(c, credito ? kTabBandeiraCredito : kTabBandeiraDebito, b + 4);
  if (credito) FinalPan(c, b + 10);
  if (PedePin(c)) b[14] = '1';
  std::memcpy(b + 16, c.trn + 3, 4);
  if (!credito && c.chip && CartaoComChip(c.trilha) == 1) b[42] = '1';
}

void Bloco1Curto(const CartaoConsulta& c, char* b) {
  const bool credito = c.tipo == kConsultaCredito;
  Rede(b, 2);
  if (credito) FinalPan(c, b + 3);
  if (PedePin(c)) b[7] = '1';
  std::memcpy(b + 9, c.trn + 3, 4);
}

size_t Bloco2(const CartaoConsulta& c, char* b) {
  b[0] = '1';
  if (c.tipo == kConsultaCredito) {
    b[1] = c.trn[8];
    b[2] = c.trn[7];
    b[5] = '1';
    return c.estendida ? kTamBloco2CreditoEstendido : kTamBloco2Credito;
  }
  b[1] = c.trn[9];
  b[2] = c.trn[12];
  b[3] = c.trn[11];
  b[5] = c.trn[10];
  b[8] = '1';
  return kTamBloco2Debito;
}

}  // namespace

bool MontaBlocosConsulta(const CartaoConsulta& c, RespostaConsulta* r) {
  if (c.tipo == kConsultaCredito && c.tam_texto < kTamTextoDigitado && c.trn[2] != '1')
    return false;
  std::memset(r->bloco1, '0', sizeof r->bloco1);
  if (c.estendida) {
    Bloco1Estendido(c, r->bloco1);
    r->tam1 = kTamBloco1Estendido;
  } else {
    Bloco1Curto(c, r->bloco1);
    r->tam1 = kTamBloco1Curto;
  }
  std::memset(r->bloco2, '0', sizeof r->bloco2);
  r->tam2 = Bloco2(c, r->bloco2);
  return true;
}
