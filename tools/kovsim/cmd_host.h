// kovsim host: the switch's drivers with a scriptable Tiquetal host behind
// them.  The pieces of the stand-in: the establishment tables read from
// plain text files and cut into the parts of a table load, the answer
// table (message type -> answerer), the host's own requests, and the
// printing of every message both ways.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "biblkovra/filas_rede.h"
#include "hostmsg/iso_texto.h"
#include "sim_comum.h"

// ---- Establishment tables -------------------------------------------------

// One block of field 63: its type and data (the 3-digit length is added
// when the part is packed).
struct BlocoTabela {
  int tipo;
  std::string dados;
};

// The tables of one establishment: the blocks in file order, the version
// sent in field 47, and the blocks cut into the parts of a load.
struct TabelasEstab {
  std::string versao = "000001";
  std::vector<BlocoTabela> blocos;
  std::vector<std::string> partes;   // field 63 of each part, packed
};

// Reads a table file (format in the README's kovsim section).  False with
// "line N: reason" in *erro.
bool LeArquivoTabelas(const std::string& caminho, TabelasEstab* t, std::string* erro);

// Cuts the blocks into `partes` parts of whole blocks, in order, none empty
// and none longer than field 63 allows; 0 parts: as few as hold them.
// False with the reason.
bool CortaPartes(TabelasEstab* t, int partes, std::string* erro);

// The tables of every establishment known to the host: from a directory,
// one file "tabelas_<code>.txt" per establishment code (the 15-character
// code without its trailing spaces); from a file, the same tables for any
// establishment (key "*").
bool CarregaTabelasHost(const std::string& caminho, int partes,
                        std::map<std::string, TabelasEstab>* tabelas, std::string* erro);

// Whitespace-separated words of a line of a table or rules file; a word in
// double quotes keeps its spaces.  False when a quote is not closed.
bool SeparaPalavras(const std::string& linha, std::vector<std::string>* palavras,
                    std::string* erro);

// ---- The host's conversation ------------------------------------------------

// A 0600 that the host sends: for an NSU and date (MMDD), or for the last
// message received ("last"); before reading (depois == 0) or once that many
// messages have been received.
struct Pedido0600 {
  bool ultimo = false;
  std::string nsu, data;
  long depois = 0;
  bool enviado = false;
};

// A response code that replaces "00" in the answers to 0800: for every part
// (parte == 0) or for one part.
struct CodigoForcado {
  std::string codigo;
  long parte = 0;
};

// ---- Sales: the answering rules and the ledger ---------------------------

// A response code for the amounts (field 4) whose digits end in `final`.
struct CodigoPorValor {
  std::string final;
  std::string codigo;
};

// An answer held back `atraso_ms` (0: not held) or sent twice: the answer to
// the Nth message received, or to every one (mensagem == 0).
struct AlvoResposta {
  long mensagem = 0;
  long atraso_ms = 0;
};

// How the host answers 0200, 0400, 0100 and 0420.
struct RegrasVenda {
  std::vector<CodigoPorValor> codigos_por_valor;   // the first that matches
  long proxima_autorizacao = 1;                    // field 38 of each approval
  long proximo_documento = 1;                      // field 127 of each answer
  std::string texto62;                             // "F..." or "D...", empty: none
  bool chip_fixo = false;                          // field 55 as given, not from the code
  std::string chip;
  std::vector<AlvoResposta> atrasos;
  std::vector<AlvoResposta> duplicadas;
};

// One transaction the host saw, by establishment and NSU: the request
// (0200, 0400 or 0100), how it was answered, and what the module said of it
// afterwards.  A confirmation or undo for a request the host never saw
// makes an entry of its own, with no answer.
struct LancamentoLivro {
  std::string estabelecimento, nsu, tipo;
  std::string valor, codigo, autorizacao, documento;   // empty while unanswered
  int confirmacoes = 0;                               // 0202 received
  int desfeitas = 0;                                  // 0420 received
  std::string cancelada_por;                          // NSU of the approved 0400

  const char* estado() const;   // "approved", "declined" or "unanswered"
};

struct OpcoesHost {
  long rede = 77;
  std::string caminho_tabelas;
  long partes = 0;   // 0: as few as hold the tables
  std::vector<CodigoForcado> codigos;
  std::vector<std::string> tipos_mudos;
  long mudos_proximos = 0;
  std::vector<Pedido0600> pedidos_0600;
  std::string estabelecimento = "000000000000001";
  bool ofuscado = false;
  bool json = false;
  long quantos = 0;
  long espera_ms = 5000;
  RegrasVenda vendas;
  std::string erro_regras;   // why a rules file was refused
};

// A message as it travelled: envelope kind, routing header, and the payload
// in clear, decoded when it is a valid message of the host dialect.
struct MensagemHost {
  int tipo_envelope = 0;
  bool ofuscado = false;
  std::string rota;
  std::string payload;
  bool valida = false;
  std::string motivo;   // why it is not valid
  MensagemTexto iso;

  std::string campo(int numero) const;
};

// The running host: options, tables, counters, the way back to the module.
struct Host {
  OpcoesHost o;
  std::map<std::string, TabelasEstab> tabelas;
  NV_MsgQueuePtr escritor;           // the module's receive queue, opened on first use
  char nome_rx[kTamNomeFilaRede] = {};
  long recebidas = 0;
  long sequencia = 0;                // the host's own field 11 and document numbers
  std::string ultimo_nsu, ultima_data;
  std::vector<LancamentoLivro> livro;
};

// Prints one message, "in" from the module or "out" to it, with a note
// (silence, part of a load, a refusal) when not empty: one line, or one JSON
// object with --json.
void ImprimeMensagem(const Host& h, const char* sentido, const MensagemHost& m,
                     const std::string& nota);

// Splits a received envelope (already unscrambled) into a MensagemHost.
MensagemHost LeEnvelope(const Bytes& env);

// Packs a message of the host with the codec and sends it in an envelope
// with the given routing header: false when it could not be built or
// written (said on standard error).
bool EnviaAoModulo(Host& h, const std::string& tipo, const std::vector<CampoTexto>& campos,
                   const std::string& rota, const std::string& nota);

// Answers one message received from the module by its type (the answer
// table); messages of types without an answerer are only printed.
void RespondeMensagem(Host& h, const MensagemHost& m);

// Sends the 0600 requests that are due.
bool EnviaPedidos0600(Host& h);

// The host's time now: MMDDhhmmss, hhmmss and MMDD.
struct AgoraHost {
  std::string data_hora, hora, data;
};
AgoraHost AgoraTexto();
// A number in a printf format of one long ("%09ld").
std::string FormataNumero(const char* formato, long v);

// Sales.  The ledger entry of a request, made when it is received, answered
// or not; the confirmation (0202) and the undo advice (0420) counted on the
// entry they name.
void AnotaPedido(Host& h, const MensagemHost& m);
void AnotaConfirmacao(Host& h, const MensagemHost& m);
void AnotaDesfazimento(Host& h, const MensagemHost& m);
// The answer given to a request: its code, authorisation (empty when none)
// and document; an approved 0400 also marks the sale whose document its
// field 125 names as cancelled.
void AnotaResposta(Host& h, const MensagemHost& m, const std::string& codigo,
                   const std::string& autorizacao, const std::string& documento);
// The answers: 0210 to 0200, 0410 to 0400, 0110 to 0100 and 0430 to 0420,
// each late or twice when the rules say so.
void Responde0200(Host& h, const MensagemHost& m);
void Responde0400(Host& h, const MensagemHost& m);
void Responde0100(Host& h, const MensagemHost& m);
void Responde0420(Host& h, const MensagemHost& m);

// Prints the ledger: one line an entry, or one JSON object {"ledger":[...]}.
void ImprimeLivro(const Host& h);
