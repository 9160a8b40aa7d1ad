// kovsim host: the host's side of the conversation.  Every message from
// the module goes through the answer table by its message type; the host's
// own requests (0600) are sent when due.  Every message is built with the
// module's codec and travels in the real envelope, obfuscated on request
// and scrambled.
#include <cstdio>

#include "basico/intercom/intercom.h"
#include "cmd_host.h"
#include "comms/ofusca.h"
#include "nvpr/nv_error.h"
#include "nvpr/nv_time.h"

namespace {

constexpr const char* kUltimaParte = "960000";
constexpr const char* kAprovada = "00";
// Processing code of an 0800 the host cannot place in any load.
constexpr const char* kCodigoFormato = "30";
// No tables for the establishment.
constexpr const char* kCodigoSemTabelas = "05";

std::string SemEspacosFinais(std::string s) {
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

// The part that an 0800's processing code asks for: "960000" the first,
// "96nnnn" the one after part nnnn; 0 when the code names no part.
long PartePedida(const std::string& codigo, long partes) {
  if (codigo == kUltimaParte) return 1;
  if (codigo.size() != 6 || codigo.compare(0, 2, "96") != 0 ||
      codigo.find_first_not_of("0123456789") != std::string::npos)
    return 0;
  const long anterior = std::stol(codigo.substr(2));
  return anterior >= 1 && anterior < partes ? anterior + 1 : 0;
}

std::string CodigoDaParte(const Host& h, long parte) {
  std::string codigo = kAprovada;
  for (const CodigoForcado& c : h.o.codigos)
    if (c.parte == 0 || c.parte == parte) codigo = c.codigo;
  return codigo;
}

// 0800 -> 0810: one part of the establishment's tables.
void Responde0800(Host& h, const MensagemHost& m) {
  const std::string estab = m.campo(42);
  auto t = h.tabelas.find(SemEspacosFinais(estab));
  if (t == h.tabelas.end()) t = h.tabelas.find("*");
  const AgoraHost agora = AgoraTexto();
  std::vector<CampoTexto> campos = {
      {7, m.campo(7)},   {11, m.campo(11)}, {12, agora.hora}, {13, agora.data},
      {42, estab},       {48, "003"},       {70, "001"},
      {127, FormataNumero("%09ld", ++h.sequencia)},
  };
  std::string nota;
  if (t == h.tabelas.end()) {
    campos.push_back({3, kUltimaParte});
    campos.push_back({39, kCodigoSemTabelas});
    nota = "no tables for establishment \"" + estab + "\"";
  } else {
    const long partes = static_cast<long>(t->second.partes.size());
    const long parte = PartePedida(m.campo(3), partes);
    if (parte == 0) {
      campos.push_back({3, kUltimaParte});
      campos.push_back({39, kCodigoFormato});
      nota = "processing code " + m.campo(3) + " names no part";
    } else {
      const std::string codigo = CodigoDaParte(h, parte);
      campos.push_back({3, parte < partes ? FormataNumero("96%04ld", parte) : kUltimaParte});
      campos.push_back({39, codigo});
      nota = "part " + std::to_string(parte) + " of " + std::to_string(partes);
      if (codigo == kAprovada) {
        campos.push_back({47, t->second.versao});
        campos.push_back({63, t->second.partes[static_cast<size_t>(parte - 1)]});
      } else {
        nota += ", refused";
      }
    }
  }
  (void)EnviaAoModulo(h, "0810", campos, m.rota, nota);   // a failure is told on stderr
}

// The answer table: message type -> what the ledger keeps of it (on
// receipt, answered or not) and the answerer (none: taken without answer).
struct Respondedor {
  const char* tipo;
  void (*anota)(Host& h, const MensagemHost& m);
  void (*responde)(Host& h, const MensagemHost& m);
};

constexpr Respondedor kRespondedores[] = {
    {"0800", nullptr, Responde0800},
    {"0200", AnotaPedido, Responde0200},
    {"0400", AnotaPedido, Responde0400},
    {"0100", AnotaPedido, Responde0100},
    {"0420", AnotaDesfazimento, Responde0420},
    {"0202", AnotaConfirmacao, nullptr},
};

bool Mudo(const Host& h, const std::string& tipo) {
  for (const std::string& t : h.o.tipos_mudos)
    if (t == tipo) return true;
  return false;
}

bool Escreve(Host& h, const Bytes& env) {
  for (int tentativa = 0; tentativa < 2; ++tentativa) {
    if (!h.escritor) {
      NV_MsgQueue* fila = nullptr;
      const int rc = AbreEscritaComEspera(&fila, h.nome_rx, static_cast<int>(h.o.espera_ms));
      if (rc != NV_OK) {
        (void)Falha("host: the module's queue %s is not there: %s", h.nome_rx, NV_NomeErro(rc));
        return false;
      }
      h.escritor.reset(fila);
    }
    const int rc = EnviaEmbaralhado(h.escritor.get(), env);
    if (rc == NV_OK) return true;
    // A restarted module: open its queue again once.
    h.escritor.reset();
    if (tentativa == 1)
      (void)Falha("host: message not written to %s: %s", h.nome_rx, NV_NomeErro(rc));
  }
  return false;
}

}  // namespace

std::string FormataNumero(const char* formato, long v) {
  char s[32];
  std::snprintf(s, sizeof s, formato, v);
  return s;
}

AgoraHost AgoraTexto() {
  NV_DataHora dh;
  NV_HoraLocal(&dh);
  char s[16];
  std::snprintf(s, sizeof s, "%02d%02d%02d%02d%02d", dh.mes % 100, dh.dia % 100, dh.hora % 100,
                dh.minuto % 100, dh.segundo % 100);
  const std::string t = s;
  return {t, t.substr(4), t.substr(0, 4)};
}

bool EnviaAoModulo(Host& h, const std::string& tipo, const std::vector<CampoTexto>& campos,
                   const std::string& rota, const std::string& nota) {
  MensagemHost m;
  std::string motivo;
  if (CodificaIso(tipo, campos, &m.payload, &motivo) != 0) {
    (void)Falha("host: %s not built: %s", tipo.c_str(), motivo.c_str());
    return false;
  }
  m.valida = DecodificaIso(m.payload.data(), m.payload.size(), &m.iso, &m.motivo);
  m.ofuscado = h.o.ofuscado;
  m.rota = rota;
  m.rota.resize(kTamRoteamentoHost, ' ');
  Bytes env(kTamEnvelopeHost, 0);
  env[0] = m.ofuscado ? kBitOfuscado : 0;
  std::copy(m.rota.begin(), m.rota.end(), env.begin() + kTamCabecalhoEnvelope);
  Bytes carga(m.payload.begin(), m.payload.end());
  if (m.ofuscado) OfuscaPayload(carga.data(), carga.size());
  env.insert(env.end(), carga.begin(), carga.end());
  if (!Escreve(h, env)) return false;
  ImprimeMensagem(h, "out", m, nota);
  return true;
}

void RespondeMensagem(Host& h, const MensagemHost& m) {
  const std::string tipo = m.valida ? m.iso.tipo : "";
  const Respondedor* r = nullptr;
  for (const auto& c : kRespondedores)
    if (tipo == c.tipo) r = &c;
  // A silent host still saw the message: the ledger keeps it unanswered.
  bool responde = r != nullptr && r->responde != nullptr;
  std::string nota;
  if (!m.valida) {
    nota = "not answered";
    r = nullptr;
  } else if (h.o.mudos_proximos > 0) {
    nota = "silent, " + std::to_string(--h.o.mudos_proximos) + " more to come";
    responde = false;
  } else if (Mudo(h, tipo)) {
    nota = "silent for " + tipo;
    responde = false;
  } else if (r == nullptr) {
    nota = "no answer for " + tipo;
  } else if (!responde) {
    nota = "taken, no answer";
  }
  ImprimeMensagem(h, "in", m, nota);
  if (r != nullptr && r->anota != nullptr) r->anota(h, m);
  if (responde) r->responde(h, m);
}

bool EnviaPedidos0600(Host& h) {
  for (Pedido0600& p : h.o.pedidos_0600) {
    if (p.enviado || p.depois != h.recebidas) continue;
    p.enviado = true;
    const std::string nsu = p.ultimo ? h.ultimo_nsu : p.nsu;
    const std::string data = p.ultimo ? h.ultima_data : p.data;
    if (nsu.empty()) {
      (void)Falha("host: no message with an NSU came before the 0600");
      return false;
    }
    const AgoraHost agora = AgoraTexto();
    const std::vector<CampoTexto> campos = {
        {7, agora.data_hora},
        {11, FormataNumero("%06ld", ++h.sequencia % 1000000)},
        {12, agora.hora},
        {13, data},
        {42, h.o.estabelecimento},
        {125, nsu},
        {127, FormataNumero("%09ld", h.sequencia)},
    };
    if (!EnviaAoModulo(h, "0600", campos, "00000000", "query of NSU " + nsu + " of " + data))
      return false;
  }
  return true;
}
