// The older waiting transaction of a terminal that sends a new request: its
// entry goes, a record still sent is marked to be undone, any other record
// is only rewritten, and the current transaction's buffers are untouched.
#include <cstring>
#include <string>
#include <vector>

#include "kovtiquetal/empresas.h"
#include "kovtiquetal/tab_timeout.h"
#include "registros/registros_log.h"
#include "registros/tab_timeout.h"
#include "tick_teste.h"
#include "txlog/txlog.h"

namespace {

class AnteriorTeste : public TickTeste {
 protected:
  // One company registered through TickTeste and opened, so waiting transactions can be inserted
  // for it.
  void SetUp() override {
    TickTeste::SetUp();
    EmpresaTeste e;
    Registra(e);
    TabEmpresas.Entradas[0].Estado = kEmpresaAberta;
  }
};

// Only a sale (code '0') in state 1 becomes 6 with response "00"; an approved sale stays 2, and
// code 2 (the number, not '2') in state 1 stays 1.
TEST_F(AnteriorTeste, ASentRecordIsMarkedToBeUndoneAndOthersKeepTheirState) {
  struct Caso {
    const char* nome;
    uint8_t cod_trn, estado;
    uint8_t estado_final;
    const char* cod_resposta;
  } casos[] = {
      {"sent sale", '0', 1, 6, "00"},
      {"approved sale", '0', 2, 2, ""},
      {"sent code 2", 2, 1, 1, ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // Another terminal's entry goes in first, so ResolveAnterior(1) removes the second and the
    // first must remain at index 0.
    const std::string outra = Espera({.terminal = "T0000009"});
    const std::string nsu = Espera({.cod_trn = c.cod_trn, .estado = c.estado});
    // The current buffers are filled with patterns and copied, so any write to them during the
    // resolve shows in the memcmp below.
    std::memset(&RegLog, 0x5a, sizeof RegLog);
    std::memset(&RegLogSec, 0xa5, sizeof RegLogSec);
    const RegistroLog atual = RegLog;
    const RegistroLogSecundario atual_sec = RegLogSec;

    ResolveAnterior(1);
    ASSERT_EQ(TabTimeout.Num, 1);
    EXPECT_STREQ(TabTimeout.Entradas[0].Nsu, outra.c_str());
    RegistroLog r{};
    RegistroLogSecundario sec{};
    ASSERT_EQ(LeLog(kEmpresaTick, &r, &sec, nsu.c_str(), data_.c_str()), 0);
    EXPECT_EQ(r.Estado, c.estado_final);
    EXPECT_STREQ(sec.NsuCopia, nsu.c_str()) << "the copies are refreshed for the rewrite";
    // The copied date-time must equal the record's Data followed by its Hora.
    EXPECT_EQ(std::string(sec.DataHoraCopia), std::string(r.Data) + r.Hora);
    EXPECT_STREQ(r.CodResposta, c.cod_resposta);
    EXPECT_EQ(std::memcmp(&RegLog, &atual, sizeof atual), 0);
    EXPECT_EQ(std::memcmp(&RegLogSec, &atual_sec, sizeof atual_sec), 0);
    EXPECT_TRUE(Respostas().empty());
    EXPECT_TRUE(EnviosHost().empty()) << "no advice is sent here";
    // Removes the other terminal's entry so that each case starts from an empty table.
    RemoveTabTimeout(0);
  }
}

TEST_F(AnteriorTeste, ANewRequestOfTheTerminalSettlesItsWaitingTransaction) {
  const std::string nsu = Espera();
  PedidoPdvTeste fecha;
  fecha.subtipo = 4;   // terminal close, not replied
  // A terminal close gets no reply, yet it still settles the terminal's waiting transaction: the
  // entry goes and the record becomes 6.
  ProcessaPedido(MontaPedidoPdv(fecha));
  EXPECT_EQ(TabTimeout.Num, 0);
  EXPECT_EQ(Registro(nsu).Estado, 6);
  // A minute later the tick finds nothing to expire, so no reply is sent.
  Avanca(60 * 1000);
  Tick();
  EXPECT_TRUE(Respostas().empty()) << "the settled transaction does not expire later";
}

TEST_F(AnteriorTeste, AnUnreadableRecordOnlyLosesItsEntry) {
  // NSU 000999 has no log record, so reading it fails.
  ASSERT_EQ(InsereTabTimeout("T0000001", "000999", 30, kEmpresaTick, '0', data_.c_str(), kEstabTick,
                             "0210", '0'),
            1);
  ResolveAnterior(0);
  EXPECT_EQ(TabTimeout.Num, 0);
  EXPECT_EQ(Auditados('1'), std::vector<std::string>{"Erro na leitura da LOG * 5 *"});
  // Index 0 of an empty table is ignored.
  ResolveAnterior(0);   // outside the table: nothing
  EXPECT_EQ(TabTimeout.Num, 0);
}

}  // namespace
