// Host messages in tests: the envelope the module hands to the host link
// (kind, 8-byte routing header, ISO 8583 payload), read back with the
// module's own codec into its message type and fields.
#pragma once
#include <cstdint>
#include <map>
#include <string>

#include "support/fila.h"   // Bytes

struct EnvioHostLido {
  uint8_t tipo = 0;                   // the envelope's kind
  std::string rota;                   // the 8-byte routing header
  std::string mensagem;               // the ISO 8583 payload as sent
  std::string mti;                    // its message type
  std::string bitmap;                 // 16 or 32 hexadecimal digits
  std::map<int, std::string> campos;  // field number -> characters as on the wire

  // A field's characters, "" when absent.
  std::string campo(int numero) const;
};

// Reads an envelope (kind, routing, payload).  False, with the reason in
// *erro, when it is shorter than its 9-byte head or its payload is not a
// valid message of the host dialect.
bool LeEnvioHost(const Bytes& envelope, EnvioHostLido* e, std::string* erro = nullptr);

// The envelope as the host link's test sink receives it, for LeEnvioHost.
Bytes EnvelopeHost(uint8_t tipo, const uint8_t* rota, const uint8_t* payload, size_t tam);
