// Any bytes as an audit file on a temporary drive, walked by the reader
// with the right key, every record shown in both text forms.
#include "basico/audit_apoio.h"
#include "basico/rot_arqs/rot_arqs.h"
#include "fuzz_apoio.h"
#include "services/texto.h"

namespace {

constexpr const char* kRel = "kovra/audit/03150842.077";

void Mostra(const RegistroAuditLido* reg, void*) {
  (void)FormataAuditTexto(reg);
  (void)FormataAuditJson(reg);
}

class ChaoAudit : public ChaoFuzz<AuditTeste> {
 public:
  void Le(const std::string& bytes) {
    drive_->escreve(kRel, bytes);
    ChaveAudit chave;
    if (HexParaBytes(kChaveTesteHex, 32, chave.bytes, sizeof chave.bytes) != 0) std::abort();
    chave.carregada = true;
    ResumoLeituraAudit resumo;
    if (LeArquivoAudit(("/" + std::string(kRel)).c_str(), &chave, Mostra, nullptr, &resumo) != 0)
      std::abort();   // the file is there and the key loaded: only damage may be reported
  }
  // Files the writer leaves: a few records, one of them with bytes that
  // are not printable.
  std::string Escrito(const std::vector<std::string>& textos) {
    Relogio(2026, 3, 15, 8, 42, 0);
    if (AbreAudit() != 0) std::abort();
    uint8_t tipo = 0;
    for (const std::string& t : textos) GravaTexto(tipo++, t);
    return drive_->le(kRel);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tam) {
  ChaoAudit().Le(TextoFuzz(dados, tam));
  return 0;
}

std::vector<std::string> SementesFuzz() {
  return {ChaoAudit().Escrito({"primeiro", "segundo registro", "terceiro"}),
          ChaoAudit().Escrito({std::string("com\0zero\\\xff", 11)}), ChaoAudit().Escrito({""})};
}
