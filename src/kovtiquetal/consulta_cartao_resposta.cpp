// The card query's reply: the request's header with result 0 and the
// query's fields in their fixed order.
#include <cstring>

#include "basico/interpdv/protocolo_pdv.h"
#include "kovtiquetal/consulta_cartao.h"
#include "kovtiquetal/despacha_pdv.h"
#include "kovtiquetal/modulo.h"
#include "kovtiquetal/parametros_chip.h"
#include "services/bytes_le.h"

namespace {

constexpr char kTextoFuel4[] = "4;";

// Writes the fields one after the other into the reply buffer's data area;
// once one does not fit, every later write fails too.
class EscritorResposta {
 public:
  void campo(uint8_t tag, const void* valor, size_t tam) {
    const size_t n = ok_ ? EscreveCampoPdv(dados() + usado_, livre(), tag, valor, tam) : 0;
    avanca(n);
  }
  void crus(const uint8_t* bytes, size_t tam) {
    if (!ok_ || tam > livre()) {
      avanca(0);
      return;
    }
    std::memcpy(dados() + usado_, bytes, tam);
    avanca(tam);
  }
  void parametros_chip(const RegistroEmpresa& empresa, const char* aid) {
    // MontaParametrosChip writes nothing when the AID has no entry: only
    // then is the field rightly absent.
    if (BuscaAidEmpresa(&empresa, aid) == nullptr) return;
    avanca(ok_ ? MontaParametrosChip(dados() + usado_, livre(), &empresa, aid) : 0);
  }
  bool ok() const { return ok_; }
  size_t usado() const { return usado_; }

 private:
  static uint8_t* dados() { return RespostaPdv + kTamCabecalhoPdv; }
  size_t livre() const { return sizeof RespostaPdv - kTamCabecalhoPdv - usado_; }
  void avanca(size_t n) {
    if (n == 0) ok_ = false;
    usado_ += n;
  }

  size_t usado_ = 0;
  bool ok_ = true;
};

}  // namespace

uint16_t MontaRespostaConsulta(const RespostaConsulta& r, const RegistroEmpresa& empresa) {
  (void)MontaRespostaVazia(kResultadoOk);   // the header; the fields follow
  EscritorResposta e;
  e.campo('1', r.bloco1, r.tam1);
  e.campo('2', r.bloco2, r.tam2);
  if (r.tam_chave > 0) e.campo('3', r.chave, r.tam_chave);
  if (r.fuel) e.campo('4', kTextoFuel4, sizeof kTextoFuel4 - 1);
  if (r.tam5 > 0) e.campo('5', r.texto5, r.tam5);
  if (r.fuel) e.campo('Q', r.q_fuel, sizeof r.q_fuel);
  if (r.tam_bloco_chaves > 0) e.crus(r.bloco_chaves, r.tam_bloco_chaves);
  if (r.campo_r) e.parametros_chip(empresa, r.aid);
  if (!e.ok()) return 0;
  GravaU16(RespostaPdv + kPosTamDadosPdv, static_cast<uint16_t>(e.usado()));
  return static_cast<uint16_t>(kTamCabecalhoPdv + e.usado());
}
