// The end of a table load whose last part the host approved: the "tmp"
// file gets its counts, date, time and version; the load is applied unless
// BloqueioDaCargaTabela is 1 and the company already has complete tables;
// an applied load that passes the check becomes the company's file in use,
// one that fails it is deleted.  The company's tables are then read again,
// its EMV table generated, and the company made available.
#include <cstring>

#include "kovtiquetal/arquivos_estab.h"
#include "kovtiquetal/inicializacao_empresa.h"
#include "kovtiquetal/modulo.h"
#include "kovtiquetal/tabelas_completas.h"
#include "leresp/carga_tabelas.h"
#include "leresp/carga_tabelas_interno.h"
#include "leresp/mensagens_rede_interno.h"
#include "nvpr/nv_time.h"
#include "tables/tabela_emv.h"

namespace {

constexpr int kBloqueiaCarga = 1;

// Section "Geral" of the "tmp" file: the counts received, the date
// (YYYYMMDD) and time (hhmmss) of now, the table version.  False when a
// value could not be written: such a file is not applied.
bool GravaGeralCarga(const RegistroEmpresa& e) {
  const char* cod = e.Codigo;
  bool ok = true;
  for (int t = 0; t < kNumTabelasEstab; ++t)
    ok = GravaIniEstabInt(cod, kExtEstabCarga, kSecaoGeralEstab, TabDefEstab[t].chave_numero,
                          e.Recebidos[t]) == 1 && ok;
  NV_DataHora agora;
  NV_HoraLocal(&agora);
  ok = GravaIniEstabInt(cod, kExtEstabCarga, kSecaoGeralEstab, kChaveDataEstab,
                        agora.ano * 10000 + agora.mes * 100 + agora.dia) == 1 && ok;
  ok = GravaIniEstabInt(cod, kExtEstabCarga, kSecaoGeralEstab, kChaveHorarioEstab,
                        agora.hora * 10000 + agora.minuto * 100 + agora.segundo) == 1 && ok;
  ok = GravaIniEstabString(cod, kExtEstabCarga, kSecaoGeralEstab, kChaveVersaoEstab,
                           e.VersaoTabela) == 1 && ok;
  return ok;
}

bool CargaBloqueada(const RegistroEmpresa& e) {
  return BloqueioDaCargaTabela == kBloqueiaCarga && TabelasCompletas(e);
}

// Applies the received file when it passes the check; otherwise deletes it.
void AplicaOuDescarta(RegistroEmpresa& e, bool geral_gravado) {
  if (geral_gravado && VerificaTabelasCarga(&e) == 1) {
    if (AplicaTabelasCarga(&e) == 0)
      AuditaCarga(__LINE__, "Tabela da empresa %.8s nao aplicada", e.Codigo);
    return;
  }
  if (ApagaArqEstab(e.Codigo, kExtEstabCarga) == 0)
    AuditaCarga(__LINE__, "Tabela da empresa %.8s nao apagada", e.Codigo);
  AuditaCarga(__LINE__, "Tabela da empresa %.8s inconsistente", e.Codigo);
}

}  // namespace

void ConcluiCarga(RegistroEmpresa& e) {
  const bool geral_gravado = GravaGeralCarga(e);
  if (CargaBloqueada(e)) {
    e.EstadoCarga = 1;
    AuditaCarga(__LINE__, "Carga bloqueada da empresa %.8s", e.Codigo);
  } else {
    AplicaOuDescarta(e, geral_gravado);
    CarregaTabelasEstabelecimento(&e);
    const int r = GeraTabelaEmv(&e);
    if (r != kEmvGerada) AuditaCarga(__LINE__, "Erro %d geracao EMV", r);
  }
  EmpresaDisponivel(IndiceEmpresa(e));
}
