// Companies with AID and CA key entries in memory for the EMV table tests:
// the entries as the establishment-file reader leaves them (the value,
// filled with '0' to the in-memory width), and the fixture of a drive with
// the clock frozen and every process-wide state reset.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "registros/empresa.h"
#include "support/drive.h"

// An AID entry value of 199 characters: code, AID length in bytes, the AID
// (up to 16 characters, space-padded), label; the other positions from
// `resto` (repeated).
std::string EntradaAid(const std::string& codigo, const std::string& aid,
                       const std::string& rotulo = "CREDITO", char resto = '5');
// A CA key entry value of 567 characters: RID, key index, the rest `resto`.
std::string EntradaCaKey(const std::string& rid, const std::string& indice, char resto = '7');

// Puts the entries into the company's in-memory AID and CA key tables.
void DefineEntradasEmv(RegistroEmpresa* e, const std::vector<std::string>& aids,
                       const std::vector<std::string>& ca_keys);

class EmvTeste : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // A company "codigo" with establishment code "12345" and the entries.
  void Empresa(RegistroEmpresa* e, const char* codigo, const std::vector<std::string>& aids,
               const std::vector<std::string>& ca_keys);
  // A value of one of the company's EMV files, "" when missing.
  std::string Valor(const char* codigo, const char* arquivo, const char* secao,
                    const char* chave) const;
  // A file of the company's EMV directory, given from the drive root.
  static std::string Rel(const char* codigo, const char* arquivo);

  DriveTemp drive_;
};
