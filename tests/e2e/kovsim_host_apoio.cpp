// The test-side peer of `kovsim host`: see kovsim_host_apoio.h.
#include "kovsim_host_apoio.h"

#include <sys/wait.h>

#include "basico/intercom/intercom.h"
#include "biblkovra/msgqueue.h"
#include "comms/link.h"
#include "comms/ofusca.h"
#include "support/processo.h"

// The file is written and named only when texto is not null, and its option comes before the
// caller's args.
void EsperaHostRecusa(DriveTemp* drive, const char* opcao_arquivo, const char* texto,
                      const std::vector<std::string>& args, const std::string& linha) {
  std::vector<std::string> argv = {KOV_BIN_KOVSIM, "host"};
  if (texto != nullptr) {
    drive->escreve("arquivo.txt", texto);
    argv.insert(argv.end(), {opcao_arquivo, drive->caminho("arquivo.txt")});
  }
  argv.insert(argv.end(), args.begin(), args.end());
  const SaidaProcesso r = ExecutaProcesso(argv);
  EXPECT_EQ(r.status, 2) << linha;
  // Only stderr's first line is checked; rfind at position 0 tests that it begins with "kovsim:
  // host: ".
  const std::string primeira = r.err.substr(0, r.err.find('\n'));
  EXPECT_NE(primeira.find(linha), std::string::npos) << primeira;
  EXPECT_EQ(primeira.rfind("kovsim: host: ", 0), 0u) << primeira;
  EXPECT_EQ(r.out, "") << linha;
}

void KovsimHostE2e::SetUp() {
  ReiniciaLink();   // no link key on the test's drive: both ends scramble alike
  char caminho[512];
  // The socket is bound at the path the module's RX-25 queue maps to, so the host's answers land
  // on it.
  ASSERT_EQ(NV_MsgQueueCaminho("Kovra/Drivers/RX-25", caminho, sizeof caminho), 0);
  modulo_rx_ = std::make_unique<SocketCru>(caminho);
}

void KovsimHostE2e::EnviaAoHost(const std::string& tipo, const std::vector<CampoTexto>& campos,
                                bool ofuscado, const std::string& rota) {
  std::string msg, motivo;
  ASSERT_EQ(CodificaIso(tipo, campos, &msg, &motivo), 0) << motivo;
  ASSERT_EQ(rota.size(), 8u);
  Bytes carga(msg.begin(), msg.end());
  if (ofuscado) OfuscaPayload(carga.data(), carga.size());
  Bytes env = EnvelopeHost(ofuscado ? kBitOfuscado : 0,
                           reinterpret_cast<const uint8_t*>(rota.data()), carga.data(),
                           carga.size());
  EmbaralhaLink(env.data(), env.size());
  // Sent as a kind-250 datagram, the same kind RecebeDoHost expects in the fourth byte of what it
  // receives.
  ASSERT_TRUE(EnviaDatagramaCru(drive_.caminho(kFilaTx), Datagrama(250, env)));
}

void KovsimHostE2e::Envia0800(const std::string& nsu, const std::string& processamento,
                              const std::string& data_hora) {
  EnviaAoHost("0800", {{3, processamento}, {7, data_hora}, {11, nsu}, {42, kEstab},
                       {47, "000000"}, {48, "003"}, {70, "001"}});
}

bool KovsimHostE2e::RecebeDoHost(EnvioHostLido* e, bool* ofuscado, int espera_ms) {
  Bytes d;
  if (!modulo_rx_->Recebe(&d, espera_ms)) return false;
  EXPECT_GE(d.size(), 4u);
  // Every answer begins with the three bytes FE FF FD and the kind 250; the envelope follows them.
  EXPECT_EQ(Bytes(d.begin(), d.begin() + 4), (Bytes{0xFE, 0xFF, 0xFD, 250}));
  Bytes env(d.begin() + 4, d.end());
  DesembaralhaLink(env.data(), env.size());
  const bool ofu = !env.empty() && (env[0] & kBitOfuscado) != 0;
  if (ofuscado != nullptr) *ofuscado = ofu;
  if (ofu) DesofuscaPayload(env.data() + kTamEnvelopeHost, env.size() - kTamEnvelopeHost);
  std::string erro;
  // True is returned even when decoding fails; that failure is recorded by the expectation alone.
  EXPECT_TRUE(LeEnvioHost(env, e, &erro)) << erro;
  return true;
}

void KovsimHostE2e::EsperaFimSemMaisRespostas(ProcessoFilho* host) {
  int status = -1;
  ASSERT_TRUE(host->Espera(kEsperaMs, &status));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << Saida("host.err");
  Bytes d;
  // A 100 ms wait is enough here because kovsim has already exited.
  EXPECT_FALSE(modulo_rx_->Recebe(&d, 100)) << "an answer that should not be";
}
