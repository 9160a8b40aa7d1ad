// The table-load fixture.
#include "leresp/carga_tabelas_teste.h"

#include <cstdio>
#include <cstring>

#include "kovtiquetal/arquivos_estab.h"
#include "services/trace.h"

namespace {

// Gives CargaTeste its company and its audit capture: SetUp makes table entry 0 the company
// "00000001", the only one and EmpresaAtual, and routes audit records into g_audit, cleared for
// each test. Bloco builds field 63 blocks, and the readers and GravaContagens work on that
// company's files.
std::vector<std::string> g_audit;

int GravadorTeste(const NV_TraceVarAudit* reg) {
  g_audit.emplace_back(static_cast<const char*>(reg->dados), reg->tam);
  return 0;
}

}  // namespace

void CargaTeste::SetUp() {
  FluxoTeste::SetUp();
  g_audit.clear();
  InstalaGravadorAudit(GravadorTeste);
  e_ = &TabEmpresas.Entradas[0];
  std::snprintf(e_->Codigo, sizeof e_->Codigo, "%s", "00000001");
  TabEmpresas.Num = 1;
  EmpresaAtual = e_;
}

std::string Bloco(int tipo, const std::string& dados) {
  char cab[8];
  // The length counts the two type digits with the data, kept to three digits modulo 1000: 20
  // bytes of data of type 1 give the header "02201".
  std::snprintf(cab, sizeof cab, "%03zu%02d", (dados.size() + 2) % 1000, tipo % 100);
  return cab + dados;
}

std::string CargaTeste::Valor(const char* ext, const char* secao, const char* chave) const {
  char v[1024];
  const int n = LeIniEstabString(e_->Codigo, ext, secao, chave, "<none>", v, sizeof v);
  return std::string(v, static_cast<size_t>(n));
}

void CargaTeste::GravaContagens() const {
  for (int t = 0; t < kNumTabelasEstab; ++t)
    ASSERT_EQ(GravaIniEstabInt(e_->Codigo, "tmp", "Geral", TabDefEstab[t].chave_numero,
                               e_->Recebidos[t]), 1);
}

std::vector<std::string>& CargaTeste::Audit() { return g_audit; }

bool CargaTeste::Auditou(const std::string& trecho) const {
  for (const std::string& a : g_audit)
    if (a.find(trecho) != std::string::npos) return true;
  return false;
}
