// The end of a table load: the consistency check of the received file and
// its commit as the company's file in use.
#include <cstdio>
#include <cstring>

#include "kovtiquetal/arquivos_estab.h"
#include "leresp/carga_tabelas.h"
#include "leresp/carga_tabelas_interno.h"

namespace {

// The first entry of a table whose code (positions 0-1) is `codigo`.
const char* BuscaCodigo(const TabelasEstab& t, int tabela, const char* codigo) {
  return EntradaPorCodigoEstab(t.Tabelas[tabela], t.Contagens[tabela], tabela, codigo);
}

}  // namespace

// motivo is cleared first, so a caller can tell "no range" (0 with empty text) from a missing
// entry (0 with its text); a room of 0 leaves motivo untouched and snprintf writes nothing.
int VerificaTabelas(const TabelasEstab& t, char* motivo, size_t room) {
  if (room > 0) motivo[0] = '\0';
  if (t.Contagens[kTabFaixas] <= 0) return 0;
  // Ranges are fixed-width entries laid end to end, so range i starts at i times the entry size;
  // with an entry size of 40, the third range (i 2) starts at byte 80.
  const size_t tam_faixa = static_cast<size_t>(TabDefEstab[kTabFaixas].tam_entrada);
  for (int32_t i = 0; i < t.Contagens[kTabFaixas]; ++i) {
    const char* faixa = t.Tabelas[kTabFaixas].data() + static_cast<size_t>(i) * tam_faixa;
    // The range's product code sits at offset 18; the found product then gives its
    // enabled-transaction code at offset 41 and its AID code at offset 39, two characters each.
    const char* produto = BuscaCodigo(t, kTabProdutos, faixa + 18);
    if (produto == nullptr) {
      std::snprintf(motivo, room, "Nao foi encontrado nenhum produto para a tabela %.9s", faixa);
      return 0;
    }
    if (BuscaCodigo(t, kTabTrnHabilitadas, produto + 41) == nullptr) {
      std::snprintf(motivo, room,
                    "Nao foi encontrado nenhuma tabela de transacao habilitada com o codigo %.2s",
                    produto + 41);
      return 0;
    }
    // An AID code of "00" means the product needs no AID entry, so only other codes are looked up.
    if (std::memcmp(produto + 39, "00", 2) != 0 && BuscaCodigo(t, kTabAids, produto + 39) == nullptr) {
      std::snprintf(motivo, room, "Nao foi encontrado nenhuma tabela de AID de codigo %.2s",
                    produto + 39);
      return 0;
    }
  }
  return 1;
}

int VerificaTabelasCarga(const RegistroEmpresa* empresa) {
  if (empresa == nullptr) return 0;
  if (empresa->CargaRecusada != 0) {
    AuditaCarga(__LINE__, "Carga da empresa %.8s com parte recusada", empresa->Codigo);
    return 0;
  }
  TabelasEstab t;
  // Reads the received "tmp" file (kExtEstabCarga), not the file in use.
  LeTabelasEstab(empresa->Codigo, kExtEstabCarga, &t);
  char motivo[128];
  const int ok = VerificaTabelas(t, motivo, sizeof motivo);
  // Only a missing entry is audited; a file with no range returns 0 with empty text and leaves no
  // audit line.
  if (ok == 0 && motivo[0] != '\0') AuditaCarga(__LINE__, "%s", motivo);
  return ok;
}

int AplicaTabelasCarga(const RegistroEmpresa* empresa) {
  if (empresa == nullptr) return 0;
  // "tmp" goes to "new" first and only then "new" to "ini"; when the second rename fails, the
  // received tables stay under "new".
  if (RenomeiaArqEstab(empresa->Codigo, kExtEstabCarga, kExtEstabTroca) == 0) return 0;
  return RenomeiaArqEstab(empresa->Codigo, kExtEstabTroca, kExtEstabUso);
}
