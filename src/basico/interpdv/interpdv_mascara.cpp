// The card numbers of a PDV message, header included: the runs of 13 digits
// or more that the card masking finds in a text.
#include "basico/interpdv/interpdv_mascara.h"

#include <cstring>
#include <new>
#include <vector>

#include "services/apaga.h"
#include "services/mascara_cartao.h"
#include "services/trace.h"

namespace {

constexpr size_t kTamCabecalho = 30;
constexpr size_t kMaxPosicao = 0xFFFF;

}  // namespace

size_t MaxMascarasCartaoPdv(size_t tam) {
  // Each card number takes at least 13 digits and one byte that ends it.
  return tam == 0 ? 0 : tam / (kMinDigitosCartao + 1) + 1;
}

size_t MascarasCartaoPdv(const uint8_t* msg, size_t tam, MascaraAudit* lista, size_t max) {
  if (msg == nullptr || lista == nullptr) return 0;
  size_t conta = 0, pos = 0, run = 0, digitos = 0;
  while (conta < max && ProximoCartaoTexto(msg, tam, &pos, &run, &digitos)) {
    size_t inicio = 0, n = 0;
    DigitosOcultosAudit(digitos, &inicio, &n);
    inicio += run;
    if (inicio + n > kMaxPosicao) break;
    lista[conta++] = {static_cast<uint16_t>(inicio), static_cast<uint16_t>(n)};
  }
  return conta;
}

void OcultaCartoesPdv(uint8_t* msg, size_t tam) { MascaraCartoesTextoAudit(msg, tam); }

void GravaAuditPdv(uint8_t tipo, const uint8_t* msg, size_t tam, const char* arquivo, int linha) {
  std::vector<MascaraAudit> lista;
  try {
    lista.resize(MaxMascarasCartaoPdv(tam));
  } catch (const std::bad_alloc&) {
    // Without room for the list only the header is recorded, masked here.
    uint8_t cabecalho[kTamCabecalho];
    ApagaAoSair apaga_cabecalho(&cabecalho);
    const size_t n = tam < kTamCabecalho ? tam : kTamCabecalho;
    if (n > 0) std::memcpy(cabecalho, msg, n);
    OcultaCartoesPdv(cabecalho, n);
    GravaAudit(tipo, cabecalho, n, nullptr, 0, arquivo, linha);
    return;
  }
  const size_t n = MascarasCartaoPdv(msg, tam, lista.data(), lista.size());
  GravaAudit(tipo, msg, tam, lista.data(), static_cast<int>(n), arquivo, linha);
}
