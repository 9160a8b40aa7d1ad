// The requests that kovsim pdv builds in readable form: the header of the
// PDV link (basico/interpdv/msg_pdv.h) and the data area that the module's
// parser reads for each kind: zero-terminated positional strings for the
// transactions, the fixed MMDD and NSU of the confirmation family.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "sim_comum.h"

// The header fields that every request of a run shares.
struct CabecalhoPedidoSim {
  std::string terminal, empresa, fila = "001";
  uint8_t seq = 0;
};

// One transaction as given on the command line.  Its sub-type follows from
// what was given: a stripe (track) or a typed card, credit or debit,
// instalments, a cancellation.
struct TransacaoSim {
  // What the request is: a sale (credit or debit, by `debito`), a card
  // query, the fuel product list, the fuel product query, a fuel sale.
  enum Tipo { kVenda, kConsulta, kListaFuel, kProdutosFuel, kVendaFuel } tipo = kVenda;
  bool debito = false;
  std::string valor;          // cents, digits
  std::string trilha;         // card field: track text, or empty
  std::string cartao;         // typed card number, or empty
  std::string validade;       // YYMM
  std::string pin;            // PIN block text
  long parcelas = 0;          // 0: none given
  char modalidade = '1';      // instalment modality of a credit sale
  std::string doc_original;   // non-empty: a cancellation of this document
  std::string data_original;  // its DDMM (empty: today)
  bool cancelamento = false;
  // Card query: card type ('0' credit, '1' debit, '7' fleet fuel), the
  // chip application's AID (hex) and whether the card was read by chip.
  char tipo_cartao = '0';
  std::string aid;
  bool chip = false;
  // Fuel: the products "CODE[:V3[:V4]],...", the list's start index (-1:
  // none), the answers to the questions (odometer, registration).
  std::string produtos;
  long cont = -1;
  std::string km, matricula;
  bool cifradas = false;      // the answers are the PDV's enciphered fields (flag '1')
  // Chip sale: the chip data objects (hex), the outcome code and the card
  // sequence number that "DPCHIP:" carries.
  std::string chip_dados, chip_resultado, pan_seq;
};

// The sub-type and positional strings of a transaction, or the reason it
// cannot be built (which option is missing or does not fit).
struct TransacaoMontada {
  uint8_t subtipo = 0;
  uint16_t formato = 0;       // FormatoMsg: kFormatoEstendidoSim in the extended form
  std::vector<std::string> strings;
  const char* erro = nullptr;
};
TransacaoMontada MontaTransacaoSim(const TransacaoSim& t);

// The FormatoMsg of the extended form.
constexpr uint16_t kFormatoEstendidoSim = 768;
// Puts a request into the extended form: FormatoMsg 768 and the
// "ParmsGerPdv:" and "Adm:" strings before its positional strings.
void FormaEstendidaSim(TransacaoMontada* m);

// A whole request: the header with this type, sub-type and SeqPdv, then the
// data area as given.
Bytes MontaPedidoSim(const CabecalhoPedidoSim& c, uint8_t tipo, uint8_t subtipo, uint8_t seq,
                     const Bytes& dados, uint16_t formato = 0);
// Strings each ended by its zero byte.
Bytes StringsPdv(const std::vector<std::string>& strings);
// The data area of the confirmation family: MMDD then the 6-digit NSU.
Bytes DadosConfirmacao(const std::string& mmdd, const std::string& nsu);
