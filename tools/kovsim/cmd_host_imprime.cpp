// kovsim host: reading an envelope into a message, and printing every
// message both ways, one line each or one JSON object each.
#include <cstdio>

#include "basico/intercom/intercom.h"
#include "cmd_host.h"
#include "comms/ofusca.h"
#include "services/json.h"

// Returns the first field with that number, or an empty string when the field is absent. An absent
// field reads the same as a present empty one.
std::string MensagemHost::campo(int numero) const {
  for (const CampoTexto& c : iso.campos)
    if (c.numero == numero) return c.valor;
  return "";
}

MensagemHost LeEnvelope(const Bytes& env) {
  MensagemHost m;
  // A short envelope is kept whole as the payload and stays invalid, so the printers show its raw
  // bytes.
  if (env.size() < kTamEnvelopeHost) {
    m.payload.assign(env.begin(), env.end());
    m.motivo = "envelope shorter than its 9-byte head";
    return m;
  }
  m.tipo_envelope = env[0] & ~kBitOfuscado & 0xFF;
  m.ofuscado = (env[0] & kBitOfuscado) != 0;
  // The routing header is the bytes from kTamCabecalhoEnvelope up to the end of the head.
  m.rota.assign(env.begin() + kTamCabecalhoEnvelope, env.begin() + kTamEnvelopeHost);
  Bytes carga(env.begin() + kTamEnvelopeHost, env.end());
  if (m.ofuscado) DesofuscaPayload(carga.data(), carga.size());
  m.payload.assign(carga.begin(), carga.end());
  // The payload is kept whether or not it decodes. On failure the decoder's reason goes into
  // motivo for printing.
  m.valida = DecodificaIso(m.payload.data(), m.payload.size(), &m.iso, &m.motivo);
  return m;
}

namespace {

std::string Visivel(const std::string& s) {
  return TextoVisivel(reinterpret_cast<const uint8_t*>(s.data()), s.size());
}

void ImprimeTexto(const char* sentido, const MensagemHost& m, const std::string& nota) {
  std::string linha = sentido;
  if (m.valida) {
    linha += " " + m.iso.tipo;
  } else {
    linha += " invalid (" + m.motivo + ")";
  }
  char cabeca[64];
  std::snprintf(cabeca, sizeof cabeca, " kind %d%s header \"", m.tipo_envelope,
                m.ofuscado ? " obfuscated" : "");
  linha += cabeca + Visivel(m.rota) + "\"";
  if (m.valida) {
    for (const CampoTexto& c : m.iso.campos) {
      char numero[8];
      // Each field prints with a three-digit number, for example " 004=000000001000".
      std::snprintf(numero, sizeof numero, " %03d=", c.numero);
      linha += numero + Visivel(c.valor);
    }
  } else {
    linha += " payload \"" + Visivel(m.payload) + "\"";
  }
  if (!nota.empty()) linha += " (" + nota + ")";
  std::printf("%s\n", linha.c_str());
}

void ImprimeJson(const char* sentido, const MensagemHost& m, const std::string& nota) {
  std::string j = "{\"dir\":" + TextoJson(sentido);
  j += ",\"type\":" + (m.valida ? TextoJson(m.iso.tipo) : std::string("null"));
  j += ",\"kind\":" + std::to_string(m.tipo_envelope);
  j += std::string(",\"obfuscated\":") + (m.ofuscado ? "true" : "false");
  j += ",\"header\":" + TextoJson(m.rota);
  if (m.valida) {
    // The fields form an object keyed by three-digit numbers. Every key except the first is
    // preceded by a comma.
    j += ",\"bitmap\":" + TextoJson(m.iso.bitmap) + ",\"fields\":{";
    for (size_t i = 0; i < m.iso.campos.size(); ++i) {
      char chave[16];
      std::snprintf(chave, sizeof chave, "%s\"%03d\":", i > 0 ? "," : "", m.iso.campos[i].numero);
      j += chave + TextoJson(m.iso.campos[i].valor);
    }
    j += "}";
  } else {
    j += ",\"error\":" + TextoJson(m.motivo) + ",\"payload\":" + TextoJson(m.payload);
  }
  if (!nota.empty()) j += ",\"note\":" + TextoJson(nota);
  std::printf("%s}\n", j.c_str());
}

}  // namespace

void ImprimeMensagem(const Host& h, const char* sentido, const MensagemHost& m,
                     const std::string& nota) {
  if (h.o.json) {
    ImprimeJson(sentido, m, nota);
  } else {
    ImprimeTexto(sentido, m, nota);
  }
  // Output is flushed after each message so that a reader sees it at once.
  std::fflush(stdout);
}
