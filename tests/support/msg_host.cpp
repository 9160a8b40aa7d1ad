// The host envelope reader of the tests.
#include "support/msg_host.h"

#include "basico/intercom/intercom.h"
#include "hostmsg/iso_texto.h"

std::string EnvioHostLido::campo(int numero) const {
  const auto it = campos.find(numero);
  return it != campos.end() ? it->second : "";
}

// Clears *e first, so on a failed read the caller sees no fields left from an earlier envelope.
bool LeEnvioHost(const Bytes& envelope, EnvioHostLido* e, std::string* erro) {
  *e = EnvioHostLido{};
  if (envelope.size() < kTamEnvelopeHost) {
    if (erro != nullptr) *erro = "shorter than the envelope's head";
    return false;
  }
  e->tipo = envelope[0];
  // The routing header is the bytes from kTamCabecalhoEnvelope up to kTamEnvelopeHost, and the
  // payload is everything after them, possibly empty.
  e->rota.assign(envelope.begin() + kTamCabecalhoEnvelope, envelope.begin() + kTamEnvelopeHost);
  e->mensagem.assign(envelope.begin() + kTamEnvelopeHost, envelope.end());
  MensagemTexto m;
  std::string motivo;
  if (!DecodificaIso(e->mensagem.data(), e->mensagem.size(), &m, &motivo)) {
    if (erro != nullptr) *erro = motivo;
    return false;
  }
  e->mti = m.tipo;
  e->bitmap = m.bitmap;
  // Fields are keyed by number, so if one number were decoded twice the later value would replace
  // the earlier.
  for (const CampoTexto& c : m.campos) e->campos[c.numero] = c.valor;
  return true;
}

// Reads exactly kTamRoteamentoHost bytes from rota and tam bytes from payload, so both must hold
// at least that many.
Bytes EnvelopeHost(uint8_t tipo, const uint8_t* rota, const uint8_t* payload, size_t tam) {
  Bytes e = {tipo};
  e.insert(e.end(), rota, rota + kTamRoteamentoHost);
  e.insert(e.end(), payload, payload + tam);
  return e;
}
