// The key-file reader: the link, owner, mode, directory and size checks,
// the comment and blank-line rules, and the wipe of the text read, in one
// place for every key file of the module.
#include "services/arquivo_segredo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "nvpr/nv_error.h"
#include "nvpr/nv_path.h"
#include "services/apaga.h"

namespace {

// Writes the refusal text (when the caller wants one) and gives the code.
int Recusa(char* motivo, size_t room, int codigo, const char* formato, ...)
    __attribute__((format(printf, 4, 5)));

int Recusa(char* motivo, size_t room, int codigo, const char* formato, ...) {
  if (motivo != nullptr && room > 0) {
    va_list ap;
    va_start(ap, formato);
    std::vsnprintf(motivo, room, formato, ap);
    va_end(ap);
  }
  return codigo;
}

// A descriptor that closes itself.
class Descritor {
 public:
  explicit Descritor(int fd) : fd_(fd) {}
  ~Descritor() {
    if (fd_ >= 0) ::close(fd_);   // read-only: nothing is lost by a failed close
  }
  Descritor(const Descritor&) = delete;
  Descritor& operator=(const Descritor&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

// Reads up to n bytes, retrying an interrupted read: the count, or -1.
ssize_t Le(int fd, char* p, size_t n) {
  for (;;) {
    const ssize_t r = ::read(fd, p, n);
    if (r >= 0 || errno != EINTR) return r;
  }
}

bool Branco(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view Apara(std::string_view s) {
  while (!s.empty() && Branco(s.front())) s.remove_prefix(1);
  while (!s.empty() && Branco(s.back())) s.remove_suffix(1);
  return s;
}

// Splits the text into lines and hands the significant ones to the visitor.
int VisitaLinhas(std::string_view resto, VisitanteSegredo visitante, void* ctx, char* motivo,
            size_t room) {
  int numero = 0;
  while (!resto.empty()) {
    ++numero;
    const size_t fim = resto.find('\n');
    LinhaSegredo linha;
    linha.numero = numero;
    linha.texto = Apara(resto.substr(0, fim));
    resto = fim == std::string_view::npos ? std::string_view() : resto.substr(fim + 1);
    if (linha.texto.empty() || linha.texto.front() == '#' || linha.texto.front() == ';') continue;
    const size_t igual = linha.texto.find('=');
    if (igual != std::string_view::npos) {
      linha.tem_igual = true;
      linha.nome = Apara(linha.texto.substr(0, igual));
      linha.valor = Apara(linha.texto.substr(igual + 1));
    }
    switch (visitante(ctx, linha, motivo, room)) {
      case Visita::Segue:
        break;
      case Visita::Para:
        return SEGREDO_OK;
      case Visita::Recusa:
        return SEGREDO_CONTEUDO;
    }
  }
  return SEGREDO_OK;
}

}  // namespace

int LeArquivoSegredo(const char* caminho, size_t tam_max, VisitanteSegredo visitante, void* ctx,
                     char* motivo, size_t room) {
  if (motivo != nullptr && room > 0) motivo[0] = '\0';
  if (tam_max > kTamMaxArquivoSegredo) tam_max = kTamMaxArquivoSegredo;
  std::string linux_path;
  int rc = NV_ResolvePara(caminho, &linux_path);
  if (rc != NV_OK)
    return Recusa(motivo, room, SEGREDO_ILEGIVEL, "ilegivel (erro %d no caminho)", rc);
  const size_t barra = linux_path.find_last_of('/');
  const std::string nome = linux_path.substr(barra + 1);
  if (barra == std::string::npos || nome.empty())
    return Recusa(motivo, room, SEGREDO_NAO_COMUM, "nao e um arquivo comum");

  // The directory is opened first and the file through it, so the
  // directory examined is the one the file was found in.
  const std::string dir_path = barra == 0 ? "/" : linux_path.substr(0, barra);
  Descritor dir(::open(dir_path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.fd() < 0) {
    if (errno == ENOENT) return Recusa(motivo, room, SEGREDO_AUSENTE, "ausente");
    return Recusa(motivo, room, SEGREDO_ILEGIVEL, "ilegivel (erro %d ao abrir o diretorio)",
                  NV_ErroBiblioteca(errno));
  }
  // O_NONBLOCK: a FIFO put in the file's place must not hang the open; it
  // is refused below as not a regular file.
  Descritor f(::openat(dir.fd(), nome.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (f.fd() < 0) {
    if (errno == ENOENT) return Recusa(motivo, room, SEGREDO_AUSENTE, "ausente");
    if (errno == ELOOP)
      return Recusa(motivo, room, SEGREDO_LIGACAO, "e uma ligacao simbolica; use o arquivo em si");
    return Recusa(motivo, room, SEGREDO_ILEGIVEL, "ilegivel (erro %d ao abrir o arquivo)",
                  NV_ErroBiblioteca(errno));
  }

  struct stat st_dir {};
  if (fstat(dir.fd(), &st_dir) != 0)
    return Recusa(motivo, room, SEGREDO_ILEGIVEL, "ilegivel (erro %d em fstat do diretorio)",
                  NV_ErroBiblioteca(errno));
  if ((st_dir.st_mode & (S_IWGRP | S_IWOTH)) != 0)
    return Recusa(motivo, room, SEGREDO_DIRETORIO,
                  "diretorio gravavel por grupo ou outros (modo %04lo); use chmod go-w",
                  static_cast<unsigned long>(st_dir.st_mode & 07777));

  struct stat st {};
  if (fstat(f.fd(), &st) != 0)
    return Recusa(motivo, room, SEGREDO_ILEGIVEL, "ilegivel (erro %d em fstat)",
                  NV_ErroBiblioteca(errno));
  if (!S_ISREG(st.st_mode))
    return Recusa(motivo, room, SEGREDO_NAO_COMUM, "nao e um arquivo comum");
  if (st.st_uid != geteuid())
    return Recusa(motivo, room, SEGREDO_DONO, "o dono (uid %ld) nao e o usuario do processo",
                  static_cast<long>(st.st_uid));
  if ((st.st_mode & (S_IRWXG | S_IRWXO)) != 0)
    return Recusa(motivo, room, SEGREDO_PERMISSAO,
                  "acessivel por grupo ou outros (modo %04lo); use chmod 600",
                  static_cast<unsigned long>(st.st_mode & 07777));

  // One byte more than the bound tells a file that is too long.
  std::vector<char> texto(tam_max + 1);
  ApagaAoSair apaga_texto(texto.data(), texto.size());
  size_t total = 0;
  for (;;) {
    const ssize_t lidos = Le(f.fd(), texto.data() + total, texto.size() - total);
    if (lidos < 0)
      return Recusa(motivo, room, SEGREDO_ILEGIVEL, "ilegivel (erro %d na leitura)",
                    NV_ErroBiblioteca(errno));
    if (lidos == 0) break;
    total += static_cast<size_t>(lidos);
    if (total > tam_max)
      return Recusa(motivo, room, SEGREDO_GRANDE, "maior que %zu bytes", tam_max);
  }
  return VisitaLinhas(std::string_view(texto.data(), total), visitante, ctx, motivo, room);
}
