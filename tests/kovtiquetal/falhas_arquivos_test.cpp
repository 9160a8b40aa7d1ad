// A sale's whole life with the mirror on and the audit written to its
// file, each file call outside the log failing in turn (the mirror and the
// audit; the message-log spool too when the life writes to it).  None of
// them may change what the PDV and the host see; each file reads back with
// no damaged record, at most the one record whose write failed missing,
// and the mirror's lost record told on the message log.  And the
// message-log spool on its own: each call of writing a line failing leaves
// no partial line in place and the next line goes through.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "basico/espelho/espelho_leitor.h"
#include "basico/espelho/espelho_registro.h"
#include "basico/rot_arqs/rot_arqs.h"
#include "basico/rot_arqs/rot_arqs_cifra.h"
#include "basico/rot_arqs/rot_arqs_leitor.h"
#include "falhas_apoio.h"
#include "services/ini/ini.h"
#include "services/texto.h"
#include "services/trace.h"
#include "support/spool.h"

#ifdef KOV_INJETA_FALHAS
namespace {

constexpr const char* kChaveAuditHex = "000102030405060708090a0b0c0d0e0f";

// What the side files of the drive hold after a run.
struct Lados {
  int64_t espelho_validos = 0, espelho_danificados = 0;
  int64_t audit_validos = 0, audit_danificados = 0;
  int spool_tortos = 0;   // spool files that are not one whole line
};

class FalhasArquivosTeste : public FalhasVendaTeste {
 protected:
  // The mirror switched on and the audit's real writer opened on its file,
  // before the drive is kept for the runs.
  void Prepara() override {
    ASSERT_EQ(GravaIniInt("EspelhoLog", "GeraEspelhoLog", 1, kArquivoConfigEspelho), 1);
    ReiniciaEspelho();   // the ground's set-up already read the switch off
    const std::string chave = "kovra/config/chaves/audit.key";
    drive_.escreve(chave, std::string("# chave de teste\n") + kChaveAuditHex + "\n");
    ASSERT_EQ(chmod(drive_.caminho(chave).c_str(), 0600), 0);
    ASSERT_EQ(AbreAudit(), 0);
  }

  // The files of a directory of the drive, as the module names them (from
  // the drive's root).
  std::vector<std::string> ArquivosEm(const std::string& rel) const {
    std::vector<std::string> v;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(drive_.caminho(rel), ec))
      if (e.is_regular_file()) v.push_back("/" + rel + "/" + e.path().filename().string());
    return v;
  }

  Lados LeLados() const {
    Lados l;
    for (const std::string& f : ArquivosEm("kovra/espelho.log")) {
      ResumoLeituraEspelho r;
      EXPECT_EQ(LeArquivoEspelho(f.c_str(), 214, nullptr, nullptr, &r), 0) << f;
      l.espelho_validos += r.validos;
      l.espelho_danificados += r.danificados;
    }
    ChaveAudit chave;
    EXPECT_EQ(HexParaBytes(kChaveAuditHex, std::strlen(kChaveAuditHex), chave.bytes, sizeof chave.bytes), 0);
    chave.carregada = true;
    for (const std::string& f : ArquivosEm("kovra/audit")) {
      ResumoLeituraAudit r;
      EXPECT_EQ(LeArquivoAudit(f.c_str(), &chave, nullptr, nullptr, &r), 0) << f;
      l.audit_validos += r.validos;
      l.audit_danificados += r.danificados;
    }
    for (const std::string& f : ArquivosEm("kovra/tmp"))
      if (f.size() > 4 && f.compare(f.size() - 4, 4, ".msg") == 0 &&
          std::filesystem::file_size(drive_.caminho(f.substr(1))) != kTamRegistroSpool)
        ++l.spool_tortos;
    return l;
  }
};

bool Contem(const std::string& s, const char* trecho) { return s.find(trecho) != std::string::npos; }

}  // namespace

TEST_F(FalhasArquivosTeste, EveryMirrorAndAuditCallOfASaleFailingLeavesTheAnswerAndTheFilesWhole) {
  const Desfecho normal = EmFilho(nullptr, 0, 0, 0);
  ASSERT_EQ(normal.resultado, 0) << normal.texto;
  ASSERT_EQ(normal.envios, 2);
  ASSERT_STREQ(normal.mtis[1], "0202");
  const Lados base = LeLados();
  ASSERT_GT(base.espelho_validos, 0) << "the mirror wrote nothing";
  ASSERT_GT(base.audit_validos, 0) << "the audit wrote nothing";
  EXPECT_EQ(base.espelho_danificados + base.audit_danificados + base.spool_tortos, 0);
  const int linhas_espelho = ContaLinhas("log exportacao");

  const std::vector<NV_ChamadaArquivo> alvos = AlvosFalha(chamadas_);
  const std::vector<int> enesimas = Enesimas(alvos);

  int pontos = 0, errados = 0, corrompidos = 0;
  int espelho = 0, audit = 0, spool = 0;
  for (size_t i = 0; i < alvos.size(); ++i) {
    const NV_ChamadaArquivo& c = alvos[i];
    if (EhLog(c.caminho)) continue;   // the sale's walk covers the log
    const bool eh_espelho = Contem(c.caminho, "/espelho.log/");
    const bool eh_audit = Contem(c.caminho, "/audit/");
    espelho += eh_espelho;
    audit += eh_audit;
    spool += !eh_espelho && !eh_audit;
    for (int erro : {ENOSPC, EIO, EACCES}) {
      RepoeDrive();
      const Desfecho d = EmFilho(c.caminho.c_str(), c.tipo, enesimas[i], erro);
      ++pontos;
      const std::string caso = DescreveFalha(c, enesimas[i], erro);
      EXPECT_NE(d.fase, kNenhuma) << caso << ": the fault did not fire";
      const bool certo = d.saida == 0 && d.resultado == 0 && d.respostas == normal.respostas &&
                         d.envios == 2 && std::strcmp(d.mtis[1], "0202") == 0;
      int inteiros_corrompidos = 0;
      const int inteiros = LeDia(&inteiros_corrompidos);
      const Lados l = LeLados();
      // A mirror record lost is told on the message log; the audit drops
      // at most the one record it could not write.
      const bool espelho_ok = l.espelho_danificados == 0 && l.espelho_validos <= base.espelho_validos &&
                              l.espelho_validos >= base.espelho_validos - 1 &&
                              (l.espelho_validos == base.espelho_validos ||
                               ContaLinhas("log exportacao") > linhas_espelho);
      const bool audit_ok = l.audit_danificados == 0 && l.audit_validos >= base.audit_validos - 1;
      const bool inteiro = inteiros_corrompidos == 0 && inteiros >= 1 && espelho_ok && audit_ok &&
                           l.spool_tortos == 0;
      std::printf("%-70s phase %d exit %d reply %3d \"%s\" sends %d mirror %lld/%lld audit %lld/%lld\n",
                  caso.c_str(), d.fase, d.saida, d.resultado, d.texto, d.envios,
                  static_cast<long long>(l.espelho_validos), static_cast<long long>(l.espelho_danificados),
                  static_cast<long long>(l.audit_validos), static_cast<long long>(l.audit_danificados));
      errados += !certo;
      corrompidos += !inteiro;
      EXPECT_TRUE(certo) << caso << ": exit " << d.saida << ", reply " << d.resultado << " \"" << d.texto
                         << "\", host sends " << d.envios;
      EXPECT_TRUE(inteiro) << caso << ": log records " << inteiros << " whole, " << inteiros_corrompidos
                           << " torn; mirror " << l.espelho_validos << " of " << base.espelho_validos << ", "
                           << l.espelho_danificados << " damaged; audit " << l.audit_validos << " of "
                           << base.audit_validos << ", " << l.audit_danificados << " damaged; spool "
                           << l.spool_tortos << " torn";
    }
  }
  EXPECT_GT(espelho, 0);
  EXPECT_GT(audit, 0);
  std::printf("fault points tried: %d (mirror calls %d, audit %d, spool %d), wrong answers: %d, corrupt files: %d\n",
              pontos, espelho, audit, spool, errados, corrompidos);
}

// Each call of spooling a line (the temporary file's write, the rename to
// its number) failing: the line is lost whole, no spool file holds part of
// a line, no temporary file stays behind, and the next line is spooled.
TEST_F(FalhasArquivosTeste, EverySpoolCallFailingLosesAtMostItsLineWhole) {
  const int antes = static_cast<int>(LinhasSpoolMensagem(drive_).size());
  NV_ContaChamadasArquivo(true);
  EscreveMensagem("linha sob falha");
  const std::vector<NV_ChamadaArquivo> alvos = AlvosFalha(NV_ChamadasArquivo());
  NV_DesligaFalhasArquivo();
  ASSERT_FALSE(alvos.empty());
  const std::vector<int> enesimas = Enesimas(alvos);

  int pontos = 0, corrompidos = 0;
  for (size_t i = 0; i < alvos.size(); ++i) {
    for (int erro : {ENOSPC, EIO, EACCES}) {
      RepoeDrive();
      const std::string caso = DescreveFalha(alvos[i], enesimas[i], erro);
      NV_ArmaFalhaArquivo(alvos[i].caminho.c_str(), alvos[i].tipo, enesimas[i], erro);
      EscreveMensagem("linha sob falha");
      EXPECT_TRUE(NV_FalhaArquivoDisparou()) << caso;
      NV_DesligaFalhasArquivo();
      EscreveMensagem("linha seguinte");
      ++pontos;
      const Lados l = LeLados();
      int temporarios = 0;
      for (const std::string& f : ArquivosEm("kovra/tmp")) temporarios += Contem(f, ".tmp");
      const std::vector<std::string> linhas = LinhasSpoolMensagem(drive_);
      const bool inteiro = l.spool_tortos == 0 && temporarios == 0 &&
                           static_cast<int>(linhas.size()) == antes + 1 && ContaLinhas("linha seguinte") == 1 &&
                           ContaLinhas("linha sob falha") == 0;
      corrompidos += !inteiro;
      EXPECT_TRUE(inteiro) << caso << ": " << l.spool_tortos << " torn, " << temporarios << " temporary, "
                           << linhas.size() << " lines";
    }
  }
  std::printf("spool fault points tried: %d (%zu file calls), corrupt files: %d\n", pontos, alvos.size(), corrompidos);
}
#endif
