// The company table: lookup, registration of a company from its .cnf
// record and the switch's ini files, and the current company.
#include "kovtiquetal/empresas.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "kovtiquetal/arquivos_estab.h"
#include "kovtiquetal/inicializacao_empresa.h"
#include "kovtiquetal/modulo.h"
#include "nvpr/nv_file.h"
#include "services/bytes_le.h"
#include "services/depura.h"
#include "services/ini/ini.h"
#include "services/trace.h"

namespace {

constexpr size_t kTamCodigo = 8;
constexpr size_t kTamCaminhoCnf = 64;

// "\kovra\config\<company>.cnf".
void CaminhoCnf(const char* codigo, char (&caminho)[kTamCaminhoCnf]) {
  std::snprintf(caminho, sizeof caminho, "%s\\%s.cnf", kDirConfigEmpresa, codigo);
}

// Reads the whole record: 1 when the file holds at least 688 bytes.
int LeConfig(NV_Arquivo* f, ConfigEmpresa* c) {
  auto* p = reinterpret_cast<uint8_t*>(c);
  size_t total = 0;
  while (total < sizeof *c) {
    size_t lidos = 0;
    if (NV_FileRead(f, p + total, sizeof *c - total, &lidos) != 0 || lidos == 0) return 0;
    total += lidos;
  }
  return 1;
}

}  // namespace

int LeCodigoEstabelecimento(const char* codigo, RegistroEstab* estab) {
  if (!ExisteArquivo(kArqTiquetalIni)) return 0;
  char valor[sizeof estab->CodigoEstabelecimento] = {};
  if (LeIniString("Geral", "CodigoEstabelecimento", "", valor, sizeof valor, kArqTiquetalIni) <= 0 &&
      LeIniString(codigo, "CodigoEstabelecimento", "", valor, sizeof valor, kArqTiquetalIni) <= 0)
    return 0;
  std::memset(estab->CodigoEstabelecimento, ' ', sizeof estab->CodigoEstabelecimento - 1);
  std::memcpy(estab->CodigoEstabelecimento, valor, std::strlen(valor));
  estab->CodigoEstabelecimento[sizeof estab->CodigoEstabelecimento - 1] = '\0';
  return 1;
}

int LeHabilitaTicketReduzido(const char* codigo) {
  const int v = LeIniInt(codigo, "HabilitaTicketReduzido", -1, kArqKovraCfg);
  return v != -1 ? v : LeIniInt("Config", "HabilitaTicketReduzido", 0, kArqKovraCfg);
}

int LeConfigEmpresa(const char* codigo, ConfigEmpresa* config) {
  if (!CodigoEmpresaValido(codigo)) return kCnfAusente;
  char caminho[kTamCaminhoCnf];
  CaminhoCnf(codigo, caminho);
  NV_Arquivo cnf;
  if (NV_FileOpen(&cnf, caminho, NV_O_RDONLY) != 0) return kCnfAusente;
  const int completo = LeConfig(&cnf, config);
  (void)NV_FileClose(&cnf);   // read only: nothing to lose on close
  return completo ? kCnfLido : kCnfCurto;
}

namespace {

// Fills a new entry from the company's ini files.  0 when it has no
// establishment code.
int PreencheEntrada(RegistroEmpresa* e, const char* codigo) {
  std::memcpy(e->Codigo, codigo, kTamCodigo);
  e->Codigo[kTamCodigo] = '\0';
  e->Config = std::make_unique<ConfigEmpresa>();
  auto estab = std::make_unique<RegistroEstab>();
  if (!LeCodigoEstabelecimento(e->Codigo, estab.get())) return 0;
  estab->HabilitaTicketReduzido = LeHabilitaTicketReduzido(e->Codigo);
  e->Estab = std::move(estab);
  e->TemFuelCtrl2 = TemFuelCtrl2(e->Codigo);
  return 1;
}

}  // namespace

int BuscaEmpresa(const char* codigo, int* indice) {
  if (codigo == nullptr) return 0;
  for (int i = 0; i < TabEmpresas.Num; ++i) {
    const RegistroEmpresa& e = TabEmpresas.Entradas[i];
    if (std::memcmp(e.Codigo, codigo, kTamCodigo) == 0) {
      if (indice != nullptr) *indice = i;
      return e.Estado;
    }
  }
  return 0;
}

int CarregaEmpresa(int* indice) {
  char codigo[kTamCodigo + 1] = {};
  std::memcpy(codigo, MsgPdv + kPosEmpresaPdv, kTamCodigo);
  // Only a code of 8 digits may become part of a path.
  if (!CodigoEmpresaValido(codigo)) {
    Depura("Empresa com codigo invalido recusada\n");
    return 0;
  }
  int existente = 0;
  if (BuscaEmpresa(codigo, &existente) != 0) {
    if (indice != nullptr) *indice = existente;
    return 1;
  }

  char caminho[kTamCaminhoCnf];
  CaminhoCnf(codigo, caminho);
  NV_Arquivo cnf;
  if (NV_FileOpen(&cnf, caminho, NV_O_RDONLY) != 0) return 0;

  if (TabEmpresas.Num >= kLimiteEmpresas) {
    EscreveMensagem("Limite de empresas excedido");
    return 0;
  }
  const int i = TabEmpresas.Num;
  RegistroEmpresa& e = TabEmpresas.Entradas[i];
  try {
    if (!PreencheEntrada(&e, codigo)) {
      e = RegistroEmpresa{};
      return 0;
    }
  } catch (const std::bad_alloc&) {
    e = RegistroEmpresa{};
    return 0;
  }
  ++TabEmpresas.Num;

  e.FormatoMsg = LeU16(MsgPdv + kPosFormatoPdv);
  e.Estado = kEmpresaIndisponivel;
  const int completo = LeConfig(&cnf, e.Config.get());
  (void)NV_FileClose(&cnf);   // read only: nothing to lose on close
  if (!completo || LeU16(e.Config->Versao) < kVersaoMinimaCnf) {
    Depura("Empresa %s: registro de configuracao %s\n", codigo,
           completo ? "de versao anterior a 272" : "com menos de 688 bytes");
    --TabEmpresas.Num;
    e = RegistroEmpresa{};
    return 0;
  }

  CarregaTabelasEstabelecimento(&e);
  // A new company is initialised with the host at once; when its 0800
  // cannot go out it stays unavailable and its next request tries again.
  (void)InicializaEmpresa(e);
  if (indice != nullptr) *indice = i;
  return 1;
}

RegistroEmpresa* SelecionaEmpresa(int indice) {
  EmpresaAtual = indice >= 0 && indice < TabEmpresas.Num ? &TabEmpresas.Entradas[indice] : nullptr;
  return EmpresaAtual;
}
