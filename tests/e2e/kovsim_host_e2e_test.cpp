// kovsim host, the real binary, against a test-side peer on the real
// queues: the test writes the module's envelopes to the transmit queue and
// reads the host's answers on a socket bound where the module's receive
// queue lies, unscrambling and decoding them with the module's codec.
#include <map>

#include "json_teste.h"
#include "kovsim_host_apoio.h"

namespace {

const std::string kTabelasExemplo = std::string(KOV_FONTES) + "/examples/host";

// The blocks of field 63: type and data.
struct Bloco {
  int tipo;
  std::string dados;
};

// Splits field 63 into blocks; a length that runs past the field fails.
std::vector<Bloco> Blocos(const std::string& campo) {
  std::vector<Bloco> v;
  size_t i = 0;
  while (i < campo.size()) {
    // Each block is a 3-digit length counting the 2-digit type and the data, then the type, then
    // the data: "00601ABCD" gives type 1 with data "ABCD", and the next block starts 9 bytes on.
    EXPECT_LE(i + 5, campo.size()) << campo;
    // A short or overlong block ends the walk after failing, so nothing is read outside the field.
    if (i + 5 > campo.size()) break;
    const size_t tam = std::stoul(campo.substr(i, 3));
    EXPECT_GE(tam, 2u);
    EXPECT_LE(i + 3 + tam, campo.size()) << "block at " << i << " runs past the field";
    if (tam < 2 || i + 3 + tam > campo.size()) break;
    v.push_back({std::stoi(campo.substr(i + 3, 2)), campo.substr(i + 5, tam - 2)});
    i += 3 + tam;
  }
  return v;
}

TEST_F(KovsimHostE2e, LoadsTheExampleTablesInThePartsGivenWithContinuationCodes) {
  auto host = IniciaKovsimHost({"--tables", kTabelasExemplo, "--parts", "3", "--count", "3"});
  // Field 3 chains the parts: each answer's code names the part to ask for next, and the last part
  // answers 960000 to close the load.
  struct Parte {
    const char* nsu;
    const char* pedido;     // field 3 of the 0800
    const char* resposta;   // field 3 of the 0810
  } partes[] = {{"000101", "960000", "960001"},
                {"000102", "960001", "960002"},
                {"000103", "960002", "960000"}};
  std::vector<Bloco> blocos;
  for (const Parte& p : partes) {
    Envia0800(p.nsu, p.pedido);
    EnvioHostLido r;
    ASSERT_TRUE(RecebeDoHost(&r)) << Saida("host.out") << Saida("host.err");
    EXPECT_EQ(r.mti, "0810");
    EXPECT_EQ(r.rota, kRota);
    EXPECT_EQ(r.campo(3), p.resposta);
    EXPECT_EQ(r.campo(11), p.nsu);
    EXPECT_EQ(r.campo(7), "1213101500");
    EXPECT_EQ(r.campo(42), kEstab);
    EXPECT_EQ(r.campo(39), "00");
    EXPECT_EQ(r.campo(47), "000001");
    // Field 127 is 9 characters wide in every answer.
    EXPECT_EQ(r.campo(127).size(), 9u);
    const std::vector<Bloco> desta = Blocos(r.campo(63));
    EXPECT_FALSE(desta.empty()) << "part " << p.nsu << " without blocks";
    blocos.insert(blocos.end(), desta.begin(), desta.end());
  }
  EsperaFimSemMaisRespostas(host.get());

  // The whole load, in file order, each entry at its width.
  std::map<int, std::vector<std::string>> por_tipo;
  // Blocks are grouped by type in arrival order across all parts, so por_tipo[2][2] is the third
  // type-2 block of the whole load.
  for (const Bloco& b : blocos) por_tipo[b.tipo].push_back(b.dados);
  // A width of 0 leaves the data length unchecked for that type.
  const std::map<int, std::pair<size_t, size_t>> esperado = {
      // type: count, width (0: any)
      {1, {3, 20}}, {2, {3, 43}}, {16, {2, 13}}, {17, {3, 20}},
      {18, {1, 0}}, {20, {2, 199}}, {21, {1, 567}}, {22, {1, 0}},
  };
  // Exactly these eight types, and no others, make up the load.
  ASSERT_EQ(por_tipo.size(), esperado.size());
  for (const auto& [tipo, cl] : esperado) {
    ASSERT_EQ(por_tipo[tipo].size(), cl.first) << "type " << tipo;
    for (const std::string& d : por_tipo[tipo])
      if (cl.second != 0) {
        EXPECT_EQ(d.size(), cl.second) << "type " << tipo << ": " << d;
      }
  }
  EXPECT_EQ(por_tipo[1][0], "60628200060628249901");
  EXPECT_EQ(por_tipo[2][2].substr(0, 3), "03F");
  EXPECT_EQ(por_tipo[2][2].substr(38), "N0002");
  EXPECT_EQ(por_tipo[16][0], "0110000111111");
  EXPECT_EQ(por_tipo[17][1], "0102ETANOL          ");
  EXPECT_EQ(por_tipo[18][0], "000123456789ABCDEF0100112233445566778899AABBCCDDEEFF");
  EXPECT_EQ(por_tipo[20][1].substr(0, 36), "0207A0000004942020  TIQUETAL REF    ");
  EXPECT_EQ(por_tipo[21][0].substr(0, 22), "A000000494011311230128");

  // A consistent load: every range has its product, every product its
  // enabled transaction and, unless its AID code is "00", its AID.
  auto tem = [&](int tipo, const std::string& codigo) {
    // True when any block of the given type starts with the 2-character code.
    for (const std::string& d : por_tipo[tipo])
      if (d.compare(0, 2, codigo) == 0) return true;
    return false;
  };
  // A range's product code sits at offsets 18 and 19: "60628200060628249901" names product "01".
  for (const std::string& range : por_tipo[1]) {
    const std::string produto = range.substr(18, 2);
    ASSERT_TRUE(tem(2, produto)) << range;
    for (const std::string& p : por_tipo[2]) {
      if (p.compare(0, 2, produto) != 0) continue;
      // In a product, the AID code sits at 39 and the transaction code at 41; the product ending
      // "N0002" has AID code "00", so it needs no AID, and transaction "02".
      EXPECT_TRUE(tem(16, p.substr(41, 2))) << p;
      if (p.substr(39, 2) != "00") {
        EXPECT_TRUE(tem(20, p.substr(39, 2))) << p;
      }
    }
  }
  // host.out logs one line per message each way, and the middle part is noted once as part 2 of 3.
  EXPECT_EQ(ContaNaSaida("host.out", "in 0800"), 3) << Saida("host.out");
  EXPECT_EQ(ContaNaSaida("host.out", "out 0810"), 3);
  EXPECT_EQ(ContaNaSaida("host.out", "(part 2 of 3)"), 1);
}

// "05@2" answers part 2 with code 05 and without fields 63 and 47; a request for part 8 gets 30,
// with field 3 back at 960000.
TEST_F(KovsimHostE2e, AnswersAnotherResponseCodeForOnePartAndRefusesAnUnknownContinuation) {
  auto host = IniciaKovsimHost({"--tables", kTabelasExemplo, "--parts", "3", "--code", "05@2",
                          "--count", "3"});
  struct Caso {
    const char* pedido;
    const char* resposta;
    const char* codigo;
    bool com_tabelas;
  } casos[] = {
      {"960000", "960001", "00", true},
      {"960001", "960002", "05", false},   // the part refused
      {"960007", "960000", "30", false},   // no part 8 in a load of 3
  };
  // The same NSU serves every case; only field 3 changes from one request to the next.
  for (const Caso& c : casos) {
    Envia0800("000201", c.pedido);
    EnvioHostLido r;
    ASSERT_TRUE(RecebeDoHost(&r)) << Saida("host.err");
    EXPECT_EQ(r.campo(3), c.resposta) << c.pedido;
    EXPECT_EQ(r.campo(39), c.codigo) << c.pedido;
    EXPECT_EQ(r.campos.count(63) == 1, c.com_tabelas) << c.pedido;
    EXPECT_EQ(r.campos.count(47) == 1, c.com_tabelas) << c.pedido;
  }
  EsperaFimSemMaisRespostas(host.get());
}

TEST_F(KovsimHostE2e, StaysSilentForTheNextMessagesAndForAType) {
  {
    // The first two messages get no answer, so the only answer that comes belongs to the third,
    // 000303.
    auto host = IniciaKovsimHost({"--tables", kTabelasExemplo, "--silent-next", "2", "--count", "3"});
    for (const char* nsu : {"000301", "000302", "000303"}) Envia0800(nsu, "960000");
    EnvioHostLido r;
    ASSERT_TRUE(RecebeDoHost(&r)) << Saida("host.err");
    EXPECT_EQ(r.campo(11), "000303");
    EsperaFimSemMaisRespostas(host.get());
    EXPECT_EQ(ContaNaSaida("host.out", "(silent,"), 2) << Saida("host.out");
  }
  // Every 0800 goes unanswered, and with a count of 2 kovsim ends after the second.
  auto host = IniciaKovsimHost({"--tables", kTabelasExemplo, "--silent-type", "0800", "--count", "2"});
  Envia0800("000304", "960000");
  Envia0800("000305", "960000");
  EsperaFimSemMaisRespostas(host.get());
  EXPECT_EQ(ContaNaSaida("host.out", "(silent for 0800)"), 2) << Saida("host.out");
}

TEST_F(KovsimHostE2e, Sends0600ForAGivenNsuAndDateAndForTheLastMessage) {
  // One 0600 is built from the NSU:MMDD given and sent at once; "last@1" sends another after the
  // first message, carrying that message's NSU and the MMDD taken from its field 7.
  auto host = IniciaKovsimHost({"--tables", kTabelasExemplo, "--establishment", "000000000000002",
                          "--send-0600", "004711:1213", "--send-0600", "last@1", "--count", "1"});
  EnvioHostLido r;
  ASSERT_TRUE(RecebeDoHost(&r)) << Saida("host.err");
  EXPECT_EQ(r.mti, "0600");
  EXPECT_EQ(r.campo(125), "004711");
  EXPECT_EQ(r.campo(13), "1213");
  EXPECT_EQ(r.campo(42), "000000000000002");
  EXPECT_EQ(r.campo(7).size(), 10u);
  EXPECT_EQ(r.campo(11).size(), 6u);
  EXPECT_EQ(r.campo(12).size(), 6u);
  EXPECT_EQ(r.campo(127).size(), 9u);
  // A 0600 carries no response code.
  EXPECT_EQ(r.campos.count(39), 0u);

  Envia0800("000321", "960000", "1214093000");
  ASSERT_TRUE(RecebeDoHost(&r));
  EXPECT_EQ(r.mti, "0810");
  // The 0810 comes first, then the 0600 that message triggered: NSU 000321, and "1214" from field
  // 7's "1214093000".
  ASSERT_TRUE(RecebeDoHost(&r));
  EXPECT_EQ(r.mti, "0600");
  EXPECT_EQ(r.campo(125), "000321");
  EXPECT_EQ(r.campo(13), "1214");
  EsperaFimSemMaisRespostas(host.get());
}

TEST_F(KovsimHostE2e, FollowsAndAnswersObfuscatedEnvelopes) {
  auto host = IniciaKovsimHost({"--tables", kTabelasExemplo, "--obfuscated", "--count", "1"});
  EnviaAoHost("0800", {{3, "960000"}, {7, "1213101500"}, {11, "000401"}, {42, kEstab},
                       {48, "003"}, {70, "001"}},
              true);
  EnvioHostLido r;
  bool ofuscado = false;
  ASSERT_TRUE(RecebeDoHost(&r, &ofuscado)) << Saida("host.err");
  EXPECT_TRUE(ofuscado);
  EXPECT_EQ(r.mti, "0810");
  EXPECT_EQ(r.campo(11), "000401");
  EsperaFimSemMaisRespostas(host.get());
  EXPECT_EQ(ContaNaSaida("host.out", "in 0800 kind 0 obfuscated"), 1) << Saida("host.out");
}

TEST_F(KovsimHostE2e, JsonPrintsOneObjectPerMessageBothWays) {
  auto host = IniciaKovsimHost({"--tables", kTabelasExemplo, "--json", "--count", "2"});
  Envia0800("000501", "960000");
  EnvioHostLido r;
  ASSERT_TRUE(RecebeDoHost(&r)) << Saida("host.err");
  // A 0610 gets no answer; it still counts toward --count and is printed with a note.
  EnviaAoHost("0610", {{11, "000502"}, {39, "00"}, {42, kEstab}});   // no answerer
  EsperaFimSemMaisRespostas(host.get());

  std::vector<ValorJson> objetos;
  const std::string saida = Saida("host.out");
  // Each line of host.out must parse whole as one JSON object; a last line without '\n' fails.
  for (size_t i = 0, fim; i < saida.size(); i = fim + 1) {
    fim = saida.find('\n', i);
    ASSERT_NE(fim, std::string::npos) << "unterminated line";
    ValorJson v;
    std::string erro;
    ASSERT_TRUE(LeJson(saida.substr(i, fim - i), &v, &erro)) << erro << "\n" << saida;
    ASSERT_EQ(v.tipo, ValorJson::OBJETO);
    objetos.push_back(v);
  }
  // Three objects: the 0800 in, its 0810 out, and the 0610 in.
  ASSERT_EQ(objetos.size(), 3u) << saida;
  const struct {
    const char* dir;
    const char* tipo;
    const char* campo11;
  } esperado[] = {{"in", "0800", "000501"}, {"out", "0810", "000501"}, {"in", "0610", "000502"}};
  for (size_t i = 0; i < objetos.size(); ++i) {
    EXPECT_EQ(objetos[i]["dir"].texto, esperado[i].dir);
    EXPECT_EQ(objetos[i]["type"].texto, esperado[i].tipo);
    EXPECT_EQ(objetos[i]["header"].texto, kRota);
    // Fields are keyed by their three-digit number, so field 11 is "011".
    EXPECT_EQ(objetos[i]["fields"]["011"].texto, esperado[i].campo11);
  }
  // The printed field 63 matches what the test decoded from the envelope.
  EXPECT_EQ(objetos[1]["fields"]["063"].texto, r.campo(63));
  EXPECT_EQ(objetos[2]["note"].texto, "no answer for 0610");
}

TEST(KovsimHostUso, BadTablesAndArgumentsAreRefusedWithOneLine) {
  DriveTemp drive;
  struct Caso {
    const char* tabelas;   // the table file's text, or null for no --tables
    std::vector<std::string> args;
    std::string linha;     // the reason after "kovsim: host: "
  } casos[] = {
      {"range 1234567890 2 01\n", {}, "line 1: range: prefixes are 1 to 9 digits"},
      {"\n# ok\nproduct 01 X S 00 01\n", {}, "line 3: product: KIND is one of D d C c F f"},
      {"trn 01 1 00 00 11111\n", {}, "line 1: trn: takes CODE(2) SWITCH(1) VALUE(2) VALUE(2) SWITCHES(6)"},
      {"aid 01 A00 LABEL\n", {}, "line 1: aid: the AID is 1 to 8 bytes in hexadecimal"},
      {"tags \"unclosed\n", {}, "line 1: a quote is not closed"},
      {"sale 01\n", {}, "line 1: unknown kind 'sale'"},
      {"range 1 2 01\n", {"--parts", "2"}, "1 blocks cannot make 2 parts"},
      {nullptr, {"--code", "5"}, "--code takes a 2-character response code, optionally @PART"},
      {nullptr, {"--silent-type", "08"}, "--silent-type takes a 4-digit message type"},
      {nullptr, {"--send-0600", "last"}, "--send-0600 last needs @N (after the Nth message)"},
      {nullptr, {"--send-0600", "12:131"}, "--send-0600 takes NSU:MMDD or last, optionally @N"},
  };
  // A null text leaves --tables out, so only the arguments are at fault.
  for (const Caso& c : casos) EsperaHostRecusa(&drive, "--tables", c.tabelas, c.args, c.linha);
  // Refused runs leave no transmit queue on the drive.
  EXPECT_FALSE(drive.existe(kFilaTx));
}

}  // namespace
