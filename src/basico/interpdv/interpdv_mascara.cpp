// The card numbers of a PDV message's data area: the runs of 13 to 19
// digits that the card masking finds in a text, after the header.
#include "basico/interpdv/interpdv_mascara.h"

#include <new>
#include <vector>

#include "services/mascara_cartao.h"
#include "services/trace.h"

namespace {

constexpr size_t kInicioDados = 30;   // the PDV header is never masked
constexpr size_t kMaxPosicao = 0xFFFF;

}  // namespace

size_t MaxMascarasCartaoPdv(size_t tam) {
  // Each card number takes at least 13 digits and one byte that ends it.
  return tam <= kInicioDados ? 0 : (tam - kInicioDados) / (kMinDigitosCartao + 1) + 1;
}

size_t MascarasCartaoPdv(const uint8_t* msg, size_t tam, MascaraAudit* lista, size_t max) {
  if (msg == nullptr || lista == nullptr) return 0;
  size_t conta = 0, pos = kInicioDados, run = 0, digitos = 0;
  while (conta < max && ProximoCartaoTexto(msg, tam, &pos, &run, &digitos)) {
    size_t inicio = 0, n = 0;
    DigitosOcultosAudit(digitos, &inicio, &n);
    inicio += run;
    if (inicio + n > kMaxPosicao) break;
    lista[conta++] = {static_cast<uint16_t>(inicio), static_cast<uint16_t>(n)};
  }
  return conta;
}

void OcultaCartoesPdv(uint8_t* msg, size_t tam) {
  if (msg != nullptr && tam > kInicioDados)
    MascaraCartoesTextoAudit(msg + kInicioDados, tam - kInicioDados);
}

void GravaAuditPdv(uint8_t tipo, const uint8_t* msg, size_t tam, const char* arquivo, int linha) {
  std::vector<MascaraAudit> lista;
  try {
    lista.resize(MaxMascarasCartaoPdv(tam));
  } catch (const std::bad_alloc&) {
    // Without room for the list only the header, which holds no card
    // number, is recorded.
    GravaAudit(tipo, msg, tam < kInicioDados ? tam : kInicioDados, nullptr, 0, arquivo, linha);
    return;
  }
  const size_t n = MascarasCartaoPdv(msg, tam, lista.data(), lista.size());
  GravaAudit(tipo, msg, tam, lista.data(), static_cast<int>(n), arquivo, linha);
}
