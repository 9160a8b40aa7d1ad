// The key-file reader: the owner, mode and size checks, the comment and
// blank-line rules, and the wipe of the text read, in one place for every
// key file of the module.
#include "services/arquivo_segredo.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <vector>

#include "nvpr/nv_error.h"
#include "nvpr/nv_file.h"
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
  NV_Arquivo f;
  int rc = NV_FileOpen(&f, caminho, NV_O_RDONLY);
  if (rc == NV_ENOENT) return Recusa(motivo, room, SEGREDO_AUSENTE, "ausente");
  if (rc == NV_EISDIR) return Recusa(motivo, room, SEGREDO_NAO_COMUM, "nao e um arquivo comum");
  if (rc != NV_OK)
    return Recusa(motivo, room, SEGREDO_ILEGIVEL, "ilegivel (erro %d ao abrir o arquivo)", rc);

  struct stat st {};
  if (fstat(f.fd, &st) != 0)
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
    size_t lidos = 0;
    rc = NV_FileRead(&f, texto.data() + total, texto.size() - total, &lidos);
    if (rc != NV_OK)
      return Recusa(motivo, room, SEGREDO_ILEGIVEL, "ilegivel (erro %d na leitura)", rc);
    if (lidos == 0) break;
    total += lidos;
    if (total > tam_max)
      return Recusa(motivo, room, SEGREDO_GRANDE, "maior que %zu bytes", tam_max);
  }
  return VisitaLinhas(std::string_view(texto.data(), total), visitante, ctx, motivo, room);
}
