// The common lines of the receipts and the print buffer they go into: the
// line and separator fields with the buffer limit, the printer width of a
// company, its header, the date/document and card lines, the trailer.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "basico/interpdv/msg_pdv.h"
#include "basico/interpdv/protocolo_pdv.h"
#include "hostmsg/consistencia.h"
#include "kovtiquetal/empresas.h"
#include "leresp/comprovantes.h"
#include "leresp/comprovantes_interno.h"
#include "leresp/leresp.h"
#include "nvpr/nv_time.h"
#include "registros/ctx_resposta.h"
#include "services/bytes_le.h"
#include "services/mascara_cartao.h"

namespace {

constexpr uint8_t kTagLinha = 'I';
constexpr uint8_t kTagSeparador = '/';
constexpr const char* kTextoOverflow = "Overflow Buffer de Impressao";
constexpr const char* kRodape = "                               (Kovra)";

// A line buffer for the formatted lines: the longest is a header entry or a
// host line, both below this.
constexpr size_t kTamLinha = 300;

// Writes one short field at the end of the print buffer.
bool AcrescentaCampo(uint8_t tag, const char* texto, size_t tam) {
  const size_t usado = CtxResposta.TamImpressao;
  const size_t n = EscreveCampoPdv(CtxResposta.Impressao + usado, kTamBufferImpressao - usado, tag,
                                   texto, tam);
  if (n == 0) return false;
  CtxResposta.TamImpressao = static_cast<uint16_t>(usado + n);
  return true;
}

void RelataOverflow() { ErroConsistencia(kTextoOverflow, 0, nullptr); }

int ValorHex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 0;
}

}  // namespace

bool ImprimeLinha(const char* texto, size_t tam) {
  if (texto == nullptr) tam = 0;
  // Lines stay in the short form; none of the receipts makes a longer one.
  if (tam > kMaxCampoCurto || CtxResposta.TamImpressao + tam > kLimiteLinhaImpressao ||
      !AcrescentaCampo(kTagLinha, texto, tam)) {
    RelataOverflow();
    return false;
  }
  return true;
}

bool ImprimeLinha(const char* texto) {
  return ImprimeLinha(texto, texto == nullptr ? 0 : std::strlen(texto));
}

bool ImprimeSeparador() {
  if (CtxResposta.TamImpressao >= kLimiteSeparadorImpressao ||
      !AcrescentaCampo(kTagSeparador, nullptr, 0)) {
    RelataOverflow();
    return false;
  }
  return true;
}

size_t TamImpressaoQueCabe(size_t room) {
  const size_t usado = std::min<size_t>(CtxResposta.TamImpressao, kTamBufferImpressao);
  size_t pos = 0;
  while (pos < usado) {
    const size_t campo = static_cast<size_t>(CtxResposta.Impressao[pos]) + 1;
    if (pos + campo > usado || pos + campo > room) break;
    pos += campo;
  }
  return pos;
}

int LarguraImpressora(const ConfigEmpresa& config) {
  uint32_t valor = 0;
  for (char c : config.LayoutComprovante) valor = (valor << 4) | static_cast<uint32_t>(ValorHex(c));
  return static_cast<int>((valor >> 9) & 0xFFu);
}

const RegistroEmpresa* EmpresaDoComprovante() {
  int indice = -1;
  if (BuscaEmpresa(RegResposta.Empresa, &indice) == 0 || indice < 0 || indice >= TabEmpresas.Num)
    return nullptr;
  const RegistroEmpresa& e = TabEmpresas.Entradas[indice];
  if (e.Config == nullptr || e.Estab == nullptr) return nullptr;
  return &e;
}

bool TicketReduzidoHabilitado(const RegistroEmpresa* empresa) {
  return empresa != nullptr && empresa->Estab->HabilitaTicketReduzido == 1;
}

void CabecalhoEmpresa(int largura) {
  const RegistroEmpresa* e = EmpresaDoComprovante();
  if (e != nullptr) {
    const ConfigEmpresa& c = *e->Config;
    const size_t entradas = std::min<size_t>(LeU16(c.NumEntradas), std::size(c.Entradas));
    const size_t corte = static_cast<size_t>(std::max(largura, 0));
    for (size_t i = 0; i < entradas; ++i) {
      const char* texto = reinterpret_cast<const char*>(c.Entradas[i]);
      (void)ImprimeLinha(texto, std::min(strnlen(texto, sizeof c.Entradas[i]), corte));
    }
  }
  (void)ImprimeLinha(nullptr, 0);   // a dropped line is reported by ImprimeLinha
}

int AnoCurto() {
  NV_DataHora agora{};
  NV_HoraLocal(&agora);
  return agora.ano % 100;
}

void LinhasDataDocumento() {
  const RegistroLog& r = RegResposta;
  char linha[kTamLinha];
  const char* estab = r.Estabelecimento + 2;
  std::snprintf(linha, sizeof linha, "DATA:%c%c/%c%c/%02d    LOJA: %.*s", r.Data[2], r.Data[3],
                r.Data[0], r.Data[1], AnoCurto(),
                static_cast<int>(strnlen(estab, sizeof r.Estabelecimento - 2)), estab);
  (void)ImprimeLinha(linha);   // a dropped line is reported by ImprimeLinha
  std::snprintf(linha, sizeof linha, "HORA:%c%c:%c%c:%c%c    TERMINAL: %.*s", r.Hora[0], r.Hora[1],
                r.Hora[2], r.Hora[3], r.Hora[4], r.Hora[5],
                static_cast<int>(strnlen(CtxResposta.Terminal, sizeof CtxResposta.Terminal)),
                CtxResposta.Terminal);
  (void)ImprimeLinha(linha);
  char doc[sizeof r.DocHost] = {};
  std::memcpy(doc, r.DocHost, strnlen(r.DocHost, sizeof r.DocHost - 1));
  const long numero = std::strtol(doc, nullptr, 10);
  const int tam_aut = static_cast<int>(strnlen(r.CodAutorizacao, sizeof r.CodAutorizacao));
  if (tam_aut > 0)
    std::snprintf(linha, sizeof linha, "DOCUMENTO: %06ld  AUTORIZACAO: %.*s", numero, tam_aut,
                  r.CodAutorizacao);
  else
    std::snprintf(linha, sizeof linha, "DOCUMENTO: %06ld", numero);
  (void)ImprimeLinha(linha);
}

size_t CartaoMascarado(char* saida, size_t room) {
  const char* cartao = RegResposta.Cartao;
  if (!MascaraCartao(cartao, strnlen(cartao, sizeof RegResposta.Cartao), saida, room)) return 0;
  return std::strlen(saida);
}

void LinhaCartao() {
  char mascarado[sizeof RegResposta.Cartao] = {};
  (void)CartaoMascarado(mascarado, sizeof mascarado);   // empty when it cannot be masked
  char linha[kTamLinha];
  std::snprintf(linha, sizeof linha, "CARTAO: %s   %.*s", mascarado,
                static_cast<int>(strnlen(CtxResposta.SufixoCartao, sizeof CtxResposta.SufixoCartao)),
                CtxResposta.SufixoCartao);
  (void)ImprimeLinha(linha);   // a dropped line is reported by ImprimeLinha
}

void ImprimeRodape() { (void)ImprimeLinha(kRodape); }   // reported by ImprimeLinha when dropped
