// The daily task of the tick: open companies are made unavailable by the
// first tick after 08:00:00 (strictly after), once a day, and the first tick
// of the next day before 08:00 writes the day-change banner to the audit.
#include <cstring>
#include <string>
#include <vector>

#include "kovtiquetal/empresas.h"
#include "kovtiquetal/modulo.h"
#include "kovtiquetal/tab_timeout.h"
#include "tick_teste.h"

namespace {

class NovoDiaTeste : public TickTeste {
 protected:
  void SetUp() override {
    TickTeste::SetUp();
    std::strcpy(TextoNovoDia, "Novo dia de teste");
    for (const char* codigo : {"00000001", "00000002", "00000003"}) {
      EmpresaTeste e;
      e.codigo = codigo;
      Registra(e);
    }
    TabEmpresas.Entradas[0].Estado = kEmpresaAberta;
    TabEmpresas.Entradas[1].Estado = kEmpresaInicializando;
    TabEmpresas.Entradas[2].Estado = kEmpresaAberta;
  }
  // The day-change banners written to the audit.
  static size_t Banners() {
    size_t n = 0;
    for (const std::string& t : Auditados(0)) n += t == "Novo dia de teste";
    return n;
  }
  // The companies' states, in table order.
  static std::vector<int> Estados() {
    std::vector<int> v;
    for (int i = 0; i < TabEmpresas.Num; ++i) v.push_back(TabEmpresas.Entradas[i].Estado);
    return v;
  }
};

TEST_F(NovoDiaTeste, TheFirstTickAfterEightMakesEveryOpenCompanyUnavailable) {
  Relogio(2026, 3, 15, 7, 59, 59);
  Tick();
  EXPECT_EQ(EstadoNovoDia(), 1);
  const std::vector<int> antes = {1, 3, 1};
  EXPECT_EQ(Estados(), antes);

  Avanca(1000);   // 08:00:00 is not after 08:00:00
  Tick();
  EXPECT_EQ(EstadoNovoDia(), 1);
  EXPECT_EQ(Estados(), antes);

  Avanca(1000);
  Tick();
  EXPECT_EQ(EstadoNovoDia(), 2);
  const std::vector<int> depois = {5, 3, 5};
  EXPECT_EQ(Estados(), depois);

  // Once a day: a company opened again later that day stays open.
  TabEmpresas.Entradas[0].Estado = kEmpresaAberta;
  Relogio(2026, 3, 15, 23, 59, 59);
  Tick();
  EXPECT_EQ(TabEmpresas.Entradas[0].Estado, kEmpresaAberta);
  EXPECT_EQ(Banners(), 0u);

  // The next day: the banner before 08:00, the companies after it.
  Relogio(2026, 3, 16, 0, 0, 1);
  Tick();
  EXPECT_EQ(EstadoNovoDia(), 1);
  EXPECT_EQ(Banners(), 1u);
  EXPECT_EQ(TabEmpresas.Entradas[0].Estado, kEmpresaAberta);
  Relogio(2026, 3, 16, 8, 0, 1);
  Tick();
  EXPECT_EQ(TabEmpresas.Entradas[0].Estado, kEmpresaIndisponivel);
  EXPECT_EQ(Banners(), 1u);
}

TEST_F(NovoDiaTeste, AModuleStartedAfterEightWaitsForTheNextDay) {
  EXPECT_EQ(EstadoNovoDia(), 0);
  Relogio(2026, 3, 15, 8, 0, 1);
  Tick();
  EXPECT_EQ(EstadoNovoDia(), 2);
  const std::vector<int> sem_mudanca = {1, 3, 1};
  EXPECT_EQ(Estados(), sem_mudanca);
  EXPECT_EQ(Banners(), 0u);
}

}  // namespace
