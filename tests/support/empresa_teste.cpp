// Companies on a test drive.
#include "support/empresa_teste.h"

#include <cstdio>
#include <cstring>

#include "registros/empresa.h"
#include "services/bytes_le.h"

namespace {

// Appends lines to a drive file, keeping what other companies wrote.
void Anexa(const DriveTemp& drive, const std::string& rel, const std::string& texto) {
  // Reading the file before writing keeps the sections earlier companies added.
  drive.escreve(rel, drive.le(rel) + texto);
}

// Pads with spaces or truncates to exactly n characters: Ajusta("55", 9) gives "55" and seven
// spaces.
std::string Ajusta(std::string s, size_t n) {
  s.resize(n, ' ');
  return s;
}

// The count line goes to [Geral] even when it is zero, and the entries go to `s` numbered from
// 001. For example, two ranges give "NumeroRange=2", "Range_001=..." and "Range_002=...".
void Secao(std::string* s, const char* chave, const std::vector<std::string>& valores,
           std::string* geral, const char* contagem) {
  char linha[64];
  std::snprintf(linha, sizeof linha, "%s=%zu\n", contagem, valores.size());
  *geral += linha;
  for (size_t i = 0; i < valores.size(); ++i) {
    std::snprintf(linha, sizeof linha, "%s_%03zu=", chave, i + 1);
    *s += linha + valores[i] + "\n";
  }
}

}  // namespace

std::string CaminhoCnf(const std::string& codigo) { return "kovra/config/" + codigo + ".cnf"; }

std::string CaminhoEstab(const std::string& codigo) {
  return "kovra/config/tiquetal/" + codigo + "/tiquetal.ini";
}

void CriaEmpresa(const DriveTemp& drive, const EmpresaTeste& e) {
  // Value-initialized, so every field not set below is zero.
  ConfigEmpresa c{};
  GravaU16(c.Versao, e.versao);
  GravaU16(c.SegundosResposta, e.segundos_resposta);
  std::memcpy(c.LayoutComprovante, Ajusta(e.layout, sizeof c.LayoutComprovante).data(),
              sizeof c.LayoutComprovante);
  // The .cnf file is the record's raw bytes.
  drive.escreve(CaminhoCnf(e.codigo), std::string(reinterpret_cast<const char*>(&c), sizeof c));

  if (!e.estabelecimento.empty())
    Anexa(drive, "kovra/config/Tiquetal.ini",
          "[" + e.codigo + "]\nCodigoEstabelecimento=" + e.estabelecimento + "\n");
  if (e.ticket_reduzido >= 0)
    Anexa(drive, "kovra/config/kovracfg.ini",
          "[" + e.codigo + "]\nHabilitaTicketReduzido=" + std::to_string(e.ticket_reduzido) + "\n");

  std::string geral = "[Geral]\n", dados = "[DadosDoEstabelecimento]\n";
  Secao(&dados, "Range", e.faixas, &geral, "NumeroRange");
  Secao(&dados, "Produto", e.produtos, &geral, "NumeroProduto");
  Secao(&dados, "TrnHabilitada", e.trn_habilitadas, &geral, "NumeroTrnHabilitada");
  Secao(&dados, "Fuel", e.fuel, &geral, "NumeroProdutoFuel");
  Secao(&dados, "AID", e.aids, &geral, "NumeroAid");
  Secao(&dados, "CaKey", e.ca_keys, &geral, "NumeroCaKey");
  geral += "VersaoTabela=" + e.versao_tabela + "\n";
  if (!e.tags.empty()) dados += "TAGS=" + e.tags + "\n";
  // Nothing is written when every table is empty and the table version is the default, so a test
  // can check for a company that has no establishment file.
  const bool vazio = e.faixas.empty() && e.produtos.empty() && e.trn_habilitadas.empty() &&
                     e.fuel.empty() && e.aids.empty() && e.ca_keys.empty() && e.tags.empty() &&
                     e.versao_tabela == "000000";
  if (!vazio) drive.escreve(CaminhoEstab(e.codigo), geral + dados);
}

std::string FaixaEstab(const std::string& de, const std::string& ate, const std::string& produto) {
  return Ajusta(de, 9) + Ajusta(ate, 9) + Ajusta(produto, 2);
}

std::string ProdutoEstab(const std::string& codigo, char tipo, char pin, const std::string& aid,
                         const std::string& trn) {
  // Positions 3 to 37 stay spaces; only code, kind, PIN flag, AID and transaction code are set.
  std::string p(43, ' ');
  p.replace(0, 2, Ajusta(codigo, 2));
  p[2] = tipo;
  p[38] = pin;
  p.replace(39, 2, Ajusta(aid, 2));
  p.replace(41, 2, Ajusta(trn, 2));
  return p;
}
