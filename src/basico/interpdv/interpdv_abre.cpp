// Opening and closing the PDV link: the request queue is created at once,
// the reply queue waited for until the switch's PDV side has created it.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "basico/interpdv/interpdv_interno.h"
#include "nvpr/nv_parada.h"
#include "nvpr/nv_reinicio.h"
#include "services/depura.h"
#include "services/trace.h"

// Sets up, tears down and configures the PDV link, and holds its shared state.
// inicia_comunicacao_pdv names both queues from the network number and creates the request queue;
// a failure there ends the process. It then retries opening the reply queue every kIntervaloPdvMs
// until it opens or a stop is asked for. FechaComunicacaoPdv closes the reply side under the write
// mutex and marks it broken, so a later write reopens it. The setters share that mutex with the
// reply writes.
EstadoInterPdv g_interpdv;
NV_Mutex g_mutex_escrita_pdv;

void FalhaFatalPdv(const char* texto) {
  std::fprintf(stderr, "%s\n", texto);
  EncerraProcesso(kSaidaFalhaLinkPdv, texto);
}

int inicia_comunicacao_pdv(int codigo_rede) {
  EstadoInterPdv& e = g_interpdv;
  const char* trace = std::getenv("KOVTRACE");
  // Console tracing is on only when KOVTRACE is exactly "ON"; unset or any other value leaves it
  // off.
  e.console = trace != nullptr && std::strcmp(trace, "ON") == 0;
  if (NomeFilaRede(FILA_PDV_PEDIDOS, codigo_rede, e.nome_leitura, sizeof e.nome_leitura) != 0 ||
      NomeFilaRede(FILA_PDV_RESPOSTAS, codigo_rede, e.nome_escrita, sizeof e.nome_escrita) != 0)
    FalhaFatalPdv("Erro critico: numero de rede invalido para as filas do PDV");
  if (NV_MutexCreate(&g_mutex_escrita_pdv) != 0)
    FalhaFatalPdv("Erro critico: sem mutex para a escrita ao PDV");

  const int rc = NV_MsgQueueCreate(&e.leitor, e.nome_leitura);
  if (rc != 0) {
    char linha[256];   // room for the longest queue name and the code
    std::snprintf(linha, sizeof linha, "Erro critico: NV_MsgQueueCreate (%s) retornou %d",
                  e.nome_leitura, rc);
    FalhaFatalPdv(linha);
  }
  if (e.console) {
    std::printf("DosCreateQueue WR (%s) rc %d\n", e.nome_leitura, rc);
    std::printf("Entrando loop DosOpenQueue RD (%s)\n", e.nome_escrita);
    std::fflush(stdout);
  }

  // The write mutex is held through the whole open loop, so no reply write can touch e.escritor
  // before it is open.
  NV_Trava trava(&g_mutex_escrita_pdv);
  int rc_abre = 0;
  while ((rc_abre = NV_MsgQueueOpen(&e.escritor, e.nome_escrita)) != 0) {
    if (EsperaParada(kIntervaloPdvMs)) return 0;
  }
  // A fresh handle is usable: TentaEscrever writes without reopening first.
  e.quebrado = false;
  if (e.console) {
    std::printf("DosOpenQueue RD (%s) rc %d\n", e.nome_escrita, rc_abre);
    std::fflush(stdout);
  }
  return 1;
}

void AcordaLeituraPdv() {
  if (g_interpdv.leitor != nullptr) NV_MsgQueueWake(g_interpdv.leitor);
}

void FechaComunicacaoPdv() {
  EstadoInterPdv& e = g_interpdv;
  {
    NV_Trava trava(&g_mutex_escrita_pdv);
    if (e.escritor != nullptr) NV_MsgQueueClose(e.escritor);
    e.escritor = nullptr;
    // Broken makes the next TentaEscrever reopen the reply queue before writing.
    e.quebrado = true;
  }
  if (e.leitor != nullptr) NV_MsgQueueClose(e.leitor);
  e.leitor = nullptr;
}

void DefineAuditPdvCompleto(bool completo) { g_interpdv.audit_completo.store(completo); }

void DesviaRespostaPdv(SumidouroRespostaPdv sumidouro) { g_interpdv.sumidouro.store(sumidouro); }

void DefineTentativasPdv(int tentativas, int intervalo_ms) {
  NV_Trava trava(&g_mutex_escrita_pdv);
  // For example, DefineTentativasPdv(0, 50) restores 20 attempts but keeps 50 ms pauses.
  g_interpdv.tentativas = tentativas > 0 ? tentativas : kTentativasRespostaPdv;
  g_interpdv.intervalo_ms = intervalo_ms > 0 ? intervalo_ms : kIntervaloPdvMs;
}

void DefinePrazoRespostaPdv(int prazo_ms) {
  NV_Trava trava(&g_mutex_escrita_pdv);
  g_interpdv.prazo_ms = prazo_ms > 0 ? prazo_ms : kPrazoRespostaPdvMs;
}

void ObservaRespostaPdv(ObservadorRespostaPdv observador) { g_interpdv.observador.store(observador); }

void ReiniciaInterPdv() {
  // FechaComunicacaoPdv takes the write mutex itself, so it runs before the lock below. The
  // observer is not reset here.
  FechaComunicacaoPdv();
  NV_Trava trava(&g_mutex_escrita_pdv);
  EstadoInterPdv& e = g_interpdv;
  std::memset(e.nome_leitura, 0, sizeof e.nome_leitura);
  std::memset(e.nome_escrita, 0, sizeof e.nome_escrita);
  e.console = false;
  e.audit_completo.store(false);
  e.sumidouro.store(nullptr);
  e.tentativas = kTentativasRespostaPdv;
  e.intervalo_ms = kIntervaloPdvMs;
  e.prazo_ms = kPrazoRespostaPdvMs;
  // With the loss count cleared, the next lost reply is told as the first again.
  e.perdas = AvisoContado{};
}

NV_REINICIO(interpdv, 4, ReiniciaInterPdv);
