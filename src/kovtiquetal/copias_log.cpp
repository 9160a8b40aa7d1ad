// The secondary record's copies of the NSU and of the date and time.
#include "kovtiquetal/copias_log.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The decimal value of a fixed text field that need not end inside it.
int ValorCampo(const char* campo, size_t n) {
  return std::atoi(std::string(campo, strnlen(campo, n)).c_str());
}

}  // namespace

void AtualizaCopiasLog(const RegistroLog& p, RegistroLogSecundario* s) {
  std::snprintf(s->NsuCopia, sizeof s->NsuCopia, "%.06d", ValorCampo(p.Nsu, sizeof p.Nsu));
  std::snprintf(s->DataHoraCopia, sizeof s->DataHoraCopia, "%.04d%.06d",
                ValorCampo(p.Data, sizeof p.Data), ValorCampo(p.Hora, sizeof p.Hora));
}
