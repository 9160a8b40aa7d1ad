// The masking of card numbers: the one unit that says which digits of a card
// number may be shown, and the scanners that find card numbers in texts,
// magnetic tracks, host messages and chip data.  Two masks live here side by
// side:
// - the AUDIT mask, for everything the module writes or prints for
//   operators (audit records, console dumps, kovtool): of the digits of a
//   card number the first six and the last four stay, the others become
//   '*'; a number of ten digits or fewer is hidden whole;
// - the RECEIPT mask `MascaraCartao`, for the cardholder's receipt: a number
//   of more than 9 characters becomes its first 6, nine '*' and its last 4.
//
// Contract: every routine works on the bytes it is given and never reads or
// writes outside them; a null pointer does nothing (or gives false).  The
// masks change only the characters they hide, in place, so positions and
// lengths stay.  The audit scanners leave data in which they find no card
// number as it is.  No routine keeps state or allocates.
#pragma once
#include <cstddef>
#include <cstdint>

#include "nvpr/nv_trace.h"   // MascaraAudit

// ---- The audit mask ----------------------------------------------------

inline constexpr size_t kClaroInicioCartao = 6;   // digits shown at the start
inline constexpr size_t kClaroFimCartao = 4;      // digits shown at the end
// A card number in free text or in a track has 13 to 19 digits; a longer
// run of digits that begins with one (a number followed by its expiry) is
// masked as a whole.
inline constexpr size_t kMinDigitosCartao = 13;
inline constexpr size_t kMaxDigitosCartao = 19;

// The digits that the audit mask hides in a number of `digitos` digits:
// [*inicio, *inicio + *n), counted in digits.  Above ten digits all but the
// first six and last four; ten or fewer, all of them.
void DigitosOcultosAudit(size_t digitos, size_t* inicio, size_t* n);
// Whether digit k (from 0) of a number of `digitos` digits is hidden.
bool DigitoOcultoAudit(size_t k, size_t digitos);
// The audit mask over the n characters of a card number, in place: its
// hidden digits become '*'.  Characters that are not digits (spaces,
// sentinels, a format code) are neither counted nor changed.
void MascaraCartaoAudit(uint8_t* cartao, size_t n);

// The acquirer code of a host message is the card's first 11 digits: digit
// k is hidden from the seventh on.
bool DigitoOcultoAdquirenteAudit(size_t k);
// The same over n characters in place.
void MascaraAdquirenteAudit(uint8_t* adquirente, size_t n);

// A stored card number for operators (the n bytes up to the first zero):
// in `saida` (room bytes), the number through the audit mask when it is 13
// digits or more and all digits; anything else all '*', since a shorter
// number would keep too few digits hidden.  The text is cut to room - 1
// characters before it is masked, so no clear digit is ever written past a
// cut; room 0 writes nothing.
void MascaraCartaoExibido(const uint8_t* cartao, size_t n, char* saida, size_t room);

// ---- The receipt mask --------------------------------------------------

// `MascaraCartao`: the `tam` characters of a card number as the receipt
// prints it, zero-terminated in `saida`: more than 9 characters give the
// first 6, "*********" and the last 4; 9 or fewer are copied unchanged.
// False, with an empty `saida` when room > 0, when the result and its zero
// do not fit in room bytes.
bool MascaraCartao(const char* cartao, size_t tam, char* saida, size_t room);

// ---- The audit scanners -------------------------------------------------

// A masking list: fills with '*' every entry with a length above 0 whose
// start lies inside the data; an entry that runs past the end is masked up
// to the end, so a list built against a longer message still hides what it
// can.
void AplicaMascarasAudit(uint8_t* dados, size_t tam, const MascaraAudit* lista, int num);

// Card numbers typed into a text: the next run of 13 digits or more that
// starts at or after *pos (a run that begins before *pos counts from *pos):
// true with its first character and digit count; *pos moves past the run.
// False at the end of the data, with *pos at tam.  Through the audit mask a
// run keeps its first six and last four digits, so a card number followed
// by more digits shows no more than its own first six.
bool ProximoCartaoTexto(const uint8_t* dados, size_t tam, size_t* pos, size_t* inicio,
                        size_t* n);
// The audit mask over every such run of the text.
void MascaraCartoesTextoAudit(uint8_t* dados, size_t tam);

// The track 2 scan: at the first '=' from position 10 on that has six digits
// ten to five characters before it, the card number before the '=' keeps
// only its first six and last four digits (any length from 13 to 19; when
// the length of an ISO 8583 field 35 stands in front of it, that length
// tells where the number starts), and the six characters 8 to 13 after the
// '=' become '*'.  A run of fewer than 13 digits has the six digits ten to
// five before the '=' hidden, as in a 16-digit number.  The scan stops 14
// characters before the end of the data.
void MascaraTrilha2Audit(uint8_t* dados, size_t tam);

// The track 1 scan: at the first '^' from position 10 on whose six
// preceding characters are digits or spaces, the card number before it is
// hidden: after the format code "B", all but the first six and last four of
// its 13 to 19 digits; otherwise the six characters ten to five before the
// '^'.  Of the c characters of the name that follow, up to the next '^', c/2
// starting (c/4)*3 before that '^' become 'n' (never the '^' itself).  The
// scan stops 14 characters before the end of the data.
void MascaraTrilha1Audit(uint8_t* dados, size_t tam);

// Chip data objects as hexadecimal text (services/objeto_chip.h): the card
// number of the objects 5A, 57 and 9F6B (their leading digits, up to the
// 'F' filler or the track separator 'D') through the audit mask, and of a
// track (57, 9F6B) the six characters 8 to 13 after its separator hidden.
// Text that the walk cannot read as objects (an object that runs past its
// list, what follows it) is scanned as a text (`MascaraCartoesTextoAudit`).
void MascaraDadosChipAudit(uint8_t* dados, size_t tam);

// Whether ISO 8583 field `campo` is free text, whose card numbers are found
// by scanning it: the fields of type ans but the terminal and establishment
// codes (41, 42), which hold the codes the trail is read by, and the chip
// data (55), which has its own walk.
bool CampoTextoLivreAudit(int campo);

// A host message (ISO 8583 in characters: type, bitmaps, then the fields in
// order, their forms read from `TabCampos`) that starts at `inicio`.
// When it parses, field by field: the card number of field 2 through the
// audit mask; the acquirer code of field 32 through the acquirer mask, and
// the same digits further on (in the original data of field 90) hidden the
// same way; the chip data of field 55 as `MascaraDadosChipAudit`; the tracks
// of type z (35, 36) with their number through the audit mask and six
// characters of discretionary data hidden; the free-text fields
// (`CampoTextoLivreAudit`): the track scans, then `MascaraCartoesTextoAudit`.  Numeric fields stay readable even
// where several stand side by side as one run of digits (NSU, time, date),
// and anything after the last field is scanned as text.  A message that
// does not parse (a type that is not digits, a bitmap that is not
// hexadecimal, a length that is not digits or above the field's maximum, a
// field past the end) has, after the fields before the fault, the whole of
// `dados` from 0, the bytes before `inicio` too, go through the track scans
// and `MascaraCartoesTextoAudit`.
void MascaraCamposHostAudit(uint8_t* dados, size_t tam, size_t inicio);
