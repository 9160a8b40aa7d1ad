// kovtool relatorio: the day report over a day written by a known sequence
// of sales through the log library (two companies, each with its own day
// file) and the audit writer (host requests and answers): its --json
// figures against a table made by hand, damaged records counted and the
// rest read, an empty day, a missing day, a day of 90,000 records, and the
// page rendered by headless Chromium with the same numbers as --json.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "basico/rot_arqs/rot_arqs.h"
#include "e2e/json_teste.h"
#include "hostmsg/iso_texto.h"
#include "kovtool_apoio.h"
#include "nvpr/nv_time.h"
#include "services/ini/ini.h"
#include "services/trace.h"
#include "support/relogio.h"
#include "txlog/nsu.h"
#include "txlog/registro_log.h"
#include "txlog/txlog.h"

namespace {

// The full card number written into every record and request; the page test checks that it never
// appears in clear.
constexpr const char* kCartao = "4761739001010010";
// The form the report must show: the first six and last four digits kept and the six between them
// replaced by '*'.
constexpr const char* kCartaoMascarado = "476173******0010";

// One transaction of the known day.
struct Venda {
  // Company code of 8 characters, used both as GravaLog's company key and copied into the record's
  // Empresa field.
  const char* empresa;
  // Local clock time fixed before the sale is written, so the record's hour and the report's hour
  // bucket come from it.
  int hora, minuto;
  // Stored in CodTrn; the row with 12 is the one the test expects to be counted under
  // administrativos and left out of transacoes.
  uint8_t cod_trn;
  const char* valor;
  const char* codigo;   // host response code, "" for none
  // State written by RegravaLog over the kEstadoEnviado of the first write.
  uint8_t estado;       // final state
};

// The day 15 March 2026: A is company 00000001, B 00000002.
constexpr Venda kDia[] = {
    {"00000001", 9, 0, '0', "1500", "00", kEstadoFinalizado},
    {"00000001", 9, 5, '0', "2000", "51", kEstadoFinalizado},
    {"00000002", 10, 0, '0', "3000", "00", kEstadoAprovado},
    {"00000002", 10, 10, '0', "700", "", kEstadoSemResposta},
    {"00000001", 10, 20, '2', "4000", "00", kEstadoDesfazer},
    {"00000001", 11, 0, '0', "5000", "00", kEstadoCancelado},
    {"00000001", 11, 1, '6', "5000", "00", kEstadoFinalizado},
    {"00000001", 11, 30, 12, "", "00", kEstadoFinalizado},   // a table load
};

// Fixture that forces TZ to UTC, writes a per-company log ini and an audit key, fixes the clock at
// 08:00 and defines the log before every test; TearDown undoes each of these.
class Relatorio : public KovtoolTeste {
 protected:
  void SetUp() override {
    // Keeps the caller's TZ so TearDown can put it back, or unset it when there was none.
    if (const char* tz = std::getenv("TZ")) tz_antigo_ = tz, tinha_tz_ = true;
    // Pins the zone so the hour buckets checked below do not depend on the host's TZ.
    setenv("TZ", "UTC", 1);
    // Clears audit, log, ini cache and trace state that an earlier test may have left.
    Reinicia();
    // Per-company day files: each company's file under "empresas".
    drive_.escreve("kovra/config/conflog.ini", "[Log]\nTipoLog=3\nDataInicio=01012002\n");
    drive_.escreve("kovra/config/chaves/audit.key",
                   "# chave de teste\n000102030405060708090a0b0c0d0e0f\n");
    chmod(drive_.caminho("kovra/config/chaves/audit.key").c_str(), 0600);
    // Needed after writing the ini files so the definition below reads the new contents and not
    // cached ones.
    ReiniciaCacheIni();
    FixaRelogioLocal(2026, 3, 15, 8, 0, 0);
    DefinicaoLog def;
    DefinicaoLogModulo(&def);
    // Without a definition every later GravaLog would return LOG_GRAVA_SEM_DEFINICAO, so the
    // fixture stops here if it fails.
    ASSERT_EQ(DefineLog(&def), 0);
  }
  void TearDown() override {
    Reinicia();
    NV_RelogioReal();
    if (tinha_tz_) setenv("TZ", tz_antigo_.c_str(), 1);
    else unsetenv("TZ");
  }
  static void Reinicia() {
    ReiniciaAudit();
    ReiniciaLog();
    ReiniciaCacheIni();
    ReiniciaTrace();
  }

  // Writes the known day: each sale in state 1, then rewritten in its
  // final state, as the flows do.
  void GravaDia() {
    for (const Venda& v : kDia) {
      // Sets the clock to the sale's time before GravaLog, which fills the record's date, hour and
      // NSU.
      FixaRelogioLocal(2026, 3, 15, v.hora, v.minuto, 0);
      RegistroLog r{};
      // The fixed-width fields take exactly 8 bytes with no terminator, so they are copied with
      // memcpy rather than printed.
      std::memcpy(r.Terminal, "PDV00001", 8);
      std::memcpy(r.Empresa, v.empresa, 8);
      std::snprintf(r.Cartao, sizeof r.Cartao, "%s", kCartao);
      std::snprintf(r.Valor, sizeof r.Valor, "%s", v.valor);
      r.Rede = 77;
      r.CodTrn = v.cod_trn;
      r.Estado = kEstadoEnviado;
      // The list ends at LOG_SAIDA_FIM. It asks GravaLog to write the NSU, MMDD and hour text back
      // into the record, and RegravaLog needs r.Nsu as its key.
      const SaidaLog saidas[] = {{LOG_SAIDA_NSU_TEXTO, r.Nsu},
                                 {LOG_SAIDA_MMDD_TEXTO, r.Data},
                                 {LOG_SAIDA_HORA_TEXTO, r.Hora},
                                 {LOG_SAIDA_FIM, nullptr}};
      // An ASSERT in this void helper returns only from GravaDia, so the calling test still runs
      // on.
      ASSERT_EQ(GravaLog(v.empresa, &r, nullptr, saidas), 0);
      std::snprintf(r.CodResposta, sizeof r.CodResposta, "%s", v.codigo);
      r.Estado = v.estado;
      // Finds the record by its NSU on day "0315" and rewrites it with the final state and the
      // response code; an empty code stays empty.
      ASSERT_EQ(RegravaLog(v.empresa, &r, nullptr, r.Nsu, "0315"), 0);
    }
  }

  // A host message as the audit keeps it: sent (kind 51) or received in
  // its link envelope (kind 52), at a time of the day.
  static void Audit(bool enviada, int hora, int minuto, int segundo, const std::string& tipo,
                    std::vector<CampoTexto> campos) {
    // The clock is set to the second because the report's response times are differences between
    // these timestamps.
    FixaRelogioLocal(2026, 3, 15, hora, minuto, segundo);
    std::string msg, motivo;
    ASSERT_EQ(CodificaIso(tipo, std::move(campos), &msg, &motivo), 0) << motivo;
    // Received messages carry a leading zero byte and the terminal id in front of the ISO text.
    if (!enviada) msg = std::string(1, '\0') + "PDV00001" + msg;
    // Kind 51 for sent and 52 for received; the other buffers are passed empty.
    GravaAudit(enviada ? 51 : 52, msg.data(), msg.size(), nullptr, 0, nullptr, 0);
  }
  static std::vector<CampoTexto> Pedido(const char* nsu) {
    // ISO 8583 fields: 2 card, 3 processing code, 4 amount, 11 the NSU given, 41 terminal.
    return {{2, kCartao}, {3, "003000"}, {4, "000000001500"}, {11, nsu}, {41, "PDV00001"}};
  }
  static std::vector<CampoTexto> Resposta(const char* nsu) {
    // Carries the same field 11 as its request and 39 "00".
    return {{3, "003000"}, {11, nsu}, {39, "00"}, {41, "PDV00001"}};
  }
  // Hour 9: answers in 2 and 5 seconds; hour 10: one request never
  // answered and one undo advice.
  void GravaAuditDia() {
    // The audit must be open before GravaAudit can keep anything.
    ASSERT_EQ(AbreAudit(), 0);
    Audit(true, 9, 0, 0, "0200", Pedido("150001"));
    // Answered 2 seconds after the 9:00:00 request.
    Audit(false, 9, 0, 2, "0210", Resposta("150001"));
    Audit(true, 9, 5, 0, "0200", Pedido("150002"));
    // A 0800 with no answer: one of the two counted in audit.sem_resposta.
    Audit(true, 9, 5, 1, "0800", {{11, "150009"}, {70, "001"}});
    // Answered 5 seconds after its 9:05:00 request, so hour 9 has replies of 2 s and 5 s: the
    // median is 2 and the p95 is 5.
    Audit(false, 9, 5, 5, "0210", Resposta("150002"));
    Audit(true, 10, 10, 0, "0200", Pedido("150003"));
    // The 0420 for the unanswered 150003 is what the report counts as hour 10's undo advice.
    Audit(true, 10, 11, 0, "0420", Pedido("150003"));
  }

  // Runs kovtool, expects exit 0 and parses stdout. Failures are only EXPECTs, so the test goes on
  // with whatever value was parsed.
  static ValorJson Json(const std::vector<std::string>& args) {
    const SaidaProcesso s = Kovtool(args);
    EXPECT_EQ(s.status, 0) << Junta(args) << ": " << s.err;
    ValorJson v;
    std::string erro;
    EXPECT_TRUE(LeJson(s.out, &v, &erro)) << erro << ": " << s.out;
    return v;
  }

  std::string tz_antigo_;
  bool tinha_tz_ = false;
};

double Num(const ValorJson& v) { return v.numero; }

TEST_F(Relatorio, FiguresOfAKnownDayEqualTheHandMadeTable) {
  GravaDia();
  GravaAuditDia();
  const ValorJson j = Json({"relatorio", "0315", "--json"});
  EXPECT_EQ(j["dia"].texto, "0315");
  // TipoLog=3 in SetUp gives each of the two companies its own day file.
  EXPECT_EQ(j["arquivos_log"].lista.size(), 2u);   // each company's file
  // The eight rows of kDia, the table load included.
  EXPECT_EQ(Num(j["registros_lidos"]), 8);
  EXPECT_EQ(Num(j["registros_danificados"]), 0);
  // Seven sales plus the cod_trn 12 table load make the eight records read.
  EXPECT_EQ(Num(j["transacoes"]), 7);
  EXPECT_EQ(Num(j["administrativos"]), 1);

  // The counts sum to 7, so the table load is not in por_estado; "outro" collects unknown states.
  const std::pair<const char*, int> estados[] = {{"1", 0}, {"2", 1}, {"4", 3}, {"5", 1},
                                                 {"6", 1}, {"132", 0}, {"134", 0}, {"135", 1},
                                                 {"outro", 0}};
  for (const auto& [estado, n] : estados) EXPECT_EQ(Num(j["por_estado"][estado]), n) << estado;

  struct Hora {
    int hora;
    const char* estado;
    int n;
  };
  // Hours index a 24-entry list. Hour 12 and hour 9 with "2" check that absent pairs read 0.
  const Hora horas[] = {{9, "4", 2}, {10, "2", 1}, {10, "5", 1}, {10, "6", 1}, {11, "135", 1},
                        {11, "4", 1}, {12, "4", 0}, {9, "2", 0}};
  for (const Hora& h : horas)
    EXPECT_EQ(Num(j["por_hora"].lista.at(h.hora)["estados"][h.estado]), h.n)
        << h.hora << "h " << h.estado;

  // Only "00" and "51" appear; the sale with no code adds no entry, and "00" comes first.
  ASSERT_EQ(j["por_codigo"].lista.size(), 2u);
  const ValorJson& ok = j["por_codigo"].lista[0];
  EXPECT_EQ(ok["codigo"].texto, "00");
  // The code's text is padded to 16 characters.
  EXPECT_EQ(ok["texto"].texto, "Transacao OK    ");
  EXPECT_TRUE(ok["aprovacao"].booleano);
  EXPECT_EQ(Num(ok["quantidade"]), 5);
  // The sum of every "00" sale whatever its final state: the 9:00, 10:00, 10:20, 11:00 and 11:01
  // rows.
  EXPECT_EQ(Num(ok["valor"]), 1500 + 3000 + 4000 + 5000 + 5000);
  const ValorJson& recusa = j["por_codigo"].lista[1];
  EXPECT_EQ(recusa["codigo"].texto, "51");
  EXPECT_EQ(recusa["texto"].texto, "51 Excede Limite");
  EXPECT_FALSE(recusa["aprovacao"].booleano);
  EXPECT_EQ(Num(recusa["quantidade"]), 1);
  EXPECT_EQ(Num(recusa["valor"]), 2000);

  // The 1500 of 9:00 and the 3000 of 10:00. The 11:01 record, also finalised with "00", is not
  // added here.
  EXPECT_EQ(Num(j["valores"]["aprovado"]), 1500 + 3000);
  // The 700 of the unanswered sale and the 4000 of the 10:20 sale.
  EXPECT_EQ(Num(j["valores"]["desfeito"]), 700 + 4000);
  EXPECT_EQ(Num(j["valores"]["cancelado"]), 5000);

  const ValorJson& h9 = j["por_hora"].lista.at(9);
  const ValorJson& h10 = j["por_hora"].lista.at(10);
  EXPECT_EQ(Num(h9["respostas"]), 2);
  EXPECT_EQ(Num(h9["resposta_mediana_s"]), 2);
  EXPECT_EQ(Num(h9["resposta_p95_s"]), 5);
  EXPECT_EQ(Num(h10["timeouts"]), 1);
  EXPECT_EQ(Num(h10["desfazimentos"]), 1);
  EXPECT_EQ(Num(h10["respostas"]), 0);
  // With no replies in hour 10 the median is null, not 0.
  EXPECT_EQ(h10["resposta_mediana_s"].tipo, ValorJson::NULO);
  EXPECT_TRUE(j["audit"]["lido"].booleano) << j["audit"]["motivo"].texto;
  // The 0800 and request 150003, each never answered.
  EXPECT_EQ(Num(j["audit"]["sem_resposta"]), 2);   // the 0800 and the 10:10 sale

  // The operator's rows: 2, 6 and 135, card masked.
  ASSERT_EQ(j["operador"].lista.size(), 3u);
  std::vector<int> vistos;
  for (const ValorJson& l : j["operador"].lista) {
    vistos.push_back(static_cast<int>(Num(l["estado"])));
    EXPECT_EQ(l["cartao"].texto, kCartaoMascarado);
  }
  // The report's row order is not fixed, so the states are sorted before comparing.
  std::sort(vistos.begin(), vistos.end());
  EXPECT_EQ(vistos, (std::vector<int>{2, 6, 135}));

  // The page: written where the operator is told, with no card in clear.
  const SaidaProcesso p = Kovtool({"relatorio", "0315"});
  ASSERT_EQ(p.status, 0) << p.err;
  EXPECT_NE(p.out.find("8 registros lidos"), std::string::npos) << p.out;
  const std::string pagina = drive_.le("kovra/relatorios/relatorio_0315.html");
  ASSERT_FALSE(pagina.empty()) << p.out;
  EXPECT_NE(p.out.find(drive_.caminho("kovra/relatorios/relatorio_0315.html")), std::string::npos);
  EXPECT_EQ(pagina.find(kCartao), std::string::npos);
  EXPECT_NE(pagina.find(kCartaoMascarado), std::string::npos);
  EXPECT_NE(pagina.find("51 Excede Limite"), std::string::npos);
  // The chart is inline SVG.
  EXPECT_NE(pagina.find("<svg"), std::string::npos);
  // Self-contained: nothing to fetch, no script; the only URL is the SVG
  // namespace.
  for (const char* externo : {"https://", "<script", " src=", "<link", "url("})
    EXPECT_EQ(pagina.find(externo), std::string::npos) << externo;
  std::string sem_ns = pagina;
  for (size_t k; (k = sem_ns.find("http://www.w3.org/2000/svg")) != std::string::npos;)
    sem_ns.erase(k, 26);
  EXPECT_EQ(sem_ns.find("http://"), std::string::npos);
}

TEST_F(Relatorio, DamagedRecordsAreCountedAndTheRestRead) {
  GravaDia();
  // Company B's file: its first record's state made unknown, and a tail
  // of half a record.
  const std::string rel = "kovra/log/empresas/00000002/LOG_0315.dat";
  std::string bytes = drive_.le(rel);
  ASSERT_GE(bytes.size(), 3u * kTamRegistroLog);
  // Slot 1, B's 10:00 sale, gets state 77, a value the report does not know.
  bytes[kTamRegistroLog + offsetof(RegistroLog, Estado)] = 77;
  // 100 extra bytes after the last full slot make a partial record at the end.
  drive_.escreve(rel, bytes + std::string(100, 'x'));
  const SaidaProcesso s = Kovtool({"relatorio", "0315", "--json"});
  ASSERT_EQ(s.status, 0) << s.err;
  // Two damaged records: the bad state and the partial tail.
  EXPECT_NE(s.err.find("2 damaged records"), std::string::npos) << s.err;
  ValorJson j;
  std::string erro;
  ASSERT_TRUE(LeJson(s.out, &j, &erro)) << erro;
  // Still 8: the record with the bad state is counted as read but not as a transaction, so
  // transacoes drops from 7 to 6.
  EXPECT_EQ(Num(j["registros_lidos"]), 8);
  EXPECT_EQ(Num(j["registros_danificados"]), 2);
  EXPECT_EQ(Num(j["transacoes"]), 6);
  EXPECT_EQ(Num(j["por_estado"]["2"]), 0);   // the damaged one
  EXPECT_EQ(Num(j["por_estado"]["5"]), 1);   // read after it
}

TEST_F(Relatorio, EmptyDayMakesAPageSayingSoAndMissingDayFails) {
  // A day file with its header slot only.
  std::string vazio(kTamRegistroLog, '\0');
  // Header text in slot 0, written by hand since no sale goes through GravaLog.
  std::memcpy(vazio.data(), "16/03/26 0200", 13);
  // Written in the log root, not under a company's directory.
  drive_.escreve("kovra/log/LOG_0316.dat", vazio);
  const ValorJson j = Json({"relatorio", "0316", "--json"});
  EXPECT_EQ(Num(j["registros_lidos"]), 0);
  EXPECT_EQ(Num(j["transacoes"]), 0);
  EXPECT_EQ(Num(j["valores"]["aprovado"]), 0);
  EXPECT_TRUE(j["operador"].lista.empty());
  // A path with backslashes, taken under the drive, so the page lands in kovra/vazio.html.
  const SaidaProcesso p = Kovtool({"relatorio", "0316", "--saida", "\\kovra\\vazio.html"});
  ASSERT_EQ(p.status, 0) << p.err;
  EXPECT_NE(drive_.le("kovra/vazio.html").find("Nenhuma transacao neste dia"), std::string::npos);

  // A missing day: one line of error after the log library's notice of
  // the kind of log it was configured with.
  const SaidaProcesso falta = Kovtool({"relatorio", "0317"});
  // A missing day is a run failure (1); the bad arguments below are usage errors (2).
  EXPECT_EQ(falta.status, 1);
  EXPECT_EQ(falta.out, "");
  // "Log por empresa" is what DefineLog prints for TipoLog=3 when kovtool defines the log.
  EXPECT_EQ(falta.err, "Log por empresa\nkovtool: relatorio: no log file of day 0317 under " +
                           drive_.caminho("kovra/log") + "\n");
  // Month 13 is not a valid MMDD.
  EsperaRecusa({"relatorio", "1301"}, 2, "not a day MMDD");
  EsperaRecusa({"relatorio", "0315", "0316"}, 2, "one day only");
  EsperaRecusa({"relatorio", "--saida"}, 2, "--saida needs a file");
}

TEST_F(Relatorio, ADayOfNinetyThousandRecordsIsReadWhole) {
  // Every slot of the day file but the header holds a valid record with
  // its own NSU: 89,999 records, the most a day file has.
  RegistroLog r{};
  std::memcpy(r.Terminal, "PDV00001", 8);
  std::memcpy(r.Empresa, "00000001", 8);
  // Filled by hand because no GravaLog runs, so every record falls in hour 12 of day 0315.
  std::memcpy(r.Data, "0315", 4);
  std::memcpy(r.Hora, "120000", 6);
  std::memcpy(r.Valor, "100", 3);
  std::memcpy(r.CodResposta, "00", 2);
  r.Rede = 77;
  r.CodTrn = '0';
  r.Estado = kEstadoFinalizado;
  // Slot 0 stays zero as the header slot.
  std::string dia(static_cast<size_t>(kSlotsComNsu) * kTamRegistroLog, '\0');
  for (int64_t slot = 1; slot < kSlotsComNsu; slot++) {
    // Each slot gets the NSU that NsuDoSlot derives for it on day 15.
    ASSERT_EQ(NsuDoSlot(slot, 15, r.Nsu), 0);
    std::memcpy(dia.data() + slot * kTamRegistroLog, &r, sizeof r);
  }
  drive_.escreve("kovra/log/LOG_0315.dat", dia);
  // The time is printed only, never asserted.
  const auto inicio = std::chrono::steady_clock::now();
  const SaidaProcesso p = Kovtool({"relatorio", "0315"});
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::steady_clock::now() - inicio).count();
  ASSERT_EQ(p.status, 0) << p.err;
  EXPECT_NE(p.out.find("89999 registros lidos (0 danificados)"), std::string::npos) << p.out;
  std::printf("[ medida  ] relatorio of 89999 records: %lld ms\n", static_cast<long long>(ms));
  const ValorJson j = Json({"relatorio", "0315", "--json"});
  // 89,999 finalised records of 100 each.
  EXPECT_EQ(Num(j["valores"]["aprovado"]), 100.0 * 89999);
  EXPECT_EQ(Num(j["por_hora"].lista.at(12)["estados"]["4"]), 89999);
}

// ---- The page in a browser ----

constexpr const char* kNavegador = "/usr/bin/chromium-headless-shell";

// The value at a figure's path ("por_hora.10.timeouts", "por_codigo.51.valor").
const ValorJson* NoCaminho(const ValorJson& raiz, const std::string& caminho) {
  // Walks the dot-separated path one part at a time. Example "por_codigo.51.valor": key
  // por_codigo, then the list element whose codigo is "51", then key valor.
  const ValorJson* v = &raiz;
  size_t ini = 0;
  // The loop ends once ini passes the end, after the last part, including an empty one.
  while (ini <= caminho.size()) {
    const size_t fim = std::min(caminho.find('.', ini), caminho.size());
    const std::string parte = caminho.substr(ini, fim - ini);
    if (v->tipo == ValorJson::LISTA) {
      const ValorJson* achado = nullptr;
      // With no break, the last element whose codigo matches is the one taken.
      for (const ValorJson& e : v->lista)
        if (e["codigo"].texto == parte) achado = &e;
      // When no codigo matches, a leading digit is read as an index, so "por_hora.10" is element
      // 10.
      if (!achado && !parte.empty() && std::isdigit(static_cast<unsigned char>(parte[0])) &&
          std::stoul(parte) < v->lista.size())
        achado = &v->lista[std::stoul(parte)];
      if (!achado) return nullptr;
      v = achado;
    } else {
      if (v->objeto.count(parte) == 0) return nullptr;
      v = &v->objeto.at(parte);
    }
    ini = fim + 1;
  }
  return v;
}

// Whether a PNG has at least two pixel colours, decoded by python3's zlib.
bool PngComCores(const std::string& png) {
  // The script joins the IDAT chunks, inflates them, undoes each row's PNG filter, samples every
  // seventh pixel and prints how many distinct colours it saw. Only bit depth 8 is accepted.
  const char* script =
      "import sys,zlib,struct\n"
      "d=open(sys.argv[1],'rb').read()\n"
      "assert d[:8]==b'\\x89PNG\\r\\n\\x1a\\n'\n"
      "p=8;idat=b'';w=h=0\n"
      "while p<len(d):\n"
      " n,t=struct.unpack('>I4s',d[p:p+8]);c=d[p+8:p+8+n];p+=12+n\n"
      " if t==b'IHDR':w,h,bd,ct=struct.unpack('>IIBB',c[:10]);assert bd==8\n"
      " if t==b'IDAT':idat+=c\n"
      "raw=zlib.decompress(idat);bpp={2:3,6:4,0:1,4:2}[ct];st=w*bpp\n"
      "prev=bytearray(st);cores=set();i=0\n"
      "for y in range(h):\n"
      " f=raw[i];i+=1;line=bytearray(raw[i:i+st]);i+=st\n"
      " for x in range(st):\n"
      "  a=line[x-bpp] if x>=bpp else 0;b=prev[x];c=prev[x-bpp] if x>=bpp else 0\n"
      "  if f==1:line[x]=(line[x]+a)&255\n"
      "  elif f==2:line[x]=(line[x]+b)&255\n"
      "  elif f==3:line[x]=(line[x]+(a+b)//2)&255\n"
      "  elif f==4:\n"
      "   q=a+b-c;pa=abs(q-a);pb=abs(q-b);pc=abs(q-c)\n"
      "   line[x]=(line[x]+(a if pa<=pb and pa<=pc else b if pb<=pc else c))&255\n"
      " prev=line\n"
      " for x in range(0,st,bpp*7):cores.add(bytes(line[x:x+bpp]))\n"
      "print(len(cores))\n";
  const SaidaProcesso s = ExecutaProcesso({"/usr/bin/python3", "-c", script, png});
  EXPECT_EQ(s.status, 0) << s.err;
  // False when python fails or fewer than two colours are seen.
  return s.status == 0 && std::atoi(s.out.c_str()) >= 2;
}

TEST_F(Relatorio, PageRenderedByTheBrowserShowsTheJsonFigures) {
  // The test is skipped, not failed, when the browser is not executable.
  if (access(kNavegador, X_OK) != 0)
    GTEST_SKIP() << kNavegador << " is not installed (./kov installs chromium-headless-shell)";
  GravaDia();
  GravaAuditDia();
  // The figures the page must show, read before the page is made.
  const ValorJson j = Json({"relatorio", "0315", "--json"});
  const std::string pagina = drive_.caminho("relatorio.html");
  ASSERT_EQ(Kovtool({"relatorio", "0315", "--saida", "\\relatorio.html"}).status, 0);
  const std::string perfil = drive_.caminho("perfil-navegador");
  const std::string png = drive_.caminho("relatorio.png");
  // timeout ends the browser after 120 s. The profile directory lives in the test drive.
  std::vector<std::string> base = {"/usr/bin/timeout", "120", kNavegador,
                                   "--user-data-dir=" + perfil, "--disable-gpu",
                                   "--window-size=1000,1600"};
  // Chromium will not start as root with its sandbox on.
  if (geteuid() == 0) base.push_back("--no-sandbox");
  std::vector<std::string> foto = base;
  foto.push_back("--screenshot=" + png);
  foto.push_back("file://" + pagina);
  const SaidaProcesso f = ExecutaProcesso(foto);
  ASSERT_EQ(f.status, 0) << f.err;
  EXPECT_TRUE(PngComCores(png)) << "the screenshot is blank";

  std::vector<std::string> dom = base;
  dom.push_back("--dump-dom");
  dom.push_back("file://" + pagina);
  const SaidaProcesso d = ExecutaProcesso(dom);
  ASSERT_EQ(d.status, 0) << d.err;
  // Captures each figure's path, its raw number and the text shown.
  const std::regex figura("data-fig=\"([^\"]+)\" data-n=\"([^\"]+)\">([^<]*)<");
  int vistos = 0;
  for (auto it = std::sregex_iterator(d.out.begin(), d.out.end(), figura);
       it != std::sregex_iterator(); ++it, ++vistos) {
    const std::string caminho = (*it)[1], n = (*it)[2], mostrado = (*it)[3];
    const ValorJson* v = NoCaminho(j, caminho);
    ASSERT_NE(v, nullptr) << caminho << " is not in the JSON";
    // Figures that are null in the JSON are marked "null" on the page.
    if (n == "null") {
      EXPECT_EQ(v->tipo, ValorJson::NULO) << caminho;
      continue;
    }
    EXPECT_EQ(v->numero, std::stod(n)) << caminho;
    // Counts are shown as they are; amounts as money.
    if (caminho.find("valor") == std::string::npos) {
      EXPECT_EQ(mostrado, n) << caminho;
    }
  }
  // The summary, the states, two codes, 24 hours of 14 figures.
  EXPECT_GE(vistos, 7 + 9 + 4 + 24 * 14) << d.out.substr(0, 2000);
  for (const char* chave : {"valores.aprovado", "por_codigo.51.quantidade", "por_hora.9.resposta_p95_s",
                            "por_hora.10.timeouts", "por_hora.10.desfazimentos"})
    EXPECT_NE(d.out.find(std::string("data-fig=\"") + chave + "\""), std::string::npos) << chave;
}

}  // namespace
