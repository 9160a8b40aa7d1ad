// The card query: what a PDV may do with a card, answered from the
// company's establishment tables alone (sub-type 21 of a type-1 request,
// once the company is open).  The host is not asked; the query writes no
// log record, no TabTimeout entry and nothing for the host.
//
// Request data area (positional strings, from the third string on in the
// extended form, whose "Adm:" third item goes to TransacaoPdv.AdmItem3):
//   1 card type: '0' credit, '1' debit, '7' fleet fuel (extended form only)
//   2 card field: an optional ';', the card text, an optional byte 0x04
//   5 the chip application's AID as hexadecimal text (may be empty)
//   7 chip indicator: a chip card when it reads 3 and "EMV:" reads 1
// Named parameters: "EMV:" (from the start of the data area), "PRODC:".
//
// Contract of ConsultaCartao(), on the current PDV message and EmpresaAtual:
//   - answers with MontaRespostaConsulta, or refuses with
//     MontaRespostaPdv(255, text, "FF") using exactly one of the texts
//     kRecusaConsulta* below or the fuel list's own refusal text;
//   - an AID that the company's AID table lacks is written to the console
//     and to the audit (kind 0) as "AID NAO EXISTE NA TABELA"; the query
//     goes on;
//   - the company's key block gets the type text "03" or "10" when the
//     key block field (types 0 and 1) is produced; nothing else changes;
//   - every copy of the card text it made is wiped before it returns.
//
// Contract of MontaRespostaConsulta(resposta, empresa): builds the reply in
// the reply buffer: the request's 30 header bytes with byte 2 = 0, then in
// this order the fields 1, 2, 3 (when given), 4 (fuel), 5 (when its text is
// not empty), Q (fuel), the key-entry block (when given) and R (when asked
// for and the company's AID table holds the AID), each written with
// EscreveCampoPdv except the key-entry block (one byte with its length plus
// one, then a long-form Q field) and R (long form, MontaParametrosChip).
// The data length is the total written; the message length (30 more) is
// returned, or 0 when the fields do not fit the reply buffer.
#pragma once
#include <cstddef>
#include <cstdint>

#include "basico/interpdv/msg_pdv.h"

struct RegistroEmpresa;

// The refusal texts of the card query.
inline constexpr char kRecusaConsultaTipo[] = "Tipo invalido";
inline constexpr char kRecusaConsultaProduto[] = "Nao existe nenhum produto vinculado a este cartao";
inline constexpr char kRecusaConsultaTrnHabilitada[] =
    "Nao existe nenhuma tabela de transacao habilitada vinculada a este produto";
inline constexpr char kRecusaConsultaChave[] = "Faltando chave de criptografia";
inline constexpr char kRecusaConsultaFuel[] = "Cartao combustivel invalido.";
inline constexpr char kRecusaConsultaOperacao[] = "Operacao nao permitida";
inline constexpr char kRecusaConsultaSemProduto[] = "Nenhum produto permitido.";
// The reply would not fit the PDV message.
inline constexpr char kRecusaConsultaGrande[] = "Dados invalidos";
inline constexpr char kCodigoRecusaConsulta[] = "FF";
// What the AID check reports.
inline constexpr char kAidAusente[] = "AID NAO EXISTE NA TABELA";

// The largest values of the reply's fields.
inline constexpr size_t kTamBloco1Estendido = 43;
inline constexpr size_t kTamBloco1Curto = 25;
inline constexpr size_t kMaxBloco2 = 11;
inline constexpr size_t kMaxBlocoChave = 52;
inline constexpr size_t kTamQFuel = 23;        // "012" and the working-key field
inline constexpr size_t kMaxBlocoChaves = 96;  // the framed key-entry block
inline constexpr size_t kMaxAidConsulta = 32;

// The fields of one card-query reply; a size of 0 leaves the field out.
struct RespostaConsulta {
  char bloco1[kTamBloco1Estendido];
  size_t tam1 = 0;
  char bloco2[kMaxBloco2];
  size_t tam2 = 0;
  char chave[kMaxBlocoChave];
  size_t tam_chave = 0;
  bool fuel = false;                  // field 4 and the Q field
  char texto5[kTamMsgPdv];            // fuel-control text, then "DPCHIP:2;"
  size_t tam5 = 0;
  char q_fuel[kTamQFuel];
  uint8_t bloco_chaves[kMaxBlocoChaves];  // already framed
  size_t tam_bloco_chaves = 0;
  bool campo_r = false;               // the chip parameter field for aid
  char aid[kMaxAidConsulta + 1] = {};
};

void ConsultaCartao();
[[nodiscard]] uint16_t MontaRespostaConsulta(const RespostaConsulta& resposta,
                                             const RegistroEmpresa& empresa);
