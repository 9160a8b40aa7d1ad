// The next EMV table version, from the clock and the last version written.
#include "tables/tabela_emv_versao.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "nvpr/nv_time.h"
#include "services/ini/ini.h"
#include "services/texto.h"

void ProximaVersaoEmv(const char* geral, char saida[kTamVersaoEmv + 1]) {
  NV_DataHora agora{};
  NV_HoraLocal(&agora);
  char hoje[16];
  std::snprintf(hoje, sizeof hoje, "%02d%02d%04d", agora.dia, agora.mes, agora.ano % 10000);

  char anterior[kTamVersaoEmv + 1];
  const int tam = LeIniString("Geral", "VersaoTabela", "", anterior, sizeof anterior, geral);
  // A version of another shape (a foreign value) starts the day again.
  const bool do_dia = tam == static_cast<int>(kTamVersaoEmv) && std::memcmp(anterior, hoje, 8) == 0 &&
                      std::isdigit(static_cast<unsigned char>(anterior[8])) &&
                      std::isdigit(static_cast<unsigned char>(anterior[9]));
  const int sequencia = do_dia ? static_cast<int>((TextoParaIntFixo(anterior + 8, 2) + 1) % 100) : 1;
  std::memcpy(saida, hoje, 8);
  saida[8] = static_cast<char>('0' + sequencia / 10);
  saida[9] = static_cast<char>('0' + sequencia % 10);
  saida[10] = '\0';
}
