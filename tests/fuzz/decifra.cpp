// Any bytes as the card data and a PDV-enciphered field, deciphered with
// the working key of a good key store on a temporary drive.  The input is
// the card data, a zero byte, the field; without a zero byte it is all
// field and the card data is empty.
#include <cstring>

#include "fuzz_apoio.h"
#include "nvpr/nv_reinicio.h"
#include "services/chaves.h"
#include "support/drive.h"
#include "support/loja_chaves.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tam) {
  DriveTemp drive;
  NV_ReiniciaTudo();
  GravaLojaChaves(drive, TextoLojaChaves(LojaChavesTeste()));
  (void)IniciaChaves(77);   // a refused store leaves the fallback, fuzzed as well
  const std::string entrada = TextoFuzz(dados, tam);
  const size_t zero = entrada.find('\0');
  const std::string cartao = zero == std::string::npos ? "" : entrada.substr(0, zero);
  const std::string campo = zero == std::string::npos ? entrada : entrada.substr(zero + 1);
  // Exactly the room given, so a write past it shows up under the sanitizer.
  for (size_t room : {size_t{13}, size_t{1}, size_t{40}}) {
    std::vector<char> saida(room);
    DecifraCampoPdv(cartao.c_str(), campo.c_str(), saida.data(), room);
  }
  NV_ReiniciaTudo();
  return 0;
}

std::vector<std::string> SementesFuzz() {
  const std::string zero(1, '\0');
  return {";5412345678901234=" + zero + "0123456789ABCDEFab",
          "12345678" + zero + "S0:0123456789ABCDEF",
          "5412345678901234" + zero + "12345678"};
}
