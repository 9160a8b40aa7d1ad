// The in-process flow harness: the module's units run in the test's own
// process on a temporary drive, every test starting from the one reset of
// all process-wide state (nvpr/nv_reinicio.h), with the PDV replies and the
// host sends captured through the two seams of the links instead of the
// queues, and the clock under the test's control.  Requests are built with
// support/msg_pdv.h, replies and host envelopes read with it and
// support/msg_host.h, companies made with support/empresa_teste.h.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/drive.h"
#include "support/empresa_teste.h"
#include "support/msg_host.h"
#include "support/msg_pdv.h"

class FluxoTeste : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // One PDV request as RxPdv handles it, and one host message as RxHost
  // handles it, each whole under the global lock.
  void ProcessaPedido(const Bytes& m);
  void ProcessaHost(const std::string& msg);

  // What went out, in order: the PDV replies and the host envelopes.
  static std::vector<Bytes>& Respostas();
  static std::vector<Bytes>& EnviosHost();
  // The i-th of them read back; a malformed one fails the test.
  RespostaPdvLida Resposta(size_t i) const;
  EnvioHostLido EnvioHost(size_t i) const;

  // The local wall clock frozen at a moment, and moved on.
  void Relogio(int ano, int mes, int dia, int hora = 10, int minuto = 0, int segundo = 0);
  void Avanca(int64_t ms);

  // The message-log lines spooled so far that contain `trecho`.
  int ContaLinhas(const std::string& trecho) const;

  DriveTemp drive_;
};
