// The crash campaign: the real module, kovsim pdv in its load mode and
// kovsim host on a temporary drive; the module is killed with SIGKILL at
// random (seeded) moments and started again, and the transaction log, the
// mirror and the audit are held against the host's messages and the PDV's
// record of its replies after every restart and at the end.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct OpcoesCampanha {
  int vendas = 10000;       // sales in all, spread over the terminals
  uint32_t semente = 1;
  int terminais = 8;
  int vendas_por_morte = 40;   // on average, sales between two kills
  int atraso_host_ms = 0;      // every host answer held this long (kills land while sales wait)
  bool verboso = false;        // every violation on stderr as it is found
};

struct ResultadoCampanha {
  int vendas = 0;          // sales the PDV ended (answered or given up)
  int mortes = 0;          // SIGKILLs
  int mortes_na_carga = 0; // SIGKILLs that found a table load under way
  int reinicios = 0;       // starts after a kill
  int registros = 0;       // log records checked at the end
  std::vector<std::string> violacoes;
  std::string erro;        // the campaign itself could not run
};

class DriveTemp;

// Runs the campaign on a drive with the example company laid on it
// (PreparaEmpresaExemplo).  The processes' output goes to <drive>/saida.
ResultadoCampanha ExecutaCampanha(const DriveTemp& drive, const OpcoesCampanha& o);

// The table printed at the end.
std::string TabelaCampanha(const OpcoesCampanha& o, const ResultadoCampanha& r);
