// The load loop: one reply queue for every terminal, the replies told apart
// by the header's terminal.  A terminal's open is answered with its
// configuration field; unsolicited messages (sub-type 254: the service
// announcement, the card ranges) are passed over; any other reply to a
// terminal is the reply to its sale in flight.
#include "cmd_pdv_carga.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>

#include "basico/interpdv/interpdv.h"
#include "basico/interpdv/msg_pdv.h"
#include "cmd_pdv_confirma.h"
#include "imprime_pdv.h"
#include "nvpr/nv_error.h"
#include "nvpr/nv_time.h"
#include "services/json.h"
#include "remetente_sim.h"

namespace {

struct TerminalCarga {
  CabecalhoPedidoSim cabecalho;
  bool aberto = false;
  int enviadas = 0;       // sales sent
  int64_t envio_ns = 0;   // when the sale in flight was sent
  uint8_t seq = 0;        // the sequence byte of the sale in flight
};

struct FechaArquivo {
  void operator()(std::FILE* f) const { (void)std::fclose(f); }   // a record line lost at close is reported by the reader
};
using ArquivoPtr = std::unique_ptr<std::FILE, FechaArquivo>;

struct EstadoCarga {
  const CargaPdv* carga = nullptr;
  NV_MsgQueue* leitor = nullptr;
  RemetenteSim* remetente = nullptr;
  std::map<std::string, TerminalCarga> terminais;
  Bytes dados_venda;
  std::vector<int64_t> tempos_ns;   // request to reply, one per sale answered
  int aprovadas = 0, confirmadas = 0, abertos = 0;
  int finalizadas = 0;   // sales answered or given up
  int sem_resposta = 0;  // sales given up (survival mode)
  int64_t inicio_ns = 0, fim_ns = 0;
  ArquivoPtr registro;
};

// What a reply's result block tells: the code, the log date and NSU.
struct Desfecho {
  std::string codigo, mmdd, nsu;
  bool confirmada = false;
  int64_t confirmacao_ns = 0;
};

Desfecho LeDesfecho(const Bytes& quadro) {
  Desfecho d;
  for (const CampoRespostaSim& c : CamposDoQuadro(quadro)) {
    if (c.tag != kTagResultado || c.tam != kTamBlocoResultado) continue;
    const char* v = reinterpret_cast<const char*>(c.valor);
    d.codigo.assign(v, 2);
    d.mmdd.assign(v + 2, 4);
    d.nsu.assign(v + 77, 6);
  }
  return d;
}

// One line of the record file: the terminal, the sale's number (from 1),
// when it was sent, and its outcome.
void AnotaVenda(EstadoCarga* e, const TerminalCarga& t, bool respondida, const Desfecho& d) {
  if (!e->registro) return;
  std::fprintf(e->registro.get(),
               "{\"terminal\":%s,\"sale\":%d,\"seq\":%d,\"sent_ns\":%lld,\"replied\":%s,"
               "\"code\":%s,\"mmdd\":%s,\"nsu\":%s,\"confirmed\":%s,\"confirm_ns\":%lld}\n",
               TextoJson(t.cabecalho.terminal).c_str(), t.enviadas, t.seq,
               static_cast<long long>(t.envio_ns), respondida ? "true" : "false",
               TextoJson(d.codigo).c_str(), TextoJson(d.mmdd).c_str(), TextoJson(d.nsu).c_str(),
               d.confirmada ? "true" : "false", static_cast<long long>(d.confirmacao_ns));
  (void)std::fflush(e->registro.get());   // a line cut by a full disk shows as unparsable
}

bool TemCampo(const Bytes& quadro, uint8_t tag) {
  const std::vector<CampoRespostaSim> campos = CamposDoQuadro(quadro);
  return std::any_of(campos.begin(), campos.end(), [&](const CampoRespostaSim& c) { return c.tag == tag; });
}

void Envia(EstadoCarga* e, Bytes pedido) { e->remetente->Envia(std::move(pedido)); }

void EnviaVenda(EstadoCarga* e, TerminalCarga* t) {
  const uint8_t seq = static_cast<uint8_t>(t->enviadas);
  ++t->enviadas;
  t->seq = seq;
  t->envio_ns = NV_RelogioMonotonico();
  Envia(e, MontaPedidoSim(t->cabecalho, kTipoTransacao, e->carga->venda.subtipo, seq, e->dados_venda));
}

bool Terminou(const EstadoCarga& e) { return e.finalizadas == e.carga->terminais * e.carga->vendas; }

// The sale in flight has ended (answered or given up): the next one, or
// the end of the read when every sale has ended.
void Proxima(EstadoCarga* e, TerminalCarga* t) {
  t->envio_ns = 0;
  ++e->finalizadas;
  if (t->enviadas < e->carga->vendas) {
    EnviaVenda(e, t);
  } else if (Terminou(*e)) {
    (void)NV_MsgQueueWake(e->leitor);   // every sale ended: end the read
  }
}

void TrataRespostaCarga(int, const Bytes& quadro, void* contexto) {
  auto* e = static_cast<EstadoCarga*>(contexto);
  if (quadro.size() < kTamRotaPdv + kTamCabecalhoPdv) return;
  const uint8_t* m = quadro.data() + kTamRotaPdv;
  if (m[kPosSubTipoPdv] == kSubAnuncio) return;
  auto it = e->terminais.find(std::string(reinterpret_cast<const char*>(m + kPosTerminalPdv), 8));
  if (it == e->terminais.end()) return;
  TerminalCarga& t = it->second;
  const int64_t agora = NV_RelogioMonotonico();
  if (!t.aberto) {
    if (!TemCampo(quadro, kTagConfiguracao)) return;   // a refused open: the run ends silent
    t.aberto = true;
    if (++e->abertos == 1) e->inicio_ns = agora;
    EnviaVenda(e, &t);
    return;
  }
  if (t.envio_ns == 0) return;   // nothing in flight: a stray reply
  // A late reply to a sale already given up carries an older sequence byte.
  if (e->carga->espera_venda_ms > 0 && m[offsetof(CabecalhoPdv, SeqPdv)] != t.seq) return;
  e->tempos_ns.push_back(agora - t.envio_ns);
  e->fim_ns = agora;
  Desfecho d = LeDesfecho(quadro);
  Bytes confirmacao;
  std::string mmdd, nsu;
  if (ConfirmacaoDaAprovacao(quadro, &confirmacao, &mmdd, &nsu)) {
    ++e->aprovadas;
    Envia(e, std::move(confirmacao));
    ++e->confirmadas;
    d.confirmada = true;
    d.confirmacao_ns = NV_RelogioMonotonico();
  }
  AnotaVenda(e, t, true, d);
  Proxima(e, &t);
}

// The survival mode's silence: every sale in flight is given up, and a
// terminal whose open went unanswered is opened again.
void DesisteDasPendentes(EstadoCarga* e) {
  for (auto& [nome, t] : e->terminais) {
    if (!t.aberto) {
      Envia(e, MontaPedidoSim(t.cabecalho, kTipoTransacao, kSubAbreTerminal, 0, {}));
      continue;
    }
    if (t.envio_ns == 0) continue;
    ++e->sem_resposta;
    AnotaVenda(e, t, false, Desfecho{});
    Proxima(e, &t);
  }
}

void ImprimeResultado(const EstadoCarga& e) {
  std::vector<int64_t> t = e.tempos_ns;
  std::sort(t.begin(), t.end());
  const int vendas = static_cast<int>(t.size());
  const double segundos = e.fim_ns > e.inicio_ns ? static_cast<double>(e.fim_ns - e.inicio_ns) / 1e9 : 0;
  const double por_segundo = segundos > 0 ? vendas / segundos : 0;
  const double p50 = static_cast<double>(Percentil(t, 0.50)) / 1e6;
  const double p99 = static_cast<double>(Percentil(t, 0.99)) / 1e6;
  const char* formato =
      e.carga->json
          ? "{\"terminals\":%d,\"opened\":%d,\"sales\":%d,\"approved\":%d,\"confirmed\":%d,"
            "\"seconds\":%.3f,\"sales_per_second\":%.1f,\"p50_ms\":%.3f,\"p99_ms\":%.3f,"
            "\"unanswered\":%d}\n"
          : "load: %d terminals (%d opened), %d sales answered, %d approved, %d confirmed\n"
            "load: %.3f s, %.1f sales/s, request to reply p50 %.3f ms, p99 %.3f ms, %d given up\n";
  std::printf(formato, e.carga->terminais, e.abertos, vendas, e.aprovadas, e.confirmadas, segundos,
              por_segundo, p50, p99, e.sem_resposta);
  std::fflush(stdout);
}

}  // namespace

std::string TerminalDeCarga(int i) {
  char nome[16];
  std::snprintf(nome, sizeof nome, "C%07d", i % 10000000);
  return nome;
}

int64_t Percentil(const std::vector<int64_t>& ordenados, double fracao) {
  if (ordenados.empty()) return 0;
  const double posto = std::ceil(fracao * static_cast<double>(ordenados.size()));
  const size_t i = posto < 1 ? 0 : static_cast<size_t>(posto) - 1;
  return ordenados[std::min(i, ordenados.size() - 1)];
}

int ExecutaCargaPdv(const CargaPdv& carga, const char* fila_leitura, const char* fila_escrita) {
  NV_MsgQueue* leitor = nullptr;
  if (int rc = NV_MsgQueueCreate(&leitor, fila_leitura); rc != NV_OK)
    return Falha("pdv: cannot create %s: %s", fila_leitura, NV_NomeErro(rc));
  NV_MsgQueuePtr dono_leitor(leitor);
  NV_MsgQueue* escritor = nullptr;
  if (int rc = AbreEscritaComEspera(&escritor, fila_escrita, carga.espera_ms); rc != NV_OK)
    return Falha("pdv: the module's queue %s is not there: %s", fila_escrita, NV_NomeErro(rc));
  NV_MsgQueuePtr dono_escritor(escritor);

  RemetenteSim remetente(escritor, leitor);
  if (!remetente.Ativo()) return Falha("pdv: the sending thread did not start");
  if (carga.espera_venda_ms > 0) remetente.Sobrevive(fila_escrita, carga.espera_ms);
  EstadoCarga e;
  if (!carga.registro.empty()) {
    e.registro.reset(std::fopen(carga.registro.c_str(), "w"));
    if (!e.registro) return Falha("pdv: cannot write %s", carga.registro.c_str());
  }
  e.carga = &carga;
  e.leitor = leitor;
  e.remetente = &remetente;
  e.dados_venda = StringsPdv(carga.venda.strings);
  e.tempos_ns.reserve(static_cast<size_t>(carga.terminais) * static_cast<size_t>(carga.vendas));
  for (int i = 0; i < carga.terminais; ++i) {
    TerminalCarga t;
    t.cabecalho.terminal = TerminalDeCarga(i + 1);
    t.cabecalho.empresa = carga.empresa;
    t.cabecalho.fila = carga.fila;
    const Bytes abre = MontaPedidoSim(t.cabecalho, kTipoTransacao, kSubAbreTerminal, 0, {});
    e.terminais.emplace(t.cabecalho.terminal, std::move(t));
    Envia(&e, abre);
  }
  if (carga.espera_venda_ms > 0) {
    // Rounds of silence with no sale ended, up to the longest silence.
    int64_t silencio_ms = 0;
    while (!Terminou(e) && remetente.Erro() == NV_OK && silencio_ms < carga.espera_ms) {
      const int antes = e.finalizadas;
      (void)RecebeMensagens(leitor, 0, carga.espera_venda_ms, TrataRespostaCarga, &e);
      if (Terminou(e)) break;
      DesisteDasPendentes(&e);
      silencio_ms = e.finalizadas > antes ? 0 : silencio_ms + carga.espera_venda_ms;
    }
  } else {
    (void)RecebeMensagens(leitor, 0, carga.espera_ms, TrataRespostaCarga, &e);
  }
  ImprimeResultado(e);
  if (int rc = remetente.Erro(); rc != NV_OK)
    return Falha("pdv: a request was not written: %s", NV_NomeErro(rc));
  if (!Terminou(e))
    return Falha("pdv: %d of %d sales ended before %d ms of silence", e.finalizadas,
                 carga.terminais * carga.vendas, carga.espera_ms);
  return 0;
}
