// Confirming approvals: the result block's date and NSU, in a type-128
// request under the header of the reply that approved.
#include "cmd_pdv_confirma.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "basico/interpdv/interpdv.h"
#include "basico/interpdv/msg_pdv.h"
#include "cmd_pdv_pedidos.h"
#include "imprime_pdv.h"
#include "nvpr/nv_error.h"

std::vector<CampoRespostaSim> CamposDoQuadro(const Bytes& quadro) {
  const uint8_t* m = quadro.data() + kTamRotaPdv;
  const size_t n = quadro.size() - kTamRotaPdv;
  const size_t fim = std::min(n, kTamCabecalhoPdv + LeU16(m + kPosTamDadosPdv));
  std::vector<CampoRespostaSim> campos;
  (void)CamposRespostaPdv(m, kTamCabecalhoPdv, fim, &campos);   // the whole fields before a bad one suffice
  return campos;
}

// An approval: a host-answered reply (it carries the log key Z) whose
// result block holds the code "00".  Its confirmation carries the block's
// date and NSU under the reply's own header fields.
bool ConfirmacaoDaAprovacao(const Bytes& quadro, Bytes* pedido, std::string* mmdd, std::string* nsu) {
  if (quadro.size() < kTamRotaPdv + kTamCabecalhoPdv) return false;
  const uint8_t* m = quadro.data() + kTamRotaPdv;
  const std::vector<CampoRespostaSim> campos = CamposDoQuadro(quadro);
  const CampoRespostaSim* bloco = nullptr;
  bool chave = false;
  for (const CampoRespostaSim& c : campos) {
    if (c.tag == kTagResultado && c.tam == kTamBlocoResultado) bloco = &c;
    chave = chave || c.tag == 'Z';
  }
  if (bloco == nullptr || !chave || std::memcmp(bloco->valor, "00", 2) != 0) return false;

  CabecalhoPedidoSim c;
  CabecalhoPdv h;
  std::memcpy(&h, m, sizeof h);
  c.terminal.assign(h.Terminal, sizeof h.Terminal);
  c.fila.assign(h.FilaResposta, sizeof h.FilaResposta);
  c.empresa.assign(h.Empresa, sizeof h.Empresa);
  mmdd->assign(reinterpret_cast<const char*>(bloco->valor) + 2, 4);
  nsu->assign(reinterpret_cast<const char*>(bloco->valor) + 77, 6);
  *pedido = MontaPedidoSim(c, kTipoConfirmacao, 0, h.SeqPdv, DadosConfirmacao(*mmdd, *nsu));
  return true;
}

void AutoConfirmacao::Trata(const Bytes& quadro) {
  Bytes pedido;
  std::string mmdd, nsu;
  if (!ConfirmacaoDaAprovacao(quadro, &pedido, &mmdd, &nsu)) return;
  if (!escritor_) {
    NV_MsgQueue* f = nullptr;
    if (int rc = AbreEscritaComEspera(&f, fila, espera_ms); rc != NV_OK) {
      std::printf("auto-confirm: the module's queue %s is not there: %s\n", fila, NV_NomeErro(rc));
      return;
    }
    escritor_.reset(f);
  }
  if (int rc = EnviaEmbaralhado(escritor_.get(), pedido); rc != NV_OK)
    std::printf("auto-confirm: confirmation of %s %s not written: %s\n", mmdd.c_str(), nsu.c_str(), NV_NomeErro(rc));
  else
    std::printf("auto-confirm: confirmed %s %s\n", mmdd.c_str(), nsu.c_str());
  std::fflush(stdout);
}

