// The invariants of the crash campaign over what the runs left: the log
// records of the day, the host's messages, and the PDV's record of its
// sales.  Each check appends one line per violation.
#pragma once
#include <map>
#include <set>
#include <string>
#include <vector>

#include "json_teste.h"

// One log record as `kovtool log dump --json` shows it.
struct RegistroVisto {
  long long slot = 0;
  std::string nsu;
  int estado = 0;
  int rede = 0;
  int cod_trn = 0;
  bool com_secundario = false;
};

// One sale as kovsim pdv's record file tells it.
struct VendaPdv {
  std::string terminal;
  bool respondida = false;
  std::string codigo, nsu;
  bool confirmada = false;
  long long confirmacao_ns = 0;
};

// What kovsim host received and answered, by NSU.
struct MensagensHost {
  std::map<std::string, int> pedidos;         // 0200s received
  std::map<std::string, std::string> codigos; // the 0210's field 39
  std::set<std::string> confirmadas;          // 0202 received
  std::set<std::string> desfeitas;            // 0420 received (field 90's NSU)
};

std::vector<RegistroVisto> LeRegistrosDump(const std::string& saida_json);
std::vector<VendaPdv> LeVendasPdv(const std::string& registro_jsonl);
MensagensHost LeMensagensHost(const std::string& saida_json);

// Every slot's record names the NSU of its slot (day `dia` of the file),
// no NSU twice, and a record that has a secondary part read it back; at a
// kill (`na_morte`) the last record may still lack its secondary part, the
// write that the kill cut.
void ConfereSlots(const std::vector<RegistroVisto>& log, int dia, bool na_morte,
                  std::vector<std::string>* v);

// After a start-up: every NSU left in state 1 at the kill is now in 6.
void ConfereRecuperacao(const std::vector<RegistroVisto>& log, const std::set<std::string>& em_1,
                        std::vector<std::string>* v);

// At the end, with the NSUs given up at start-ups and the times of the
// kills (a confirmation written shortly before a kill may have died with
// the module): NSUs name records, the PDV's and the host's views agree
// with the states.
struct FimDaCampanha {
  const std::vector<RegistroVisto>* log;
  const std::vector<VendaPdv>* pdv;
  const MensagensHost* host;
  const std::set<std::string>* recuperadas;
  const std::vector<long long>* mortes_ns;
};
void ConfereFim(const FimDaCampanha& f, std::vector<std::string>* v);
