// The range list of a company: the unsolicited message that tells the
// switch which card ranges the company accepts through this network, with
// the audit line saying whether the company has a multi-brand file.
#include <cstdio>
#include <cstring>

#include "basico/interpdv/interpdv.h"
#include "basico/interpdv/msg_pdv.h"
#include "basico/interpdv/protocolo_pdv.h"
#include "basico/prodkovra/prodkovra.h"
#include "kovtiquetal/arquivos_estab.h"
#include "kovtiquetal/empresas.h"
#include "nvpr/nv_fileutil.h"
#include "services/trace.h"

namespace {

constexpr size_t kTamFaixaPdv = 19;   // 9-digit start, '-', 9-digit end
constexpr size_t kTamCampoFaixa = kTamFaixaPdv + 2;

void AuditaMultiBandeira(const char* codigo) {
  char arquivo[96];
  std::snprintf(arquivo, sizeof arquivo, kArqMultiBandeiraEmpresa, codigo);
  const bool tem = ExisteArquivo(arquivo) || ExisteArquivo(kArqMultiBandeira);
  char texto[64];
  const int n = std::snprintf(texto, sizeof texto,
                              tem ? "Empresa %.8s tratando multi bandeira"
                                  : "Empresa %.8s nao tem arquivo multibandeira",
                              codigo);
  GravaAudit(0, texto, static_cast<size_t>(n), nullptr, 0, __FILE__, __LINE__);
}

uint8_t TagDoTipo(char tipo) {
  if (tipo == 'D' || tipo == 'd') return 'd';
  if (tipo == 'C' || tipo == 'c') return 'c';
  return 'f';
}

}  // namespace

void EnviaFaixasEmpresa(const RegistroEmpresa& e) {
  AuditaMultiBandeira(e.Codigo);
  const int num = e.Contagens[kTabFaixas];
  const size_t tam = static_cast<size_t>(TabDefEstab[kTabFaixas].tam_entrada);
  if (num <= 0 || e.Tabelas[kTabFaixas].size() < tam * static_cast<size_t>(num)) return;

  uint8_t msg[kTamMsgPdv] = {};
  msg[kPosSubTipoPdv] = kSubAnuncio;
  std::memcpy(msg + kPosEmpresaPdv, e.Codigo, 8);
  size_t pos = kTamCabecalhoPdv;
  int enviadas = 0, cortadas = 0;
  for (int i = 0; i < num; ++i) {
    const char* faixa = e.Tabelas[kTabFaixas].data() + tam * static_cast<size_t>(i);
    const char* produto = EntradaPorCodigoEstab(e.Tabelas[kTabProdutos], e.Contagens[kTabProdutos],
                                                kTabProdutos, faixa + 18);
    if (produto == nullptr) return;   // a range without its product: no list at all
    const char codigo[4] = {'0', faixa[18], faixa[19], '\0'};
    if (!VerificaMultiBandeira(e.Codigo, codigo)) continue;
    // A PDV message holds 70 ranges; the ranges beyond are told, not sent.
    if (pos + kTamCampoFaixa > sizeof msg) {
      ++cortadas;
      continue;
    }
    char valor[kTamFaixaPdv];
    std::memcpy(valor, faixa, 9);
    valor[9] = '-';
    std::memcpy(valor + 10, faixa + 9, 9);
    pos += EscreveCampoPdv(msg + pos, sizeof msg - pos, TagDoTipo(produto[2]), valor, sizeof valor);
    ++enviadas;
  }
  if (cortadas > 0)
    EscreveMensagemF("Lista de faixas da empresa %.8s enviada com %d faixas, %d nao couberam",
                     e.Codigo, enviadas, cortadas);
  GravaU16(msg + kPosTamDadosPdv, static_cast<uint16_t>(pos - kTamCabecalhoPdv));
  EnviaRespostaPdv(msg, pos);
}
