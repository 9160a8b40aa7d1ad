// The fuel-control dialogue with the PDV: the sub-type 23 request (product
// list in chunks with a continuation index, and product query with the
// questions), the answers and products carried inside a fuel sale, and the
// product-list text shared with the card query.
//
// Texts exchanged, each in one reply field 5:
//   "PERG:01,KM,0,1,6;" "PERG:02,Matricula,0,1,12;"   the questions
//   "PRODC:" then "code,description,value3,value4;" ...  product lines
//   "PRODQ:5;CONT:<next index>;"                         list continuation
// All run under MutexGlobal on the current request (MsgPdv, TamMsgPdv) and
// company (EmpresaAtual); replies go to the PDV through the reply buffer.
#pragma once
#include <cstddef>
#include <cstdint>

struct RegistroEmpresa;

// Sub-type 23, once the company is open.  "CONSPRO:" starting with '1':
// the product query: the two questions, then, when "PRODC:" is present,
// the permitted product lines (MontaListaProdutos), refused 255 "Nenhum
// produto permitido" "FF" when none is; reply byte 2 = 0, one field 5, no
// D field.  Otherwise the product list: "FUELCTRL:" must start with '1'
// ("Consulta nao permitida"); "CONT:" (up to ';', at most 9 characters
// read, more than 6 refused "Sequencia nao permitida") is the start index;
// up to 50 products from the catalogue (company with TemFuelCtrl2) or the
// fuel-control file, none refused "Nao ha tabela definida"; the products
// go in at most 4 "PRODC:" chunks (a chunk past 217 characters closes),
// then a chunk "PRODQ:5;CONT:<next>;" whose index points at the first
// product not sent (0 when the list is complete); reply byte 2 = 0, one
// field 5 per chunk, then a D field "Transacao OK".  Refusals are 255 with
// code "FF".
void DialogoCombustivel();

// The fuel answers and products of a sale into TransacaoPdv, the named
// parameters searched from position `inicio` of the message (msg, tam):
// up to 10 "PERG:<id 1-4>,<value 1-40>,<flag 1-5>;" answers (a flag
// starting with '1': the value is deciphered with the card text), answer
// 01 into Km (at most 6 characters) and 02 into Matricula (at most 12; a
// longer answer refuses the sale; an enciphered one is marked so that the
// log never keeps it in clear); then the "PRODC:" items, validated
// against the company's list when it has TemFuelCtrl2 (at most 5 kept), else
// through ProdutoDaRede (network 77) for 1 to 5 items; both ways the
// establishment must allow the network code (ProdutoPermitido).  Kept items
// become the lines of Itens ("%02ld"/"%02d" code, description "%.20s",
// values 3 and 4 "%.12s"), counted in QtdItens.  On success the second
// character of CodProcessamento becomes '3' and true is returned; false
// (the sale refused) with no answer, no product kept, or a malformed
// product list.
bool PerguntasCombustivel(const uint8_t* msg, size_t tam, size_t inicio,
                          RegistroEmpresa* empresa);

// The product lines of a "PRODC:" value (`valor`, `tam_valor` bytes, not
// including the "PRODC:") that the company's list and its establishment
// allow, as "PRODC:" then "code,description,value3,;" or
// "code,description,,;" per kept item (up to 20 items read) into saida
// (room bytes, always zero-terminated).  The length written; 0 with
// "Nenhum produto permitido" in saida when none is kept.
size_t MontaListaProdutos(const char* valor, size_t tam_valor, RegistroEmpresa* empresa,
                          char* saida, size_t room);
