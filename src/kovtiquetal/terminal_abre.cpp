// Terminal open (sub-type 1) and the range-list request (sub-type 3).  A
// company not yet registered is registered here, which starts its
// initialisation with the host; the open is answered all the same, since
// the configuration block needs only the company's .cnf record.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "basico/interpdv/interpdv.h"
#include "basico/interpdv/protocolo_pdv.h"
#include "kovtiquetal/despacha_pdv.h"
#include "kovtiquetal/empresas.h"
#include "kovtiquetal/modulo.h"
#include "kovtiquetal/terminal.h"
#include "kovtiquetal/terminal_configuracao.h"

namespace {

constexpr char kTextoAberto[] = "Terminal Aberto";
constexpr size_t kPosReservadoPdv = offsetof(CabecalhoPdv, Reservado);

void AbreParaPdv(RegistroEmpresa& empresa) {
  uint8_t bloco[kTamBlocoTerminal];
  MontaBlocoTerminal(*empresa.Config, bloco);
  (void)MontaRespostaVazia(kResultadoOk);   // the header; the fields follow
  RespostaPdv[kPosReservadoPdv] = 0;
  RespostaPdv[kPosReservadoPdv + 1] = 0;
  uint8_t* p = RespostaPdv + kTamCabecalhoPdv;
  const size_t room = sizeof RespostaPdv - kTamCabecalhoPdv;
  size_t n = EscreveCampoPdv(p, room, kTagTexto, kTextoAberto, sizeof kTextoAberto - 1);
  n += EscreveCampoPdv(p + n, room - n, kTagConfiguracao, bloco, sizeof bloco);
  GravaU16(RespostaPdv + kPosTamDadosPdv, static_cast<uint16_t>(n));
  EnviaRespostaPdv(RespostaPdv, kTamCabecalhoPdv + n);
}

void EnviaCargaSolicitada(const RegistroEmpresa& empresa) {
  if (BuscaParametroPdv("SolicitaCarga", kTamCabecalhoPdv, MsgPdv, TamMsgPdv) < 0) return;
  AnunciaServicos();
  EnviaFaixasEmpresa(empresa);
}

}  // namespace

void AbreTerminal() {
  const uint8_t sub = MsgPdv[kPosSubTipoPdv];
  int indice = -1;
  if (BuscaEmpresa(reinterpret_cast<const char*>(MsgPdv + kPosEmpresaPdv), &indice) == 0 &&
      !CarregaEmpresa(&indice)) {
    if (sub == kSubAbreTerminal)
      EnviaRespostaPdv(RespostaPdv, MontaRespostaPdv(kResultadoRecusa, "Nao existe conf.", "S5"));
    return;
  }
  RegistroEmpresa& empresa = TabEmpresas.Entradas[indice];
  if (sub == kSubAbreTerminal)
    AbreParaPdv(empresa);
  else
    EnviaCargaSolicitada(empresa);
}
