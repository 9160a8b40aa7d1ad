// The example drive's company 00000001 laid on a test drive.
#include "empresa_exemplo.h"

#include "e2e_apoio.h"
#include "support/processo.h"

// Copies each listed file of the example's config directory to the same relative place under
// kovra/config on the drive, prods/prods.sql included.
bool PreparaEmpresaExemplo(DriveTemp* drive, std::string* erro) {
  const std::string origem = std::string(KOV_FONTES) + "/examples/drive/kovra/config/";
  for (const char* arq : {"00000001.cnf", "Tiquetal.ini", "kovracfg.ini", "bandeiras.ini",
                          "multibandeira.ini", "prods/prods.sql"})
    drive->escreve(std::string("kovra/config/") + arq, LeArquivoInteiro(origem + arq));
  drive->escreve("kovra/config/kovra.ini", "[EspelhoLog]\nGeraEspelhoLog=1\n");
  // kovtool runs only after the copies; its stdout then stderr go to *erro even when it succeeds.
  const SaidaProcesso prod = ExecutaProcesso({KOV_BIN_KOVTOOL, "prod", "cria"});
  *erro = prod.out + prod.err;
  return prod.status == 0;
}
