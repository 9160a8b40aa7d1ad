// The parse of a transaction request: the data area of a type-1 PDV request
// that asks for a host transaction (a purchase, a cancellation, a
// balance-type query, a fuel-controlled authorisation or a table load) read
// into TransacaoPdv (registros/transacao_pdv.h), with the transaction code
// that selects the host request definition, the card's range and product in
// the company's establishment tables, and the fields of the current log
// record (RegLog, RegLogSec) that depend on the request.
//
// Runs under MutexGlobal, on the current PDV message (MsgPdv, TamMsgPdv) and
// the company EmpresaAtual, after the flow has filled the header-derived
// fields of the log record.
#pragma once
#include <cstddef>
#include <cstdint>

struct RegistroEmpresa;

// Product kind selectors of BuscaFaixa: the third character of a product
// entry, either case.
enum : char { kTipoProdutoDebito = 'D', kTipoProdutoCredito = 'C', kTipoProdutoFuel = 'F' };

// The transaction code of a table load asked for by a PDV (sub-type 240).
inline constexpr char kCodTrnCargaTabelas = 12;

// Parses the current request by its sub-type (header byte 3):
//   '0'  stripe sale         amount; card; -; -; PIN block
//   '2'  typed sale          typed card number; amount; expiry
//   '8'  sale, any entry     entry ('1'/'2'); modality; card (>= 9); amount;
//                            instalments; -; expiry; -; -; PIN block
//   '$'  debit instalments   amount; card; PIN block (1-20); instalment choice
//   ' '  debit sale          amount; card; PIN block (1-20)
//   '#'  debit cancellation  card; amount; DocOriginal; DataOriginal
//   '6'  credit cancellation card; amount; DocOriginal; DataOriginal
//   '7'  typed cancellation  typed card number; amount; DocOriginal; DataOriginal
//   ')'  fuel authorisation  card with '='; PIN block (only with FUELCTRL:1)
//   240  table load          the integer 31 (leading spaces allowed)
// In the extended form the "Adm:" string's third item goes to AdmItem3 and
// the positional strings begin with the third string; named parameters
// ("FUELCTRL:") are looked up from the last positional string on.  A
// positional string missing at the end of the data area reads as empty.
//
// Accepted (1): TransacaoPdv is filled: CodTrn, Entrada, CodProcessamento;
// Cartao without a leading ';' and up to a '?', ComplementoCartao after a
// byte 0x04; Valor; Parcelas ("1" unless given); DocOriginal; DataOriginal
// (today's DDMM when empty); Validade; BlocoPin; AdmItem3; FaixaCartao and
// ProdutoCartao through BuscaFaixa, which may leave them null.
// *codigo_transacao gets the transaction code of the request definition.
// RegLog gets CodTrn, and ModoEntrada for '0', '2', '8' and '$' ("021"
// card read, "011" typed); RegLogSec gets the brand registry's
// DadosProduto of the card's product (zeros without one); with brand tables
// enabled, RegLog.Produto becomes '#' and the 16-bit brand code of the
// card's first 9 digits (credit table for '0', '2', '6', '7', '8', debit
// for '$', ' ', '#').  Sub-type ')' has no product lookup.  Sub-type 240
// sets the company's EstadoCarga to 2 and starts its load counters at 0,
// RegLog.CodTrn 12 and RegLog.Rede 77, with code 12.
//
// Refused (0), to be answered 255 "Dados invalidos" "S4" by the caller: no
// EmpresaAtual; an unknown sub-type; a card field longer than 40
// characters before its 0x04 (or shorter than 9 for '8'), with more than
// 100 characters after it, or without '=' for ')'; an amount empty, longer
// than 12 characters, not all digits or of value 0; a typed card number
// outside 9 to 19 characters; an expiry not of 4 characters (up to 4 for
// '8'); a PIN block longer than 20 characters (a PIN block cut short would
// be a wrong one), or empty where it is required ('$', ' '); a DocOriginal
// outside 1 to 9 characters; a DataOriginal neither empty nor of 4
// characters; an instalment number that is not 1 or 2 digits, fewer than 2
// instalments where they are asked for ('$'), an instalment choice or a
// modality that no rule knows; an entry character other than '1' or '2';
// a "FUELCTRL:" value that the sub-type refuses, or one that asks for the
// fuel questions ('8' at sight, ' '; the dialogue is not run here, so such
// a request is refused as a failed dialogue is); a 240 other than 31 or
// while a table load runs (EstadoCarga 2 or 3).  Nothing is read past the
// data area or written past a field; a refusal leaves TransacaoPdv to be
// cleared by the next parse.
//
// Before the sub-type, the company's EMV table is generated when it does
// not exist yet (a failure does not refuse the request).
[[nodiscard]] int ParseTransacao(char* codigo_transacao);

// Where the positional strings of a request (msg, tam) begin; in the
// extended form the "Adm:" string's third item goes to
// TransacaoPdv.AdmItem3 on the way (left as it was when the string is
// missing or malformed).
size_t InicioPosicionais(const uint8_t* msg, size_t tam);

// The card's range in the company's range table: the first range whose
// start and end bounds (each up to its first space, at most 9 characters)
// hold the card text's first characters, compared as bytes, and whose
// product (the first product entry with the range's 2-character code) is
// of kind `tipo` (kTipoProdutoDebito, kTipoProdutoCredito or
// kTipoProdutoFuel).  The range entry with *produto set to its product
// entry, or null with *produto null.
const char* BuscaFaixa(const char* cartao, char tipo, const RegistroEmpresa& empresa,
                       const char** produto);
