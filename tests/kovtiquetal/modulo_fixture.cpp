// The module core's test fixture.
#include "modulo_fixture.h"

#include <cstring>

#include "basico/intercom/intercom.h"
#include "basico/interpdv/interpdv.h"
#include "kovtiquetal/modulo.h"
#include "services/ini/ini.h"
#include "services/trace.h"
#include "support/spool.h"

namespace {

// These capture the module's PDV replies and host sends, kept at file scope where the plain
// callbacks below can reach them; Reinicia empties both.
std::vector<Bytes> g_respostas;
std::vector<Bytes> g_envios_host;

void CapturaResposta(const uint8_t* m, size_t n) { g_respostas.emplace_back(m, m + n); }

// Each send is stored as one type byte, then exactly eight routing bytes, then the payload, so the
// payload starts at byte 9.
void CapturaHost(uint8_t tipo, const uint8_t* rota, const uint8_t* p, size_t n) {
  Bytes e = {tipo};
  e.insert(e.end(), rota, rota + 8);
  e.insert(e.end(), p, p + n);
  g_envios_host.push_back(e);
}

// It resets the module, both interfaces, the trace and the ini cache along with the captures; it
// runs at SetUp and again at TearDown, so no test sees another's leftovers.
void Reinicia() {
  ReiniciaModulo();
  ReiniciaInterPdv();
  ReiniciaInterCom();
  ReiniciaTrace();
  ReiniciaCacheIni();
  g_respostas.clear();
  g_envios_host.clear();
}

}  // namespace

std::vector<Bytes>& ModuloTeste::Respostas() { return g_respostas; }

std::vector<Bytes>& ModuloTeste::EnviosHost() { return g_envios_host; }

// The diversions are installed after the reset, so each test's replies and sends land in the
// captures.
void ModuloTeste::SetUp() {
  Reinicia();
  DesviaRespostaPdv(CapturaResposta);
  DesviaEnvioHost(CapturaHost);
}

void ModuloTeste::TearDown() { Reinicia(); }

// A line is counted once however many times the piece appears in it.
int ModuloTeste::ContaLinhas(const std::string& trecho) const {
  int n = 0;
  for (const std::string& l : LinhasSpoolMensagem(drive_))
    if (l.find(trecho) != std::string::npos) ++n;
  return n;
}

// A 30-byte header precedes the data: format at bytes 0-1 and data length at 28-29, both
// little-endian, terminal at 4, queue at 12, sequence 7 at 15, company at 20; 300 bytes of data
// give 0x2C then 0x01.
Bytes PedidoPdv(uint8_t tipo, uint8_t subtipo, const Bytes& dados, uint16_t formato) {
  Bytes m(30, 0);
  m[0] = static_cast<uint8_t>(formato & 0xFF);
  m[1] = static_cast<uint8_t>(formato >> 8);
  m[2] = tipo;
  m[3] = subtipo;
  std::memcpy(m.data() + 4, "TERM0001", 8);
  std::memcpy(m.data() + 12, "042", 3);
  m[15] = 7;
  std::memcpy(m.data() + 16, "\x01\x02\x03\x04", 4);
  std::memcpy(m.data() + 20, "00000001", 8);
  m[28] = static_cast<uint8_t>(dados.size() & 0xFF);
  m[29] = static_cast<uint8_t>(dados.size() >> 8);
  m.insert(m.end(), dados.begin(), dados.end());
  return m;
}

// Each string ends with a NUL: {"1500", "42"} gives 1500, NUL, 42, NUL, and no strings give no
// bytes.
Bytes Strings(const std::vector<std::string>& strings) {
  Bytes b;
  for (const auto& s : strings) {
    b.insert(b.end(), s.begin(), s.end());
    b.push_back(0);
  }
  return b;
}

Bytes Texto(const std::string& s) { return Bytes(s.begin(), s.end()); }
