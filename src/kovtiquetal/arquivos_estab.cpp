// The establishment file of a company by company code and extension: its
// path, checked before it is built, and the reads, writes, rename and
// delete over it.
#include "kovtiquetal/arquivos_estab.h"

#include <cstdio>
#include <cstring>

#include "nvpr/nv_fileutil.h"
#include "services/ini/ini.h"
#include "services/texto.h"

namespace {

// Must match the directory part of kFormatoArqEstab, since the company directory created on a
// first write is built from it.
constexpr const char* kDirEstab = "../config/tiquetal";
// "%.8s" takes at most 8 characters of the code; "12345678" with "tmp" gives
// "../config/tiquetal/12345678/tiquetal.tmp".
constexpr const char* kFormatoArqEstab = "../config/tiquetal/%.8s/tiquetal.%s";
constexpr size_t kTamCaminhoEstab = 96;

bool Digito(char c) { return c >= '0' && c <= '9'; }
bool LetraOuDigito(char c) { return Digito(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// At most four characters are read, so "abcd" reaches n = 4 and fails, "" fails with n = 0, and
// "ini" passes; only ASCII letters and digits pass, so no '/' or '.' can enter the path.
bool ExtensaoValida(const char* ext) {
  if (ext == nullptr) return false;
  int n = 0;
  for (; n < 4 && ext[n] != '\0'; ++n)
    if (!LetraOuDigito(ext[n])) return false;
  return n >= 1 && n <= 3;
}

}  // namespace

int CaminhoArqEstab(const char* empresa, const char* extensao, char* buf, size_t room) {
  if (buf == nullptr || room == 0) return 0;
  // buf is empty on every refusal, so a caller that ignores the result never uses a partial path.
  buf[0] = '\0';
  if (!CodigoEmpresaValido(empresa) || !ExtensaoValida(extensao)) return 0;
  const int n = std::snprintf(buf, room, kFormatoArqEstab, empresa, extensao);
  // A path that snprintf had to cut is refused and cleared rather than used truncated.
  if (n < 0 || static_cast<size_t>(n) >= room) {
    buf[0] = '\0';
    return 0;
  }
  return 1;
}

int LeIniEstabInt(const char* empresa, const char* extensao, const char* secao,
                  const char* chave, int padrao) {
  char caminho[kTamCaminhoEstab];
  // A refused code or extension gives the default, the same as a missing key.
  if (!CaminhoArqEstab(empresa, extensao, caminho, sizeof caminho)) return padrao;
  return LeIniInt(secao, chave, padrao, caminho);
}

int LeIniEstabString(const char* empresa, const char* extensao, const char* secao,
                     const char* chave, const char* padrao, char* buffer, size_t tam) {
  char caminho[kTamCaminhoEstab];
  if (!CaminhoArqEstab(empresa, extensao, caminho, sizeof caminho)) {
    // The default, as a missing file gives it.
    if (buffer == nullptr || tam == 0) return 0;
    (void)CopiaLimitada(buffer, tam, padrao != nullptr ? padrao : "");   // cut like a read
    // The count comes from the copied text, so a default cut to tam - 1 reports the cut length.
    return static_cast<int>(std::strlen(buffer));
  }
  return LeIniString(secao, chave, padrao, buffer, tam, caminho);
}

int GravaIniEstabString(const char* empresa, const char* extensao, const char* secao,
                        const char* chave, const char* valor) {
  char caminho[kTamCaminhoEstab];
  if (!CaminhoArqEstab(empresa, extensao, caminho, sizeof caminho)) return 0;
  // The company directory is made only when the file is missing; its result is ignored and
  // GravaIniString's result decides.
  if (!ExisteArquivo(caminho)) {
    char dir[kTamCaminhoEstab];
    std::snprintf(dir, sizeof dir, "%s/%.8s", kDirEstab, empresa);
    // An existing directory is fine; any real failure shows in the write.
    (void)NV_CriaDiretorio(dir, true);
  }
  return GravaIniString(secao, chave, valor, caminho);
}

int GravaIniEstabInt(const char* empresa, const char* extensao, const char* secao,
                     const char* chave, int valor) {
  char texto[16];
  // 16 bytes hold any 32-bit int in decimal, "-2147483648" being 11 characters.
  std::snprintf(texto, sizeof texto, "%d", valor);
  return GravaIniEstabString(empresa, extensao, secao, chave, texto);
}

int RenomeiaArqEstab(const char* empresa, const char* de, const char* para) {
  char origem[kTamCaminhoEstab], destino[kTamCaminhoEstab];
  // Both extensions must give valid paths before anything is touched.
  if (!CaminhoArqEstab(empresa, de, origem, sizeof origem) ||
      !CaminhoArqEstab(empresa, para, destino, sizeof destino))
    return 0;
  // A missing source returns 0 without touching the destination.
  if (!ExisteArquivo(origem)) return 0;
  // NV_Renomeia returning 0 is success, turned into 1.
  return NV_Renomeia(origem, destino, NV_RENOMEIA_SUBSTITUI) == 0 ? 1 : 0;
}

int ApagaArqEstab(const char* empresa, const char* extensao) {
  char caminho[kTamCaminhoEstab];
  if (!CaminhoArqEstab(empresa, extensao, caminho, sizeof caminho)) return 0;
  // The result of ApagaArquivoIni is passed through unchanged.
  return ApagaArquivoIni(caminho);
}
