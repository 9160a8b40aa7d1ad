// A company on a test drive, made from a few lines: its .cnf record (version
// and host-answer seconds), its establishment code in Tiquetal.ini, its
// receipt option in kovracfg.ini and its establishment file with ranges,
// products and the other tables, at the paths the module reads them from.
// Several companies share the switch-wide files: each adds its sections.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "support/drive.h"

struct EmpresaTeste {
  std::string codigo = "00000001";
  uint16_t versao = 272;                 // of the .cnf record; below 272 is refused
  uint16_t segundos_resposta = 30;       // host-answer seconds
  std::string layout = "00000000";       // receipt layout word
  std::string estabelecimento = "12345"; // CodigoEstabelecimento of its section; "" none
  int ticket_reduzido = -1;              // HabilitaTicketReduzido of its section; -1 absent
  // Establishment file; nothing is written when every table is empty and
  // the version is the default.
  std::vector<std::string> faixas;       // "Range_%03d" values (see FaixaEstab)
  std::vector<std::string> produtos;     // "Produto_%03d" values (see ProdutoEstab)
  std::vector<std::string> trn_habilitadas;
  std::vector<std::string> fuel;
  std::vector<std::string> aids;
  std::vector<std::string> ca_keys;
  std::string tags;
  std::string versao_tabela = "000000";
};

void CriaEmpresa(const DriveTemp& drive, const EmpresaTeste& e);

// The drive paths of a company's files.
std::string CaminhoCnf(const std::string& codigo);
std::string CaminhoEstab(const std::string& codigo);

// A range value: the two prefixes (each up to 9 digits, a shorter one ended
// by a space) and the 2-character product code, 20 characters.
std::string FaixaEstab(const std::string& de, const std::string& ate, const std::string& produto);
// A product value of 43 characters: code, kind ('D', 'C', 'F'), the PIN
// flag at position 38, the AID code (39-40) and the enabled-transaction
// code (41-42); the other positions spaces.
std::string ProdutoEstab(const std::string& codigo, char tipo, char pin = 'N',
                         const std::string& aid = "00", const std::string& trn = "01");
