// The steps of the transaction request flow (kovtiquetal/transacao.h), one
// concern a unit: the company checks with the requests held while a
// company initialises, and the current log records filled from the request
// and the parse.  All run under MutexGlobal on the current PDV message.
#pragma once

struct RegistroEmpresa;

// The company of the current request (header bytes 20 to 27), registered
// or initialised again when needed.  The company, made EmpresaAtual with
// the request's FormatoMsg stored, when the request is to be served now;
// null when the request was held (GuardaPendente) or refused: in either
// case the PDV has what it gets for now.
RegistroEmpresa* EmpresaDaTransacao();

// The current records cleared and filled with what the request's header
// and its company give: SeqPdv, Rede, Estado 1, IdPdv, Produto, Empresa,
// Terminal and Estabelecimento.
void PreparaRegistroTransacao(const RegistroEmpresa& empresa);

// The secondary record from the parse: the fleet texts, the fuel product
// lines and the copies of the NSU and date and time as they stand before
// the log write.
void PreparaSecundarioTransacao();
