// Any bytes as a received host message through the ISO 8583 split: the
// header, the bitmaps and every located field read back whole.
#include "fuzz_apoio.h"
#include "hostmsg/iso_resposta.h"
#include "nvpr/nv_reinicio.h"
#include "support/msg_cartao.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tam) {
  NV_ReiniciaTudo();
  if (!CarregaMsgResposta(dados, tam) || !LeCabecalho()) return 0;
  if (!LocalizaCampos(CampoPresente(1) ? 16 : 8)) return 0;
  // Every byte of every field is read, so a slot that points past the
  // received length shows up under the address sanitizer.
  unsigned soma = 0;
  for (int campo = 1; campo <= 128; ++campo) {
    const char* p = nullptr;
    uint16_t n = 0;
    if (!CampoRecebido(campo, &p, &n)) continue;
    for (uint16_t i = 0; i < n; ++i) soma += static_cast<unsigned char>(p[i]);
  }
  return soma == 0xFFFFFFFFu ? 1 : 0;   // keeps the reads; never true for these sizes
}

std::vector<std::string> SementesFuzz() {
  return {MensagemHost("0210", {{3, "003000"}, {11, "000001"}, {38, "123456"}, {39, "00"}}),
          MensagemHost("0810", {{11, "000002"}, {39, "00"}, {63, "00501ABC"}}),
          MensagemHost("0600", {{11, "000003"}, {70, "301"}, {125, "000001"}}),
          kHost0200Cartao, kHost0420Cartao};
}
