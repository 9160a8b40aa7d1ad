// The PDV reply of a transaction whose answer never came, routed from its
// log record with the company's message format.
#include <cstddef>
#include <cstring>
#include <string>

#include "kovtiquetal/empresas.h"
#include "kovtiquetal/tab_timeout.h"
#include "tick_teste.h"

namespace {

using RespostaTimeoutTeste = TickTeste;

// The reply for a transaction left waiting is built from its log record alone; the company is
// registered with request format 768, and that format must come back in the reply header's
// FormatoMsg.
TEST_F(RespostaTimeoutTeste, RoutedFromTheRecordWithTheCompanysFormat) {
  EmpresaTeste e;
  Registra(e, 768);
  const std::string nsu = Espera({.cod_trn = 0x31, .seq = 42, .fila = "123"});
  RegistroLog r = Registro(nsu);
  // Livre1 is filled with 0x77 so any of its bytes copied into the reply would show; field H must
  // still read "S0" followed by NULs.
  std::memset(r.Livre1, 0x77, sizeof r.Livre1);

  uint8_t m[kTamMsgPdv];
  // The buffer starts as 0xee so bytes the builder leaves unwritten stand out; Reservado must come
  // back as four NULs.
  std::memset(m, 0xee, sizeof m);
  const uint16_t tam = MontaRespostaTimeout(r, nullptr, m);
  // 134 bytes are a 30-byte header plus the 104 data bytes that TamDados reports below.
  ASSERT_EQ(tam, 134);
  RespostaPdvLida lida;
  std::string erro;
  ASSERT_TRUE(LeRespostaPdv(Bytes(m, m + tam), &lida, &erro)) << erro;
  const CabecalhoPdv& c = lida.cabecalho;
  EXPECT_EQ(LeU16(c.FormatoMsg), 768);
  EXPECT_EQ(c.Tipo, 131);
  // SubTipo echoes the record's CodTrn, 0x31 here.
  EXPECT_EQ(c.SubTipo, 0x31);
  EXPECT_EQ(std::string(c.Terminal, 8), "T0000001");
  // With no kept queue passed, the reply is routed by the record's Produto, where Espera stored
  // the request's queue "123".
  EXPECT_EQ(std::string(c.FilaResposta, 3), "123");
  EXPECT_EQ(c.SeqPdv, 42);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(c.Reservado), 4), std::string(4, '\0'));
  EXPECT_EQ(std::string(c.Empresa, 8), kEmpresaTick);
  EXPECT_EQ(LeU16(c.TamDados), 104);
  ASSERT_EQ(lida.campos.size(), 2u);
  EXPECT_EQ(lida.valor('D'), "Servico indisp.");
  EXPECT_EQ(lida.valor('H'), "S0" + std::string(83, '\0'));
}

// A company missing from the table still gets the full 134-byte reply, with format 0 in its first
// two bytes.
TEST_F(RespostaTimeoutTeste, AnUnregisteredCompanyGivesFormatZero) {
  RegistroLog r{};
  std::memcpy(r.Empresa, "00000077", 8);
  uint8_t m[kTamMsgPdv];
  std::memset(m, 0xee, sizeof m);
  ASSERT_EQ(MontaRespostaTimeout(r, nullptr, m), 134);
  EXPECT_EQ(LeU16(m), 0);
}

// Produto routes the reply unless it holds a brand code: then the queue the
// waiting entry kept from the request does, when there is one.
TEST_F(RespostaTimeoutTeste, ABrandCodeInProdutoGivesWayToTheKeptQueue) {
  struct Caso {
    const char* nome;
    std::string produto;
    const char* fila;
    std::string rota;
  };
  const std::string marca = std::string("#") + '\x2c' + '\x01';
  // Only a Produto holding the brand code gives way; a kept queue of NUL bytes counts as none, and
  // the brand code then routes as it stands.
  const Caso casos[] = {
      {"brand code, kept queue", marca, "456", "456"},
      {"brand code, no kept queue", marca, nullptr, marca},
      {"brand code, kept queue empty", marca, "\0\0\0", marca},
      {"queue in Produto", "123", "456", "123"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    RegistroLog r{};
    std::memcpy(r.Empresa, kEmpresaTick, 8);
    // Exactly three bytes are copied, the width of both the brand code and a queue number.
    std::memcpy(r.Produto, c.produto.data(), 3);
    uint8_t m[kTamMsgPdv];
    ASSERT_EQ(MontaRespostaTimeout(r, c.fila, m), 134);
    // The queue is read straight from the raw bytes at FilaResposta's offset, so the struct layout
    // must match the wire layout.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(m) + offsetof(CabecalhoPdv, FilaResposta), 3),
              c.rota);
  }
}

}  // namespace
