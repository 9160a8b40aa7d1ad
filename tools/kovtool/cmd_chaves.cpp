// kovtool chaves: the master-key store of the module.
//   chaves cria VERIFICADOR [--outra] [--teste] [--saida FILE]
//     reads the master key (16 hexadecimal digits) from standard input, so it
//     never stands in the shell's history or the process list; checks that
//     its check value is VERIFICADOR (6 hex digits); writes a new store, mode
//     0600, never over an existing file, with a fresh key-encryption key, the
//     master key enciphered under it, the check value (as the production one,
//     or with --outra as the other accepted one) and a fresh working key for
//     network 55.  --teste marks it as a test store.
//   chaves verifica [FILE]
//     prints the store's master-key check value, the banner the module will
//     show and whether it is a test store.  Never prints a key.
// FILE defaults to the store under the drive root.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "arquivo_operador.h"
#include "comandos.h"
#include "nvpr/nv_path.h"
#include "services/apaga.h"
#include "services/arquivo_segredo.h"
#include "services/chaves.h"
#include "services/chaves_arquivo.h"
#include "services/chaves_cifra.h"
#include "services/texto.h"

namespace {

// The master key from standard input: one line of 16 hex digits.
bool LeMestra(uint8_t mestra[8]) {
  char linha[64];
  ApagaAoSair apaga(&linha);
  if (std::fgets(linha, sizeof linha, stdin) == nullptr) return false;
  size_t n = std::strlen(linha);
  while (n > 0 && (linha[n - 1] == '\n' || linha[n - 1] == '\r' || linha[n - 1] == ' ')) --n;
  return n == 16 && HexParaBytes(linha, n, mestra, 8) == 0;
}

// Writes `texto` to a new file of mode 0600 at the Linux path `caminho`.
bool GravaNovo(const std::string& caminho, const char* texto) {
  const int fd = ::open(caminho.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const size_t n = std::strlen(texto);
  const bool ok = ::write(fd, texto, n) == static_cast<ssize_t>(n) && ::fsync(fd) == 0;
  if (::close(fd) != 0 || !ok) {
    (void)::unlink(caminho.c_str());  // a half-written store is worse than none
    return false;
  }
  return true;
}

int Cria(int argc, char** argv) {
  const char* verificador = nullptr;
  const char* saida = nullptr;
  LojaChaves loja{};
  ApagaAoSair apaga_loja(&loja);
  bool outra = false;
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "--outra") == 0) outra = true;
    else if (std::strcmp(argv[i], "--teste") == 0) loja.teste = true;
    else if (std::strcmp(argv[i], "--saida") == 0 && i + 1 < argc) saida = argv[++i];
    else if (verificador == nullptr && argv[i][0] != '-') verificador = argv[i];
    else return ErroUso("chaves cria: unexpected argument '%s'", argv[i]);
  }
  uint8_t dado[kTamVerificador];
  if (verificador == nullptr || std::strlen(verificador) != 6 ||
      HexParaBytes(verificador, 6, dado, sizeof dado) != 0)
    return ErroUso("chaves cria: usage: chaves cria VERIFICADOR(6 hex) [--outra] [--teste] [--saida FILE] < master key");

  uint8_t mestra[8];
  ApagaAoSair apaga_mestra(&mestra);
  if (!LeMestra(mestra))
    return ErroUso("chaves cria: standard input must hold the master key as 16 hexadecimal digits");
  uint8_t calculado[kTamVerificador];
  if (!VerificadorChave(mestra, calculado) || std::memcmp(calculado, dado, sizeof dado) != 0) {
    std::fprintf(stderr, "kovtool: chaves cria: the master key's check value is not %s\n", verificador);
    return 1;
  }
  std::memcpy(outra ? loja.verificador_outra : loja.verificador, dado, sizeof dado);
  (outra ? loja.tem_outra : loja.tem_verificador) = true;
  if (!ChaveAleatoria(loja.kek) || !ChaveAleatoria(loja.chave55) ||
      !DesBloco(loja.kek, mestra, loja.mestra, true)) {
    std::fprintf(stderr, "kovtool: chaves cria: no random bytes or cipher failure\n");
    return 1;
  }
  char texto[1024];
  ApagaAoSair apaga_texto(&texto);
  if (!FormataLojaChaves(loja, texto, sizeof texto)) return 1;
  const std::string caminho = saida != nullptr ? std::string(saida) : NV_Caminho(kArquivoChaves);
  if (!GravaNovo(caminho, texto)) {
    std::fprintf(stderr, "kovtool: chaves cria: cannot create %s (it must not exist yet)\n", caminho.c_str());
    return 1;
  }
  std::printf("store written: %s (mode 600)\n", caminho.c_str());
  return 0;
}

int Verifica(int argc, char** argv) {
  if (argc > 3) return ErroUso("chaves verifica takes at most one FILE");
  const std::string arquivo = argc == 3 ? ArquivoOperador("chaves verifica", argv[2]) : kArquivoChaves;
  LojaChaves loja;
  ApagaAoSair apaga_loja(&loja);
  char motivo[200];
  const int rc = LeLojaChaves(arquivo.c_str(), &loja, motivo, sizeof motivo);
  if (rc == SEGREDO_AUSENTE) {
    std::printf("store: absent\nbanner: none (master key invalid)\n");
    return 1;
  }
  if (rc != SEGREDO_OK) {
    std::printf("store: refused: %s\nbanner: none (master key invalid)\n", motivo);
    return 1;
  }
  uint8_t mestra[8];
  ApagaAoSair apaga_mestra(&mestra);
  uint8_t vcv[kTamVerificador];
  const int resultado = AbreMestra(loja, mestra, vcv);
  char hex[2 * kTamVerificador + 1];
  BytesParaHex(vcv, sizeof vcv, hex);
  const char* banner = resultado == CHAVES_PRODUCAO      ? "activation (production master key)"
                       : resultado == CHAVES_OUTRA_ACEITA ? "none (other accepted master key)"
                                                          : "none (master key invalid)";
  std::printf("check value: %s\nbanner: %s\nuse: %s\n", hex, banner,
              loja.teste ? "TEST store (uso=teste)" : "production");
  return resultado == CHAVES_INVALIDA ? 1 : 0;
}

}  // namespace

int CmdChaves(int argc, char** argv) {
  if (argc >= 2 && std::strcmp(argv[1], "cria") == 0) return Cria(argc, argv);
  if (argc >= 2 && std::strcmp(argv[1], "verifica") == 0) return Verifica(argc, argv);
  return ErroUso("chaves takes cria VERIFICADOR ... or verifica [FILE]");
}
