// The fixture of the table-load tests: a registered company as EmpresaAtual
// on a flow-harness drive, the audit records captured, field 63 blocks made
// from their type and data, and the reads of the company's "tmp" file.
#pragma once
#include <string>
#include <vector>

#include "registros/empresa.h"
#include "support/fluxo_teste.h"

// One field 63 block: the 3-digit length, the 2-digit type and the data.
std::string Bloco(int tipo, const std::string& dados);

class CargaTeste : public FluxoTeste {
 protected:
  void SetUp() override;

  // A value of the company's file of an extension, "<none>" when missing.
  std::string Valor(const char* ext, const char* secao, const char* chave) const;
  std::string Dado(const char* chave) const { return Valor("tmp", "DadosDoEstabelecimento", chave); }
  // The counts of the load into section "Geral" of the "tmp" file, as the
  // end of a load writes them.
  void GravaContagens() const;
  // The audit texts recorded so far.
  static std::vector<std::string>& Audit();
  bool Auditou(const std::string& trecho) const;

  RegistroEmpresa* e_ = nullptr;
};
