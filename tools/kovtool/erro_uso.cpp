// The one form of kovtool's usage errors, apart from the command table so
// that a single command's code can be linked without the tool's main.
#include <cstdarg>
#include <cstdio>

#include "comandos.h"

int ErroUso(const char* formato, ...) {
  va_list ap;
  va_start(ap, formato);
  std::fputs("kovtool: ", stderr);
  std::vfprintf(stderr, formato, ap);
  std::fputc('\n', stderr);
  va_end(ap);
  return 2;
}
