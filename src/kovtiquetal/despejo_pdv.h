// The console dump of a PDV request that the module cannot take ("MSG PDV
// ERRADO"): every byte in hexadecimal, with the card numbers of the whole
// message hidden, and at most a few dumps a minute so that a flood of wrong
// requests cannot fill the disk the console is captured to.
#pragma once
#include <cstddef>
#include <cstdint>

// Dumps of one minute, counted from the first dump of the minute; the ones
// past them are counted and left out.
inline constexpr unsigned kMaxDespejosPdvMinuto = 5;

// Dumps the n bytes of msg on standard output (`ErroConsistencia` with
// "MSG PDV ERRADO"), the card numbers (every run of 13 digits or more) shown
// by their first six and last four digits only.  Called under MutexGlobal.
// The first dump of a new minute is preceded by one line with the count of
// the dumps left out in the minute before, when there were any.
void DespejaMsgPdvErrada(const uint8_t* msg, size_t n);
