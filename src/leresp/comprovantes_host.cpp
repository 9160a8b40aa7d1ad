// The host's own receipt text: lines separated by at-signs, cut to the
// width of the company's printer.
#include <algorithm>
#include <cstring>

#include "basico/interpdv/msg_pdv.h"
#include "leresp/comprovantes.h"
#include "leresp/comprovantes_interno.h"
#include "registros/ctx_resposta.h"

namespace {

constexpr char kFimLinha = '@';
constexpr int kLarguraCabecalhoEstreito = 20;

}  // namespace

void ImprimeTextoHost(const char* texto, size_t tam) {
  const RegistroEmpresa* empresa = EmpresaDoComprovante();
  if (empresa == nullptr || (texto == nullptr && tam > 0)) return;
  const int largura = LarguraImpressora(*empresa->Config);
  const char* fim = texto + tam;
  if (std::find(texto, fim, kFimLinha) - texto > largura) return;   // first line too wide

  if (TicketReduzidoHabilitado(empresa)) {
    ComprovanteReduzido();
    (void)ImprimeSeparador();   // a dropped separator is reported by ImprimeSeparador
  }
  CtxResposta.TextoHost = 1;
  CabecalhoEmpresa(largura < kColunasComprovante ? kLarguraCabecalhoEstreito
                                                  : kColunasComprovante);
  // A line ends at an at-sign, which is skipped (a line of exactly the
  // width may still end at one), or at the printer width, the rest going on
  // in the next line.  A line field holds at most kMaxCampoCurto
  // characters, and every line takes one at least, so the walk moves on.
  const size_t corte = std::clamp<size_t>(static_cast<size_t>(largura), 1, kMaxCampoCurto);
  const char* p = texto;
  while (p < fim) {
    const char* busca = p + std::min<size_t>(corte + 1, static_cast<size_t>(fim - p));
    const char* arroba = std::find(p, busca, kFimLinha);
    if (arroba < busca) {
      (void)ImprimeLinha(p, static_cast<size_t>(arroba - p));   // reported when dropped
      p = arroba + 1;
    } else {
      const size_t n = std::min<size_t>(corte, static_cast<size_t>(fim - p));
      (void)ImprimeLinha(p, n);
      p += n;
    }
  }
  if (CtxResposta.TamImpressao > 0) ImprimeRodape();
}
