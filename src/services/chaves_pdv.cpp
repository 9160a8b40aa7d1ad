// Deciphering the fields a PDV enciphers: the "S0:" form under the card data
// and the ISO 9564 format-0 PIN block under the working key.  Anything that
// cannot be deciphered leaves the field's own first 8 characters.
#include <cctype>
#include <cstring>

#include "services/apaga.h"
#include "services/chaves.h"
#include "services/chaves_cifra.h"
#include "services/chaves_estado.h"
#include "services/texto.h"

namespace {

constexpr size_t kMinSaida = 13;
constexpr size_t kTamPinBlock = 18;
constexpr size_t kMinConta = 12;
constexpr size_t kMaxConta = 19;
constexpr int kMaxPin = 12;

// "S0:" and 16 hex digits: one block under the first 8 characters of the
// card data.  false when the digits are not hexadecimal.
bool DecifraS0(const char* dados, const char* campo, char* saida) {
  uint8_t chave[kTamBlocoDes] = {};
  uint8_t bloco[kTamBlocoDes];
  ApagaAoSair a1(&chave), a2(&bloco);
  const size_t n_dados = strnlen(dados, kTamBlocoDes);
  std::memcpy(chave, dados, n_dados);
  if (strnlen(campo + 3, 16) < 16 || HexParaBytes(campo + 3, 16, bloco, sizeof bloco) != 0)
    return false;
  if (!DesBloco(chave, bloco, bloco, false)) return false;
  std::memcpy(saida, bloco, kTamBlocoDes);
  saida[kTamBlocoDes] = '\0';
  return true;
}

// The account-number block: two zero bytes and the 12 digits before the
// account's last digit, two per byte.  A 12-character account has only 11
// digits there: as in ISO 9564, the block is then filled with zeros on the
// left.  false when the account is short or a character is not a digit.
bool BlocoConta(const char* dados, uint8_t bloco[8]) {
  if (*dados != '\0' && !std::isdigit(static_cast<unsigned char>(*dados))) ++dados;
  size_t n = 0;
  while (dados[n] != '\0' && dados[n] != '=') ++n;
  if (n < kMinConta) return false;
  if (n > kMaxConta) n = kMaxConta;
  char doze[12];
  std::memset(doze, '0', sizeof doze);
  const size_t antes = n - 1 < sizeof doze ? n - 1 : sizeof doze;
  std::memcpy(doze + sizeof doze - antes, dados + n - 1 - antes, antes);
  bloco[0] = bloco[1] = 0;
  for (size_t i = 0; i < sizeof doze; i += 2) {
    if (!std::isdigit(static_cast<unsigned char>(doze[i])) ||
        !std::isdigit(static_cast<unsigned char>(doze[i + 1])))
      return false;
    bloco[2 + i / 2] = static_cast<uint8_t>((doze[i] - '0') << 4 | (doze[i + 1] - '0'));
  }
  return true;
}

// The PIN block under the working key; false for any fault.
bool DecifraPinBlock(const EstadoChaves& e, const char* dados, const char* campo, char* saida) {
  uint8_t pin[kTamBlocoDes], conta[kTamBlocoDes];
  ApagaAoSair a1(&pin), a2(&conta);
  if (HexParaBytes(campo, 16, pin, sizeof pin) != 0) return false;
  if (!DesBloco(e.chave_trabalho, pin, pin, false)) return false;
  if (!BlocoConta(dados, conta)) return false;
  for (size_t i = 0; i < kTamBlocoDes; ++i) pin[i] ^= conta[i];
  const int tam = pin[0];
  if (tam > kMaxPin) return false;
  char hex[2 * kTamBlocoDes + 1];
  ApagaAoSair a3(&hex);
  BytesParaHex(pin + 1, kTamBlocoDes - 1, hex);
  std::memcpy(saida, hex, static_cast<size_t>(tam));
  saida[tam] = '\0';
  return true;
}

}  // namespace

void DecifraCampoPdv(const char* dados_cartao, const char* campo, char* saida, size_t room) {
  if (saida == nullptr || room == 0) return;
  saida[0] = '\0';
  if (campo == nullptr || dados_cartao == nullptr || room < kMinSaida) return;
  const size_t n_campo = std::strlen(campo);
  const size_t n_corte = n_campo < 9 ? n_campo : 8;
  std::memcpy(saida, campo, n_corte);
  saida[n_corte] = '\0';

  const EstadoChaves& e = Chaves();
  if (e.rede < 0) return;
  if (n_campo >= 12 && std::strncmp(campo, "S0:", 3) == 0) {
    (void)DecifraS0(dados_cartao, campo, saida);  // false keeps the fallback
    return;
  }
  if (n_campo == kTamPinBlock && e.tem_chave && campo[16] == e.letras[0] &&
      campo[17] == e.letras[1])
    (void)DecifraPinBlock(e, dados_cartao, campo, saida);  // false keeps the fallback
}
