// The ground of the confirmation and undo tests.
#include "confirmacao_teste.h"

#include <cstring>

#include "kovtiquetal/empresas.h"
#include "registros/tab_timeout.h"
#include "services/datas.h"
#include "txlog/txlog.h"

// Registers the default test company at table entry 0 and marks it open before any request is
// processed.
void ConfirmacaoTeste::SetUp() {
  TickTeste::SetUp();
  Registra(EmpresaTeste{});
  TabEmpresas.Entradas[0].Estado = kEmpresaAberta;
}

std::string ConfirmacaoTeste::Loga(const TransacaoTeste& t) {
  EsperaTeste e;
  e.terminal = t.terminal;
  e.cod_trn = t.cod_trn;
  e.estado = t.estado;
  e.seq = t.seq;
  // Espera logs the transaction as still waiting for the host, which leaves an entry in the
  // timeout table.
  const std::string nsu = Espera(e);
  // The answer came: the waiting entry goes and the record holds the
  // host's response code and document.
  LimpaTabTimeout();
  char data[5];
  // Today's MMDD selects the day's log file that Espera wrote to.
  DataMMDD(data);
  RegistroLog r{};
  RegistroLogSecundario s{};
  EXPECT_EQ(LeLog(kEmpresaTick, &r, &s, nsu.c_str(), data), 0);
  // Copying at most size-1 characters into the zero-initialised record keeps its terminator. An
  // empty cod_resposta leaves the code blank, as in the "sent" rows.
  std::strncpy(r.CodResposta, t.cod_resposta.c_str(), sizeof r.CodResposta - 1);
  std::strcpy(r.DocHost, "000123456");
  EXPECT_EQ(RegravaLog(kEmpresaTick, &r, &s, nsu.c_str(), data), 0);
  return nsu;
}

Bytes ConfirmacaoTeste::Pedido(uint8_t tipo, const std::string& data, const std::string& nsu,
                               const std::string& empresa) {
  PedidoPdvTeste p;
  p.tipo = tipo;
  p.empresa = empresa;
  // The raw data area is the MMDD date directly followed by the NSU, with no separator.
  p.crus = Texto(data + nsu);
  return MontaPedidoPdv(p);
}

Bytes ConfirmacaoTeste::PedidoDesfaz(uint8_t seq, const std::string& terminal) {
  PedidoPdvTeste p;
  p.tipo = kTipoDesfazUltima;
  p.terminal = terminal;
  p.seq = seq;
  return MontaPedidoPdv(p);
}

RegistroLog ConfirmacaoTeste::RegistroDe(const std::string& nsu, const std::string& data) {
  RegistroLog r{};
  RegistroLogSecundario s{};
  // Naming the NSU and date in the failure message shows which day's lookup failed when a test
  // reads an earlier day's file.
  EXPECT_EQ(LeLog(kEmpresaTick, &r, &s, nsu.c_str(), data.c_str()), 0) << nsu << " " << data;
  return r;
}
