// The in-process flow harness.
#include "support/fluxo_teste.h"

#include "basico/intercom/intercom.h"
#include "basico/interpdv/interpdv.h"
#include "kovtiquetal/processo.h"
#include "nvpr/nv_reinicio.h"
#include "nvpr/nv_time.h"
#include "support/relogio.h"
#include "support/spool.h"

namespace {

// The seam callbacks take no context argument, so what they capture is kept in this one global.
struct Capturas {
  std::vector<Bytes> respostas;
  std::vector<Bytes> envios_host;
};
Capturas g_capturas;

void CapturaResposta(const uint8_t* m, size_t n) { g_capturas.respostas.emplace_back(m, m + n); }

void CapturaHost(uint8_t tipo, const uint8_t* rota, const uint8_t* p, size_t n) {
  // Host sends are kept as whole envelopes so EnvioHost can read them back with LeEnvioHost.
  g_capturas.envios_host.push_back(EnvelopeHost(tipo, rota, p, n));
}

// Every subsystem back to its start, and nothing captured.
void ReiniciaTudo() {
  NV_ReiniciaTudo();
  g_capturas = Capturas{};
}

}  // namespace

void FluxoTeste::SetUp() {
  ReiniciaTudo();
  DesviaRespostaPdv(CapturaResposta);
  DesviaEnvioHost(CapturaHost);
}

// Resetting again after the test keeps its state and captures out of the next test.
void FluxoTeste::TearDown() { ReiniciaTudo(); }

void FluxoTeste::ProcessaPedido(const Bytes& m) { ProcessaMsgPdv(m.data(), m.size()); }

void FluxoTeste::ProcessaHost(const std::string& msg) {
  ProcessaMsgHost(reinterpret_cast<const uint8_t*>(msg.data()), msg.size());
}

std::vector<Bytes>& FluxoTeste::Respostas() { return g_capturas.respostas; }

std::vector<Bytes>& FluxoTeste::EnviosHost() { return g_capturas.envios_host; }

// An index past the end or a malformed reply fails the test, yet a default-constructed value is
// still returned so the caller can go on.
RespostaPdvLida FluxoTeste::Resposta(size_t i) const {
  RespostaPdvLida r;
  std::string erro;
  EXPECT_LT(i, Respostas().size()) << "no reply " << i;
  if (i < Respostas().size()) {
    EXPECT_TRUE(LeRespostaPdv(Respostas()[i], &r, &erro)) << erro;
  }
  return r;
}

EnvioHostLido FluxoTeste::EnvioHost(size_t i) const {
  EnvioHostLido e;
  std::string erro;
  EXPECT_LT(i, EnviosHost().size()) << "no host send " << i;
  if (i < EnviosHost().size()) {
    EXPECT_TRUE(LeEnvioHost(EnviosHost()[i], &e, &erro)) << erro;
  }
  return e;
}

void FluxoTeste::Relogio(int ano, int mes, int dia, int hora, int minuto, int segundo) {
  FixaRelogioLocal(ano, mes, dia, hora, minuto, segundo);
}

void FluxoTeste::Avanca(int64_t ms) { NV_RelogioAvanca(ms); }

// Counts lines, not occurrences: a line containing `trecho` twice counts once.
int FluxoTeste::ContaLinhas(const std::string& trecho) const {
  int n = 0;
  for (const std::string& l : LinhasSpoolMensagem(drive_))
    if (l.find(trecho) != std::string::npos) ++n;
  return n;
}
