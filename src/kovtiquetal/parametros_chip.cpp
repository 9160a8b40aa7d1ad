// The extraction of "DPCHIP:" into the chip fields of TransacaoPdv and the
// chip test of a track.
#include "kovtiquetal/parametros_chip.h"

#include <cstring>

#include "basico/interpdv/protocolo_pdv.h"
#include "registros/transacao_pdv.h"
#include "services/depura.h"
#include "services/mascara_cartao.h"

namespace {

constexpr const char* kNomeDpChip = "DPCHIP:";
constexpr size_t kTamNumeroRegistro = 2;
constexpr size_t kTamTamanhoRegistro = 3;
constexpr char kSeparadorRegistro = ';';
// A register's length has three digits: its content is at most 999.
constexpr size_t kMaxConteudoRegistro = 999;

enum : int { kRegDados = 1, kRegMotivo = 2, kRegResultado = 3, kRegModo = 4, kRegSwitches = 5 };

// Where one register's content lies in the "DPCHIP:" value.
struct Registro {
  const char* conteudo = nullptr;
  size_t tam = 0;
  bool presente = false;
};

// The character at position i of a register, or '\0' past its content, so
// that a short register reads as one whose positions are not set.
char Posicao(const Registro& r, size_t i) { return i < r.tam ? r.conteudo[i] : '\0'; }

bool LeDecimal(const char* texto, size_t n, size_t* valor) {
  size_t v = 0;
  for (size_t i = 0; i < n; ++i) {
    if (texto[i] < '0' || texto[i] > '9') return false;
    v = v * 10 + static_cast<size_t>(texto[i] - '0');
  }
  *valor = v;
  return true;
}

// The register's content on the console trace under its label; the chip
// data go through the audit mask first, so no card number reaches the
// console.
void DepuraRegistro(int numero, const char* conteudo, size_t tam) {
  if (!TraceConsoleLigado()) return;
  static constexpr const char* kRotulos[] = {"REG01:", "REG02:", "REG03:", "REG04:", "REG05:"};
  const char* rotulo = numero >= kRegDados && numero <= kRegSwitches ? kRotulos[numero - 1]
                                                                     : "REG INDEFINIDO";
  uint8_t copia[kMaxConteudoRegistro];
  std::memcpy(copia, conteudo, tam);
  if (numero == kRegDados || numero == kRegMotivo) MascaraDadosChipAudit(copia, tam);
  else MascaraCartoesTextoAudit(copia, tam);
  DepuraHex(copia, tam, rotulo);
}

// Register 01 or 02: the chip data objects.  A register's three length
// digits keep its content within EMV_Dados, so it is never cut: a cut list
// of data objects would end inside an object and send the host chip data
// (the cryptogram among them) other than the card produced.
static_assert(kMaxConteudoRegistro <= static_cast<size_t>(kMaxEmvDados));
void GuardaDados(int numero, const char* conteudo, size_t tam) {
  std::memcpy(TransacaoPdv.EMV_Dados, conteudo, tam);
  TransacaoPdv.EMV_Dados[tam] = '\0';
  if (numero == kRegDados) {
    std::memcpy(TransacaoPdv.EMV_QuemAprv, "0", 2);
  } else {
    std::memcpy(TransacaoPdv.EMV_QuemAprv, "1", 2);
    std::memcpy(TransacaoPdv.EMV_Motivo, TransacaoPdv.EMV_Dados, tam + 1);
  }
}

// Walks the registers of the value (tam characters): the chip data objects
// are stored, registers 03 to 05 are remembered in regs[3..5].  A register
// whose header is cut or whose length is not decimal ends the walk; one
// whose length runs past the value is cut at its end.
void PercorreRegistros(const char* valor, size_t tam, Registro regs[kRegSwitches + 1]) {
  size_t pos = 0;
  while (pos < tam) {
    if (valor[pos] == kSeparadorRegistro) ++pos;
    if (tam - pos < kTamNumeroRegistro + kTamTamanhoRegistro) return;
    size_t numero = 0, n = 0;
    const bool numero_ok = LeDecimal(valor + pos, kTamNumeroRegistro, &numero);
    if (!LeDecimal(valor + pos + kTamNumeroRegistro, kTamTamanhoRegistro, &n)) return;
    pos += kTamNumeroRegistro + kTamTamanhoRegistro;
    if (n > tam - pos) n = tam - pos;
    const char* conteudo = valor + pos;
    pos += n;
    const int reg = numero_ok ? static_cast<int>(numero) : 0;
    DepuraRegistro(reg, conteudo, n);
    if (reg == kRegDados || reg == kRegMotivo) GuardaDados(reg, conteudo, n);
    else if (reg >= kRegResultado && reg <= kRegSwitches) regs[reg] = {conteudo, n, true};
  }
}

// The first three characters of EMV_Flag become `modo`; what follows them
// is kept.
void ModoNoInicio(const char* modo) {
  const size_t antes = strnlen(TransacaoPdv.EMV_Flag, sizeof TransacaoPdv.EMV_Flag - 1);
  std::memcpy(TransacaoPdv.EMV_Flag, modo, 3);
  if (antes < 3) TransacaoPdv.EMV_Flag[3] = '\0';
}

// Register 04: the chip mode, then the three flag characters after it.
void AplicaModo(const Registro& r) {
  char* flag = TransacaoPdv.EMV_Flag;
  if (Posicao(r, 0) == '2') std::memcpy(flag, Posicao(r, 2) == '1' ? "050" : "051", 4);
  const size_t n = strnlen(flag, sizeof TransacaoPdv.EMV_Flag - 1);
  if (n + 3 >= sizeof TransacaoPdv.EMV_Flag) return;
  flag[n] = '?';
  flag[n + 1] = Posicao(r, 1) == '1' ? '1' : '0';
  flag[n + 2] = '?';
  flag[n + 3] = '\0';
}

// Register 03: the card sequence number and the outcome of the chip dialogue.
void AplicaResultado(const Registro& r) {
  size_t n = 0;
  for (size_t i = 9; i <= 10 && i < r.tam; ++i) TransacaoPdv.EMV_PanSeq[n++] = r.conteudo[i];
  TransacaoPdv.EMV_PanSeq[n] = '\0';
  const char c0 = Posicao(r, 0), c1 = Posicao(r, 1);
  const bool chave = Posicao(r, 2) == '1';
  if (c0 == '0' && c1 == '3') ModoNoInicio("051");
  else if (c0 == '0' && c1 == '0') ModoNoInicio(chave ? "801" : "021");
  else if (c0 == '9' && c1 == '9' && chave) ModoNoInicio("791");
}

// The chip fields on the console trace, the chip data through the audit mask.
void DepuraCamposChip() {
  if (!TraceConsoleLigado()) return;
  char dados[kMaxEmvDados + 1];
  char motivo[kMaxEmvDados + 1];
  std::memcpy(dados, TransacaoPdv.EMV_Dados, sizeof dados);
  std::memcpy(motivo, TransacaoPdv.EMV_Motivo, sizeof motivo);
  MascaraDadosChipAudit(reinterpret_cast<uint8_t*>(dados), strnlen(dados, kMaxEmvDados));
  MascaraDadosChipAudit(reinterpret_cast<uint8_t*>(motivo), strnlen(motivo, kMaxEmvDados));
  Depura("ParamsEMV:\nEMV_Dados    = [%s]\nEMV_Flag     = [%s]\nEMV_PanSeq   = [%s]\n"
         "EMV_QuemAprv = [%s]\nEMV_Motivo   = [%s]\n",
         dados, TransacaoPdv.EMV_Flag, TransacaoPdv.EMV_PanSeq, TransacaoPdv.EMV_QuemAprv,
         motivo);
}

}  // namespace

int ParamsEMV(const uint8_t* msg, size_t tam, size_t inicio) {
  if (msg == nullptr) return 0;
  const int achado = BuscaParametroPdv(kNomeDpChip, inicio, msg, tam);
  if (achado < 0) return 0;
  const size_t pos = static_cast<size_t>(achado);
  const size_t fim = FimDadosPdv(msg, tam);
  if (pos >= fim) return 0;
  const char* valor = reinterpret_cast<const char*>(msg + pos);
  const size_t tam_valor = strnlen(valor, fim - pos);
  if (tam_valor == 0) return 0;

  Registro regs[kRegSwitches + 1];
  PercorreRegistros(valor, tam_valor, regs);
  if (regs[kRegModo].presente) AplicaModo(regs[kRegModo]);
  if (regs[kRegResultado].presente) AplicaResultado(regs[kRegResultado]);
  if (regs[kRegSwitches].presente && Posicao(regs[kRegSwitches], 1) == '1')
    std::memcpy(TransacaoPdv.EMV_Flag, Posicao(regs[kRegSwitches], 3) == '1' ? "050" : "051", 4);

  TransacaoPdv.ChipPresente = 1;
  TransacaoPdv.Entrada = '1';
  DepuraCamposChip();
  return 1;
}

int CartaoComChip(const char* trilha) {
  if (trilha == nullptr) return 0;
  if (*trilha == ';') ++trilha;
  const char* igual = std::strchr(trilha, '=');
  if (igual == nullptr) return 0;
  // Four expiry digits, then the service code.
  for (size_t i = 1; i <= 5; ++i)
    if (igual[i] == '\0') return 0;
  return igual[5] == '2' || igual[5] == '6' ? 1 : 0;
}
