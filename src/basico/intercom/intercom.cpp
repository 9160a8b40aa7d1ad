// envia_host and recebe_host: the link envelope around each host message,
// its obfuscation and scrambling, and the audit records of both directions.
#include "basico/intercom/intercom.h"

#include <atomic>
#include <cstring>
#include <new>
#include <vector>

#include "basico/intercom/libcomdrivers.h"
#include "comms/link.h"
#include "comms/ofusca.h"
#include "nvpr/nv_process.h"
#include "nvpr/nv_reinicio.h"
#include "services/apaga.h"
#include "services/aviso_contado.h"
#include "services/codigo_rede.h"
#include "services/trace.h"

namespace {

constexpr uint8_t kAuditEnvioHost = 51;
constexpr uint8_t kAuditEnvelopeHost = 52;
constexpr int kPausaRecepcaoMs = 500;

struct EstadoInterCom {
  std::atomic<bool> ofuscacao{false};
  std::atomic<SumidouroHost> sumidouro{nullptr};
  std::atomic<ObservadorEnvioHost> observador{nullptr};   // kept over the reset
  std::atomic<int> pausa_ms{kPausaRecepcaoMs};
  // Messages dropped for passing the receiver's room (RxHost alone).
  AvisoContado descartes;
};
EstadoInterCom g_intercom;

// A message longer than the receiver's room: counted, and told the first
// time, then at most once a minute with the count since the last line.
void ContaDescarte(size_t tam, size_t maximo) {
  AvisoContado& a = g_intercom.descartes;
  uint64_t contados = 0;
  switch (AvisoContadoFalha(&a, &contados)) {
    case AvisoFalha::Primeiro:
      EscreveMensagemF("Erro - mensagem do Host com %zu bytes descartada (maximo %zu)", tam, maximo);
      break;
    case AvisoFalha::Contagem:
      EscreveMensagemF(
          "Erro - mensagens do Host com mais de %zu bytes descartadas: %llu desde o ultimo aviso, "
          "%llu no total",
          maximo, static_cast<unsigned long long>(contados),
          static_cast<unsigned long long>(a.total));
      break;
    case AvisoFalha::Calar:
      break;
  }
}

// A message taken from the channel but not given to the caller: longer than
// the room (counted and told) or without its 9 bytes.
void DescartaEnvelope(std::vector<uint8_t>* env, int64_t tomada) {
  const size_t tam = static_cast<size_t>(tomada);
  if (tam > env->size()) {
    ContaDescarte(tam - kTamEnvelopeHost, env->size() - kTamEnvelopeHost);
    return;
  }
  EscreveMensagemF("Erro - envelope do Host com %zu bytes", tam);
  Apaga(env->data(), tam);
}

// Takes one envelope; its length, or 0 once the reception is closed.  A
// dropped message is followed at once by the next one: only a failed
// receive pauses.
size_t RecebeEnvelope(std::vector<uint8_t>* env) {
  for (;;) {
    int64_t tomada = -1;
    const int r = RecebeDriverComTamanho(CodigoRede, env->data(), env->size(), -1, &tomada);
    if (r > 0 && static_cast<size_t>(r) >= kTamEnvelopeHost) return static_cast<size_t>(r);
    if (tomada >= 0) {
      DescartaEnvelope(env, tomada);
      continue;
    }
    if (RecebeDriverEncerrado()) return 0;
    if (r < 0) EscreveMensagem("Erro Recepcao Host");
    NV_Sleep(g_intercom.pausa_ms.load());
  }
}

}  // namespace

bool OfuscacaoHost() { return g_intercom.ofuscacao.load(); }
void DefineOfuscacaoHost(bool ligada) { g_intercom.ofuscacao.store(ligada); }
void DesviaEnvioHost(SumidouroHost sumidouro) { g_intercom.sumidouro.store(sumidouro); }
void ObservaEnvioHost(ObservadorEnvioHost observador) { g_intercom.observador.store(observador); }
void DefinePausaRecepcaoHost(int ms) { g_intercom.pausa_ms.store(ms > 0 ? ms : kPausaRecepcaoMs); }

void ReiniciaInterCom() {
  g_intercom.ofuscacao.store(false);
  g_intercom.sumidouro.store(nullptr);
  g_intercom.pausa_ms.store(kPausaRecepcaoMs);
  g_intercom.descartes = AvisoContado{};
}

NV_REINICIO(intercom, 4, ReiniciaInterCom);

void envia_host(uint8_t tipo, const uint8_t roteamento[kTamRoteamentoHost], const void* payload,
                size_t tam) {
  if (roteamento == nullptr || (tam > 0 && payload == nullptr)) return;
  std::vector<uint8_t> env;
  try {
    env.resize(tam + kTamEnvelopeHost);
  } catch (const std::bad_alloc&) {
    return;
  }
  // The envelope holds the host message in clear until it is scrambled.
  ApagaAoSair apaga_env(env.data(), env.size());
  env[0] = tipo;
  std::memcpy(env.data() + kTamCabecalhoEnvelope, roteamento, kTamRoteamentoHost);
  if (tam > 0) std::memcpy(env.data() + kTamEnvelopeHost, payload, tam);
  GravaAudit(kAuditEnvioHost, env.data() + kTamEnvelopeHost, tam, nullptr, 0, __FILE__, __LINE__);
  if (ObservadorEnvioHost o = g_intercom.observador.load()) o(env.data() + kTamEnvelopeHost, tam);

  if (SumidouroHost s = g_intercom.sumidouro.load()) {
    s(tipo, env.data() + kTamCabecalhoEnvelope, env.data() + kTamEnvelopeHost, tam);
    return;
  }
  if (OfuscacaoHost()) {
    env[0] |= kBitOfuscado;
    OfuscaPayload(env.data() + kTamEnvelopeHost, tam);
  }
  EmbaralhaLink(env.data(), env.size());
  const int r = EnviaDriver(CodigoRede, env.data(), env.size());
  if (r <= 0) EscreveMensagemF("Erro %d envio Host", r);
}

size_t recebe_host(uint8_t* buf, size_t tam) {
  if (buf == nullptr) return 0;
  std::vector<uint8_t> env;
  try {
    env.resize(tam + kTamEnvelopeHost);
  } catch (const std::bad_alloc&) {
    return 0;
  }
  ApagaAoSair apaga_env(env.data(), env.size());
  const size_t n = RecebeEnvelope(&env);
  if (n == 0) return 0;
  uint8_t* p = env.data();
  const size_t carga = n - kTamEnvelopeHost;
  DesembaralhaLink(p, n);
  if (p[0] & kBitOfuscado) {
    DesofuscaPayload(p + kTamEnvelopeHost, carga);
    DefineOfuscacaoHost(true);
  } else {
    DefineOfuscacaoHost(p[0] == kTipoPedeOfuscacao);
  }
  GravaAudit(kAuditEnvelopeHost, p, n, nullptr, 0, __FILE__, __LINE__);
  if (carga > 0) std::memcpy(buf, p + kTamEnvelopeHost, carga);
  return carga;
}
