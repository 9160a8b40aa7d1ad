// The tick: once a second, under the global lock, the timeout scan, the
// daily task and the metrics file's turn, and on every 61st tick the
// re-read of the table-load block setting.
#include "kovtiquetal/metricas.h"
#include "kovtiquetal/modulo.h"
#include "kovtiquetal/processo.h"
#include "kovtiquetal/tab_timeout.h"
#include "services/ini/ini.h"

void ExecutaTick() {
  NV_Trava trava(&MutexGlobal);
  VerificaTimeouts();
  VerificaNovoDia();
  MetricasTick();
  if (++Modulo.contador_ticks > kTicksEntreReleituras) {
    Modulo.contador_ticks = 0;
    BloqueioDaCargaTabela = LeIniInt("Tiquetal", "BloqueioDaCargaTabela", 0, kArqConfigModulo);
  }
}
