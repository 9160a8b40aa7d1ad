// The daily task of the tick: after 08:00 every open company is made
// unavailable, so that its next request initialises it with the host
// again; the first tick of a new day before 08:00 writes the day-change
// banner to the audit trail.
#include <cstring>

#include "kovtiquetal/inicializacao_empresa.h"
#include "kovtiquetal/modulo.h"
#include "kovtiquetal/tab_timeout.h"
#include "nvpr/nv_reinicio.h"
#include "nvpr/nv_time.h"
#include "registros/empresa.h"
#include "services/trace.h"

namespace {

enum : uint8_t { kNovoDiaInicio = 0, kNovoDiaAguarda = 1, kNovoDiaFeito = 2 };
constexpr const char* kHoraNovoDia = "080000";

struct EstadoTarefaDiaria {
  uint8_t estado = kNovoDiaInicio;   // EstadoNovoDia
};
EstadoTarefaDiaria TarefaDiaria;

void ReiniciaTarefaDiaria() { TarefaDiaria = EstadoTarefaDiaria{}; }

void IndisponibilizaAbertas() {
  for (int i = 0; i < TabEmpresas.Num; ++i)
    if (TabEmpresas.Entradas[i].Estado == kEmpresaAberta) EmpresaIndisponivel(i);
}

}  // namespace

uint8_t EstadoNovoDia() { return TarefaDiaria.estado; }

void VerificaNovoDia() {
  char hora[8] = {};
  // A clock that cannot be read leaves the text empty: before 08:00.
  (void)NV_FormataHoraLocal(hora, sizeof hora, "%H%M%S");
  const int cmp = std::strncmp(hora, kHoraNovoDia, 6);
  switch (TarefaDiaria.estado) {
    case kNovoDiaInicio:
      TarefaDiaria.estado = cmp > 0 ? kNovoDiaFeito : kNovoDiaAguarda;
      break;
    case kNovoDiaAguarda:
      if (cmp > 0) {
        IndisponibilizaAbertas();
        TarefaDiaria.estado = kNovoDiaFeito;
      }
      break;
    case kNovoDiaFeito:
      if (cmp < 0) {
        GravaAudit(0, TextoNovoDia, strnlen(TextoNovoDia, sizeof TextoNovoDia), nullptr, 0,
                   __FILE__, __LINE__);
        TarefaDiaria.estado = kNovoDiaAguarda;
      }
      break;
    default:
      break;
  }
}

NV_REINICIO(tarefa_diaria, 9, ReiniciaTarefaDiaria);
