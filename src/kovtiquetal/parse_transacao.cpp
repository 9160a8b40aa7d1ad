// The parse of a transaction request: the steps common to every sub-type
// around the sub-type's own rule (kovtiquetal/parse_transacao_regras.h).
#include "kovtiquetal/parse_transacao.h"

#include <cstring>

#include "basico/interpdv/protocolo_pdv.h"
#include "basico/prodkovra/prodkovra.h"
#include "kovtiquetal/modulo.h"
#include "kovtiquetal/parametros_chip.h"
#include "kovtiquetal/parametros_pdv.h"
#include "kovtiquetal/parse_transacao_regras.h"
#include "registros/empresa.h"
#include "registros/registros_log.h"
#include "registros/transacao_pdv.h"
#include "services/bytes_le.h"
#include "tables/tabela_emv.h"

namespace {

constexpr size_t kDigitosBandeira = 9;

// The card's brand code, when the brand tables are on, replaces the log
// record's product: '#' and the code as a 16-bit value.
void ProdutoDaBandeira(int tabela) {
  if (!Modulo.bandeiras_habilitadas || tabela == 0) return;
  const char* cartao = TransacaoPdv.Cartao;
  for (size_t i = 0; i < kDigitosBandeira; ++i)
    if (cartao[i] < '0' || cartao[i] > '9') return;
  const int codigo = BuscaBandeira(tabela, cartao);
  if (codigo < 1 || codigo > 0xFFFF) return;
  RegLog.Produto[0] = kMarcaBandeira;
  GravaU16(reinterpret_cast<uint8_t*>(RegLog.Produto + 1), static_cast<uint16_t>(codigo));
}

// The card's range and product, the product's data for the secondary
// record and the brand code.
void ProdutoDoCartao(const ResultadoRegra& r, const RegistroEmpresa& empresa) {
  TransacaoPdv.FaixaCartao =
      BuscaFaixa(TransacaoPdv.Cartao, r.tipo_produto, empresa, &TransacaoPdv.ProdutoCartao);
  DadosProduto dados{};
  if (const char* produto = TransacaoPdv.ProdutoCartao; produto != nullptr) {
    const char codigo[4] = {'0', produto[0], produto[1], '\0'};
    BuscaDadosProduto(&dados, codigo);
  }
  static_assert(sizeof dados == sizeof RegLogSec.DadosProduto);
  std::memcpy(RegLogSec.DadosProduto, &dados, sizeof dados);
  ProdutoDaBandeira(r.tabela_bandeira);
}

void CopiaTexto(char* destino, size_t room, const char* origem) {
  const size_t n = strnlen(origem, room - 1);
  std::memcpy(destino, origem, n);
  destino[n] = '\0';
}

}  // namespace

size_t InicioPosicionais(const uint8_t* msg, size_t tam) {
  size_t pos_adm = 0;
  const size_t inicio = InicioCamposPdv(msg, tam, &pos_adm);
  if (pos_adm != 0) {
    const size_t fim = FimDadosPdv(msg, tam);
    // A missing or malformed "Adm:" string leaves AdmItem3 empty: its
    // length is not needed.
    if (pos_adm < fim)
      (void)LeAdm(reinterpret_cast<const char*>(msg + pos_adm), fim - pos_adm,
                  fim - kTamCabecalhoPdv, TransacaoPdv.AdmItem3, sizeof TransacaoPdv.AdmItem3);
  }
  return inicio;
}

int ParseTransacao(char* codigo_transacao) {
  LimpaTransacaoPdv();
  std::memcpy(TransacaoPdv.Parcelas, "1", 2);
  RegistroEmpresa* empresa = EmpresaAtual;
  if (empresa == nullptr) return 0;

  // The PDV side reads the chip tables from the company's EMV table; one
  // that cannot be made now is made at the company's next table load.
  if (ExisteTabelaEmv(empresa) == 0) (void)GeraTabelaEmv(empresa);

  const uint8_t* msg = MsgPdv;
  const size_t tam = TamMsgPdv < kTamMsgPdv ? TamMsgPdv : kTamMsgPdv;
  if (tam < kTamCabecalhoPdv) return 0;
  // A request without chip parameters leaves the chip fields clear.
  (void)ParamsEMV(msg, tam, kTamCabecalhoPdv);
  const RegraSubtipo* regra = RegraDoSubtipo(msg[kPosSubTipoPdv]);
  if (regra == nullptr) return 0;

  PedidoParse pedido{msg, tam, {}, empresa};
  LeStringsPedido(msg, tam, InicioPosicionais(msg, tam), regra->strings, &pedido.strings);
  ResultadoRegra r;
  if (!regra->aplica(pedido, &r)) return 0;

  TransacaoPdv.CodTrn = r.cod_trn;
  TransacaoPdv.Entrada = r.entrada;
  CopiaTexto(TransacaoPdv.CodProcessamento, sizeof TransacaoPdv.CodProcessamento,
             r.processamento);
  RegLog.CodTrn = static_cast<uint8_t>(r.cod_trn);
  if (r.modo_entrada != nullptr)
    std::memcpy(RegLog.ModoEntrada, r.modo_entrada, sizeof RegLog.ModoEntrada);
  if (r.cod_trn == kCodTrnCargaTabelas) RegLog.Rede = static_cast<uint8_t>(CodigoRede);
  if (r.tipo_produto != 0) ProdutoDoCartao(r, *empresa);
  *codigo_transacao = r.codigo;
  return 1;
}
