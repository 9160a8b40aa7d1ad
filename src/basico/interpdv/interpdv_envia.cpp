// Sending one PDV reply: the routing number, the scrambled frame, and the
// attempts under the link mutex that reopen the reply queue after a failed
// write (the switch's PDV side may have been restarted), bounded in total
// time because the caller holds the module's global lock.  A lost reply is
// recorded in the audit and told in the message log without flooding it.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "basico/interpdv/interpdv_interno.h"
#include "basico/interpdv/interpdv_mascara.h"
#include "comms/link.h"
#include "nvpr/nv_error.h"
#include "services/apaga.h"
#include "services/trace.h"

namespace {

constexpr uint8_t kAuditRespostaPdv = 49;
constexpr uint8_t kAuditErroPdv = 0;
constexpr size_t kPosRota = 12;
constexpr size_t kTamCampoRota = 3;

// One attempt: reopen when broken, then write, waiting for room in a full
// queue at most espera_ms.  0 when the frame went, else the failure.  A
// full queue (110) leaves the handle as it is: the reader is there and a
// new handle would meet the same queue.  Any other write failure is the
// Part's: logged, and the handle closed and marked broken.
int TentaEscrever(EstadoInterPdv& e, const uint8_t* quadro, size_t n, int64_t espera_ms) {
  if (e.quebrado) {
    if (const int rc = NV_MsgQueueOpen(&e.escritor, e.nome_escrita); rc != NV_OK) {
      e.escritor = nullptr;
      return rc;
    }
    e.quebrado = false;
  }
  const int espera = static_cast<int>(std::clamp<int64_t>(espera_ms, 0, e.prazo_ms));
  const int rc = NV_MsgQueueWriteEspera(e.escritor, quadro, n, espera);
  if (rc == NV_OK || rc == NV_ETIMEDOUT) return rc;
  EscreveMensagemF("Erro - DosWriteQueue %d", rc);
  NV_MsgQueueClose(e.escritor);
  e.escritor = nullptr;
  e.quebrado = true;
  return rc;
}

// The attempts within the bound.  While replies are being lost the bound
// is 0: one attempt that does not wait.  A write that found the reader gone
// is followed at once by a reopening; other failures by the pause.
int EscreveQuadro(EstadoInterPdv& e, const uint8_t* quadro, size_t n) {
  NV_Timeout prazo;
  NV_TimeoutInicia(&prazo, e.perdas.em_falha ? 0 : e.prazo_ms);
  int rc = NV_ERROR_GENERIC;
  for (int i = 0; i < e.tentativas; ++i) {
    const bool estava_aberto = !e.quebrado;
    rc = TentaEscrever(e, quadro, n, NV_TimeoutRestante(&prazo));
    if (rc == NV_OK) break;
    if (estava_aberto && e.quebrado) continue;
    const int64_t resta = NV_TimeoutRestante(&prazo);
    if (resta <= 0 || i + 1 == e.tentativas) break;
    NV_Sleep(static_cast<int>(std::min<int64_t>(e.intervalo_ms, resta)));
  }
  return rc;
}

// What the message log is to be told about this reply ("" for nothing),
// decided under the link mutex and written after it.
void Aviso(EstadoInterPdv& e, int rc, char* linha, size_t room) {
  linha[0] = '\0';
  if (rc == NV_OK) {
    if (const uint64_t perdidas = AvisoContadoRecupera(&e.perdas); perdidas > 0)
      std::snprintf(linha, room, "Fila %s do PDV voltou a receber respostas: %llu perdidas",
                    e.nome_escrita, static_cast<unsigned long long>(perdidas));
    return;
  }
  uint64_t contadas = 0;
  switch (AvisoContadoFalha(&e.perdas, &contadas)) {
    case AvisoFalha::Primeiro:
      std::snprintf(linha, room,
                    "Erro - respostas ao PDV perdidas: a fila %s nao as recebe (rc %d)",
                    e.nome_escrita, rc);
      break;
    case AvisoFalha::Contagem:
      std::snprintf(linha, room,
                    "Erro - %llu respostas ao PDV perdidas desde o ultimo aviso: a fila %s nao as "
                    "recebe (rc %d)",
                    static_cast<unsigned long long>(contadas), e.nome_escrita, rc);
      break;
    case AvisoFalha::Calar:
      break;
  }
}

}  // namespace

uint16_t RotaRespostaPdv(const uint8_t* msg, size_t tam) {
  unsigned valor = 0;
  for (size_t i = kPosRota; i < kPosRota + kTamCampoRota && i < tam; ++i) {
    if (msg[i] < '0' || msg[i] > '9') break;
    valor = valor * 10 + (msg[i] - '0');
  }
  return static_cast<uint16_t>(valor);
}

void EnviaRespostaPdv(uint8_t* msg, size_t tam) {
  if (msg == nullptr || tam == 0) return;
  EstadoInterPdv& e = g_interpdv;
  GravaAuditPdv(kAuditRespostaPdv, msg, tam, __FILE__, __LINE__);

  const ObservadorRespostaPdv observador = e.observador.load();
  if (SumidouroRespostaPdv s = e.sumidouro.load()) {
    s(msg, tam);
    if (observador != nullptr) observador(msg, tam, true);
    Apaga(msg, tam);
    return;
  }

  std::vector<uint8_t> quadro;
  try {
    quadro.resize(tam + kTamRotaPdv);
  } catch (const std::bad_alloc&) {
    Apaga(msg, tam);
    FalhaFatalPdv("Erro - NV_MemMallocEx");
  }
  const uint16_t rota = RotaRespostaPdv(msg, tam);
  quadro[0] = static_cast<uint8_t>(rota & 0xFF);
  quadro[1] = static_cast<uint8_t>(rota >> 8);
  std::memcpy(quadro.data() + kTamRotaPdv, msg, tam);
  EmbaralhaLink(quadro.data(), quadro.size());

  int rc = NV_OK;
  char aviso[kTamNomeFilaRede + 128];
  {
    NV_Trava trava(&g_mutex_escrita_pdv);
    rc = EscreveQuadro(e, quadro.data(), quadro.size());
    Aviso(e, rc, aviso, sizeof aviso);
  }
  Apaga(quadro.data(), quadro.size());
  if (observador != nullptr) observador(msg, tam, rc == NV_OK);
  Apaga(msg, tam);
  if (rc != NV_OK) {
    char perdida[64];
    std::snprintf(perdida, sizeof perdida, "Erro - resposta ao PDV perdida (rc %d)", rc);
    GravaAudit(kAuditErroPdv, perdida, std::strlen(perdida), nullptr, 0, __FILE__, __LINE__);
  }
  if (aviso[0] != '\0') EscreveMensagem(aviso);
}
