// Chip and fleet cards through the real module, kovsim pdv and kovsim host
// on the test's drive: the example company 00000001 with its fuel files and
// its TEST key store loads its tables, then the card query (credit, debit
// by chip, fleet), the fuel product list in chunks, a fuel sale with its
// answers and products, and a chip debit sale.  The replies, as kovsim pdv
// decodes them, are held against the company's tables; the host's view
// against what the PDV sent.  After the run no file on the drive holds a
// PIN, a password or a key in clear.
#include <sys/stat.h>

#include <filesystem>
#include <set>

#include "support/loja_chaves.h"
#include "vendas_e2e_apoio.h"

namespace {

using namespace vendas_e2e;

const std::string kConfigExemplo = std::string(KOV_FONTES) + "/examples/drive/kovra/config/";
// Cards of the example's ranges: debit (product 01, AID A0000004941010)
// with a chip (service code 201), and fleet (product 03, no PIN).
const std::string kDebitoChip = "6062820000000001=3012201";
const std::string kFrota = "6062828000000001=3012101";
constexpr const char* kAidDebito = "A0000004941010";
// Chip data objects; the card sequence number 5F34 goes to field 23, the
// others to field 55.
constexpr const char* kDadosChip = "9F260811223344556677889F2701809F36020001";
constexpr const char* kSeqChip = "5F340101";
// The TEST store's master key: the test knows it to open the working key
// that the PDV gets enciphered, and so to make a PIN block as a PDV does.
constexpr uint8_t kMestra[8] = {0x54, 0x45, 0x53, 0x54, 0x45, 0x5F, 0x4D, 0x4B};
// What the cardholders type: a PIN and a fleet password.
constexpr const char* kPin = "93582716";
constexpr const char* kSenhaFrota = "MAT90817";
constexpr const char* kKmSecreto = "758293";

// The replies of a kovsim pdv output, one text each ("message N: ..." on).
std::vector<std::string> Respostas(const std::string& saida) {
  std::vector<std::string> v;
  for (size_t p = saida.find("message "); p != std::string::npos;) {
    const size_t q = saida.find("\nmessage ", p + 1);
    v.push_back(saida.substr(p, q == std::string::npos ? std::string::npos : q + 1 - p));
    p = q == std::string::npos ? q : q + 1;
  }
  return v;
}

// The reply to the request of sub-type `subtipo` that holds `marca`.
std::string Resposta(const std::string& saida, int subtipo, const std::string& marca = "") {
  const std::string cabecalho = ", subtype " + std::to_string(subtipo) + ",";
  for (const std::string& r : Respostas(saida))
    if (r.find(cabecalho) != std::string::npos && r.find(marca) != std::string::npos) return r;
  ADD_FAILURE() << "no reply of subtype " << subtipo << " with \"" << marca << "\"\n" << saida;
  return "";
}

// The part `nome` of the decoded line that begins with `linha`.
std::string Parte(const std::string& resposta, const std::string& linha, const std::string& nome) {
  const size_t l = resposta.find("  " + linha);
  if (l == std::string::npos) return "<no " + linha + ">";
  const size_t fim = resposta.find('\n', l);
  const std::string texto = resposta.substr(l, fim - l);
  const size_t p = texto.find(" " + nome + " \"");
  if (p == std::string::npos) return "<no " + nome + ">";
  const size_t inicio = p + nome.size() + 3;
  return texto.substr(inicio, texto.find('"', inicio) - inicio);
}

// A part of a decoded line and the value expected of it.
struct ParteEsperada {
  const char* linha;
  const char* nome;
  std::string valor;
};

// The fuel product lines of a reply, and its CONT value (-1 when none).
std::vector<std::string> ProdutosFuel(const std::string& resposta, int* cont) {
  std::vector<std::string> v;
  *cont = -1;
  size_t p = 0;
  while ((p = resposta.find("    fuel product: ", p)) != std::string::npos) {
    p += 18;
    v.push_back(resposta.substr(p, resposta.find('\n', p) - p));
  }
  const size_t c = resposta.find("    fuel: CONT:");
  if (c != std::string::npos) *cont = std::atoi(resposta.c_str() + c + 15);
  return v;
}

// The check letters of a working-key cryptogram.
std::string LetrasVerificacao(const std::string& cripto) {
  uint8_t v = 0;
  for (char c : cripto) v = static_cast<uint8_t>(v * 7 + (c & 15));
  return {static_cast<char>('a' + v / 16), static_cast<char>('a' + v % 16)};
}

uint8_t Nibble(char c) { return static_cast<uint8_t>(c <= '9' ? c - '0' : (c & 0x0F) + 9); }

// The 8 bytes of 16 hexadecimal digits.
void Bytes8(const std::string& hex, uint8_t out[8]) {
  for (size_t i = 0; i < 8; ++i) out[i] = static_cast<uint8_t>(Nibble(hex[2 * i]) << 4 | Nibble(hex[2 * i + 1]));
}

// The working key that the Q field's cryptogram enciphers under the TEST
// master key.
void ChaveTrabalho(const std::string& cripto, uint8_t chave[8]) {
  uint8_t c[8];
  Bytes8(cripto, c);
  DesTeste(kMestra, c, chave, false);
}

// The ISO 9564 format-0 block of `pin` for the account number's 12 digits
// before its last, enciphered under the working key, as hexadecimal text:
// the PIN block a PDV sends.  *compactado: the PIN's digits as the clear
// block packs them.
std::string BlocoPin(const std::string& cripto, const std::string& pan, const std::string& pin,
                     std::string* compactado) {
  uint8_t chave[8], bloco[8], cifrado[8];
  ChaveTrabalho(cripto, chave);
  std::memset(bloco, 0xFF, sizeof bloco);
  bloco[0] = static_cast<uint8_t>(pin.size());
  for (size_t i = 0; i < pin.size(); ++i) {
    uint8_t& b = bloco[1 + i / 2];
    const uint8_t d = static_cast<uint8_t>(pin[i] - '0');
    b = i % 2 == 0 ? static_cast<uint8_t>((b & 0x0F) | d << 4) : static_cast<uint8_t>((b & 0xF0) | d);
  }
  *compactado = std::string(reinterpret_cast<const char*>(bloco) + 1, pin.size() / 2);
  const std::string doze = pan.substr(pan.size() - 13, 12);
  for (size_t i = 0; i < 6; ++i)
    bloco[2 + i] ^= static_cast<uint8_t>((doze[2 * i] - '0') << 4 | (doze[2 * i + 1] - '0'));
  DesTeste(chave, bloco, cifrado, true);
  return HexTeste(cifrado, 8);
}

// A fleet password as the PDV's "S0:" field: DES under the first 8
// characters of the card text.
std::string CampoS0(const std::string& cartao, const std::string& claro) {
  uint8_t chave[8], cripto[8];
  std::memcpy(chave, cartao.data(), 8);
  DesTeste(chave, reinterpret_cast<const uint8_t*>(claro.data()), cripto, true);
  return "S0:" + HexTeste(cripto, 8);
}

class CartaoFuelE2e : public VendasE2e {
 protected:
  void SetUp() override {
    VendasE2e::SetUp();
    for (const char* arq : {"fuel-ctrl.ini", "combustivel/basefuelctrl.ini", "combustivel/fuel-ctrl2.ini",
                            "empresas/00000001/combustivel/prodcomb.ini", "chaves/mestra.key"})
      drive_.escreve(std::string("kovra/config/") + arq, LeArquivoInteiro(kConfigExemplo + arq));
    ASSERT_EQ(::chmod(drive_.caminho("kovra/config/chaves").c_str(), 0700), 0);
    ASSERT_EQ(::chmod(drive_.caminho("kovra/config/chaves/mestra.key").c_str(), 0600), 0);
  }

  // kovsim pdv run to its end after `respostas` replies: its output.
  std::string PdvAteFim(const std::string& nome, int respostas, const std::vector<std::string>& opcoes) {
    auto pdv = Pdv(nome, respostas, opcoes);
    EsperaFimBem(pdv.get(), nome);
    return Saida(nome + ".out");
  }
  // The fleet card's query: the Q field's cryptogram.  The company's range
  // list may still come to the PDV side first, so the reply is waited for.
  std::string CriptogramaFrota(const std::string& nome) {
    auto pdv = Pdv(nome, 2, {"--query", "fuel", "--track", kFrota});
    EXPECT_TRUE(EsperaAte([&] { return Saida(nome + ".out").find("field Q:") != std::string::npos; }, kEsperaMs))
        << Saida(nome + ".out");
    return Parte(Resposta(Saida(nome + ".out"), 21, "field Q:"), "field Q:", "cryptogram");
  }
};

TEST_F(CartaoFuelE2e, CardQueriesAreAnsweredFromTheCompanysTables) {
  auto host = IniciaHost(3, {});
  auto modulo = IniciaModuloComTerminalAberto();
  const std::string saida = PdvAteFim(
      "consulta", 3,
      {"--query", "credit", "--track", kTrilha, "--query", "debit", "--track", kDebitoChip, "--aid",
       kAidDebito, "--chip", "--query", "fuel", "--track", kFrota});
  ParaModulo(modulo.get());
  EsperaFimBem(host.get(), "host");

  // Each reply, found by a mark of its own, and the parts expected of it.
  struct Caso {
    const char* cartao;
    const char* marca;
    std::vector<ParteEsperada> partes;
    std::vector<std::string> linhas;     // texts the reply holds
    std::vector<std::string> ausentes;   // texts it does not
  };
  const Caso casos[] = {
      // Credit, meal product 02 (PIN), enabled transaction 01 ("1 00 00
      // 111111"), the company's key of type 0.
      {"credit", "pan_last4 \"0001\"",
       {{"field 1 (extended):", "network", "0077"}, {"field 1 (extended):", "pin", "1"},
        {"field 1 (extended):", "trn_3_4", "00"}, {"field 2 (credit):", "enabled", "1"},
        {"field 2 (credit):", "trn_8", "1"}, {"field 3:", "index", "50"}, {"field 3:", "key", "0123456789ABCDEF"}},
       {"type 0, subtype 21"},
       {"field R", "field Q", "field 5"}},
      // Debit by chip, food product 01 of AID A0000004941010, service code
      // 201: the chip mark, "DPCHIP:2;", the chip parameters R with the key
      // and the tag text (the company's TAGS value from its third character).
      {"debit", "field R:",
       {{"field 1 (extended):", "chip", "1"}, {"field 1 (extended):", "pan_last4", "0000"},
        {"field 2 (debit):", "enabled", "1"}, {"field R:", "kind", "21"}, {"field R:", "key_type", "0"},
        {"field R:", "key", "0123456789ABCDEF0000000000000000"}, {"field R:", "tags_length", "050"},
        {"  tags", "tags", "029F039F269F279F109F379F36959A9C9F1A5F2A829F339F34"}},
       {"    fuel: DPCHIP:2\n"},
       {"field Q"}},
      // Fleet, product 03 (no PIN), enabled transaction 02 ("1 00 00
      // 110011"): "4;", the fuel text of a company with network products,
      // the Q field.
      {"fleet", "field Q:",
       {{"field 1 (extended):", "pin", "0"}, {"field 2 (debit):", "trn_9", "0"}, {"field 2 (debit):", "trn_12", "1"},
        {"field Q:", "kind", "012"}, {"field Q:", "key_index", "50"}},
       {"  field 4 (2 bytes): \"4;\"", "bytes): \"FUELCTRL:1;TCARTAO:6;PRODQ:5;CONSPRO:1;\""},
       {"field R", "DPCHIP"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.cartao);
    const std::string r = Resposta(saida, 21, c.marca);
    for (const ParteEsperada& p : c.partes) EXPECT_EQ(Parte(r, p.linha, p.nome), p.valor) << p.nome << "\n" << r;
    for (const std::string& l : c.linhas) EXPECT_NE(r.find(l), std::string::npos) << l << "\n" << r;
    for (const std::string& l : c.ausentes) EXPECT_EQ(r.find(l), std::string::npos) << l << "\n" << r;
  }

  const std::string frota = Resposta(saida, 21, "field Q:");
  const std::string cripto = Parte(frota, "field Q:", "cryptogram");
  ASSERT_EQ(cripto.size(), 16u) << frota;
  EXPECT_EQ(cripto.find_first_not_of("0123456789ABCDEF"), std::string::npos) << cripto;
  EXPECT_EQ(Parte(frota, "field Q:", "check"), LetrasVerificacao(cripto));
}

TEST_F(CartaoFuelE2e, TheFuelProductListComesInChunksWithItsContinuation) {
  auto host = IniciaHost(3, {});
  auto modulo = IniciaModuloComTerminalAberto();
  int cont = -1;
  const std::string primeira = Resposta(PdvAteFim("lista1", 1, {"--fuel-list"}), 23);
  const std::vector<std::string> antes = ProdutosFuel(primeira, &cont);
  ASSERT_GT(cont, 0) << primeira;
  EXPECT_EQ(static_cast<int>(antes.size()), cont) << primeira;
  EXPECT_NE(primeira.find("field D (12 bytes): \"Transacao OK\""), std::string::npos) << primeira;

  const std::string segunda =
      Resposta(PdvAteFim("lista2", 1, {"--fuel-list", "--cont", std::to_string(cont)}), 23);
  const std::vector<std::string> depois = ProdutosFuel(segunda, &cont);
  EXPECT_EQ(cont, 0) << segunda;
  ParaModulo(modulo.get());
  EsperaFimBem(host.get(), "host");

  // The 60 products of the company's catalogue, each once, in order.
  std::vector<std::string> todos = antes;
  todos.insert(todos.end(), depois.begin(), depois.end());
  ASSERT_EQ(todos.size(), 60u) << primeira << segunda;
  for (size_t i = 0; i < todos.size(); ++i) {
    const std::string codigo = (i < 9 ? "0" : "") + std::to_string(i + 1) + ",";
    EXPECT_EQ(todos[i].rfind(codigo, 0), 0u) << todos[i];
  }
}

TEST_F(CartaoFuelE2e, AFuelSaleAndAChipDebitSaleReachTheHostAndLeaveNoSecretInClear) {
  auto host = IniciaHost(7, {});
  auto modulo = IniciaModuloComTerminalAberto();
  const std::string cripto = CriptogramaFrota("consulta");
  ASSERT_EQ(cripto.size(), 16u);

  // The fuel sale: the odometer as a PIN-block field under the working key
  // (with the check letters), the password as an "S0:" field.
  std::string km_compactado, pin_compactado;
  const std::string campo_km =
      BlocoPin(cripto, kFrota.substr(0, 16), kKmSecreto, &km_compactado) + LetrasVerificacao(cripto);
  const std::string fuel = Resposta(
      PdvAteFim("fuel", 1,
                {"--fuel-sale", "5000", "--track", kFrota, "--km", campo_km, "--matricula",
                 CampoS0(kFrota, kSenhaFrota), "--enciphered", "--products", "01:100:7,03:300:9",
                 "--auto-confirm"}),
      '0');
  EXPECT_EQ(Parte(fuel, "field H:", "code"), "00") << fuel;

  // The chip debit sale with its PIN block.
  const std::string debito = Resposta(
      PdvAteFim("debito", 1,
                {"--debit", "2500", "--track", kDebitoChip, "--pin",
                 BlocoPin(cripto, kDebitoChip.substr(0, 16), kPin, &pin_compactado), "--chip-data", kDadosChip + std::string(kSeqChip),
                 "--chip-outcome", "00", "--pan-seq", "01", "--auto-confirm"}),
      ' ');
  EXPECT_EQ(Parte(debito, "field H:", "code"), "00") << debito;
  EXPECT_EQ(Parte(debito, "field R (chip answer):", "kind"), "11") << debito;
  EXPECT_EQ(Parte(debito, "field R (chip answer):", "code"), "00") << debito;
  EXPECT_NE(debito.find("    chip data \"8A023030\" end \"000000\""), std::string::npos) << debito;

  const std::vector<ValorJson> linhas = FimDoHost(host.get());
  ParaModulo(modulo.get());
  const std::vector<const ValorJson*> vendas = Mensagens(linhas, "in", "0200");
  ASSERT_EQ(vendas.size(), 2u) << Saida("host.out");
  // The fuel sale's 0200: the fuel processing code, field 62 with the
  // administrative item, the odometer, the deciphered password and the two
  // products (code, value 3, value 4).
  const ValorJson& v_fuel = *vendas[0];
  EXPECT_EQ(v_fuel["fields"]["003"].texto, "033000");
  EXPECT_EQ(v_fuel["fields"]["004"].texto, "000000005000");
  const std::string f62 = v_fuel["fields"]["062"].texto;
  EXPECT_NE(f62.find("@" + std::string(kKmSecreto) + "@0000" + kSenhaFrota + "@"), std::string::npos) << f62;
  EXPECT_NE(f62.find("01000000000100000000000007"), std::string::npos) << f62;
  EXPECT_NE(f62.find("03000000000300000000000009"), std::string::npos) << f62;
  // The chip sale's 0200: the chip data in field 55, its card sequence
  // number in field 23, the entry mode of the chip outcome in field 22.
  const ValorJson& v_chip = *vendas[1];
  EXPECT_EQ(v_chip["fields"]["003"].texto, "002000");
  EXPECT_EQ(v_chip["fields"]["055"].texto, kDadosChip);
  EXPECT_EQ(v_chip["fields"]["023"].texto, "001");
  EXPECT_EQ(v_chip["fields"]["022"].texto, "021");
  EXPECT_EQ(Mensagens(linhas, "in", "0202").size(), 2u) << Saida("host.out");

  // No file the module wrote holds what was typed or a key in clear.  The
  // key store holds its own TEST master key; the stand-ins' output is the
  // PDV's and the host's side.
  uint8_t chave[8];
  ChaveTrabalho(cripto, chave);
  const std::string mestra(reinterpret_cast<const char*>(kMestra), 8);
  const std::vector<std::string> segredos = {
      kPin,   pin_compactado,     kKmSecreto, km_compactado, kSenhaFrota, std::string(reinterpret_cast<char*>(chave), 8),
      HexTeste(chave, 8), mestra, "54455354455F4D4B"};
  int vistos = 0;
  for (const std::string& arq : ArquivosDoDrive("mestra.key")) {
    if (arq.find("/saida/") != std::string::npos) continue;
    ++vistos;
    const std::string conteudo = LeArquivoInteiro(arq);
    for (const std::string& s : segredos) EXPECT_EQ(conteudo.find(s), std::string::npos) << arq;
  }
  EXPECT_GT(vistos, 10);
}

TEST_F(CartaoFuelE2e, EachStartGivesTheFleetCardANewWorkingKey) {
  auto host = IniciaHost(3, {});
  std::string cripto[2];
  for (int i = 0; i < 2; ++i) {
    auto modulo = IniciaModuloComTerminalAberto();
    cripto[i] = CriptogramaFrota("consulta" + std::to_string(i));
    ParaModulo(modulo.get());
    if (i == 0) {
      EsperaFimBem(host.get(), "host");
      host = IniciaHost(1000, {});   // a restart may load again: the host stays
    }
  }
  ASSERT_EQ(cripto[0].size(), 16u);
  ASSERT_EQ(cripto[1].size(), 16u);
  EXPECT_NE(cripto[0], cripto[1]);
}

}  // namespace
