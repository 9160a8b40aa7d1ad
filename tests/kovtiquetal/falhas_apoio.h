// The ground of the sale's injected file-fault walks: a sale's life
// (request, host approval, confirmation) run in a child with one file call
// failing, what the PDV and the host saw, and the day's log records read
// back.
#pragma once
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "fluxo_venda_teste.h"
#include "support/falhas_filho.h"
#include "support/msg_cartao.h"
#include "txlog/txlog.h"

#ifdef KOV_INJETA_FALHAS

inline std::string Resposta0210(const std::string& nsu) {
  return MensagemHost("0210", {{11, nsu}, {38, "A1B2C3"}, {39, "00"}, {41, "T0000001"},
                               {42, kEstabTick}, {127, "4567"}});
}

// The step of the life in which the fault fired (0: it never fired).
enum Fase { kNenhuma = 0, kPedido = 1, kResposta = 2, kConfirmacao = 3 };

// What a run of the life showed, as the child reports it to the parent.
struct Desfecho {
  int fase = kNenhuma;
  int saida = 0;                  // the child's exit status
  char nsu[7] = {};
  int respostas = 0;
  int resultado = -1;             // the first reply's result byte
  char texto[32] = {};            // its text field
  int envios = 0;
  char mtis[4][5] = {};
};

class FalhasVendaTeste : public FalhasEmFilho<FluxoVendaTeste> {
 protected:
  void SetUp() override {
    FluxoVendaTeste::SetUp();
    Prepara();
    GuardaDrive();
  }

  // What a walk adds to the ground before the drive is kept.
  virtual void Prepara() {}

  // The life; `d` gets what it showed.
  void Vida(Desfecho* d) {
    auto marca = [&](int fase) {
      if (d->fase == kNenhuma && NV_FalhaArquivoDisparou()) d->fase = fase;
    };
    ProcessaPedido(Venda());
    marca(kPedido);
    Anota(d);
    if (EnviosHost().empty()) return;
    ProcessaHost(Resposta0210(d->nsu));
    marca(kResposta);
    // An answer that could not be recorded leaves the sale to its deadline.
    for (int i = 0; i < 120 && Respostas().empty(); ++i) {
      Avanca(1000);
      Tick();
    }
    ProcessaPedido(Pedido(kTipoConfirmacao, data_, d->nsu));
    marca(kConfirmacao);
    Anota(d);
  }

  void Anota(Desfecho* d) const {
    if (!EnviosHost().empty()) std::snprintf(d->nsu, sizeof d->nsu, "%s", NsuEnviado(0).c_str());
    d->respostas = static_cast<int>(Respostas().size());
    if (d->respostas > 0) {
      const RespostaPdvLida r = Resposta(0);
      d->resultado = r.resultado();
      std::snprintf(d->texto, sizeof d->texto, "%s", r.valor('D').c_str());
    }
    d->envios = static_cast<int>(EnviosHost().size());
    for (int i = 0; i < d->envios && i < 4; ++i)
      std::snprintf(d->mtis[i], sizeof d->mtis[i], "%s", EnvioHost(static_cast<size_t>(i)).mti.c_str());
  }

  // The life in a child with the fault armed (or none when `padrao` is
  // null); the parent keeps the drive the child left.
  Desfecho EmFilho(const char* padrao, unsigned tipo, int enesima, int erro) {
    Desfecho d;
    const bool relatou = FalhasEmFilho::EmFilho<Desfecho>([this](Desfecho* r) { Vida(r); }, padrao, tipo,
                                                          enesima, erro, &d, &d.saida);
    if (!relatou) d.fase = -1;   // no report: stopped
    return d;
  }

  // Every record of the day: the number that read back whole; *corrompidos
  // gets those that did not (a slot unreadable, or a record whose NSU,
  // company, state or secondary copy of the NSU disagree).
  int LeDia(int* corrompidos) const {
    *corrompidos = 0;
    VarreduraLog v{};
    if (AbreVarreduraLog(&v, kEmpresaTick, data_.c_str(), LOG_VARREDURA_FRENTE) != 0) return 0;
    int inteiros = 0;
    for (;;) {
      RegistroLog r{};
      RegistroLogSecundario s{};
      const int rc = ProximoLog(&v, &r, &s);
      if (rc == LOG_FIM_VARREDURA) break;
      const bool inteiro = rc == 0 && std::strlen(r.Nsu) == 6 &&
                           std::strncmp(r.Empresa, kEmpresaTick, 8) == 0 && r.Estado >= 1 &&
                           r.Estado <= 6 && (s.NsuCopia[0] == '\0' || std::strcmp(s.NsuCopia, "000000") == 0 || std::strcmp(s.NsuCopia, r.Nsu) == 0);
      if (inteiro) {
        ++inteiros;
      } else {
        ++*corrompidos;
        std::printf("torn record: read %d, NSU \"%.6s\", state %d, secondary NSU \"%.6s\"\n", rc, r.Nsu,
                    int(r.Estado), s.NsuCopia);
      }
      if (rc != 0) break;
    }
    (void)FechaVarreduraLog(&v);   // a read-only walk: nothing to lose on close
    return inteiros;
  }
};

#endif
