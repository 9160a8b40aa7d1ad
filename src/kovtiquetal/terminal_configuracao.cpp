// The terminal configuration block and its configured date.
#include "kovtiquetal/terminal_configuracao.h"

#include <cstdio>
#include <cstring>

#include "nvpr/nv_time.h"
#include "services/datas.h"

namespace {

// Positions inside the record's terminal block (record bytes 28 to 99).
constexpr size_t kPosDataAnual = 20;   // record byte 48: YYYYMMDD
constexpr size_t kPosData = 60;        // record bytes 88 to 91: MMDD, or days
constexpr size_t kTamDataAnual = 8;
constexpr size_t kTamData = 4;
constexpr size_t kTamBlocoRegistro = sizeof(ConfigEmpresa::BlocoTerminal);   // 72
constexpr int kMaxDigitosDias = 3;

// Today plus `dias` days, as "MMDD".
void DataDaquiA(int dias, char mmdd[kTamData + 1]) {
  NV_DataHora hoje{};
  NV_HoraLocal(&hoje);
  int ano = hoje.ano, mes = hoje.mes, dia = hoje.dia;
  for (int i = 0; i < dias; ++i) {
    if (++dia <= UltimoDiaDoMes(ano, mes)) continue;
    dia = 1;
    if (++mes > 12) {
      mes = 1;
      ++ano;
    }
  }
  std::snprintf(mmdd, kTamData + 1, "%02u%02u", static_cast<unsigned>(mes) % 100u,
                static_cast<unsigned>(dia) % 100u);
}

// The configured date as "MMDD" from the four bytes at kPosData.
void DataConfigurada(const char* campo, char mmdd[kTamData + 1]) {
  if (campo[kTamData - 1] != '\0') {
    std::memcpy(mmdd, campo, kTamData);
    mmdd[kTamData] = '\0';
    return;
  }
  int dias = 0;
  for (int i = 0; i < kMaxDigitosDias && campo[i] >= '0' && campo[i] <= '9'; ++i)
    dias = dias * 10 + (campo[i] - '0');
  DataDaquiA(dias, mmdd);
}

}  // namespace

void MontaBlocoTerminal(ConfigEmpresa& config, uint8_t bloco[kTamBlocoTerminal]) {
  char mmdd[kTamData + 1];
  DataConfigurada(config.BlocoTerminal + kPosData, mmdd);
  char anual[kTamDataAnual + 1];
  ProximaDataAnual(mmdd, anual);
  std::memcpy(config.BlocoTerminal + kPosDataAnual, anual, kTamDataAnual);

  std::memcpy(bloco, config.BlocoTerminal, kTamBlocoRegistro);
  std::memcpy(bloco + kPosData, mmdd, kTamData);
  uint8_t* p = bloco + kTamBlocoRegistro;
  std::memcpy(p, config.SegundosResposta, 2);
  std::memcpy(p + 2, config.NumParcelas, 2);
  std::memcpy(p + 4, config.ValorTerminal514, 2);
  p[6] = config.ByteTerminal516;
  p[7] = config.ByteTerminal517;
  p[8] = config.ByteTerminal518;
}
