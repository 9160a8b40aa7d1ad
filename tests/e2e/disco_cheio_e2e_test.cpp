// The real module with its drive on a small tmpfs that fills up.  A sale is
// approved and confirmed while there is room; then a filler file takes the
// last free byte and more sales come: each one is either refused with
// "Servico indisp." (result 131, the host never hears of it) or approved and
// confirmed in a record the log holds, and the module stays up.  Once the
// filler is gone a sale goes through again.  At the end the day's log, the
// mirror and the audit trail read back whole, and no file on the drive holds
// the card number in clear.
//
// Mounting needs root, or a user and mount namespace of the test's own
// (made before any thread or child exists); the test is skipped with the
// reason when neither is possible.
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sched.h>
#include <set>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "support/processo.h"
#include "txlog/registro_log.h"
#include "vendas_e2e_apoio.h"

namespace {

using namespace vendas_e2e;
namespace fs = std::filesystem;

// The drive's file system: small, so that it fills in a few writes.
constexpr const char* kOpcoesDrive = "size=512k,mode=0755";
// The stand-ins' output lies on a file system of its own that never fills,
// so the PDV's replies can always be read.
constexpr const char* kOpcoesSaida = "size=32m,mode=0755";
// Sales sent to the full drive at most: a page of either log file holds
// fewer records than this, so the refusals come well before.
constexpr int kVendasNoCheioMax = 30;

std::string TextoErro(const char* chamada, int erro) {
  return std::string(chamada) + ": " + std::strerror(erro);
}

bool EscreveArquivo(const char* caminho, const std::string& texto) {
  std::ofstream f(caminho);
  f << texto;
  f.close();
  return static_cast<bool>(f);
}

// The right to mount for this process and its children: "" when it has it,
// else why not.  As root the mounts go into a mount namespace of their own,
// so that nothing outlives a test that dies; otherwise a user namespace
// maps the user to root inside it.
std::string DireitoDeMontar() {
  if (geteuid() != 0) {
    const uid_t uid = getuid();
    const gid_t gid = getgid();
    if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return TextoErro("unshare", errno);
    if (!EscreveArquivo("/proc/self/setgroups", "deny") ||
        !EscreveArquivo("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
        !EscreveArquivo("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
      return "the user namespace's identity maps could not be written";
  } else if (unshare(CLONE_NEWNS) != 0) {
    return "";   // mounts in the machine's namespace, removed at the end
  }
  if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
    return TextoErro("mount --make-rprivate /", errno);
  return "";
}

// A tmpfs on a directory while the object lives.
class Tmpfs {
 public:
  Tmpfs(const std::string& dir, const char* opcoes) : dir_(dir) {
    if (mount("tmpfs", dir.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, opcoes) != 0) erro_ = errno;
  }
  ~Tmpfs() {
    if (erro_ == 0) (void)umount2(dir_.c_str(), MNT_DETACH);   // nothing to do if it fails
  }
  Tmpfs(const Tmpfs&) = delete;
  Tmpfs& operator=(const Tmpfs&) = delete;
  int erro() const { return erro_; }

 private:
  std::string dir_;
  int erro_ = 0;
};

// A file written until the file system refuses the next byte; removed
// when the object dies.
class Enchimento {
 public:
  explicit Enchimento(std::string caminho) : caminho_(std::move(caminho)) {
    const int fd = open(caminho_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
      erro_ = errno;
      return;
    }
    const std::string bloco(65536, 'x');
    for (;;) {
      const ssize_t n = write(fd, bloco.data(), bloco.size());
      if (n >= 0) continue;
      if (errno == EINTR) continue;
      erro_ = errno;
      break;
    }
    close(fd);
  }
  ~Enchimento() { Remove(); }
  Enchimento(const Enchimento&) = delete;
  Enchimento& operator=(const Enchimento&) = delete;
  // The error that ended the writing: ENOSPC when the file system is full.
  int erro() const { return erro_; }
  void Remove() { (void)unlink(caminho_.c_str()); }   // gone already is fine

 private:
  std::string caminho_;
  int erro_ = 0;
};

class DiscoCheioE2e : public VendasE2e {
 protected:
  void SetUp() override {
    const std::string motivo = DireitoDeMontar();
    if (!motivo.empty()) GTEST_SKIP() << "no tmpfs can be mounted here (" << motivo << ")";
    drive_fs_ = std::make_unique<Tmpfs>(drive_.raiz(), kOpcoesDrive);
    if (drive_fs_->erro() != 0)
      GTEST_SKIP() << "no tmpfs can be mounted here (" << TextoErro("mount tmpfs", drive_fs_->erro())
                   << ")";
    // The mount hides what the drive held: its working directory again.
    fs::create_directories(drive_.caminho("kovra/bin"));
    fs::create_directories(drive_.caminho("saida"));
    fs::current_path(drive_.caminho("kovra/bin"));
    saida_fs_ = std::make_unique<Tmpfs>(drive_.caminho("saida"), kOpcoesSaida);
    ASSERT_EQ(saida_fs_->erro(), 0) << TextoErro("mount tmpfs", saida_fs_->erro());
    // The audit trail on, with its owner-only key.
    const std::string chave = "kovra/config/chaves/audit.key";
    drive_.escreve(chave, "# chave do teste\n00112233445566778899aabbccddeeff\n");
    fs::permissions(drive_.caminho(chave), fs::perms::owner_read | fs::perms::owner_write);
    VendasE2e::SetUp();
  }

  void TearDown() override {
    // The output's file system first: it lies inside the drive's.
    saida_fs_.reset();
    drive_fs_.reset();
  }

  // The free blocks of the drive's file system.
  unsigned long BlocosLivres() const {
    struct statvfs s {};
    return statvfs(drive_.raiz().c_str(), &s) == 0 ? s.f_bfree : ~0UL;
  }

  // Sells one stripe sale that the PDV confirms when it is approved; its
  // reply as kovsim pdv printed it.
  std::string VendaConfirmada(const std::string& nome) {
    auto pdv = Pdv(nome, 1, {"--auto-confirm", "--sale", "12345", "--track", kTrilha, "--pin", kSenha});
    EsperaFimBem(pdv.get(), nome);
    return Saida(nome + ".out");
  }

  static bool Aprovada(const std::string& resposta) {
    return resposta.find("type 0, subtype 48, ") != std::string::npos;
  }
  static bool Indisponivel(const std::string& resposta) {
    return resposta.find("type 131, ") != std::string::npos &&
           resposta.find("field D (15 bytes): \"Servico indisp.\"") != std::string::npos &&
           resposta.find("field H: code \"S0\"") != std::string::npos;
  }

  // The approved reply's log key, and its record waited for in state 4.
  void ConfirmadaNoLog(const std::string& resposta, std::string* nsu, std::string* mmdd) {
    ASSERT_TRUE(ChaveZ(resposta, mmdd, nsu)) << resposta;
    EsperaEstado(*nsu, *mmdd, kConfirmado);
  }

  size_t VendasNoHost() { return Mensagens(LinhasJson(Saida("host.out")), "in", "0200").size(); }

  // The log's day files of the drive (not the stand-ins' output).
  std::vector<std::string> ArquivosLog() const {
    std::vector<std::string> v;
    for (const std::string& a : ArquivosDoDrive("")) {
      const std::string base = a.substr(a.find_last_of('/') + 1);
      if (a.find("/saida/") == std::string::npos &&
          (base.compare(0, 4, "LOG_") == 0 || base.compare(0, 4, "EXT_") == 0))
        v.push_back(a);
    }
    return v;
  }

  std::unique_ptr<Tmpfs> drive_fs_;
  std::unique_ptr<Tmpfs> saida_fs_;
};

TEST_F(DiscoCheioE2e, AFullDriveRefusesSalesItCannotLogAndTheModuleGoesOnOnceThereIsRoom) {
  // The host answers whatever comes, for as long as the test runs.
  auto host = IniciaHost(0, {"--wait", "600000"});
  auto modulo = IniciaModuloComTerminalAberto();
  const auto vivo = [&] {
    int status = 0;
    return !modulo->Espera(0, &status);
  };

  // 1. With room: approved and confirmed.
  std::string nsu_primeira, mmdd;
  ASSERT_NO_FATAL_FAILURE(ConfirmadaNoLog(VendaConfirmada("primeira"), &nsu_primeira, &mmdd));
  std::set<std::string> confirmadas = {nsu_primeira};

  // 2. The drive full to its last byte.
  Enchimento enchimento(drive_.caminho("enchimento"));
  ASSERT_EQ(enchimento.erro(), ENOSPC) << std::strerror(enchimento.erro());
  ASSERT_EQ(BlocosLivres(), 0UL);

  // A record fits while the log's last page has room; one that needs a
  // new page is refused.  Three refusals end the run.
  int recusadas = 0;
  std::string respostas;
  for (int i = 1; i <= kVendasNoCheioMax && recusadas < 3; ++i) {
    const size_t no_host = VendasNoHost();
    const std::string nome = "cheio" + std::to_string(i);
    const std::string resposta = VendaConfirmada(nome);
    respostas += nome + ":\n" + resposta;
    ASSERT_TRUE(vivo()) << Saida("modulo.err");
    if (Indisponivel(resposta)) {
      ++recusadas;
      EXPECT_EQ(resposta.find("receipt:"), std::string::npos) << resposta;
      EXPECT_EQ(resposta.find("field Z:"), std::string::npos) << "a refused sale has no NSU\n" << resposta;
      EXPECT_EQ(VendasNoHost(), no_host) << "the host heard of a sale the log does not hold";
      continue;
    }
    ASSERT_TRUE(Aprovada(resposta)) << "neither approved nor 'Servico indisp.'\n" << resposta;
    std::string nsu, dia;
    ASSERT_NO_FATAL_FAILURE(ConfirmadaNoLog(resposta, &nsu, &dia));
    EXPECT_TRUE(confirmadas.insert(nsu).second) << "NSU " << nsu << " handed out twice";
  }
  ASSERT_EQ(recusadas, 3) << respostas;
  EXPECT_EQ(BlocosLivres(), 0UL);

  // 3. Room again: the next sale goes through.
  enchimento.Remove();
  std::string nsu_depois, mmdd_depois;
  ASSERT_NO_FATAL_FAILURE(ConfirmadaNoLog(VendaConfirmada("depois"), &nsu_depois, &mmdd_depois));
  EXPECT_TRUE(confirmadas.insert(nsu_depois).second) << "NSU " << nsu_depois << " handed out twice";
  ASSERT_TRUE(vivo());
  ParaModulo(modulo.get());

  // 4. The day's log whole: files of whole slots, each record readable,
  // NSUs unique, every approved sale confirmed, the first one too.
  const std::vector<std::string> arquivos_log = ArquivosLog();
  EXPECT_GE(arquivos_log.size(), 2u) << "the day's primary and secondary files";
  for (const std::string& a : arquivos_log) {
    const auto tam = static_cast<long long>(fs::file_size(a));
    const int slot = a.find("/EXT_") != std::string::npos ? kTamRegistroLogSecundario : kTamRegistroLog;
    EXPECT_EQ(tam % slot, 0) << a << " ends in a record cut off (" << tam << " bytes)";
  }
  std::set<std::string> nsus;
  for (const ValorJson& r : LogDoDia(mmdd)) {
    const std::string nsu = r["Nsu"].texto;
    EXPECT_TRUE(nsus.insert(nsu).second) << "NSU " << nsu << " in two records";
    ValorJson lido;
    EXPECT_TRUE(Registro(nsu, mmdd, &lido)) << "record " << nsu << " cannot be read";
  }
  for (const std::string& nsu : confirmadas) {
    EXPECT_EQ(nsus.count(nsu), 1u) << nsu;
    EXPECT_EQ(Estado(nsu, mmdd), kConfirmado) << nsu;
  }

  // The mirror and the audit trail give back every record, none damaged.
  for (const char* dir : {"kovra/espelho.log", "kovra/audit"}) {
    ASSERT_TRUE(fs::is_directory(drive_.caminho(dir))) << dir;
    int arquivos = 0;
    for (const auto& e : fs::directory_iterator(drive_.caminho(dir))) {
      ++arquivos;
      const std::string qual = std::string(dir) == "kovra/audit" ? "audit" : "mirror";
      const SaidaProcesso r = ExecutaProcesso({KOV_BIN_KOVTOOL, qual, "read", e.path().string()});
      EXPECT_EQ(r.status, 0) << e.path() << "\n" << r.out << r.err;
      EXPECT_NE(r.out.find(" records, 0 damaged"), std::string::npos) << e.path() << "\n" << r.out;
    }
    EXPECT_GT(arquivos, 0) << dir;
  }
  SemCartaoEmClaro();
}

}  // namespace
