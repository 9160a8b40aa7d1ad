// Deleting an ini file.  The cache forgets the file's entry first, with any
// change that a failed write left unsaved in it: a file the program removes
// must not come back at its next write carrying values of the removed one.
#include "nvpr/nv_fileutil.h"
#include "nvpr/nv_process.h"
#include "services/ini/ini.h"
#include "services/ini/ini_cache.h"
#include "services/ini/ini_nomes.h"

int ApagaArquivoIni(const char* caminho) {
  if (caminho == nullptr || caminho[0] == '\0') return 0;
  GaranteCacheIni();
  {
    NV_Trava trava(&cache_ini.mutex);
    NomeDobrado k(caminho);
    auto it = cache_ini.arquivos.find(k.vista());
    // An entry in use stays with its user, who finds the file gone.
    if (it != cache_ini.arquivos.end() && it->second->referencias == 0) {
      RetiraDoNivel(it->second.get());
      cache_ini.arquivos.erase(it);
    }
  }
  if (!ExisteArquivo(caminho)) return 1;
  return NV_Remove(caminho, true) == 0 ? 1 : 0;
}
