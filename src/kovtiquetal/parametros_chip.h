// The chip parameters of PDV requests: the extraction of the "DPCHIP:"
// named parameter into the chip fields of TransacaoPdv (read by the host
// request builders for fields 22, 23 and 55), the test that tells a chip
// card from its track text, and the chip parameter field 'R' that the card
// query sends back to the PDV.  The chip data objects themselves are walked
// by services/objeto_chip.h.
//
// "DPCHIP:" value: registers, each optionally preceded by one ';', made of
// a 2-digit register number, a 3-digit decimal length n and n characters.
// Lengths are read as decimal digits; a length that runs past the value is
// cut at its end.  Register 01 or 02 holds the chip data objects, 03 the
// outcome code, a switch and the card sequence number, 04 the chip mode and
// two switches, 05 two switches; any other register is skipped.
#pragma once
#include <cstddef>
#include <cstdint>

#include "registros/empresa.h"

// Extracts the chip parameters of the request msg (tam bytes; named
// parameters searched from `inicio`, at least 30) into TransacaoPdv.
// 1 when "DPCHIP:" was found with a value: EMV_Dados, EMV_Flag,
// EMV_PanSeq, EMV_QuemAprv and EMV_Motivo set as the registers say,
// ChipPresente 1 and Entrada '1', and the fields written to the console
// trace.  0 when it is missing or empty, with TransacaoPdv untouched.
// A register's content (at most 999 characters) always fits EMV_Dados.
int ParamsEMV(const uint8_t* msg, size_t tam, size_t inicio);

// 1 when the track text (a leading ';' skipped) has a '=' followed by four
// expiry digits and a service code whose first digit is '2' or '6'; 0
// otherwise (no '=', text too short, null).
int CartaoComChip(const char* trilha);

// The company's first AID entry whose AID matches `aid` (hexadecimal text,
// zero-terminated): k = the entry's positions 2-3 as a number, and the
// entry's positions 4 to 4 + 2k - 1 equal the first 2k characters of aid.
// Null without a company, without a match, or when aid is shorter than 2k.
// With the console trace on, the match is written to it.
const char* BuscaAidEmpresa(const RegistroEmpresa* empresa, const char* aid);

// Writes the chip parameter field into buf (room bytes) in the PDV reply's
// long form: 1, 'X', 16-bit length, 'R' and the value (the company's first
// card-data key and key usage code, the AID entry's settings, the tag text
// from "TAGS").  The total length written; 0 without a company, without an
// AID entry matching aid, or when the field does not fit in room.
size_t MontaParametrosChip(uint8_t* buf, size_t room, const RegistroEmpresa* empresa,
                           const char* aid);
