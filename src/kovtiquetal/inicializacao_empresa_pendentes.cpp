// The requests held while their company initialises: kept in TabPendentes,
// one per terminal and company, then replayed through the transaction flow
// when the company becomes available or refused when it does not.  A held
// copy may carry card data: it is wiped before it is released.
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "basico/interpdv/interpdv.h"
#include "kovtiquetal/despacha_pdv.h"
#include "kovtiquetal/inicializacao_empresa.h"
#include "kovtiquetal/modulo.h"
#include "kovtiquetal/tabelas_completas.h"
#include "kovtiquetal/transacao.h"
#include "registros/empresa.h"
#include "registros/tab_pendentes.h"
#include "services/apaga.h"

namespace {

constexpr size_t kTamCodigo = 8;
constexpr char kTextoIndisponivel[] = "Servico indisp.";
constexpr char kCodigoIndisponivel[] = "S0";

void RecusaAtual() {
  const uint16_t n = MontaRespostaPdv(kResultadoIndisponivel, kTextoIndisponivel, kCodigoIndisponivel);
  EnviaRespostaPdv(RespostaPdv, n);
}

void Libera(PendenteEmpresa& p) {
  Apaga(p.Msg.data(), p.Msg.size());
  p = PendenteEmpresa{};
}

// Releases the entry at pos; later entries move down one place.
void RemovePendente(int pos) {
  Libera(TabPendentes.Entradas[pos]);
  for (int j = pos; j + 1 < TabPendentes.Num; ++j)
    TabPendentes.Entradas[j] = std::move(TabPendentes.Entradas[j + 1]);
  TabPendentes.Entradas[TabPendentes.Num - 1] = PendenteEmpresa{};
  --TabPendentes.Num;
}

// The held request at pos becomes the current PDV message and leaves the
// table.
void TomaPendente(int pos) {
  const std::vector<uint8_t>& msg = TabPendentes.Entradas[pos].Msg;
  const size_t n = msg.size() < sizeof MsgPdv ? msg.size() : sizeof MsgPdv;
  std::memcpy(MsgPdv, msg.data(), n);
  TamMsgPdv = static_cast<uint16_t>(n);
  RemovePendente(pos);
}

// Walks the entries held at the start for the company and hands each, made
// the current message, to `trata`.  Entries that `trata` itself adds are
// left for a later walk, so a replay can never loop.
template <typename Trata>
void PercorrePendentes(const char* empresa, Trata trata) {
  int a_visitar = TabPendentes.Num;
  int pos = 0;
  while (a_visitar-- > 0 && pos < TabPendentes.Num) {
    const PendenteEmpresa& p = TabPendentes.Entradas[pos];
    if (std::memcmp(p.Empresa, empresa, kTamCodigo) != 0 || p.Msg.empty()) {
      ++pos;
      continue;
    }
    TomaPendente(pos);
    trata();
  }
}

RegistroEmpresa* Empresa(int indice) {
  return indice >= 0 && indice < TabEmpresas.Num ? &TabEmpresas.Entradas[indice] : nullptr;
}

}  // namespace

int GuardaPendente() {
  const char* empresa = reinterpret_cast<const char*>(MsgPdv + kPosEmpresaPdv);
  const char* terminal = reinterpret_cast<const char*>(MsgPdv + kPosTerminalPdv);
  int pos = 0;
  while (pos < TabPendentes.Num &&
         (std::memcmp(TabPendentes.Entradas[pos].Empresa, empresa, kTamCodigo) != 0 ||
          std::memcmp(TabPendentes.Entradas[pos].Terminal, terminal, kTamCodigo) != 0))
    ++pos;
  const bool nova = pos == TabPendentes.Num;
  if (nova && TabPendentes.Num >= kMaxPendentesUsados) {
    RecusaAtual();
    return 0;
  }
  PendenteEmpresa& p = TabPendentes.Entradas[pos];
  // The copy it replaces goes first, wiped.
  Apaga(p.Msg.data(), p.Msg.size());
  try {
    p.Msg.assign(MsgPdv, MsgPdv + TamMsgPdv);
  } catch (const std::bad_alloc&) {
    if (!nova) RemovePendente(pos);
    RecusaAtual();
    return 0;
  }
  std::memcpy(p.Empresa, empresa, kTamCodigo);
  std::memcpy(p.Terminal, terminal, kTamCodigo);
  if (nova) ++TabPendentes.Num;
  return 1;
}

void EmpresaDisponivel(int indice) {
  RegistroEmpresa* e = Empresa(indice);
  if (e == nullptr) return;
  e->Estado = kEmpresaAberta;
  PercorrePendentes(e->Codigo, [] { TrataTransacao(); });
}

void EmpresaIndisponivel(int indice) {
  RegistroEmpresa* e = Empresa(indice);
  if (e == nullptr) return;
  e->Estado = kEmpresaIndisponivel;
  // Each refusal is built on its held request's header; the request being
  // processed, whose flow goes on after this, is put back afterwards.
  uint8_t atual[sizeof MsgPdv];
  ApagaAoSair apaga_atual(&atual);
  std::memcpy(atual, MsgPdv, sizeof atual);
  const uint16_t tam_atual = TamMsgPdv;
  PercorrePendentes(e->Codigo, [] { RecusaAtual(); });
  std::memcpy(MsgPdv, atual, sizeof atual);
  TamMsgPdv = tam_atual;
}

void EncerraCargaSemTabelas(int indice, bool disponivel) {
  RegistroEmpresa* e = Empresa(indice);
  if (e == nullptr) return;
  if (TabelasCompletas(*e)) {
    e->EstadoCarga = 1;
    if (disponivel) EmpresaDisponivel(indice);
  } else {
    e->EstadoCarga = 0;
    EmpresaIndisponivel(indice);
  }
}
