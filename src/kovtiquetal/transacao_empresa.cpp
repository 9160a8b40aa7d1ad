// The company checks of a transaction request: a company seen for the first
// time is registered (which sends its 0800), one left unavailable is read
// again and initialised, and a request for a company still initialising is
// held until the company's 0810 decides its fate.
#include <cstring>

#include "basico/interpdv/interpdv.h"
#include "kovtiquetal/arquivos_estab.h"
#include "kovtiquetal/despacha_pdv.h"
#include "kovtiquetal/empresas.h"
#include "kovtiquetal/inicializacao_empresa.h"
#include "kovtiquetal/modulo.h"
#include "kovtiquetal/transacao_etapas.h"
#include "registros/empresa.h"

namespace {

// The company's state as the request finds it, after the checks that may
// change it; 0 when it cannot be registered.
int EstadoParaPedido(int* indice) {
  const char* codigo = reinterpret_cast<const char*>(MsgPdv + kPosEmpresaPdv);
  int estado = BuscaEmpresa(codigo, indice);
  if (estado == 0) {
    if (!CarregaEmpresa(indice)) return 0;
    // Its 0800 has just gone out (or could not): either way its requests
    // wait for the initialisation.
    return kEmpresaInicializando;
  }
  if (estado == kEmpresaInicializando) estado = VerificaInicializacao(*indice);
  if (estado == kEmpresaIndisponivel) {
    RegistroEmpresa& empresa = TabEmpresas.Entradas[*indice];
    CarregaTabelasEstabelecimento(&empresa);
    // A 0800 that cannot go out leaves the company as it was; the request
    // is then served with what the company has.
    (void)InicializaEmpresa(empresa);
    estado = empresa.Estado;
  }
  return estado;
}

}  // namespace

RegistroEmpresa* EmpresaDaTransacao() {
  int indice = -1;
  const int estado = EstadoParaPedido(&indice);
  if (estado == 0) {
    EnviaRespostaPdv(RespostaPdv, MontaRespostaPdv(kResultadoRecusa, "Nao existe conf.", "S5"));
    return nullptr;
  }
  if (estado == kEmpresaInicializando) {
    // A refusal for want of room has already been sent by GuardaPendente.
    (void)GuardaPendente();
    return nullptr;
  }
  RegistroEmpresa* empresa = SelecionaEmpresa(indice);
  if (empresa != nullptr) empresa->FormatoMsg = LeU16(MsgPdv + kPosFormatoPdv);
  return empresa;
}
