// The test-side peer of `kovsim host` on the real queues: the test writes
// envelopes as the module's host link sends them to the transmit queue and
// reads the host's answers on a socket bound where the module's receive
// queue lies, unscrambling and decoding them with the module's codec.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "e2e_apoio.h"
#include "hostmsg/iso_texto.h"
#include "support/fila.h"
#include "support/msg_host.h"

constexpr int kEsperaMs = 60000;
constexpr const char* kFilaTx = "kovra/mailslot/Kovra/Drivers/TX-25";
constexpr const char* kEstab = "000000000000001";
constexpr const char* kRota = "T0000001";

// Runs `kovsim host` with args, after `opcao_arquivo` and a file of the
// given text when the text is not null, and expects it refused with exit 2
// and one line "kovsim: host: ..." holding `linha`, nothing on stdout.
void EsperaHostRecusa(DriveTemp* drive, const char* opcao_arquivo, const char* texto,
                      const std::vector<std::string>& args, const std::string& linha);

class KovsimHostE2e : public E2eTeste {
 protected:
  void SetUp() override;

  // An envelope as the module's host link sends it.
  void EnviaAoHost(const std::string& tipo, const std::vector<CampoTexto>& campos,
                   bool ofuscado = false, const std::string& rota = kRota);
  void Envia0800(const std::string& nsu, const std::string& processamento,
                 const std::string& data_hora = "1213101500");

  // The next envelope on the module's receive queue, unscrambled and
  // de-obfuscated; false when none came within espera_ms.
  bool RecebeDoHost(EnvioHostLido* e, bool* ofuscado = nullptr, int espera_ms = kEsperaMs);

  // Nothing more on the receive queue once kovsim has ended (it writes
  // every answer before it reads on, so all it sent is queued by then).
  void EsperaFimSemMaisRespostas(ProcessoFilho* host);

  std::unique_ptr<SocketCru> modulo_rx_;
};
