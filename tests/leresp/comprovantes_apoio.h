// The ground of the receipt tests: an approved answer to a sale of the
// test company, with the record, CtxResposta and the answer's fields set as
// the response dispatch leaves them, and the print buffer read back as the
// PDV reads it.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "leresp_apoio.h"

// What the print buffer holds, field by field: a line's text, or
// kSeparador for a separator field.
inline constexpr char kSeparador[] = "<separador>";
inline constexpr char kRodape[] = "                               (Kovra)";

class ComprovanteTeste : public LerespTeste {
 protected:
  void SetUp() override;

  // The company's header lines (entries at position 262) and layout word.
  void Cabecalho(const std::vector<std::string>& linhas);
  void Layout(const char* palavra);
  void TicketReduzido(int habilita) { empresa_->Estab->HabilitaTicketReduzido = habilita; }
  // Loads an answer with these fields into MsgResposta, located as the
  // dispatch locates them.
  void Campos(const std::map<int, std::string>& campos);

  // The print buffer read through the PDV reply reader: one entry a field.
  std::vector<std::string> Impressas();
};
