// kovsim host answering sales, the real binary against the test-side peer:
// the answers by rule (codes by amount, authorisation codes and documents
// that count up, field 62, field 55), the undo and confirmation advices,
// silence, late and duplicate answers, and the ledger it prints at its end.
#include "json_teste.h"
#include "kovsim_host_apoio.h"

namespace {

// Track data sent in field 35 of every sale here; the rule test checks that it never comes back in
// an answer.
constexpr const char* kTrilha = "6062820000000001=2512";

// A sale as the module builds it for a card read from the stripe, with
// chip data when given.
std::vector<CampoTexto> Venda(const std::string& nsu, const std::string& valor,
                              const std::string& chip = "") {
  // Only fields 11 and 4 change between sales. Fields 41 and 42 are fixed so the tests can check
  // that the answers echo them.
  std::vector<CampoTexto> c = {{3, "003000"}, {4, valor},   {7, "1213101500"}, {11, nsu},
                               {12, "101500"}, {13, "1213"}, {22, "021"},        {32, "12345"},
                               {35, kTrilha},  {41, "T0000001"}, {42, kEstab},   {49, "076"}};
  // Field 55 is added only when chip data is given. A stripe-only sale carries none, and the rule
  // test expects an empty field 55 in the answers to those sales.
  if (!chip.empty()) c.push_back({55, chip});
  return c;
}

// The cancellation of the sale whose host document is `documento`.
std::vector<CampoTexto> Cancelamento(const std::string& nsu, const std::string& documento) {
  // Field 125 names the document of the sale being cancelled. The day passes 000000002, the
  // document its ledger gives sale 000011, which then shows as cancelled by 000015.
  return {{2, "6062820000000001"}, {3, "203000"}, {4, "000000001000"}, {7, "1213101600"},
          {11, nsu},               {39, "00"},    {41, "T0000001"},    {42, kEstab},
          {90, "0200000011121310150000000012345" "00000000000"},
          {125, documento}};
}

// The undo advice for the request `tipo` of NSU `original`.
std::vector<CampoTexto> Desfazimento(const std::string& nsu, const std::string& tipo,
                                     const std::string& original) {
  // Field 90 is the original request type, its NSU, a ten-digit date and time and two eleven-digit
  // parts. For "0200" and "000016" that is 4 + 6 + 10 + 11 + 11 = 42 characters, the length ISO
  // 8583 gives field 90.
  return {{3, "003000"}, {4, "000000001000"}, {7, "1213101700"}, {11, nsu},
          {39, "78"},    {41, "T0000001"},    {42, kEstab},
          {90, tipo + original + "1213101500" + "00000012345" + "00000000000"}};
}

std::vector<CampoTexto> Confirmacao(const std::string& nsu) {
  // The 0202 carries the confirmed sale's NSU in field 11. The host takes it without an answer,
  // and the ledger counts it under that sale's confirmations.
  return {{3, "003000"}, {4, "000000001000"}, {7, "1213101500"}, {11, nsu},
          {39, "00"},    {41, "T0000001"},    {42, kEstab},       {127, "000000001"}};
}

// Routing key sent with each message and expected back unchanged in the answer; for NSU 000011 it
// is 00000011.
std::string Rota(const std::string& nsu) { return "00" + nsu; }

// Returns field 11 of a field list, or an empty string when the list has none.
std::string Nsu(const std::vector<CampoTexto>& campos) {
  for (const CampoTexto& c : campos)
    if (c.numero == 11) return c.valor;
  return "";
}

// Adds to the host fixture the one day of traffic that both ledger tests replay, so the text and
// JSON ledgers are checked against the same table.
class KovsimHostVendasE2e : public KovsimHostE2e {
 protected:
  // One business day of the host seen by the ledger: a sale the host stays
  // silent on (--silent-next 1) and then has undone, an approved and
  // confirmed sale, a decline, a sale undone, an approved cancellation of
  // the first sale.  The answers are read and dropped; kovsim must end well.
  void DiaDoHost(ProcessoFilho* host);
};

TEST_F(KovsimHostVendasE2e, AnswersSalesByRuleWithCountingCodesField62AndChipData) {
  // amount-code 51:51 gives code 51 to amounts ending in 51; receipt fixes field 62's text;
  // first-document starts documents at 500, and --first-auth below starts authorisation codes at
  // 100.
  drive_.escreve("regras.txt",
                 "# declines by amount\n"
                 "amount-code 51:51\n"
                 "\n"
                 "receipt \"VIA  CLIENTE\"\n"
                 "first-document 500\n");
  // --count 5 lets kovsim end after the five sales below, which EsperaFimSemMaisRespostas waits
  // for.
  auto host = IniciaKovsimHost({"--rules", drive_.caminho("regras.txt"), "--first-auth", "100",
                                "--count", "5"});
  struct Caso {
    const char* nsu;
    const char* valor;
    const char* chip;         // field 55 of the request
    const char* codigo;
    const char* autorizacao;  // "" when none
    const char* documento;
    const char* chip_resposta;
  } casos[] = {
      {"000011", "000000001000", "", "00", "000100", "000000500", ""},
      {"000012", "000000001000", "", "00", "000101", "000000501", ""},
      {"000013", "000000002551", "", "51", "", "000000502", ""},
      {"000014", "000000003000", "9F2608AABBCCDD", "00", "000102", "000000503", "8A023030"},
      {"000015", "000000000051", "9F2608AABBCCDD", "51", "", "000000504", "8A023531"},
  };
  // Authorisation codes count over approvals only (100, 101, then 102 after the decline of
  // 000013), while documents count over every answer (500 to 504). Amount 000000002551 ends in 51,
  // so it gets code 51 and no authorisation but still takes document 000000502.
  for (const Caso& c : casos) {
    EnviaAoHost("0200", Venda(c.nsu, c.valor, c.chip), false, Rota(c.nsu));
    EnvioHostLido r;
    ASSERT_TRUE(RecebeDoHost(&r)) << Saida("host.err");
    EXPECT_EQ(r.mti, "0210") << c.nsu;
    EXPECT_EQ(r.rota, Rota(c.nsu));
    EXPECT_EQ(r.campo(11), c.nsu);
    EXPECT_EQ(r.campo(4), c.valor);
    EXPECT_EQ(r.campo(42), kEstab);
    EXPECT_EQ(r.campo(41), "T0000001");
    EXPECT_EQ(r.campo(39), c.codigo) << c.nsu;
    EXPECT_EQ(r.campo(38), c.autorizacao) << c.nsu;
    EXPECT_EQ(r.campo(127), c.documento) << c.nsu;
    EXPECT_EQ(r.campo(55), c.chip_resposta) << c.nsu;
    // The receipt text comes back with an 'F' in front, the same in every answer; the --display
    // test sees a 'D' there instead.
    EXPECT_EQ(r.campo(62), "FVIA  CLIENTE");
    EXPECT_EQ(r.campos.count(35), 0u) << "the card's track is never sent back";
    // The host fills in its own time and date, checked only as six and four digits.
    EXPECT_EQ(r.campo(12).size(), 6u);
    EXPECT_EQ(r.campo(13).size(), 4u);
  }
  EsperaFimSemMaisRespostas(host.get());
}

TEST_F(KovsimHostVendasE2e, AnswersCancellationAuthorisationAndUndoAndTakesConfirmations) {
  // --display fixes field 62's text and --chip-answer fixes field 55 for requests that carry chip
  // data.
  auto host = IniciaKovsimHost({"--display", "BOMBA 3 LIBERADA", "--chip-answer", "910A0102",
                                "--count", "5"});
  struct Caso {
    const char* tipo;
    std::vector<CampoTexto> campos;
    const char* resposta;   // "" when none is due
  } casos[] = {
      {"0202", Confirmacao("000011"), ""},
      {"0200", Venda("000012", "000000001000", "9F2608AABBCCDD"), "0210"},
      {"0400", Cancelamento("000021", "000000001"), "0410"},
      {"0100", {{3, "003000"}, {7, "1213101800"}, {11, "000031"}, {35, kTrilha},
                {41, "T0000001"}, {42, kEstab}, {55, "9F02"}}, "0110"},
      {"0420", Desfazimento("000041", "0200", "000011"), "0430"},
  };
  for (const Caso& c : casos) {
    const std::string nsu = Nsu(c.campos);
    EnviaAoHost(c.tipo, c.campos, false, Rota(nsu));
    // The 0202 gets no answer, so nothing is read for it. If one came, the next read would see a
    // 0210 with the wrong type order, and the mti check below would fail.
    if (std::string(c.resposta).empty()) continue;
    EnvioHostLido r;
    ASSERT_TRUE(RecebeDoHost(&r)) << c.tipo << Saida("host.err");
    ASSERT_EQ(r.mti, c.resposta) << "the 0202 was answered";
    EXPECT_EQ(r.rota, Rota(nsu));
    EXPECT_EQ(r.campo(11), nsu);
    EXPECT_EQ(r.campo(42), kEstab);
    EXPECT_EQ(r.campo(39), "00");
    // Every answer carries a nine-digit document in field 127, whatever its type.
    EXPECT_EQ(r.campo(127).size(), 9u);
  }
  EsperaFimSemMaisRespostas(host.get());
  const std::string saida = Saida("host.out");
  // The single 0202 shows once in the output as taken without an answer.
  EXPECT_EQ(ContaNaSaida("host.out", "in 0202"), 1) << saida;
  EXPECT_EQ(ContaNaSaida("host.out", "(taken, no answer)"), 1) << saida;
  // The text goes in the 0210, 0410 and 0110; field 55, as the rules fix
  // it, in the 0210 only (the 0110 has no chip answer).
  EXPECT_EQ(ContaNaSaida("host.out", "062=DBOMBA 3 LIBERADA"), 3) << saida;
  EXPECT_EQ(ContaNaSaida("host.out", "055=910A0102"), 1) << saida;
  EXPECT_EQ(ContaNaSaida("host.out", "038=0000"), 2) << "the 0210 and 0410 carry one";
}

void KovsimHostVendasE2e::DiaDoHost(ProcessoFilho* host) {
  // respostas counts the answers each step is due: none for the sale that --silent-next 1 leaves
  // unanswered and none for the 0202, and one otherwise. Every answer is read and dropped so
  // kovsim reaches its --count of 8.
  struct Passo {
    const char* tipo;
    std::vector<CampoTexto> campos;
    int respostas;
  } passos[] = {
      {"0200", Venda("000016", "000000004000"), 0},   // silent
      {"0420", Desfazimento("000017", "0200", "000016"), 1},
      {"0200", Venda("000011", "000000001000"), 1},   // document 000000001
      {"0202", Confirmacao("000011"), 0},
      {"0200", Venda("000012", "000000002551"), 1},   // declined
      {"0200", Venda("000013", "000000003000"), 1},
      {"0420", Desfazimento("000014", "0200", "000013"), 1},
      {"0400", Cancelamento("000015", "000000002"), 1},   // cancels 000011
  };
  for (const Passo& p : passos) {
    EnviaAoHost(p.tipo, p.campos, false, Rota(Nsu(p.campos)));
    for (int i = 0; i < p.respostas; ++i) {
      EnvioHostLido r;
      ASSERT_TRUE(RecebeDoHost(&r)) << p.tipo << Saida("host.err");
    }
  }
  // The ledger is printed only after kovsim has seen its eight messages, so the callers read
  // host.out after this returns.
  EsperaFimSemMaisRespostas(host);
}

// The ledger's entries by NSU: type, amount, code, auth, document, state,
// confirmations, undos, cancelled by.
struct Lancamento {
  // An empty string stands for a value the entry lacks. The text ledger prints it as '-', and the
  // JSON ledger as an empty string.
  const char *nsu, *tipo, *valor, *codigo, *autorizacao, *documento, *estado;
  int confirmadas, desfeitas;
  const char* cancelada_por;
};
// There is one entry per sale or cancellation, in the order each NSU was first sent. Undo and
// confirmation advices add none of their own (000017 and 000014 are absent) but raise the undone
// and confirmed counts of the entry they name.
const Lancamento kLivroDoDia[] = {
    {"000016", "0200", "000000004000", "", "", "", "unanswered", 0, 1, ""},
    {"000011", "0200", "000000001000", "00", "000001", "000000002", "approved", 1, 0, "000015"},
    {"000012", "0200", "000000002551", "51", "", "000000003", "declined", 0, 0, ""},
    {"000013", "0200", "000000003000", "00", "000002", "000000004", "approved", 0, 1, ""},
    {"000015", "0400", "000000001000", "00", "000003", "000000006", "approved", 0, 0, ""},
};
// Shared by both ledger tests: amounts ending in 51 get code 51, the first sale goes unanswered
// and kovsim ends after eight messages.
const char* const kArgsDia[] = {"--amount-code", "51:51", "--silent-next", "1", "--count", "8"};

TEST_F(KovsimHostVendasE2e, LedgerPrintedAsTextTellsWhatWasApprovedConfirmedUndoneAndCancelled) {
  auto host = IniciaKovsimHost(std::vector<std::string>(std::begin(kArgsDia), std::end(kArgsDia)));
  DiaDoHost(host.get());
  const std::string saida = Saida("host.out");
  std::vector<std::string> linhas;
  // Each line runs from a "ledger " match to the next newline; searching again from i + 1 keeps
  // the same match from being found twice.
  for (size_t i = saida.find("ledger "); i != std::string::npos; i = saida.find("ledger ", i + 1))
    linhas.push_back(saida.substr(i, saida.find('\n', i) - i));
  ASSERT_EQ(linhas.size(), std::size(kLivroDoDia)) << saida;
  // For the unanswered 000016 this gives "code - auth - document -".
  auto ou_traco = [](const char* s) { return std::string(*s == '\0' ? "-" : s); };
  for (size_t i = 0; i < linhas.size(); ++i) {
    const Lancamento& l = kLivroDoDia[i];
    std::string esperada = std::string("ledger ") + l.tipo + " nsu " + l.nsu +
                           " establishment \"" + kEstab + "\" amount " + l.valor + " code " +
                           ou_traco(l.codigo) + " auth " + ou_traco(l.autorizacao) +
                           " document " + ou_traco(l.documento) + " " + l.estado +
                           " confirmed " + std::to_string(l.confirmadas) + " undone " +
                           std::to_string(l.desfeitas);
    if (*l.cancelada_por != '\0') esperada += std::string(" cancelled by ") + l.cancelada_por;
    EXPECT_EQ(linhas[i], esperada);
  }
  // The ledger comes after every message.
  EXPECT_EQ(saida.find("ledger "), saida.rfind("\nledger 0200 nsu 000016") + 1);
  // No message line ("in ...") may follow the start of the ledger.
  EXPECT_EQ(saida.find("in ", saida.find("ledger ")), std::string::npos);
}

TEST_F(KovsimHostVendasE2e, LedgerPrintedAsJsonIsOneObjectAfterTheMessages) {
  std::vector<std::string> args(std::begin(kArgsDia), std::end(kArgsDia));
  args.push_back("--json");
  auto host = IniciaKovsimHost(args);
  DiaDoHost(host.get());
  const std::string saida = Saida("host.out");
  ASSERT_FALSE(saida.empty());
  // The JSON ledger is the last line. The search for the newline before it starts at size() - 2 to
  // skip the output's final newline.
  const size_t inicio = saida.rfind('\n', saida.size() - 2) + 1;
  ValorJson v;
  std::string erro;
  ASSERT_TRUE(LeJson(saida.substr(inicio), &v, &erro)) << erro << "\n" << saida;
  const ValorJson& livro = v["ledger"];
  ASSERT_EQ(livro.tipo, ValorJson::LISTA) << saida;
  ASSERT_EQ(livro.lista.size(), std::size(kLivroDoDia));
  for (size_t i = 0; i < livro.lista.size(); ++i) {
    const ValorJson& j = livro.lista[i];
    const Lancamento& l = kLivroDoDia[i];
    EXPECT_EQ(j["nsu"].texto, l.nsu);
    EXPECT_EQ(j["type"].texto, l.tipo);
    EXPECT_EQ(j["establishment"].texto, kEstab);
    EXPECT_EQ(j["amount"].texto, l.valor);
    EXPECT_EQ(j["code"].texto, l.codigo);
    EXPECT_EQ(j["auth"].texto, l.autorizacao);
    EXPECT_EQ(j["document"].texto, l.documento);
    EXPECT_EQ(j["state"].texto, l.estado);
    EXPECT_EQ(j["confirmed"].numero, l.confirmadas);
    EXPECT_EQ(j["undone"].numero, l.desfeitas);
    EXPECT_EQ(j["cancelled_by"].texto, l.cancelada_por);
  }
}

TEST_F(KovsimHostVendasE2e, HoldsAnAnswerBackAndSendsAnotherTwice) {
  // --late 3000@1 holds back the answer to the first message by 3000 ms; --duplicate 2 sends the
  // answer to the second message twice.
  auto host = IniciaKovsimHost({"--late", "3000@1", "--duplicate", "2", "--count", "2"});
  EnviaAoHost("0200", Venda("000011", "000000001000"), false, Rota("000011"));
  EnviaAoHost("0200", Venda("000012", "000000001000"), false, Rota("000012"));
  EnvioHostLido r;
  // The wait is only 1000 ms, well inside the 3000 ms delay, so any answer read here came early.
  EXPECT_FALSE(RecebeDoHost(&r, nullptr, 1000)) << "the first answer came before its delay";
  // The held-back answer to 000011 comes before both copies of 000012's answer.
  const char* esperadas[] = {"000011", "000012", "000012"};
  std::string documentos[3];
  for (size_t i = 0; i < std::size(esperadas); ++i) {
    ASSERT_TRUE(RecebeDoHost(&r)) << i << Saida("host.err");
    EXPECT_EQ(r.mti, "0210");
    EXPECT_EQ(r.campo(11), esperadas[i]);
    documentos[i] = r.campo(127);
  }
  EXPECT_EQ(documentos[1], documentos[2]) << "a duplicate is the same answer";
  EsperaFimSemMaisRespostas(host.get());
  EXPECT_EQ(ContaNaSaida("host.out", "(approved, late by 3000 ms)"), 1) << Saida("host.out");
  EXPECT_EQ(ContaNaSaida("host.out", "(approved, duplicate)"), 1);
  // The duplicate answer adds no ledger entry: two sales give two lines.
  EXPECT_EQ(ContaNaSaida("host.out", "ledger 0200"), 2) << "one entry per sale";
}

TEST(KovsimHostVendasUso, BadSaleRulesAreRefusedWithOneLine) {
  DriveTemp drive;
  struct Caso {
    const char* regras;   // the rules file's text, or null for none
    std::vector<std::string> args;
    std::string linha;    // the reason after "kovsim: host: "
  } casos[] = {
      {nullptr, {"--amount-code", "51"}, "--amount-code takes ENDING:CC"},
      {nullptr, {"--amount-code", "5x:51"}, "--amount-code takes ENDING:CC"},
      {nullptr, {"--late", "0"}, "--late takes milliseconds (1 to 600000), optionally @N"},
      {nullptr, {"--late", "100@0"}, "--late takes milliseconds (1 to 600000), optionally @N"},
      {nullptr, {"--duplicate", "some"}, "--duplicate takes all or a message number"},
      {nullptr, {"--first-auth", "1000000"}, "--first-auth takes 0 to 999999"},
      {"# ok\namount-code 51:51\nsale 01\n", {}, "arquivo.txt: line 3: unknown rule 'sale'"},
      {"receipt \"open\n", {}, "arquivo.txt: line 1: a quote is not closed"},
      {"late\n", {}, "arquivo.txt: line 1: late takes one value"},
      {"rules other.txt\n", {}, "arquivo.txt: line 1: unknown rule 'rules'"},
      {"duplicate 0\n", {}, "arquivo.txt: line 1: --duplicate takes all or a message number"},
  };
  // Each case runs the host with a rules file holding regras, or with args alone when it is null,
  // and expects the reason line. Errors in the file are prefixed by its name and line, and a rule
  // shared with a flag is refused with the flag's own text (duplicate 0).
  for (const Caso& c : casos) EsperaHostRecusa(&drive, "--rules", c.regras, c.args, c.linha);
}

}  // namespace
