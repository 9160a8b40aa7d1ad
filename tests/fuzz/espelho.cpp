// Any bytes as a mirror (export) file on a temporary drive, walked by the
// reader, every record's header and every damaged stretch shown as text.
#include <cstring>

#include "basico/audit_apoio.h"
#include "basico/espelho/espelho.h"
#include "basico/espelho/espelho_leitor.h"
#include "basico/espelho/espelho_registro.h"
#include "fuzz_apoio.h"
#include "services/ini/ini.h"

namespace {

constexpr const char* kRel = "kovra/espelho.log/20260315.log";
constexpr size_t kTamPrincipal = 214;   // the module's primary record

void Mostra(const RegistroEspelhoLido* reg, void*) {
  if (!reg->valido) {
    (void)FormataDanoEspelho(reg);
    return;
  }
  (void)FormataCabecalhoEspelho(reg);
  // Every byte handed over is read, so a pointer past the window shows up.
  unsigned soma = 0;
  for (size_t i = 0; i < reg->tam_principal; ++i) soma += reg->principal[i];
  for (size_t i = 0; i < reg->tam_secundario; ++i) soma += reg->secundario[i];
  if (soma == 0xFFFFFFFFu) std::abort();   // never: keeps the reads
}

class ChaoEspelho : public ChaoFuzz<AuditTeste> {
 public:
  void Le(const std::string& bytes) {
    drive_->escreve(kRel, bytes);
    ResumoLeituraEspelho resumo;
    if (LeArquivoEspelho(("/" + std::string(kRel)).c_str(), kTamPrincipal, Mostra, nullptr,
                         &resumo) != 0)
      std::abort();   // the file is there: only damage may be reported
  }
  // A file the mirror writes: a new record with its secondary ranges and a
  // rewrite without them.
  std::string Escrito() {
    Relogio(2026, 3, 15, 10, 0, 0);
    DefinePausaEspelho(0);
    if (GravaIniInt("EspelhoLog", "GeraEspelhoLog", 1, "/kovra/./config/kovra.ini") != 1) std::abort();
    uint8_t principal[kTamPrincipal];
    uint8_t secundario[417];
    for (size_t i = 0; i < sizeof principal; ++i) principal[i] = static_cast<uint8_t>('0' + i % 10);
    for (size_t i = 0; i < sizeof secundario; ++i) secundario[i] = static_cast<uint8_t>(i);
    FaixasEspelho faixas{};
    faixas.quantidade = 2;
    faixas.faixas[0] = {0, 407};
    faixas.faixas[1] = {407, 10};
    if (GravaEspelho(ESPELHO_NOVO, 77, "20260315", "EMPRESA1", "150001", principal, sizeof principal,
                     secundario, sizeof secundario, &faixas) != 0 ||
        GravaEspelho(ESPELHO_REGRAVACAO, 77, "20260315", "EMPRESA1", "150001", principal,
                     sizeof principal, nullptr, 0, &faixas) != 0)
      std::abort();
    return drive_->le(kRel);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tam) {
  ChaoEspelho().Le(TextoFuzz(dados, tam));
  return 0;
}

std::vector<std::string> SementesFuzz() {
  const std::string escrito = ChaoEspelho().Escrito();
  return {escrito, escrito.substr(0, escrito.size() / 2)};
}
