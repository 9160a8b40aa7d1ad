// Confirmation (type 134) and undo (type 135) of a transaction named by its
// date and NSU, whatever terminal made it: the record moves to 132 or 134
// and the host is told with the 0202 or the 0420 advice.  An undo asked
// again of a transaction already undone or ended without an answer sends
// the advice again and leaves the record as it is.  Neither is answered.
#include <cstring>

#include "kovtiquetal/confirmacao.h"
#include "kovtiquetal/confirmacao_comum.h"
#include "registros/registros_log.h"
#include "services/apaga.h"

namespace {

// The NSU without its leading zeros, right-aligned in 6 characters filled
// with '0' (a PDV may send it shorter, ended by a zero byte).
void NormalizaNsu(const char (&nsu)[7], char (&saida)[7]) {
  const char* p = nsu;
  while (*p == '0') ++p;
  const size_t n = std::strlen(p);
  std::memset(saida, '0', 6);
  std::memcpy(saida + 6 - n, p, n);
  saida[6] = '\0';
}

// Moves the named transaction, read into (reg, sec), to `alvo`: true when
// the advice is due.
bool AplicaPorDocumento(uint8_t alvo, const PedidoConfirmacao& p, RegistroLog* reg,
                        RegistroLogSecundario* sec) {
  char nsu[7];
  NormalizaNsu(p.nsu, nsu);
  if (!LeTransacaoEmpresa(p.empresa, reg, sec, nsu, p.data)) return false;
  const uint8_t estado = reg->Estado;
  if (alvo == kEstadoDesfeitoDocumento &&
      (estado == kEstadoDesfeitoDocumento || estado == kEstadoSemResposta ||
       estado == kEstadoDesfazer))
    return true;
  if (estado != alvo && estado != kEstadoAprovado) return false;
  reg->Estado = alvo;
  RegravaConfirmacao(p.empresa, reg, sec, nsu, p.data, "Erro regrava por documento");
  return true;
}

}  // namespace

void ConfirmaPorDocumento() {
  ApagaAoSair apaga_cartao(&RegLog.Cartao);
  PedidoConfirmacao p;
  if (!LePedidoConfirmacao(&p) || !EmpresaDaConfirmacao()) return;
  if (!AplicaPorDocumento(kEstadoConfirmadoDocumento, p, &RegLog, &RegLogSec)) return;
  EnviaConfirmacao();
}

void DesfazPorDocumento() {
  // The second pair of buffers, so that the current transaction's are not
  // disturbed.
  ApagaAoSair apaga_cartao(&RegLog2.Cartao);
  PedidoConfirmacao p;
  if (!LePedidoConfirmacao(&p) || !EmpresaDaConfirmacao()) return;
  if (!AplicaPorDocumento(kEstadoDesfeitoDocumento, p, &RegLog2, &RegLog2Sec)) return;
  // The NSU as the request carries it; the company and date of the record,
  // copied since the advice reads the record into these same buffers.
  char empresa[9], data[5];
  std::memcpy(empresa, RegLog2.Empresa, sizeof empresa);
  std::memcpy(data, RegLog2.Data, sizeof data);
  empresa[8] = data[4] = '\0';
  EnviaDesfazimento(p.nsu, empresa, data);
}
