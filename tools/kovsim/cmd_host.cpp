// kovsim host: plays the switch's drivers and the Tiquetal host behind
// them.  It creates the module's transmit queue, reads every envelope the
// module sends, decodes it and answers as the host would (the answer table
// of cmd_host_respostas.cpp, the sale rules of cmd_host_vendas.cpp); it
// sends the host's own 0600 when asked, prints every message both ways, and
// at its end the ledger of the transactions it saw.
#include <cstdio>
#include <cstring>
#include <fstream>

#include "biblkovra/filas_rede.h"
#include "cmd_host.h"
#include "nvpr/nv_error.h"

namespace {

// True only for exactly `tamanho` ASCII digits: "0600" with 4 passes and "06a0" fails. An empty
// string with a size of 0 also passes, which is why callers check for empty values themselves.
bool Numerico(const std::string& s, size_t tamanho) {
  return s.size() == tamanho && s.find_first_not_of("0123456789") == std::string::npos;
}

const char* OpRede(OpcoesHost* o, const char* v) {
  return LeInteiro(v, 0, 65535, &o->rede) ? nullptr : "--network takes 0 to 65535";
}
const char* OpTabelas(OpcoesHost* o, const char* v) {
  o->caminho_tabelas = v;
  return nullptr;
}
const char* OpPartes(OpcoesHost* o, const char* v) {
  return LeInteiro(v, 1, 9999, &o->partes) ? nullptr : "--parts takes 1 to 9999";
}
// CC, or CC@PART.
const char* OpCodigo(OpcoesHost* o, const char* v) {
  // For "05@2" the code is "05" and the part is 2. For "05" alone, substr up to npos takes the
  // whole string and the part stays 0, meaning every part.
  const std::string s = v;
  const size_t arroba = s.find('@');
  CodigoForcado c{s.substr(0, arroba), 0};
  // The code must be exactly two characters, with no space or tab.
  if (c.codigo.size() != 2 || c.codigo.find_first_of(" \t") != std::string::npos)
    return "--code takes a 2-character response code, optionally @PART";
  if (arroba != std::string::npos && !LeInteiro(s.c_str() + arroba + 1, 1, 9999, &c.parte))
    return "--code takes a 2-character response code, optionally @PART";
  o->codigos.push_back(c);
  return nullptr;
}
const char* OpMudoTipo(OpcoesHost* o, const char* v) {
  if (!Numerico(v, 4)) return "--silent-type takes a 4-digit message type";
  o->tipos_mudos.emplace_back(v);
  return nullptr;
}
const char* OpMudosProximos(OpcoesHost* o, const char* v) {
  return LeInteiro(v, 0, 1000000, &o->mudos_proximos) ? nullptr : "--silent-next takes a number >= 0";
}
// NSU:MMDD or last, optionally @N.
const char* OpEnvia0600(OpcoesHost* o, const char* v) {
  static const char* kUso = "--send-0600 takes NSU:MMDD or last, optionally @N";
  const std::string s = v;
  const size_t arroba = s.find('@');
  const std::string alvo = s.substr(0, arroba);
  Pedido0600 p;
  // "last" stands for the NSU and date of the last received message that carried them, and it is
  // resolved when the request is sent.
  if (alvo == "last") {
    p.ultimo = true;
  } else {
    const size_t dois_pontos = alvo.find(':');
    if (dois_pontos == std::string::npos) return kUso;
    p.nsu = alvo.substr(0, dois_pontos);
    p.data = alvo.substr(dois_pontos + 1);
    // "123456:0315@3" gives NSU 123456 and date 0315, sent once 3 messages have been received. The
    // NSU takes 1 to 12 digits and the date exactly 4.
    if (p.nsu.empty() || p.nsu.size() > 12 || !Numerico(p.nsu, p.nsu.size()) || !Numerico(p.data, 4))
      return kUso;
  }
  if (arroba != std::string::npos && !LeInteiro(s.c_str() + arroba + 1, 1, 1000000, &p.depois))
    return kUso;
  // A plain "last" would be due before anything was read, when there is no last message yet, so it
  // needs @N.
  if (p.ultimo && p.depois == 0) return "--send-0600 last needs @N (after the Nth message)";
  o->pedidos_0600.push_back(p);
  return nullptr;
}
const char* OpEstab(OpcoesHost* o, const char* v) {
  o->estabelecimento = v;
  // The value is stored before the check. A shorter value is padded with spaces to the
  // 15-character code, so "42" becomes "42" followed by 13 spaces.
  if (o->estabelecimento.size() > 15) return "--establishment takes up to 15 characters";
  o->estabelecimento.resize(15, ' ');
  return nullptr;
}
const char* OpOfuscado(OpcoesHost* o, const char*) {
  o->ofuscado = true;
  return nullptr;
}
const char* OpJson(OpcoesHost* o, const char*) {
  o->json = true;
  return nullptr;
}
const char* OpQuantos(OpcoesHost* o, const char* v) {
  return LeInteiro(v, 0, 1000000, &o->quantos) ? nullptr : "--count takes a number >= 0";
}
const char* OpEspera(OpcoesHost* o, const char* v) {
  return LeInteiro(v, 1, 86400000, &o->espera_ms) ? nullptr : "--wait takes milliseconds >= 1";
}

// ENDING:CC: amounts whose digits end in ENDING answer CC.
const char* OpCodigoValor(OpcoesHost* o, const char* v) {
  const std::string s = v;
  const size_t dois_pontos = s.find(':');
  const std::string final = s.substr(0, dois_pontos);
  // "51:51" makes amounts whose digits end in 51 answer 51. The ending must be 1 to 12 digits, and
  // exactly two characters must follow the colon.
  if (dois_pontos == std::string::npos || final.empty() || !Numerico(final, final.size()) ||
      final.size() > 12 || s.size() - dois_pontos - 1 != 2)
    return "--amount-code takes ENDING:CC (1 to 12 digits, a 2-character code)";
  o->vendas.codigos_por_valor.push_back({final, s.substr(dois_pontos + 1)});
  return nullptr;
}
const char* OpAutorizacao(OpcoesHost* o, const char* v) {
  return LeInteiro(v, 0, 999999, &o->vendas.proxima_autorizacao)
             ? nullptr
             : "--first-auth takes 0 to 999999";
}
const char* OpDocumento(OpcoesHost* o, const char* v) {
  return LeInteiro(v, 0, 999999999, &o->vendas.proximo_documento)
             ? nullptr
             : "--first-document takes 0 to 999999999";
}
// Field 62 is an LLLVAR of up to 999 characters, one of them the F or D.
const char* Texto62(OpcoesHost* o, char prefixo, const char* v, const char* erro) {
  const std::string texto = v;
  // The limit is 998, because the F or D prefix brings field 62 to its 999-character maximum.
  if (texto.size() > 998) return erro;
  o->vendas.texto62 = prefixo + texto;
  return nullptr;
}
const char* OpRecibo(OpcoesHost* o, const char* v) {
  return Texto62(o, 'F', v, "--receipt takes up to 998 characters");
}
const char* OpVisor(OpcoesHost* o, const char* v) {
  return Texto62(o, 'D', v, "--display takes up to 998 characters");
}
const char* OpChip(OpcoesHost* o, const char* v) {
  // The fixed-chip flag and the value are set before the length check.
  o->vendas.chip_fixo = true;
  o->vendas.chip = v;
  return o->vendas.chip.size() <= 999 ? nullptr : "--chip-answer takes up to 999 characters";
}
// MS, or MS@N.
const char* OpAtraso(OpcoesHost* o, const char* v) {
  static const char* kUso = "--late takes milliseconds (1 to 600000), optionally @N";
  const std::string s = v;
  const size_t arroba = s.find('@');
  AlvoResposta a;
  // "1500@4" holds back the answer to the 4th message by 1500 ms. "1500" leaves mensagem at 0,
  // which means every answer.
  if (!LeInteiro(s.substr(0, arroba).c_str(), 1, 600000, &a.atraso_ms)) return kUso;
  if (arroba != std::string::npos && !LeInteiro(s.c_str() + arroba + 1, 1, 1000000, &a.mensagem))
    return kUso;
  o->vendas.atrasos.push_back(a);
  return nullptr;
}
// all, or N.
const char* OpDuplicada(OpcoesHost* o, const char* v) {
  AlvoResposta a;
  // "all" leaves mensagem at 0, meaning every answer is sent twice.
  if (std::strcmp(v, "all") != 0 && !LeInteiro(v, 1, 1000000, &a.mensagem))
    return "--duplicate takes all or a message number";
  o->vendas.duplicadas.push_back(a);
  return nullptr;
}
// This forward declaration is needed because the table names OpRegras, and OpRegras reaches the
// table through AplicaRegra.
const char* OpRegras(OpcoesHost* o, const char* v);

constexpr OpcaoSim<OpcoesHost> kOpcoes[] = {
    {"--network", true, OpRede},         {"--tables", true, OpTabelas},
    {"--parts", true, OpPartes},         {"--code", true, OpCodigo},
    {"--silent-type", true, OpMudoTipo}, {"--silent-next", true, OpMudosProximos},
    {"--send-0600", true, OpEnvia0600},  {"--establishment", true, OpEstab},
    {"--obfuscated", false, OpOfuscado}, {"--json", false, OpJson},
    {"--count", true, OpQuantos},        {"--wait", true, OpEspera},
    {"--amount-code", true, OpCodigoValor}, {"--first-auth", true, OpAutorizacao},
    {"--first-document", true, OpDocumento}, {"--receipt", true, OpRecibo},
    {"--display", true, OpVisor},        {"--chip-answer", true, OpChip},
    {"--late", true, OpAtraso},          {"--duplicate", true, OpDuplicada},
    {"--rules", true, OpRegras},
};

// One line of a rules file applied through the option table: null, or the
// reason it is refused.
const char* AplicaRegra(OpcoesHost* o, const std::vector<std::string>& p, std::string* motivo) {
  const OpcaoSim<OpcoesHost>* op = nullptr;
  for (const auto& c : kOpcoes)
    if (c.nome == "--" + p[0] && c.trata != OpRegras) op = &c;
  if (op == nullptr) {
    *motivo = "unknown rule '" + p[0] + "'";
  } else if (p.size() != (op->com_valor ? 2u : 1u)) {
    *motivo = p[0] + (op->com_valor ? " takes one value" : " takes no value");
  } else if (const char* e = op->trata(o, op->com_valor ? p[1].c_str() : nullptr)) {
    *motivo = e;
  } else {
    return nullptr;
  }
  // The returned pointer points into the caller's motivo, so it is valid only while that string
  // lives.
  return motivo->c_str();
}

// A rules file: one option a line without its "--" ("amount-code 51:51",
// "receipt \"TEXT\""), blank lines and "#" comments skipped.
const char* OpRegras(OpcoesHost* o, const char* v) {
  // Refusal texts are kept in o->erro_regras because the returned pointer must outlive this
  // function.
  std::ifstream f(v);
  if (!f) {
    o->erro_regras = std::string("cannot read ") + v;
    return o->erro_regras.c_str();
  }
  std::string linha;
  for (int numero = 1; std::getline(f, linha); ++numero) {
    std::vector<std::string> p;
    std::string motivo;
    const bool separou = SeparaPalavras(linha, &p, &motivo);
    // Blank lines, and lines whose first word starts with '#', are skipped.
    if (separou && (p.empty() || p[0][0] == '#')) continue;
    // Reading stops at the first bad line. Rules from the earlier lines stay applied.
    if (separou && AplicaRegra(o, p, &motivo) == nullptr) continue;
    o->erro_regras = std::string(v) + ": line " + std::to_string(numero) + ": " + motivo;
    return o->erro_regras.c_str();
  }
  return nullptr;
}

// State handed to TrataEnvelope through RecebeMensagens' void pointer. falhou records a 0600 that
// could not be sent.
struct Contexto {
  Host* h;
  bool falhou;
};

void TrataEnvelope(int, const Bytes& env, void* dados) {
  Contexto* c = static_cast<Contexto*>(dados);
  Host& h = *c->h;
  const MensagemHost m = LeEnvelope(env);
  // The counter is raised before answering and before the 0600 check, so a request with @N fires
  // right after the Nth message has been handled.
  ++h.recebidas;
  // The NSU and date of the last message that carries them, for a 0600
  // about it (field 7 is MMDDhhmmss).
  if (!m.campo(11).empty() && m.campo(7).size() >= 4) {
    h.ultimo_nsu = m.campo(11);
    h.ultima_data = m.campo(7).substr(0, 4);
  }
  RespondeMensagem(h, m);
  // A failed 0600 does not stop reading. CmdHost returns 1 at the end instead.
  if (!EnviaPedidos0600(h)) c->falhou = true;
}

}  // namespace

int CmdHost(int argc, char** argv) {
  Host h;
  if (int rc = LeOpcoesSim("host", argc, argv, kOpcoes, &h.o); rc != 0) return rc;
  // Tables are loaded only when --tables is given. A parts value of 0 cuts them into as few parts
  // as hold them.
  if (!h.o.caminho_tabelas.empty()) {
    std::string erro;
    if (!CarregaTabelasHost(h.o.caminho_tabelas, static_cast<int>(h.o.partes), &h.tabelas, &erro))
      return ErroUso("host: %s", erro.c_str());
  }
  char nome_tx[kTamNomeFilaRede];
  NomeFilaRede(FILA_DRIVER_TX, static_cast<int>(h.o.rede), nome_tx, sizeof nome_tx);
  // The receive queue's name is kept in Host because the writer is opened on first use.
  NomeFilaRede(FILA_DRIVER_RX, static_cast<int>(h.o.rede), h.nome_rx, sizeof h.nome_rx);

  NV_MsgQueue* leitor = nullptr;
  // The host creates the queue the module transmits on. If that fails, the command ends.
  if (int rc = NV_MsgQueueCreate(&leitor, nome_tx); rc != NV_OK)
    return Falha("host: cannot create %s: %s", nome_tx, NV_NomeErro(rc));
  // From here the queue is owned by NV_MsgQueuePtr, so every return path below releases it.
  NV_MsgQueuePtr dono_leitor(leitor);
  // In JSON mode the banner is left out, so stdout carries only JSON objects.
  if (!h.o.json) {
    std::printf("host: reading %s\n", nome_tx);
    std::fflush(stdout);
  }
  // Requests with depois 0 go out before anything is read.
  if (!EnviaPedidos0600(h)) return 1;
  Contexto c{&h, false};
  const int recebidas = RecebeMensagens(leitor, static_cast<int>(h.o.quantos),
                                        static_cast<int>(h.o.espera_ms), TrataEnvelope, &c);
  // The ledger is printed before the failure checks, so it appears even when the run fails.
  if (!h.livro.empty()) ImprimeLivro(h);
  if (c.falhou) return 1;
  // A count of 0 skips this check. Otherwise, fewer messages than asked for within the wait is a
  // failure.
  if (h.o.quantos > 0 && recebidas < h.o.quantos)
    return Falha("host: %d of %ld messages came within %ld ms", recebidas, h.o.quantos,
                 h.o.espera_ms);
  return 0;
}
