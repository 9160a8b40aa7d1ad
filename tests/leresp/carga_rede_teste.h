// The fixture of the table-load conversation: a company on the drive (with
// or without old tables) registered by a PDV request, which sends its
// 0800; the host's 0810 answers made from the 0800 they answer; the blocks
// of a consistent set of tables; the audit records captured.
#pragma once
#include <string>
#include <vector>

#include "registros/empresa.h"
#include "support/fluxo_teste.h"

class CargaRede : public FluxoTeste {
 protected:
  void SetUp() override;

  // Registers the company from its files, which sends its first 0800.
  RegistroEmpresa& Registra(const EmpresaTeste& e = {});
  // Makes a sale of `terminal` the current PDV request and holds it as the
  // transaction flow does while the company initialises.
  void Guarda(const std::string& terminal);

  // The host's 0810 to the 0800 sent as host send i: processing code,
  // response code and field 63 (none when empty).
  std::string Parte(size_t i, const std::string& cod_processamento, const std::string& campo63,
                    const std::string& codigo = "00") const;

  // A consistent set of tables in three parts: ranges and products;
  // enabled transactions and fuel; AIDs, CA keys and tags.
  static std::vector<std::string> PartesConsistentes();
  // Complete old tables for EmpresaTeste (one entry in each table).
  static EmpresaTeste ComTabelasAntigas();

  // The log record of an NSU of today.
  RegistroLog Registro(const std::string& nsu) const;
  // A value of the company's establishment file of an extension.
  std::string Valor(const char* ext, const char* secao, const char* chave) const;
  static bool Auditou(const std::string& trecho);
  static std::vector<std::string>& Audit();
};
