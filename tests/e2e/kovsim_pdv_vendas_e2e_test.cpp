// kovsim pdv's readable requests, seen from the module's side of the real
// queues: the test binds the module's request queue, takes what the real
// kovsim writes there and compares it byte for byte with the request the
// module's parser expects (header and data area); it answers on the real
// reply queue with host-answered replies, which kovsim prints with their
// receipt lines and, with --auto-confirm, confirms when they approve.
#include <cstring>
#include <string>
#include <vector>

#include "basico/interpdv/protocolo_pdv.h"
#include "biblkovra/msgqueue.h"
#include "comms/link.h"
#include "e2e_apoio.h"
#include "services/bytes_le.h"
#include "support/fila.h"
#include "support/msg_pdv.h"
#include "support/processo.h"

namespace {

constexpr int kEsperaMs = 30000;
// kovsim writes its requests to kFilaPedidos, which the test binds as the module. The test writes
// replies to kFilaRespostas for kovsim to read.
constexpr const char* kFilaPedidos = "Kovra/queues/pdvwr.25";
constexpr const char* kFilaRespostas = "Kovra/queues/pdvrd.25";
// Track with its sentinels; kovsim must pass it through unchanged as one of the request's strings.
constexpr const char* kTrilha = ";4111111111111111=29121010000?";
constexpr const char* kCartao = "5500000000000004";

// The header every request of these runs carries, as given to kovsim.
const std::vector<std::string> kCabecalho = {"--terminal", "T0000042", "--company", "00000007",
                                             "--queue",    "012",      "--seq",     "9"};

// Builds the request kovsim must write under kCabecalho's terminal, company and queue. seq
// defaults to the 9 given by --seq, and crus is the raw data area, made into bytes by Texto.
PedidoPdvTeste Esperado(uint8_t tipo, uint8_t subtipo, std::vector<std::string> strings,
                        const std::string& crus = "", uint8_t seq = 9) {
  PedidoPdvTeste p;
  p.tipo = tipo;
  p.subtipo = subtipo;
  p.terminal = "T0000042";
  p.empresa = "00000007";
  p.fila = "012";
  p.seq = seq;
  p.strings = std::move(strings);
  p.crus = Texto(crus);
  return p;
}

// A host-answered reply as the module sends it: the header of the request
// with the result byte, the display text, receipt fields, the result block
// and, unless told otherwise, the log key Z.
struct RespostaTeste {
  std::string terminal = "T0000042";
  uint8_t seq = 9;
  std::string codigo = "00";
  std::string mmdd = "1213";
  std::string nsu = "000101";
  std::vector<std::pair<uint8_t, std::string>> recibo;   // I and "/" fields
  // When false the reply has no Z field; the auto-confirm test uses this for an approval that no
  // host answered.
  bool chave = true;
};

Bytes MontaResposta(const RespostaTeste& r) {
  CabecalhoPdv c{};
  // The result byte is 0 for code "00" and 51 for any other code.
  c.Tipo = static_cast<uint8_t>(r.codigo == "00" ? 0 : 51);
  c.SubTipo = '0';
  std::memcpy(c.Terminal, r.terminal.data(), 8);
  std::memcpy(c.FilaResposta, "012", 3);
  c.SeqPdv = r.seq;
  std::memcpy(c.Empresa, "00000007", 8);
  // Result block H: the code and MMDD, fixed values, then the NSU and the two characters kovsim
  // prints as the network. Across replies only the code, date and NSU vary.
  const std::string bloco = r.codigo + r.mmdd + "101112" + "000000345" + "000000000000001" +
                            "654321" + "000000000" + "0000" + "000000" + "TIQUETAL        " +
                            r.nsu + "77";
  std::vector<std::pair<uint8_t, std::string>> campos = {{'D', "Transacao OK    "}};
  campos.insert(campos.end(), r.recibo.begin(), r.recibo.end());
  campos.emplace_back('H', bloco);
  // Z is MMDD, NSU and network: 1213, 000101 and 77 print as date "1213" nsu "000101" network
  // "77", and auto-confirm confirms with 1213000101.
  if (r.chave) campos.emplace_back('Z', r.mmdd + r.nsu + "77");
  // Fields are written into a buffer of the largest message size and then cut to the bytes
  // written; that count goes into TamDados.
  Bytes dados(kTamMsgPdv);
  size_t n = 0;
  for (const auto& [tag, valor] : campos)
    n += EscreveCampoPdv(dados.data() + n, dados.size() - n, tag, valor.data(), valor.size());
  dados.resize(n);
  GravaU16(c.TamDados, static_cast<uint16_t>(n));
  Bytes m(sizeof c);
  std::memcpy(m.data(), &c, sizeof c);
  m.insert(m.end(), dados.begin(), dados.end());
  return m;
}

class KovsimPdvVendasE2e : public E2eTeste {
 protected:
  void SetUp() override {
    // Binds the module's request queue as a raw socket under the drive's mailslot directory, so
    // what kovsim writes there waits for the test to read it.
    modulo_ = std::make_unique<SocketCru>(drive_.caminho(std::string("kovra/mailslot/") + kFilaPedidos), true);
  }

  // The next request kovsim wrote to the module's queue, unscrambled.
  bool RecebePedido(Bytes* m, int espera_ms = kEsperaMs) {
    Bytes d;
    // Each datagram starts with a queue header of kTamCabecalhoFila bytes, and a shorter one
    // counts as no request. The rest is scrambled as the link sends it and is unscrambled in
    // place.
    if (!modulo_->Recebe(&d, espera_ms) || d.size() < kTamCabecalhoFila) return false;
    m->assign(d.begin() + kTamCabecalhoFila, d.end());
    DesembaralhaLink(m->data(), m->size());
    return true;
  }
  // Runs kovsim pdv with the common header and these options, and expects
  // exactly these requests, in order.
  void EsperaPedidos(const std::vector<std::string>& opcoes, const std::vector<PedidoPdvTeste>& esperados) {
    std::vector<std::string> args = {"pdv", "--wait", "300"};
    args.insert(args.end(), kCabecalho.begin(), kCabecalho.end());
    args.insert(args.end(), opcoes.begin(), opcoes.end());
    // kovsim must exit 0 before any request is read; the bound queue holds the requests meanwhile.
    ASSERT_EQ(ExecutaKovsim("pdv", args), 0) << Saida("pdv.err");
    for (const PedidoPdvTeste& e : esperados) {
      Bytes m;
      ASSERT_TRUE(RecebePedido(&m, 2000)) << "missing request";
      // Compared as lowercase hex so that a mismatch shows the differing bytes.
      EXPECT_EQ(HexMinusculo(m), HexMinusculo(MontaPedidoPdv(e)));
    }
    Bytes a_mais;
    // Nothing arriving within 200 ms shows that kovsim wrote no further request.
    EXPECT_FALSE(RecebePedido(&a_mais, 200)) << "an extra request: " << HexMinusculo(a_mais);
  }
  // Sends a reply to kovsim's reply queue as the module does: routing
  // number 12 first, scrambled.
  void EnviaResposta(const Bytes& resposta) {
    // The reply queue belongs to kovsim, so opening is retried until kovsim has created it. The
    // handle is then kept for later replies.
    if (!respostas_) {
      NV_MsgQueue* f = nullptr;
      ASSERT_TRUE(EsperaAte([&] { return NV_MsgQueueOpen(&f, kFilaRespostas) == 0; }, kEsperaMs));
      respostas_.reset(f);
    }
    // Routing number 12 in a two-byte prefix, then the reply; the whole frame, prefix included, is
    // scrambled.
    Bytes quadro = {12, 0};
    quadro.insert(quadro.end(), resposta.begin(), resposta.end());
    EmbaralhaLink(quadro.data(), quadro.size());
    ASSERT_EQ(NV_MsgQueueWrite(respostas_.get(), quadro.data(), quadro.size()), 0);
  }
  void EsperaFim(ProcessoFilho* p) {
    int status = -1;
    ASSERT_TRUE(p->Espera(kEsperaMs, &status));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << Saida("pdv.err");
  }

  std::unique_ptr<SocketCru> modulo_;
  NV_MsgQueuePtr respostas_;
};

TEST_F(KovsimPdvVendasE2e, EachReadableRequestIsWhatTheModuleParses) {
  struct Caso {
    const char* nome;
    std::vector<std::string> opcoes;
    PedidoPdvTeste esperado;
  } casos[] = {
      {"stripe sale: amount; card; -; -; PIN", {"--sale", "12345", "--track", kTrilha},
       Esperado(1, '0', {"12345", kTrilha, "", "", ""})},
      {"stripe sale with PIN", {"--sale", "12345", "--track", kTrilha, "--pin", "0123456789ABCDEF"},
       Esperado(1, '0', {"12345", kTrilha, "", "", "0123456789ABCDEF"})},
      {"typed sale: card; amount; expiry", {"--sale", "500", "--card", kCartao, "--expiry", "2912"},
       Esperado(1, '2', {kCartao, "500", "2912"})},
      {"stripe instalments", {"--sale", "90000", "--track", kTrilha, "--instalments", "3"},
       Esperado(1, '8', {"1", "1", kTrilha, "90000", "3", "", "", "", "", ""})},
      {"typed instalments, modality 2",
       {"--sale", "90000", "--card", kCartao, "--expiry", "2912", "--instalments", "6", "--modality", "2"},
       Esperado(1, '8', {"2", "2", kCartao, "90000", "6", "", "2912", "", "", ""})},
      {"debit with PIN", {"--debit", "2500", "--track", kTrilha, "--pin", "PINBLOCK"},
       Esperado(1, ' ', {"2500", kTrilha, "PINBLOCK"})},
      {"debit in instalments", {"--debit", "2500", "--track", kTrilha, "--pin", "PINBLOCK", "--instalments", "4"},
       Esperado(1, '$', {"2500", kTrilha, "PINBLOCK", "20004"})},
      {"cancellation of a stripe credit sale", {"--sale", "12345", "--track", kTrilha, "--cancel", "345", "1512"},
       Esperado(1, '6', {kTrilha, "12345", "345", "1512"})},
      {"cancellation of a typed sale, today", {"--sale", "500", "--card", kCartao, "--cancel", "346", ""},
       Esperado(1, '7', {kCartao, "500", "346", ""})},
      {"cancellation of a debit sale", {"--debit", "2500", "--track", kTrilha, "--cancel", "77", "0101"},
       Esperado(1, '#', {kTrilha, "2500", "77", "0101"})},
      {"confirmation: MMDD, NSU", {"--confirm", "1213", "42"}, Esperado(128, 0, {}, "1213000042")},
      {"non-confirmation", {"--no-confirm", "1213", "000042"}, Esperado(129, 0, {}, "1213000042")},
      {"confirmation by document", {"--confirm-doc", "0229", "123456"}, Esperado(134, 0, {}, "0229123456")},
      {"undo by document", {"--undo-doc", "1231", "7"}, Esperado(135, 0, {}, "1231000007")},
      {"undo of the last: SeqPdv + 1", {"--undo-last", "9"}, Esperado(2, 0, {}, "", 10)},
      {"undo of the last after seq 255", {"--undo-last", "255"}, Esperado(2, 0, {}, "", 0)},
      {"terminal close", {"--close"}, Esperado(1, 2, {})},
  };
  // Among the cases, --undo-last sets the request's seq one past the undone one, and 255 wraps to
  // 0. Confirmations pad the NSU to six digits after MMDD, so 42 becomes 1213000042.
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    EsperaPedidos(c.opcoes, {c.esperado});
  }
}

TEST_F(KovsimPdvVendasE2e, RequestsGoInTheirOrderEachWithItsOwnCard) {
  // Several transactions in one run go out in command-line order, each using the card options that
  // follow it.
  EsperaPedidos({"--sale", "100", "--track", kTrilha, "--sale", "200", "--card", kCartao, "--expiry", "3001",
                 "--confirm", "1213", "5", "--undo-last", "9"},
                {Esperado(1, '0', {"100", kTrilha, "", "", ""}), Esperado(1, '2', {kCartao, "200", "3001"}),
                 Esperado(128, 0, {}, "1213000005"), Esperado(2, 0, {}, "", 10)});
}

TEST(KovsimPdvVendasUso, IncompleteOrBadRequestsAreRefusedWithOneLine) {
  DriveTemp drive;
  // Terminal and company are enough for these refusals; the last check below shows that --confirm
  // without them is refused.
  const std::vector<std::string> cab = {"--terminal", "T1", "--company", "00000001"};
  struct Caso {
    std::vector<std::string> args;
    std::string linha;
  } casos[] = {
      {{"--sale", "100"}, "kovsim: pdv: a transaction needs --track or --card (one of them)"},
      {{"--sale", "100", "--track", "x", "--card", "411111111"}, "kovsim: pdv: a transaction needs --track or --card (one of them)"},
      {{"--sale", "100", "--card", "411111111"}, "kovsim: pdv: a typed sale needs --expiry"},
      {{"--debit", "100", "--track", "x"}, "kovsim: pdv: --debit needs --pin"},
      {{"--debit", "100", "--card", "411111111", "--pin", "P"}, "kovsim: pdv: --debit needs --track"},
      {{"--track", "x"}, "kovsim: pdv: --track, --card, --expiry, --pin, --instalments, --modality and --cancel follow --sale or --debit"},
      {{"--sale", "12a"}, "kovsim: pdv: --sale and --debit take an amount in cents of 1 to 12 digits"},
      {{"--sale", "1234567890123"}, "kovsim: pdv: --sale and --debit take an amount in cents of 1 to 12 digits"},
      {{"--sale", "1", "--track", "x", "--instalments", "1"}, "kovsim: pdv: --instalments takes 2 to 99"},
      {{"--sale", "1", "--track", "x", "--cancel", "12", "151"}, "kovsim: pdv: --cancel takes DOC (1 to 9 digits) and DDMM (or \"\" for today)"},
      {{"--sale", "1", "--track", "x", "--cancel", "12"}, "kovsim: pdv: --cancel takes DOC (1 to 9 digits) and DDMM (or \"\" for today)"},
      {{"--confirm", "1213", "1234567"}, "kovsim: pdv: --confirm, --no-confirm, --confirm-doc and --undo-doc take MMDD and an NSU of 1 to 6 digits"},
      {{"--undo-last", "256"}, "kovsim: pdv: --undo-last takes the undone transaction's seq, 0 to 255"},
  };
  for (const Caso& c : casos) {
    std::vector<std::string> argv = {KOV_BIN_KOVSIM, "pdv"};
    argv.insert(argv.end(), cab.begin(), cab.end());
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const SaidaProcesso r = ExecutaProcesso(argv);
    EXPECT_EQ(r.status, 2) << c.linha;
    // Only the first line of stderr is compared; exit status 2 marks a usage refusal.
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')), c.linha);
  }
  const SaidaProcesso r = ExecutaProcesso({KOV_BIN_KOVSIM, "pdv", "--confirm", "1213", "1"});
  EXPECT_EQ(r.err.substr(0, r.err.find('\n')), "kovsim: pdv: --confirm needs --terminal and --company");
}

TEST_F(KovsimPdvVendasE2e, AReplyIsPrintedWithItsReceiptLinesAsTheyPrint) {
  // With no transaction given, kovsim only reads replies, and --count 1 ends it after the one sent
  // here.
  auto pdv = IniciaKovsim("pdv", {"pdv", "--count", "1", "--wait", std::to_string(kEsperaMs)});
  RespostaTeste r;
  r.recibo = {{'I', "TIQUETAL REDUZIDO"}, {'/', ""}, {'I', "         COMPROVANTE DE VENDA"},
              {'I', ""},                  {'I', "CARTAO: 411111*********1111   "}};
  EnviaResposta(MontaResposta(r));
  EsperaFim(pdv.get());
  const std::string saida = Saida("pdv.out");
  EXPECT_NE(saida.find("  field D (16 bytes): \"Transacao OK    \"\n"), std::string::npos) << saida;
  EXPECT_NE(saida.find("  field Z: date \"1213\" nsu \"000101\" network \"77\"\n"), std::string::npos) << saida;
  EXPECT_NE(saida.find("  receipt:\n"
                       "  |TIQUETAL REDUZIDO|\n"
                       "  ----------------------------------------\n"
                       "  |         COMPROVANTE DE VENDA|\n"
                       "  ||\n"
                       "  |CARTAO: 411111*********1111   |\n"),
            std::string::npos)
      << saida;
}

TEST_F(KovsimPdvVendasE2e, AutoConfirmConfirmsEachApprovalAndNothingElse) {
  std::vector<std::string> args = {"pdv", "--count", "4", "--wait", std::to_string(kEsperaMs), "--auto-confirm",
                                   "--sale", "12345", "--track", kTrilha};
  args.insert(args.end(), kCabecalho.begin(), kCabecalho.end());
  auto pdv = IniciaKovsim("pdv", args);
  Bytes venda;
  // The sale is read first so that the requests left afterwards are only the confirmations.
  ASSERT_TRUE(RecebePedido(&venda));

  RespostaTeste aprovada;   // the sale's approval
  RespostaTeste recusada;   // a decline "51"
  recusada.codigo = "51";
  recusada.nsu = "000102";
  RespostaTeste sem_chave;  // a "00" block that no host answered
  sem_chave.nsu = "000103";
  sem_chave.chave = false;
  RespostaTeste outra;      // another terminal's approval: its header is echoed
  outra.terminal = "T0000043";
  outra.seq = 200;
  outra.mmdd = "0101";
  outra.nsu = "000104";
  // Four replies go out: the approval, a decline, a "00" block without Z and another terminal's
  // approval.
  for (const RespostaTeste* r : {&aprovada, &recusada, &sem_chave, &outra}) EnviaResposta(MontaResposta(*r));
  EsperaFim(pdv.get());

  // The other terminal's confirmation takes that reply's terminal, its seq of 200 and its Z date
  // and NSU. Only the two replies with code 00 and a Z field are confirmed.
  PedidoPdvTeste segunda = Esperado(128, 0, {}, "0101000104", 200);
  segunda.terminal = "T0000043";
  for (const PedidoPdvTeste& e : {Esperado(128, 0, {}, "1213000101"), segunda}) {
    Bytes m;
    ASSERT_TRUE(RecebePedido(&m)) << Saida("pdv.out");
    EXPECT_EQ(HexMinusculo(m), HexMinusculo(MontaPedidoPdv(e)));
  }
  Bytes a_mais;
  EXPECT_FALSE(RecebePedido(&a_mais, 500)) << "an extra request: " << HexMinusculo(a_mais);
  // kovsim must report exactly the two confirmations it sent.
  EXPECT_EQ(ContaNaSaida("pdv.out", "auto-confirm: confirmed "), 2) << Saida("pdv.out");
}

}  // namespace
