// kovtool relatorio: the host's answer times and the undo advices of the
// day, from the day's audit files.  Every host message the module sends is
// in the audit (kind 51, the ISO 8583 message), and so is every envelope it
// receives (kind 52, the link envelope and the message).  A request that
// expects an answer (0100, 0200, 0400, 0800) is matched with the first
// answer of the type ten above it with the same NSU (field 11); the answer
// time is the difference of the two records' times, in whole seconds, and
// counts in the hour the request was sent.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>
#include <vector>

#include "basico/intercom/intercom.h"
#include "basico/rot_arqs/rot_arqs.h"
#include "basico/rot_arqs/rot_arqs_cifra.h"
#include "basico/rot_arqs/rot_arqs_leitor.h"
#include "cmd_relatorio_dados.h"
#include "hostmsg/iso_texto.h"
#include "nvpr/nv_error.h"
#include "nvpr/nv_path.h"
#include "services/ini/ini.h"

namespace fs = std::filesystem;

namespace {

// The audit kinds that carry host messages.
constexpr uint8_t kAuditMensagemEnviada = 51;
constexpr uint8_t kAuditEnvelopeRecebido = 52;
constexpr int kSegundosDia = 24 * 3600;
// At most this many requests wait for their answer at once; further ones
// are counted unanswered, so that a day of silence from the host keeps
// memory bounded.
constexpr size_t kMaxPendentes = 100000;

struct Leitura {
  FigurasDia* f;
  // (answer type + NSU) -> second of the day the request was sent.
  std::map<std::string, int> pendentes;
};

// Second of the day of a time text "hh:mm:ss", or -1.
int SegundoDoDia(const char* h) {
  int hh = 0, mm = 0, ss = 0;
  if (std::sscanf(h, "%2d:%2d:%2d", &hh, &mm, &ss) != 3 || hh > 23 || mm > 59 || ss > 59) return -1;
  return hh * 3600 + mm * 60 + ss;
}

std::string Campo(const MensagemTexto& m, int numero) {
  for (const CampoTexto& c : m.campos)
    if (c.numero == numero) return c.valor;
  return "";
}

// The type of the answer a request expects, or "" for a message that
// expects none.
std::string RespostaEsperada(const std::string& tipo) {
  if (tipo == "0100" || tipo == "0200" || tipo == "0400" || tipo == "0800")
    return tipo.substr(0, 2) + "1" + tipo.substr(3);
  return "";
}

void Visita(const RegistroAuditLido* reg, void* contexto) {
  auto* l = static_cast<Leitura*>(contexto);
  if (reg->estado != kAuditLidoValido) return;
  const int seg = SegundoDoDia(reg->hora);
  if (seg < 0) return;
  const uint8_t* dados = reg->dados;
  size_t n = reg->tam_dados;
  if (reg->tipo == kAuditEnvelopeRecebido) {
    if (n < kTamEnvelopeHost) return;
    dados += kTamEnvelopeHost;
    n -= kTamEnvelopeHost;
  } else if (reg->tipo != kAuditMensagemEnviada) {
    return;
  }
  MensagemTexto m;
  std::string motivo;
  if (!DecodificaIso(dados, n, &m, &motivo)) return;
  const std::string nsu = Campo(m, 11);
  if (reg->tipo == kAuditMensagemEnviada) {
    if (m.tipo == "0420") l->f->desfazimentos_hora[seg / 3600]++;
    const std::string resposta = RespostaEsperada(m.tipo);
    if (resposta.empty() || nsu.empty()) return;
    if (l->pendentes.size() >= kMaxPendentes) {
      l->f->sem_resposta_audit++;
      return;
    }
    l->pendentes[resposta + nsu] = seg;
    return;
  }
  const auto it = l->pendentes.find(m.tipo + nsu);
  if (it == l->pendentes.end()) return;
  int decorrido = seg - it->second;
  if (decorrido < 0) decorrido += kSegundosDia;   // answered after midnight
  l->f->tempos[it->second / 3600].Anota(decorrido);
  l->pendentes.erase(it);
}

// The day's audit files: the configured directory's names MMDDhhmm.077,
// in the order they were created.
std::vector<std::string> AuditDoDia(const std::string& dir_sistema, const std::string& mmdd) {
  std::vector<std::string> nomes;
  std::string dir;
  if (NV_ResolvePara(dir_sistema.c_str(), &dir) != NV_OK) return nomes;
  std::error_code ec;
  char ext[8];
  std::snprintf(ext, sizeof ext, ".%03d", kRedeAuditPadrao);
  for (const auto& e : fs::directory_iterator(dir, ec)) {
    const std::string nome = e.path().filename().string();
    if (nome.size() == 12 && nome.compare(0, 4, mmdd) == 0 && nome.compare(8, 4, ext) == 0)
      nomes.push_back(nome);
  }
  std::sort(nomes.begin(), nomes.end());
  for (std::string& n : nomes) n = dir_sistema + "/" + n;
  return nomes;
}

}  // namespace

void TemposHora::Anota(int64_t segundos) {
  amostras++;
  contagem[std::clamp<int64_t>(segundos, 0, kMaxSegundosResposta)]++;
}

int TemposHora::Percentil(int p) const {
  if (amostras == 0) return -1;
  // Nearest rank: the smallest value with at least p% of the samples at or
  // below it.
  const int64_t posto = (amostras * p + 99) / 100;
  int64_t acumulado = 0;
  for (int s = 0; s <= kMaxSegundosResposta; s++) {
    acumulado += contagem[s];
    if (acumulado >= posto) return s;
  }
  return kMaxSegundosResposta;
}

void LeAuditDia(const std::string& mmdd, FigurasDia* f) {
  char dir[kMaxDiretorioAudit + 1] = {};
  // The writer's own key and default (rot_arqs.h).
  (void)LeIniString("Geral", "DiretorioAudit", kDiretorioAuditPadrao, dir, sizeof dir,
                    kArquivoConfigAudit);
  f->arquivos_audit = AuditDoDia(dir[0] != '\0' ? dir : kDiretorioAuditPadrao, mmdd);
  if (f->arquivos_audit.empty()) {
    f->motivo_sem_audit = "no audit file of the day";
    return;
  }
  ChaveAudit chave;
  char motivo[200] = {};
  if (CarregaChaveAudit(kArquivoChaveAudit, &chave, motivo, sizeof motivo) != NV_OK) {
    f->motivo_sem_audit = std::string("audit key: ") + motivo;
    return;
  }
  Leitura l{f, {}};
  for (const std::string& a : f->arquivos_audit) {
    ResumoLeituraAudit resumo;
    if (LeArquivoAudit(a.c_str(), &chave, Visita, &l, &resumo) != NV_OK) {
      f->audit_danificados++;
      continue;
    }
    f->audit_registros += resumo.validos;
    f->audit_danificados += resumo.danificados;
  }
  LimpaChaveAudit(&chave);
  f->sem_resposta_audit += static_cast<int64_t>(l.pendentes.size());
  f->audit_lido = true;
}
