// kovtool empresa cria: writes a company's 688-byte configuration record
// (.cnf) from readable options, so that a drive never carries the record
// as an opaque binary file.  `kovtool empresa COMPANY` shows what the module
// reads for a company (cmd_empresa_mostra.cpp).
//   empresa cria COMPANY [options]
//     --versao N        record version (default 272; the module refuses < 272)
//     --segundos N      seconds to wait for a host answer (default 30)
//     --layout TEXT     receipt layout word, up to 8 characters (default "00000000")
//     --terminal TEXT   terminal configuration block, up to 72 characters,
//                       filled with spaces (default 72 spaces)
//     --data MMDD       configured date of the terminal block (record 88-91)
//     --dias N          or: today plus N days (1 to 3 digits, byte 91 zero)
//     --entrada TEXT    one 50-byte receipt entry, up to 50 characters; up
//                       to 5, in order; their number goes to position 260
//     --parcelas N      configured number of instalments (position 512)
//     --valor514 N      16-bit value sent in the terminal configuration
//     --byte516 N, --byte517 N, --byte518 N   bytes sent in it too
//     --saida FILE      where to write (default "\kovra\config\COMPANY.cnf")
// Numbers are decimal; every other byte of the record is zero.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "arquivo_operador.h"
#include "cmd_empresa_mostra.h"
#include "comandos.h"
#include "kovtiquetal/arquivos_estab.h"   // CodigoEmpresaValido
#include "kovtiquetal/empresas.h"
#include "nvpr/nv_file.h"
#include "nvpr/nv_fileutil.h"
#include "registros/empresa.h"
#include "services/bytes_le.h"

namespace {

constexpr size_t kPosOrigemData = 88;   // the date source inside the record
constexpr int kMaxEntradas = 5;
constexpr size_t kTamEntrada = 50;

bool Numero(const char* s, long maximo, long* v) {
  errno = 0;
  char* fim = nullptr;
  const long n = std::strtol(s, &fim, 10);
  if (*s == '\0' || *fim != '\0' || errno != 0 || n < 0 || n > maximo) return false;
  *v = n;
  return true;
}

bool Digitos(const char* s, size_t min, size_t max) {
  const size_t n = std::strlen(s);
  if (n < min || n > max) return false;
  for (size_t i = 0; i < n; ++i)
    if (s[i] < '0' || s[i] > '9') return false;
  return true;
}

// A text into a fixed field filled with `enchimento`; false when too long.
bool Texto(const char* s, char* campo, size_t largura, char enchimento) {
  const size_t n = std::strlen(s);
  if (n > largura) return false;
  std::memset(campo, enchimento, largura);
  std::memcpy(campo, s, n);
  return true;
}

// The numeric options: name, largest value, where it goes.
struct OpcaoNumero {
  const char* nome;
  long maximo;
  void (*grava)(ConfigEmpresa* c, long v);
};
uint16_t U16(long v) { return static_cast<uint16_t>(v); }
uint8_t U8(long v) { return static_cast<uint8_t>(v); }
const OpcaoNumero kOpcoesNumero[] = {
    {"--versao", 65535, [](ConfigEmpresa* c, long v) { GravaU16(c->Versao, U16(v)); }},
    {"--segundos", 65535, [](ConfigEmpresa* c, long v) { GravaU16(c->SegundosResposta, U16(v)); }},
    {"--parcelas", 65535, [](ConfigEmpresa* c, long v) { GravaU16(c->NumParcelas, U16(v)); }},
    {"--valor514", 65535, [](ConfigEmpresa* c, long v) { GravaU16(c->ValorTerminal514, U16(v)); }},
    {"--byte516", 255, [](ConfigEmpresa* c, long v) { c->ByteTerminal516 = U8(v); }},
    {"--byte517", 255, [](ConfigEmpresa* c, long v) { c->ByteTerminal517 = U8(v); }},
    {"--byte518", 255, [](ConfigEmpresa* c, long v) { c->ByteTerminal518 = U8(v); }},
};

const OpcaoNumero* BuscaOpcaoNumero(const char* op) {
  for (const OpcaoNumero& o : kOpcoesNumero)
    if (std::strcmp(op, o.nome) == 0) return &o;
  return nullptr;
}

int Grava(const char* caminho, const ConfigEmpresa& c) {
  // The directory in the path's own spelling, which the path layer resolves.
  const std::string dir(caminho);
  const size_t barra = dir.find_last_of("/\\");
  if (barra != std::string::npos && barra > 0)
    (void)NV_CriaDiretorio(dir.substr(0, barra).c_str(), true);   // a failure shows in the open
  NV_Arquivo f;
  size_t escritos = 0;
  if (NV_FileOpenModo(&f, caminho, NV_O_WRONLY | NV_O_CREAT | NV_O_TRUNC, 0644) != 0 ||
      NV_FileWrite(&f, &c, sizeof c, &escritos) != 0 || escritos != sizeof c ||
      NV_FileClose(&f) != 0) {
    std::fprintf(stderr, "kovtool: empresa cria: could not write %s\n", caminho);
    return 1;
  }
  return 0;
}

int Cria(int argc, char** argv) {
  if (argc < 2) return ErroUso("empresa cria: give a company code (empresa cria COMPANY [options])");
  const char* empresa = argv[1];
  if (std::strlen(empresa) != 8 || !CodigoEmpresaValido(empresa))
    return ErroUso("empresa cria: company code '%s' is not 8 digits", empresa);

  ConfigEmpresa c{};
  GravaU16(c.Versao, kVersaoMinimaCnf);
  GravaU16(c.SegundosResposta, 30);
  std::memset(c.LayoutComprovante, '0', sizeof c.LayoutComprovante);
  std::memset(c.BlocoTerminal, ' ', sizeof c.BlocoTerminal);
  auto* bytes = reinterpret_cast<uint8_t*>(&c);
  const char* data = nullptr;
  const char* dias = nullptr;
  int entradas = 0;
  std::string saida;

  for (int i = 2; i < argc; ++i) {
    const char* op = argv[i];
    if (i + 1 >= argc) return ErroUso("empresa cria: option '%s' needs a value", op);
    const char* v = argv[++i];
    const OpcaoNumero* numero = BuscaOpcaoNumero(op);
    long n = 0;
    bool ok = true;
    if (numero != nullptr) {
      ok = Numero(v, numero->maximo, &n);
      if (ok) numero->grava(&c, n);
    } else if (std::strcmp(op, "--layout") == 0) {
      ok = Texto(v, c.LayoutComprovante, sizeof c.LayoutComprovante, ' ');
    } else if (std::strcmp(op, "--terminal") == 0) {
      ok = Texto(v, c.BlocoTerminal, sizeof c.BlocoTerminal, ' ');
    } else if (std::strcmp(op, "--data") == 0) {
      ok = Digitos(v, 4, 4);
      data = v;
    } else if (std::strcmp(op, "--dias") == 0) {
      ok = Digitos(v, 1, 3);
      dias = v;
    } else if (std::strcmp(op, "--saida") == 0) {
      ok = *v != '\0';
      saida = ArquivoOperador("empresa cria", v);
    } else if (std::strcmp(op, "--entrada") == 0) {
      ok = entradas < kMaxEntradas &&
           Texto(v, reinterpret_cast<char*>(c.Entradas[entradas]), kTamEntrada, ' ');
      if (ok) GravaU16(c.NumEntradas, static_cast<uint16_t>(++entradas));
    } else {
      ok = false;
    }
    if (!ok) return ErroUso("empresa cria: bad option or value '%s %s'", op, v);
  }
  if (data != nullptr && dias != nullptr) return ErroUso("empresa cria: give --data or --dias, not both");
  // The date source goes over the terminal block: MMDD, or a day count
  // ended by zeros (byte 91 zero).
  if (data != nullptr) std::memcpy(bytes + kPosOrigemData, data, 4);
  if (dias != nullptr) {
    std::memset(bytes + kPosOrigemData, 0, 4);
    std::memcpy(bytes + kPosOrigemData, dias, std::strlen(dias));
  }
  if (saida.empty()) saida = std::string(kDirConfigEmpresa) + "\\" + empresa + ".cnf";
  return Grava(saida.c_str(), c);
}

}  // namespace

int CmdEmpresa(int argc, char** argv) {
  if (argc >= 2 && std::strcmp(argv[1], "cria") == 0) return Cria(argc - 1, argv + 1);
  if (argc >= 2) return MostraEmpresa(argc, argv);
  return ErroUso("empresa: expected 'cria COMPANY [options]' or 'COMPANY [--json]'");
}
