// A sale's whole life (request, host approval, confirmation) with each of
// its file calls failing in turn.  The calls are listed first with the file
// layer's seam counting; then, for every call and every error code, the
// life runs again in a child process with that one call failing, and the
// test checks the PDV's answer (or the fatal stop) and reads every record of
// the day back: each absent or whole, and what was written before the fault
// still there.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "falhas_apoio.h"

#ifdef KOV_INJETA_FALHAS

// Every file call of the life, for each of ENOSPC, EIO and EACCES:
//  - in the log, while the request is logged: "Servico indisp." and nothing
//    sent to the host (or, for a call whose failure the write survives,
//    the whole life as without a fault);
//  - in the log, while the host's answer is recorded: the fatal stop with
//    code 5, no reply to the PDV, the record as the request left it; or,
//    when the record cannot be read, the answer dropped and the deadline's
//    "Servico indisp." and undo advice;
//  - in the log, at the confirmation: the PDV already has its approval and
//    the record keeps the state it had or takes the new one;
//  - any call that the log retries (writes, locks) may go through on its
//    next try: then the life as without a fault;
//  - in any other file (message-log spool, mirror): the life as without a
//    fault.
// And in every case each record of the day reads back whole.
TEST_F(FalhasVendaTeste, EveryFileCallOfASaleFailingGetsThePartsAnswerAndLeavesNoTornRecord) {
  const Desfecho normal = EmFilho(nullptr, 0, 0, 0);
  const std::vector<NV_ChamadaArquivo> chamadas = chamadas_;
  ASSERT_EQ(normal.resultado, 0) << normal.texto;
  ASSERT_EQ(normal.envios, 2);
  ASSERT_STREQ(normal.mtis[1], "0202");
  ASSERT_FALSE(chamadas.empty());

  int pontos = 0, errados = 0, corrompidos_total = 0;
  const std::vector<int> enesimas = Enesimas(chamadas);
  for (size_t i = 0; i < chamadas.size(); ++i) {
    const NV_ChamadaArquivo& c = chamadas[i];
    const int enesima = enesimas[i];
    for (int erro : {ENOSPC, EIO, EACCES}) {
      RepoeDrive();
      const Desfecho d = EmFilho(c.caminho.c_str(), c.tipo, enesima, erro);
      ++pontos;
      const std::string caso = DescreveFalha(c, enesima, erro);
      const bool vida_normal = d.saida == 0 && d.resultado == 0 && d.envios == 2 &&
                               std::strcmp(d.mtis[1], "0202") == 0;
      bool certo;
      if (d.fase == -1) {
        certo = EhLog(c.caminho) && d.saida == 5;
      } else if (!EhLog(c.caminho) || d.fase == kNenhuma) {
        certo = vida_normal;
      } else if (d.fase == kPedido) {
        certo = vida_normal || (d.saida == 0 && d.respostas == 1 && d.resultado == 131 &&
                                std::strcmp(d.texto, "Servico indisp.") == 0 && d.envios == 0);
      } else if (d.fase == kConfirmacao) {
        certo = d.saida == 0 && d.resultado == 0 && d.respostas == 1;
      } else {
        // The answer's record could not be read (the answer is dropped and
        // the deadline answers the PDV and undoes the sale), or the
        // rewrite retried and went through.
        certo = vida_normal || (d.saida == 0 && d.resultado == 131 &&
                                std::strcmp(d.texto, "Servico indisp.") == 0 && d.envios == 2 &&
                                std::strcmp(d.mtis[1], "0420") == 0);
      }
      // The calls of a life are the same every time: the fault fires.
      EXPECT_NE(d.fase, kNenhuma) << caso << ": the fault did not fire";
      std::printf("%-60s phase %2d exit %d reply %3d \"%s\" host sends %d\n", caso.c_str(), d.fase, d.saida,
                  d.resultado, d.texto, d.envios);
      int corrompidos = 0;
      const int inteiros = LeDia(&corrompidos);
      // What the request wrote before a later fault is still there.
      const bool perdeu = (d.fase == -1 || d.fase >= kResposta) && inteiros < 1;
      if (!certo) ++errados;
      corrompidos_total += corrompidos + (perdeu ? 1 : 0);
      EXPECT_TRUE(certo) << caso << ": phase " << d.fase << ", exit " << d.saida << ", reply "
                         << d.resultado << " \"" << d.texto << "\", host sends " << d.envios;
      EXPECT_EQ(corrompidos, 0) << caso;
      EXPECT_FALSE(perdeu) << caso << ": the request's record is gone";
    }
  }
  std::printf("fault points tried: %d, wrong answers: %d, corrupt records: %d (%zu file calls)\n", pontos,
              errados, corrompidos_total, chamadas.size());
  for (const NV_ChamadaArquivo& c : chamadas) std::printf("  %s %s\n", NomeTipo(c.tipo), c.caminho.c_str());
}
#endif
