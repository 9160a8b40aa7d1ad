// The reading helpers that the fuel-control lookups share: the file a
// company uses (its own, else the switch-wide one) and the walk over the
// key names of an ini section.
#pragma once
#include <cstddef>
#include <functional>

// The company's file (`modelo_empresa` with its 8-digit code) when it
// exists, else `geral`, into caminho (room bytes).  The path chosen; it
// may name no file.
const char* ArquivoFuel(const char* modelo_empresa, const char* codigo, const char* geral,
                        char* caminho, size_t room);

// Calls visita(key) for each key name of `secao` in `arquivo`, in the ini
// reader's order, until it returns false.  The number of keys visited.
int VisitaChavesFuel(const char* secao, const char* arquivo,
                     const std::function<bool(const char* chave)>& visita);

// The value of secao/chave in `arquivo` into valor (room bytes, cut to
// room - 1), "" when missing; its length.
size_t LeValorFuel(const char* secao, const char* chave, const char* arquivo, char* valor,
                   size_t room);
