// A run of the day's flows through the real module, kovsim pdv and kovsim
// host (a sale approved and confirmed, a decline, a sale undone by its
// terminal, the cancellation of the first sale), then the whole day's log
// of the company held against the host's ledger, transaction by
// transaction, in both directions; and no card number in clear on the drive.
#include <cstdlib>
#include <set>

#include "vendas_e2e_apoio.h"

namespace {

using namespace vendas_e2e;

// The log states that agree with a ledger entry.
std::set<int> EstadosDoLivro(const ValorJson& e) {
  if (!e["cancelled_by"].texto.empty()) return {kCancelado};
  if (e["undone"].numero > 0) return {kDesfeito, kSemResposta, kDesfeitoPorDocumento};
  if (e["state"].texto == "unanswered") return {kSemResposta, kDesfeito};
  if (e["state"].texto == "declined") return {kConfirmado};
  if (e["type"].texto == "0400") return {kConfirmado};
  if (e["confirmed"].numero > 0) return {kConfirmado, kConfirmadoPorDocumento};
  return {kRespondido};
}

// A record of a host transaction: not a table load nor its initialisation.
bool Financeiro(const ValorJson& r) {
  const int trn = static_cast<int>(r["CodTrn"].numero);
  return trn != 1 && trn != 12;
}

class LivroLogE2e : public VendasE2e {};

TEST_F(LivroLogE2e, TheHostsLedgerAndTheModulesLogAgreeOnEveryTransaction) {
  // Three 0800s; the sale and its 0202; the decline; the sale undone and
  // its 0420; the cancellation.
  auto host = IniciaHost(9, {"--amount-code", "51:51"});
  auto modulo = IniciaModuloComTerminalAberto();
  const std::vector<std::string> venda = {"--sale", "12345", "--track", kTrilha, "--pin", kSenha};

  auto aprovada = Pdv("aprovada", 1,
                      {"--auto-confirm", "--sale", "12345", "--track", kTrilha, "--pin", kSenha});
  EsperaFimBem(aprovada.get(), "aprovada");
  std::string nsu, mmdd;
  ASSERT_NO_FATAL_FAILURE(SaidaNoHost(&nsu, &mmdd));
  EsperaEstado(nsu, mmdd, kConfirmado);

  auto recusada =
      Pdv("recusada", 1, {"--auto-confirm", "--sale", "12351", "--track", kTrilha, "--pin", kSenha});
  EsperaFimBem(recusada.get(), "recusada");

  auto desfeita = Pdv("desfeita", 1, venda);
  EsperaFimBem(desfeita.get(), "desfeita");
  auto desfaz = Pdv("desfaz", 0, {"--undo-last", "1"});
  EsperaFimBem(desfaz.get(), "desfaz");

  // Today's first sale by its host document, with no day given.
  const std::string doc = Documento(nsu);
  ASSERT_EQ(doc.size(), 9u) << Saida("host.out");
  auto cancela =
      Pdv("cancela", 1, {"--sale", "12345", "--track", kTrilha, "--cancel", doc, ""});
  EsperaFimBem(cancela.get(), "cancela");
  const std::vector<ValorJson> linhas = FimDoHost(host.get());
  EsperaEstado(nsu, mmdd, kCancelado);
  ParaModulo(modulo.get());

  const std::vector<ValorJson> livro = Livro(linhas);
  ASSERT_EQ(livro.size(), 4u) << Saida("host.out");
  std::vector<ValorJson> log;
  for (const ValorJson& r : LogDoDia(mmdd))
    if (Financeiro(r)) log.push_back(r);
  EXPECT_EQ(log.size(), livro.size());

  std::set<int> estados_vistos;
  for (const ValorJson& e : livro) {
    const ValorJson* r = nullptr;
    for (const ValorJson& l : log)
      if (l["Nsu"].texto == e["nsu"].texto) r = &l;
    ASSERT_NE(r, nullptr) << "ledger NSU " << e["nsu"].texto << " is not in the log";
    const int estado = static_cast<int>((*r)["Estado"].numero);
    estados_vistos.insert(estado);
    EXPECT_EQ(EstadosDoLivro(e).count(estado), 1u)
        << "NSU " << e["nsu"].texto << ": ledger " << e["type"].texto << " " << e["state"].texto
        << " confirmed " << e["confirmed"].numero << " undone " << e["undone"].numero
        << " cancelled by '" << e["cancelled_by"].texto << "', log state " << estado;
    if (e["code"].texto != "-") {
      EXPECT_EQ((*r)["CodResposta"].texto, e["code"].texto);
    }
    // The ledger fills the amount to 12 digits.
    EXPECT_EQ(std::strtoll((*r)["Valor"].texto.c_str(), nullptr, 10),
              std::strtoll(e["amount"].texto.c_str(), nullptr, 10));
  }
  for (const ValorJson& l : log) {
    bool no_livro = false;
    for (const ValorJson& e : livro) no_livro = no_livro || e["nsu"].texto == l["Nsu"].texto;
    EXPECT_TRUE(no_livro) << "log NSU " << l["Nsu"].texto << " is not in the ledger";
  }
  // Each flow ended as it should: cancelled, answered (decline and the
  // cancellation itself), undone.
  EXPECT_EQ(estados_vistos, (std::set<int>{kConfirmado, kDesfeito, kCancelado}));
  SemCartaoEmClaro();
}

}  // namespace
