// The key set-up: the store read and checked, the master key opened and
// checked, the working key made and given to the PDVs in enciphered form.
#include "services/chaves.h"

#include <cstring>

#include "nvpr/nv_reinicio.h"
#include "services/apaga.h"
#include "services/arquivo_segredo.h"
#include "services/chaves_arquivo.h"
#include "services/chaves_cifra.h"
#include "services/chaves_estado.h"
#include "services/texto.h"
#include "services/trace.h"

// A function-local static, built on the first call; it is the one state that IniciaChaves,
// ChaveTrabalhoPdv, ReiniciaChaves and the test hooks all share.
EstadoChaves& Chaves() {
  static EstadoChaves estado;
  return estado;
}

namespace {

// Holds the clear master key of one set-up: wiped when the set-up ends,
// whatever way it ends, and then shown to the test observer.
class MestraEmClaro {
 public:
  MestraEmClaro() = default;
  // The wipe runs before the observer call, so the observer sees the zeroed buffer; as a local of
  // IniciaChaves this happens on every return path.
  ~MestraEmClaro() {
    Apaga(chave_, sizeof chave_);
    if (Chaves().observador != nullptr) Chaves().observador(chave_, sizeof chave_);
  }
  MestraEmClaro(const MestraEmClaro&) = delete;
  MestraEmClaro& operator=(const MestraEmClaro&) = delete;
  uint8_t* dados() { return chave_; }

 private:
  uint8_t chave_[8] = {};
};

// Logs the operator line and gives CHAVES_INVALIDA, so each failure in IniciaChaves is a single
// return that both reports and yields -2.
int Invalida(const char* caminho, const char* texto) {
  EscreveMensagemF("Chave mestra invalida (%s): %s; PDVs sem chave de trabalho", caminho, texto);
  return CHAVES_INVALIDA;
}

}  // namespace

int IniciaChaves(int rede) {
  EstadoChaves& e = Chaves();
  MestraEmClaro mestra;
  // The previous working key is wiped and tem_chave cleared first, so any early return leaves no
  // key from an earlier call usable.
  Apaga(e.chave_trabalho, sizeof e.chave_trabalho);
  e.tem_chave = false;
  e.rede = rede;

  LojaChaves loja;
  ApagaAoSair apaga_loja(&loja);
  char motivo[200];
  const char* caminho = e.caminho.empty() ? kArquivoChaves : e.caminho.c_str();
  const int lido = LeLojaChaves(caminho, &loja, motivo, sizeof motivo);
  // An absent store gets its own text here because the reader's text for it is only "ausente".
  if (lido == SEGREDO_AUSENTE) return Invalida(caminho, "cofre de chaves ausente");
  if (lido != SEGREDO_OK) return Invalida(caminho, motivo);
  // The key index is the store's: a store that cannot be read leaves "99".
  std::memcpy(e.indice, "50", 2);
  if (loja.teste) EscreveMensagem("Cofre de chaves de TESTE em uso (uso=teste): nao use em producao");

  uint8_t verificador[kTamVerificador];
  // When not invalid, resultado is CHAVES_PRODUCAO or CHAVES_OUTRA_ACEITA, and it is what the call
  // returns once the working key is made.
  const int resultado = AbreMestra(loja, mestra.dados(), verificador);
  if (resultado == CHAVES_INVALIDA) return Invalida(caminho, "verificador diferente dos aceitos");

  if (rede == 55) {
    std::memcpy(e.chave_trabalho, loja.chave55, sizeof e.chave_trabalho);
  } else if (!ChaveAleatoria(e.chave_trabalho)) {
    return Invalida(caminho, "fonte aleatoria do sistema indisponivel");
  }
  uint8_t cripto[kTamBlocoDes];
  // The working key is enciphered under the clear master key; on failure it is wiped so no clear
  // key remains while tem_chave is false.
  if (!DesBloco(mestra.dados(), e.chave_trabalho, cripto, true)) {
    Apaga(e.chave_trabalho, sizeof e.chave_trabalho);
    return Invalida(caminho, "falha na cifra da chave de trabalho");
  }
  char hex[2 * kTamBlocoDes + 1];
  // The 8-byte cryptogram becomes 16 hexadecimal characters plus a terminator; only the 16
  // characters go into e.cripto.
  BytesParaHex(cripto, sizeof cripto, hex);
  std::memcpy(e.cripto, hex, sizeof e.cripto);
  LetrasVerificacao(e.cripto, e.letras);
  e.tem_chave = true;
  return resultado;
}

void ChaveTrabalhoPdv(char saida[20]) {
  const EstadoChaves& e = Chaves();
  // A negative rede gives "99" followed by eighteen '0' characters.
  if (e.rede < 0) {
    std::memcpy(saida, "99", 2);
    std::memset(saida + 2, '0', kTamChavePdv - 2);
    return;
  }
  std::memcpy(saida, e.indice, 2);
  if (!e.tem_chave) {
    // Zero bytes, not '0' characters, mark a set-up that made no working key.
    std::memset(saida + 2, 0, kTamChavePdv - 2);
    return;
  }
  std::memcpy(saida + 2, e.cripto, sizeof e.cripto);
  // Layout: index at 0-1, cryptogram at 2-17, check letters at 18-19, filling all kTamChavePdv
  // characters.
  std::memcpy(saida + 18, e.letras, sizeof e.letras);
}

void ReiniciaChaves() {
  EstadoChaves& e = Chaves();
  // Zeroed explicitly before the assignment, which also clears the store path and the observer.
  Apaga(e.chave_trabalho, sizeof e.chave_trabalho);
  e = EstadoChaves{};
}
NV_REINICIO(chaves, 2, ReiniciaChaves);

void DefineArquivoChaves(const char* caminho) { Chaves().caminho = caminho != nullptr ? caminho : ""; }

bool ChaveTrabalhoEmClaro(uint8_t saida[8]) {
  const EstadoChaves& e = Chaves();
  if (!e.tem_chave) return false;
  std::memcpy(saida, e.chave_trabalho, sizeof e.chave_trabalho);
  return true;
}

void ObservaMestraChaves(ObservadorMestra observador) { Chaves().observador = observador; }
