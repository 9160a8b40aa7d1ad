// The fixture of the sales run end to end: the example company 00000001 on
// the test's drive, the real module, kovsim host with the example's tables
// and its JSON ledger, kovsim pdv with readable requests, and the module's
// log as kovtool reads it.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "e2e_apoio.h"
#include "json_teste.h"

namespace vendas_e2e {

constexpr int kEsperaMs = 60000;
constexpr const char* kEmpresa = "00000001";
constexpr const char* kTerminal = "T0000001";
// A credit card of the example's meal range (product 02, PIN required).
constexpr const char* kCartao = "6062825000000001";
constexpr const char* kSenha = "0123456789ABCDEF";
inline const std::string kTrilha = std::string(kCartao) + "=3012101";

// States of a log record.
constexpr int kEnviado = 1;
constexpr int kRespondido = 2;
constexpr int kConfirmado = 4;
constexpr int kSemResposta = 5;
constexpr int kDesfeito = 6;
constexpr int kConfirmadoPorDocumento = 132;
constexpr int kDesfeitoPorDocumento = 134;
constexpr int kCancelado = 135;

// The complete JSON lines of an output (a line still being written is
// left out); a line that does not parse fails the test.
std::vector<ValorJson> LinhasJson(const std::string& saida);
// The first message of type `tipo` that kovsim host received; null when none.
const ValorJson* Recebida(const std::vector<ValorJson>& linhas, const std::string& tipo);
// Every message of type `tipo` that kovsim host received ("in") or sent ("out").
std::vector<const ValorJson*> Mensagens(const std::vector<ValorJson>& linhas,
                                        const std::string& dir, const std::string& tipo);
// The ledger entry of an NSU; null when none.
const ValorJson* NoLivro(const std::vector<ValorJson>& linhas, const std::string& nsu);
// The whole ledger; empty when the host printed none.
std::vector<ValorJson> Livro(const std::vector<ValorJson>& linhas);
// The date and NSU of the log key Z of a reply printed by kovsim pdv.
bool ChaveZ(const std::string& saida, std::string* mmdd, std::string* nsu);
// The day and month (DDMM) of a date MMDD.
std::string DiaMes(const std::string& mmdd);

class VendasE2e : public E2eTeste {
 protected:
  void SetUp() override;

  // The company with `segundos` for a host answer (the example's other values).
  static void SegundosDoHost(int segundos);
  // kovsim host with the example's tables in three parts (three 0800s),
  // printing JSON, ending after `mensagens` messages.
  std::unique_ptr<ProcessoFilho> IniciaHost(int mensagens, const std::vector<std::string>& extra);
  // The module serving a terminal of the company: the terminal's open is
  // answered, and the range list follows once the company's load has ended.
  // `ambiente` is added to the module's environment.
  std::unique_ptr<ProcessoFilho> IniciaModuloComTerminalAberto(
      const std::vector<std::string>& ambiente = {});
  // kovsim pdv with the terminal's header and these options, started.
  std::unique_ptr<ProcessoFilho> Pdv(const std::string& nome, int respostas,
                                     const std::vector<std::string>& opcoes,
                                     const std::string& terminal = kTerminal,
                                     const std::string& seq = "1");
  void EsperaFimBem(ProcessoFilho* p, const std::string& nome);
  // A stripe sale of 123,45 sent and answered; its NSU and log date as the
  // host saw them.
  void VendeUma(std::string* nsu, std::string* mmdd);
  // The sale as kovsim host received it: its NSU (field 11) and local
  // date (field 13), waited for; `ordem` counts the 0200s from 1.
  void SaidaNoHost(std::string* nsu, std::string* mmdd, size_t ordem = 1);
  // The host document of the sale NSU, as the host answered it (field 127).
  std::string Documento(const std::string& nsu);
  // The company's log record NSU of day MMDD as kovtool shows it ("principal"
  // member); false when it cannot be read.
  static bool Registro(const std::string& nsu, const std::string& mmdd, ValorJson* principal);
  // Its state; -1 when it cannot be read.
  static int Estado(const std::string& nsu, const std::string& mmdd);
  // Waits for the record to reach `estado`.
  void EsperaEstado(const std::string& nsu, const std::string& mmdd, int estado);
  // Every record of the company in the log file of day MMDD ("principal"
  // members), as `kovtool log dump --json` reads them.
  std::vector<ValorJson> LogDoDia(const std::string& mmdd);
  // kovsim host's end and its JSON lines, ledger last.
  std::vector<ValorJson> FimDoHost(ProcessoFilho* host);
  // The host got the 0420 that undoes sale NSU (field 90 names it), and
  // its ledger has the sale in `estado`, undone once.
  void EsperaDesfeitaNoHost(const std::vector<ValorJson>& linhas, const std::string& nsu,
                            const std::string& estado);
  // No file on the drive but the stand-ins' own output holds the card
  // number in clear: log, mirror, audit, message log, establishment files.
  void SemCartaoEmClaro();
};

}  // namespace vendas_e2e
