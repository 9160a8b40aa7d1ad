// kovtool relatorio: the figures of the day's transaction log.  The log
// library's definition gives the root of the log files; the day's primary
// file is looked for in the root and in each company's directory under
// "empresas" (a per-company log), LOG_MMDD.dat before LOG_MMDD.077 as the
// library chooses.  Each file is read in blocks of slots and every record is
// counted as it is read.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "cmd_relatorio_dados.h"
#include "nvpr/nv_path.h"
#include "txlog/estado_log.h"
#include "txlog/nsu.h"
#include "txlog/protecao.h"
#include "txlog/registro_log.h"
#include "txlog/txlog.h"

namespace fs = std::filesystem;

namespace {

// Slots taken by one read of a day file.
constexpr int64_t kSlotsBloco = 1024;

std::string Texto(const char* p, size_t n) { return std::string(p, strnlen(p, n)); }

bool SoDigitos(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

bool IgualSemCaixa(const std::string& a, const std::string& b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
           return std::tolower(x) == std::tolower(y);
         });
}

// The day's primary file in a directory, matched without regard to case as
// the path layer matches names: LOG_MMDD.dat, else LOG_MMDD.077.
std::string PrimarioDoDia(const fs::path& dir, const std::string& mmdd) {
  std::error_code ec;
  std::string dat, rede;
  for (const auto& e : fs::directory_iterator(dir, ec)) {
    const std::string nome = e.path().filename().string();
    if (!e.is_regular_file(ec)) continue;
    if (IgualSemCaixa(nome, "LOG_" + mmdd + ".dat")) dat = e.path().string();
    else if (IgualSemCaixa(nome, "LOG_" + mmdd + ".077")) rede = e.path().string();
  }
  return dat.empty() ? rede : dat;
}

// The root's file and every company's, in a fixed order.
std::vector<std::string> ArquivosDoDia(const std::string& raiz, const std::string& mmdd) {
  std::vector<std::string> v;
  if (std::string p = PrimarioDoDia(raiz, mmdd); !p.empty()) v.push_back(p);
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(raiz, ec)) {
    if (!e.is_directory(ec) || !IgualSemCaixa(e.path().filename().string(), "empresas")) continue;
    std::vector<std::string> das_empresas;
    for (const auto& emp : fs::directory_iterator(e.path(), ec))
      if (emp.is_directory(ec))
        if (std::string p = PrimarioDoDia(emp.path(), mmdd); !p.empty()) das_empresas.push_back(p);
    std::sort(das_empresas.begin(), das_empresas.end());
    v.insert(v.end(), das_empresas.begin(), das_empresas.end());
  }
  return v;
}

// The root of the log files as the library resolved it from the
// configuration.
bool RaizLog(std::string* raiz, std::string* erro) {
  DefinicaoLog def;
  DefinicaoLogModulo(&def);
  if (const int rc = DefineLog(&def); rc != 0) {
    *erro = "the log configuration is invalid (" + std::to_string(rc) + ")";
    return false;
  }
  std::string configurada;
  {
    NV_Trava trava(&g_mutex_log);
    configurada = g_log.raiz;
  }
  if (NV_ResolvePara(configurada.c_str(), raiz) != 0) {
    *erro = "the log root " + configurada + " cannot be resolved";
    return false;
  }
  return true;
}

bool TudoZero(const RegistroLog& r) {
  const auto* b = reinterpret_cast<const uint8_t*>(&r);
  return std::all_of(b, b + sizeof r, [](uint8_t x) { return x == 0; });
}

bool EstadoConhecido(int estado) {
  return std::find(std::begin(kEstadosRelatorio), std::end(kEstadosRelatorio), estado) !=
         std::end(kEstadosRelatorio);
}

// Whether a used slot holds a record as the library writes one: its own
// NSU, a known state, a time hhmmss and an amount of digits.
bool RegistroValido(const RegistroLog& r, int64_t slot, int dia) {
  char nsu[7];
  if (NsuDoSlot(slot, dia, nsu) != 0 || Texto(r.Nsu, sizeof r.Nsu) != nsu) return false;
  const std::string hora = Texto(r.Hora, sizeof r.Hora);
  return EstadoConhecido(r.Estado) && hora.size() == 6 && SoDigitos(hora) &&
         hora.compare(0, 2, "24") < 0 && SoDigitos(Texto(r.Valor, sizeof r.Valor));
}

int64_t Centavos(const RegistroLog& r) {
  const std::string v = Texto(r.Valor, sizeof r.Valor);
  return v.empty() ? 0 : std::stoll(v);   // checked as at most 12 digits
}

bool Cancelamento(int cod_trn) { return cod_trn == '6' || cod_trn == '7' || cod_trn == '#'; }

void Conta(const RegistroLog& r, FigurasDia* f) {
  if (!CodTrnFinanceiro(r.CodTrn)) {
    f->administrativos++;
    return;
  }
  f->transacoes++;
  const int hora = (r.Hora[0] - '0') * 10 + (r.Hora[1] - '0');
  f->por_hora_estado[hora][ColunaEstado(r.Estado)]++;
  const int64_t valor = Centavos(r);
  const std::string codigo = Texto(r.CodResposta, sizeof r.CodResposta);
  if (!codigo.empty()) {
    FiguraCodigo& c = f->por_codigo[codigo];
    c.quantidade++;
    c.valor += valor;
  }
  switch (r.Estado) {
    case kEstadoSemResposta:
      f->timeouts_hora[hora]++;
      f->valor_desfeito += valor;
      break;
    case kEstadoDesfazer:
    case kEstadoDesfeitoDocumento:
      f->valor_desfeito += valor;
      break;
    case kEstadoCancelado:
      f->valor_cancelado += valor;
      break;
    case kEstadoAprovado:
    case kEstadoFinalizado:
    case kEstadoConfirmadoDocumento:
      if (codigo == "00" && !Cancelamento(r.CodTrn)) f->valor_aprovado += valor;
      break;
    default:
      break;
  }
  if (r.Estado == kEstadoAprovado || r.Estado == kEstadoDesfazer || r.Estado == kEstadoCancelado) {
    LinhaOperador l;
    l.nsu = Texto(r.Nsu, sizeof r.Nsu);
    l.data = Texto(r.Data, sizeof r.Data);
    l.hora = Texto(r.Hora, sizeof r.Hora);
    l.terminal = Texto(r.Terminal, sizeof r.Terminal);
    l.empresa = Texto(r.Empresa, sizeof r.Empresa);
    char mascarado[kTamCartao + 1];
    CartaoMascarado(reinterpret_cast<const uint8_t*>(r.Cartao), sizeof r.Cartao, mascarado,
                    sizeof mascarado);
    l.cartao_mascarado = mascarado;
    l.valor = Texto(r.Valor, sizeof r.Valor);
    l.codigo = codigo;
    l.estado = r.Estado;
    l.cod_trn = r.CodTrn;
    f->operador.push_back(std::move(l));
  }
}

// Reads one day file (a Linux path, read as it is); false with *erro when
// it cannot be opened.
bool LeArquivo(const std::string& caminho, int dia, FigurasDia* f, std::string* erro) {
  std::ifstream p(caminho, std::ios::binary);
  std::error_code ec;
  const auto tam = static_cast<int64_t>(fs::file_size(caminho, ec));
  if (!p || ec) {
    *erro = "cannot open " + caminho;
    return false;
  }
  const int64_t slots = tam / kTamRegistroLog;
  if (tam % kTamRegistroLog != 0) f->registros_danificados++;   // a cut-off last slot
  std::vector<RegistroLog> bloco(kSlotsBloco);
  for (int64_t inicio = 1; inicio < slots; inicio += kSlotsBloco) {
    const int64_t n = std::min(kSlotsBloco, slots - inicio);
    p.seekg(inicio * kTamRegistroLog);
    p.read(reinterpret_cast<char*>(bloco.data()), n * kTamRegistroLog);
    const int64_t inteiros = p ? n : static_cast<int64_t>(p.gcount()) / kTamRegistroLog;
    for (int64_t i = 0; i < inteiros; i++) {
      const RegistroLog& r = bloco[static_cast<size_t>(i)];
      if (TudoZero(r)) continue;   // reserved or padded slot
      f->registros_lidos++;
      if (!RegistroValido(r, inicio + i, dia)) {
        f->registros_danificados++;
        continue;
      }
      Conta(r, f);
    }
    // A file shortened while it is read: the rest is unreadable.
    if (inteiros < n) {
      f->registros_danificados += n - inteiros;
      break;
    }
  }
  return true;
}

}  // namespace

bool CodTrnFinanceiro(int cod_trn) {
  const int alto = (cod_trn >> 4) & 0x0F;
  return alto >= 1 && alto <= 3;
}

int ColunaEstado(int estado) {
  for (int i = 0; i < kNumEstados; i++)
    if (kEstadosRelatorio[i] == estado) return i;
  return kColunaOutroEstado;
}

int LeLogDia(const std::string& mmdd, FigurasDia* f, std::string* erro) {
  f->dia = mmdd;
  std::string raiz;
  if (!RaizLog(&raiz, erro)) return 1;
  f->arquivos_log = ArquivosDoDia(raiz, mmdd);
  if (f->arquivos_log.empty()) {
    *erro = "no log file of day " + mmdd + " under " + raiz;
    return 1;
  }
  const int dia = std::stoi(mmdd.substr(2, 2));
  for (const std::string& a : f->arquivos_log)
    if (!LeArquivo(a, dia, f, erro)) return 1;
  return 0;
}
