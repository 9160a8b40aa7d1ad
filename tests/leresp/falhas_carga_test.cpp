// A table load's whole life (three 0810 parts written to the company's
// "tmp" file, the check, the renames that put it in use, the EMV table's
// generation) with each file call outside the log failing in turn, for
// ENOSPC, EIO and EACCES.  Whatever fails, the company ends open with its
// held request answered, the file in use is either the old one or the new
// one, whole, the EMV table matches it, and the next load, with nothing
// failing, puts the new tables in place.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "kovtiquetal/arquivos_estab.h"
#include "kovtiquetal/inicializacao_empresa.h"
#include "kovtiquetal/modulo.h"
#include "leresp/carga_rede_teste.h"
#include "leresp/carga_tabelas_teste.h"
#include "registros/tab_pendentes.h"
#include "support/falhas_filho.h"
#include "tables/tabela_emv.h"

#ifdef KOV_INJETA_FALHAS
namespace {

const std::string kIni = CaminhoEstab("00000001");
constexpr char kEmv[] = "kovra/config/empresas/00000001/TAB_0077.EMV";

// Which of the two expected contents a file holds, as the walk reads it.
enum Conteudo { kAusente = 0, kAntigo = 1, kNovo = 2, kOutro = 3 };

const char* NomeConteudo(int c) {
  static const char* const nomes[] = {"absent", "old", "new", "other"};
  return c >= kAusente && c <= kOutro ? nomes[c] : "?";
}

// The EMV table without its version line: a generation after a failed one
// may take the next version of the day for the same records.
std::string SemVersao(const std::string& tabela) {
  std::string s;
  size_t ini = 0;
  while (ini < tabela.size()) {
    size_t fim = tabela.find('\n', ini);
    fim = fim == std::string::npos ? tabela.size() : fim + 1;
    const size_t texto = tabela.find_first_not_of(' ', ini);
    if (texto >= fim || tabela.compare(texto, 12, "VersaoTabela") != 0) s.append(tabela, ini, fim - ini);
    ini = fim;
  }
  return s;
}

// The company's file in use as it is read: the tables, tags, date, time
// and version.  A load after a failed one writes into the "tmp" file the
// failed one left, which may keep other bytes with the same reading.
std::string Leitura() {
  TabelasEstab t;
  LeTabelasEstab("00000001", kExtEstabUso, &t);
  std::string s;
  for (int i = 0; i < kNumTabelasEstab; ++i)
    s += std::to_string(t.Contagens[i]) + ":" + std::string(t.Tabelas[i].begin(), t.Tabelas[i].end()) + "|";
  return s + std::string(t.Tags, t.TamTags) + "|" + std::to_string(t.DataUltimaInicializacao) + "|" +
         std::to_string(t.HorarioUltimaInicializacao) + "|" + t.VersaoTabela;
}

// What the child saw, after the load under the fault and after the load
// that follows it.
struct Relato {
  bool disparou = false;
  int estado = 0;              // the company's, after the first load
  int pendentes = -1;          // held requests left
  int respostas = 0;           // replies to the PDV
  int resultado = -1;          // the first reply's result byte
  int ini = kAusente, emv = kAusente;
  bool erro_emv = false;       // "geracao EMV" audited
  int estado_depois = 0;
  int ini_depois = kAusente, emv_depois = kAusente;
};

class FalhasCargaTeste : public FalhasEmFilho<CargaRede> {
 protected:
  void SetUp() override {
    CargaRede::SetUp();
    // Old tables with another AID, and their EMV table, so that the load
    // replaces both.
    EmpresaTeste antigas = ComTabelasAntigas();
    antigas.aids[0].replace(4, 14, "A0000000032010");
    empresa_ = &Registra(antigas);
    ASSERT_EQ(GeraTabelaEmv(empresa_), kEmvGerada);
    Guarda("T0000002");
    GuardaDrive();
    ini_antigo_ = Leitura();
    emv_antigo_ = drive_.le(kEmv);
  }

  // Which of the two contents the file in use holds, as it is read.
  int ComparaIni() const {
    if (!drive_.existe(kIni)) return kAusente;
    const std::string s = Leitura();
    return s == ini_novo_ ? kNovo : s == ini_antigo_ ? kAntigo : kOutro;
  }

  // Which of the two tables the EMV file holds, versions aside.
  int ComparaEmv() const {
    if (!drive_.existe(kEmv)) return kAusente;
    const std::string s = SemVersao(drive_.le(kEmv));
    return s == SemVersao(emv_novo_) ? kNovo : s == SemVersao(emv_antigo_) ? kAntigo : kOutro;
  }

  // The load in three parts, then (with no fault armed and nothing more
  // counted) a new initialisation loading the same tables in one part.
  void Vida(Relato* r) {
    const std::vector<std::string> p = PartesConsistentes();
    ProcessaHost(Parte(0, "960001", p[0]));
    ProcessaHost(Parte(1, "960002", p[1]));
    ProcessaHost(Parte(2, "960000", p[2]));
    r->disparou = NV_FalhaArquivoDisparou();
    NV_ContaChamadasArquivo(false);
    NV_DesarmaFalhaArquivo();
    r->estado = empresa_->Estado;
    r->pendentes = TabPendentes.Num;
    r->respostas = static_cast<int>(Respostas().size());
    if (r->respostas > 0) r->resultado = Resposta(0).resultado();
    r->ini = ComparaIni();
    r->emv = ComparaEmv();
    r->erro_emv = Auditou("geracao EMV");

    if (InicializaEmpresa(*empresa_) != 1) return;
    ProcessaHost(Parte(EnviosHost().size() - 1, "960000", p[0] + p[1] + p[2]));
    r->estado_depois = empresa_->Estado;
    r->ini_depois = ComparaIni();
    r->emv_depois = ComparaEmv();
  }

  bool Roda(const char* padrao, unsigned tipo, int enesima, int erro, Relato* r, int* saida) {
    return EmFilho<Relato>([this](Relato* x) { Vida(x); }, padrao, tipo, enesima, erro, r, saida);
  }

  RegistroEmpresa* empresa_ = nullptr;
  std::string ini_antigo_, emv_antigo_, ini_novo_, emv_novo_;
};

TEST_F(FalhasCargaTeste, EveryFileCallOfATableLoadFailingKeepsTheOldTablesOrPutsTheNewOnesWhole) {
  Relato normal;
  int saida = -1;
  ASSERT_TRUE(Roda(nullptr, 0, 0, 0, &normal, &saida));
  const std::vector<NV_ChamadaArquivo> alvos = AlvosFalha(chamadas_);
  ASSERT_EQ(saida, 0);
  ASSERT_EQ(normal.estado, kEmpresaAberta);
  ASSERT_EQ(normal.pendentes, 0);
  ASSERT_GE(normal.respostas, 1) << "the held request answered";
  ASSERT_TRUE(drive_.existe(kEmv)) << "the load generates the EMV table";
  ini_novo_ = Leitura();
  emv_novo_ = drive_.le(kEmv);
  ASSERT_NE(ini_novo_, ini_antigo_);
  ASSERT_NE(emv_novo_, emv_antigo_);

  int pontos = 0, errados = 0, estab = 0, emv = 0;
  const std::vector<int> enesimas = Enesimas(alvos);
  for (size_t i = 0; i < alvos.size(); ++i) {
    const NV_ChamadaArquivo& c = alvos[i];
    if (EhLog(c.caminho)) continue;   // the sale's walk covers the log
    estab += c.caminho.find("/tiquetal/") != std::string::npos;
    emv += c.caminho.find("/empresas/") != std::string::npos;
    for (int erro : {ENOSPC, EIO, EACCES}) {
      RepoeDrive();
      Relato r;
      const bool relatou = Roda(c.caminho.c_str(), c.tipo, enesimas[i], erro, &r, &saida);
      ++pontos;
      const std::string caso = DescreveFalha(c, enesimas[i], erro);
      // The EMV table follows the file in use: the new one, or the old one
      // when its generation failed and said so.
      const bool emv_segue = r.ini == kNovo ? (r.emv == kNovo || (r.emv == kAntigo && r.erro_emv))
                                            : r.emv == kAntigo;
      const bool certo = relatou && saida == 0 && r.disparou && r.estado == kEmpresaAberta &&
                         r.pendentes == 0 && r.respostas == normal.respostas &&
                         r.resultado == normal.resultado && (r.ini == kAntigo || r.ini == kNovo) &&
                         emv_segue && r.estado_depois == kEmpresaAberta && r.ini_depois == kNovo &&
                         r.emv_depois == kNovo;
      std::printf("%-78s exit %d company %d replies %d file %s EMV %s%s; next load: file %s EMV %s\n",
                  caso.c_str(), saida, r.estado, r.respostas, NomeConteudo(r.ini), NomeConteudo(r.emv),
                  r.erro_emv ? " (audited)" : "", NomeConteudo(r.ini_depois), NomeConteudo(r.emv_depois));
      errados += !certo;
      EXPECT_TRUE(certo) << caso << (relatou ? "" : ": the child stopped") << ", exit " << saida
                         << ", fired " << r.disparou << ", company state " << r.estado << ", held "
                         << r.pendentes << ", replies " << r.respostas << " (result " << r.resultado
                         << "), file in use " << NomeConteudo(r.ini) << ", EMV " << NomeConteudo(r.emv)
                         << "; after the next load: company " << r.estado_depois << ", file "
                         << NomeConteudo(r.ini_depois) << ", EMV " << NomeConteudo(r.emv_depois);
    }
  }
  EXPECT_GT(estab, 0) << "no call on the establishment file";
  EXPECT_GT(emv, 0) << "no call on the EMV table";
  std::printf("fault points tried: %d (establishment file calls %d, EMV %d), wrong outcomes: %d\n", pontos,
              estab, emv, errados);
}

}  // namespace
#endif
