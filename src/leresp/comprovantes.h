// The receipts the PDV prints, composed into the print buffer of
// CtxResposta as encoded reply fields: a receipt line is the short field
// of tag 'I' (an empty line has no text), a separator between two receipts
// the field of tag '/' without value.
//
// Sources: the answered record RegResposta, CtxResposta (received code,
// terminal, card suffix, signature name), the answer's fields 62 and 127 in
// MsgResposta and the company of the record's Empresa, found in the company
// table (header lines, receipt layout word, reduced-receipt option).  All
// run under MutexGlobal.
//
// The buffer is never overrun: a line that would take the bytes used above
// kLimiteLinhaImpressao, or a separator once kLimiteSeparadorImpressao bytes
// are used, is dropped with "Overflow Buffer de Impressao" on the console
// (ErroConsistencia) and composition goes on with the next line.
#pragma once
#include <cstddef>

#include "registros/empresa.h"

// The columns of the module's own receipts.
inline constexpr int kColunasComprovante = 38;
// A line of text length n is printed only when bytes used + n <= this.
inline constexpr size_t kLimiteLinhaImpressao = 8998;
// A separator is printed only while fewer bytes than this are used.
inline constexpr size_t kLimiteSeparadorImpressao = 8999;

// ---- The receipts ------------------------------------------------------

// The sale receipt, only when the record's CodResposta is "00": the reduced
// receipt and a separator first when the company asks for it, then the
// header, the date, document and card lines, the value in figures and in
// words (upper case, wrapped at 38 columns), the debt acknowledgement, the
// signature line with the centred signature name when there is one, the
// trailer.
void ComprovanteVenda();

// The cancellation receipt, only when the received code of CtxResposta is
// "00": like the sale receipt's opening, then the cancelled transaction's
// value, card, document (DocOriginal), date and time (DataOriginal,
// HoraOriginal).
void ComprovanteCancelamento();

// The reduced receipt, only for the transaction codes ' ', '#', '0', '2',
// '6', '7', '8', '9' with CodResposta "00": network name and masked card,
// description by transaction code, value and date, the balance from field
// 62's "SALDO ATUAL:" when the answer has it, establishment and document
// (field 127 as received when present, else DocHost).  Called by the two
// receipts above and by ImprimeTextoHost when the company asks for it.
void ComprovanteReduzido();

// The host's own receipt text (the text after the "F" of field 62): lines
// separated by at-signs, printed after the company header.  Sets the host
// text flag of CtxResposta when it prints; when there is no company, or the
// text's first line is wider than the company's printer, nothing is printed
// and the flag stays clear, so the module's own receipt is built instead.
// A line longer than the printer goes on in the next line; two at-signs in
// a row give an empty line.  The trailer closes a non-empty buffer.
void ImprimeTextoHost(const char* texto, size_t tam);

// ---- The common lines --------------------------------------------------

// Appends a receipt line of tam characters (tam 0: an empty line).  False
// when it was dropped for the buffer limit.
bool ImprimeLinha(const char* texto, size_t tam);
// ImprimeLinha of a zero-terminated text.
bool ImprimeLinha(const char* texto);
// Appends a separator field.  False when it was dropped for the limit.
bool ImprimeSeparador();

// The printer width of a company: its receipt layout word (8 hexadecimal
// characters, "A" to "F" in upper case, most significant first) as a 32-bit
// number, bits 9 to 16: (value >> 9) & 0xFF.  A character that is not one
// of those digits counts as 0.
int LarguraImpressora(const ConfigEmpresa& config);

// Each header line of the record's company in order (its count at position 260, at
// most the 5 entries there), cut to `largura` columns, then an empty line.
// Without a company, only the empty line.
void CabecalhoEmpresa(int largura);

// The three lines "DATA:DD/MM/YY    LOJA: <establishment from its third
// character>", "HORA:hh:mm:ss    TERMINAL: <terminal>" and
// "DOCUMENTO: %06ld  AUTORIZACAO: <code>" ("DOCUMENTO: %06ld" alone without
// an authorisation code).  YY: the last two digits of today's year.
void LinhasDataDocumento();

// "CARTAO: <card through MascaraCartao>   " and the card suffix of
// CtxResposta when there is one.  Never the card in clear.
void LinhaCartao();

// The amount in words of `valor` (cents as digits), in upper case, wrapped
// at 38 columns: a line broken at a space keeps the space and is filled
// with '*' to 38 columns; a word longer than the line is cut at 38; the last
// line has no fill.
void ImprimeValorPorExtenso(const char* valor);

// The trailer line "                               (Kovra)".
void ImprimeRodape();

// ---- The reply ---------------------------------------------------------

// The PDV reply carries the print buffer but is smaller than it: the
// number of leading bytes of the print buffer that are whole fields and
// fit in `room` bytes, so the reply never carries half a field.
size_t TamImpressaoQueCabe(size_t room);
