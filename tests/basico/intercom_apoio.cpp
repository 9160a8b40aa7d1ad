// Helpers of the link tests.
#include "intercom_apoio.h"

#include <mutex>

#include "basico/intercom/intercom.h"
#include "basico/intercom/libcomdrivers.h"
#include "basico/interpdv/interpdv.h"
#include "biblkovra/msgqueue.h"
#include "comms/link.h"
#include "nvpr/nv_parada.h"
#include "nvpr/nv_process.h"
#include "services/trace.h"
#include "support/spool.h"

namespace {

// Guards g_audit, since CapturaAudit and Audit() can run on different threads.
std::mutex g_mutex_audit;
std::vector<RegistroAuditCapturado> g_audit;

// Installed as the audit writer in SetUp; it copies the record's tam bytes into its own vector and
// always returns 0.
int CapturaAudit(const NV_TraceVarAudit* reg) {
  std::lock_guard<std::mutex> trava(g_mutex_audit);
  const auto* p = static_cast<const uint8_t*>(reg->dados);
  g_audit.push_back({reg->tipo, Bytes(p, p + reg->tam)});
  return 0;
}

// Runs in both SetUp and TearDown, so each test starts with fresh link state and leaves none
// behind; the capture is cleared last, under its lock.
void ReiniciaTudo() {
  ReiniciaInterPdv();
  ReiniciaDrivers();
  ReiniciaInterCom();
  ReiniciaParada();
  NV_MsgQueueReinicia();
  ReiniciaLink();
  ReiniciaTrace();
  std::lock_guard<std::mutex> trava(g_mutex_audit);
  g_audit.clear();
}

// If the path lookup fails, the failure is recorded with the queue name and the zero-filled buffer
// yields an empty path.
std::string Caminho(const char* nome) {
  char c[256] = {};
  EXPECT_EQ(NV_MsgQueueCaminho(nome, c, sizeof c), 0) << nome;
  return c;
}

}  // namespace

void LinksTeste::SetUp() {
  ReiniciaTudo();
  InstalaGravadorAudit(CapturaAudit);
}

void LinksTeste::TearDown() { ReiniciaTudo(); }

std::vector<std::string> LinksTeste::LinhasMensagem() const { return LinhasSpoolMensagem(drive_); }

// A line counts once, however many times trecho occurs in it.
int LinksTeste::ContaLinhas(const std::string& trecho) const {
  int n = 0;
  for (const auto& l : LinhasMensagem())
    if (l.find(trecho) != std::string::npos) ++n;
  return n;
}

// Returns a copy taken under the lock, so the caller can iterate while records keep arriving.
std::vector<RegistroAuditCapturado> LinksTeste::Audit() {
  std::lock_guard<std::mutex> trava(g_mutex_audit);
  return g_audit;
}

// Takes the bytes by value, so the caller's buffer is left as it was.
Bytes Embaralhado(Bytes b) {
  EmbaralhaLink(b.data(), b.size());
  return b;
}

Bytes Desembaralhado(Bytes b) {
  DesembaralhaLink(b.data(), b.size());
  return b;
}


LeitorCru::LeitorCru(const char* nome) : sock_(Caminho(nome), true) {}

// A datagram shorter than the four-byte prefix is reported like no datagram at all. A wrong prefix
// only fails the expectation, and the rest is still returned.
bool LeitorCru::Recebe(Bytes* carga, int espera_ms) {
  Bytes d;
  if (!sock_.Recebe(&d, espera_ms) || d.size() < 4) return false;
  EXPECT_EQ(Bytes(d.begin(), d.begin() + 4), (Bytes{0xFE, 0xFF, 0xFD, 250}));
  carga->assign(d.begin() + 4, d.end());
  return true;
}

bool EnviaCru(const char* nome, const Bytes& datagrama) {
  return EnviaDatagramaCru(Caminho(nome), datagrama);
}

// 500 tries 10 ms apart give about the 5 s the header promises; if every try fails, the test fails
// and nothing is sent.
void EnviaCruComEspera(const char* nome, const Bytes& datagrama) {
  for (int i = 0; i < 500; ++i) {
    if (EnviaCru(nome, datagrama)) return;
    NV_Sleep(10);
  }
  ADD_FAILURE() << "no reader on " << nome;
}
