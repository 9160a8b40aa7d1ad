// Reading, writing and opening the key store file.
#include "services/chaves_arquivo.h"

#include <cstdio>
#include <cstring>
#include <string_view>

#include "services/apaga.h"
#include "services/arquivo_segredo.h"
#include "services/chaves.h"
#include "services/chaves_cifra.h"
#include "services/texto.h"

namespace {

// The visitor's context: the store being filled and which once-only lines were seen; the verifier
// flags live in LojaChaves itself because AbreMestra and FormataLojaChaves read them.
struct Leitura {
  LojaChaves* loja;
  bool tem_kek = false;
  bool tem_mestra = false;
  bool tem_chave55 = false;
  bool tem_uso = false;
};

// One "name=value" field of n bytes as 2n hex digits, at most once.
Visita Campo(std::string_view valor, uint8_t* saida, size_t n, bool* visto, const char* nome,
             char* motivo, size_t room) {
  // Refuses a repeated name, a wrong length or non-hex text; for n = 3 the value must be exactly 6
  // hex digits. A refused value may leave saida partly written, which LeLojaChaves wipes with the
  // rest of the store.
  if (*visto || valor.size() != 2 * n || HexParaBytes(valor.data(), valor.size(), saida, n) != 0) {
    std::snprintf(motivo, room, "%s deve ser uma unica linha de %zu digitos hexadecimais", nome,
                  2 * n);
    return Visita::Recusa;
  }
  *visto = true;
  return Visita::Segue;
}

// Each significant line must be "name=value" with a known name; any other line stops the read with
// SEGREDO_CONTEUDO and a text carrying the line number.
Visita LeLinha(void* ctx, const LinhaSegredo& linha, char* motivo, size_t room) {
  Leitura& l = *static_cast<Leitura*>(ctx);
  LojaChaves& k = *l.loja;
  if (!linha.tem_igual) {
    std::snprintf(motivo, room, "linha %d sem \"=\"", linha.numero);
    return Visita::Recusa;
  }
  const std::string_view nome = linha.nome;
  const std::string_view v = linha.valor;
  if (nome == "kek") return Campo(v, k.kek, 8, &l.tem_kek, "kek", motivo, room);
  if (nome == "mestra") return Campo(v, k.mestra, 8, &l.tem_mestra, "mestra", motivo, room);
  if (nome == "chave55") return Campo(v, k.chave55, 8, &l.tem_chave55, "chave55", motivo, room);
  if (nome == "verificador")
    return Campo(v, k.verificador, 3, &k.tem_verificador, "verificador", motivo, room);
  if (nome == "verificador_outra")
    return Campo(v, k.verificador_outra, 3, &k.tem_outra, "verificador_outra", motivo, room);
  if (nome == "uso") {
    // Only the two exact values are accepted; a store with no uso line keeps teste false.
    if (l.tem_uso || (v != "teste" && v != "producao")) {
      std::snprintf(motivo, room, "uso deve ser uma unica linha teste ou producao");
      return Visita::Recusa;
    }
    l.tem_uso = true;
    k.teste = v == "teste";
    return Visita::Segue;
  }
  std::snprintf(motivo, room, "nome desconhecido na linha %d", linha.numero);
  return Visita::Recusa;
}

// The whole store is wiped before returning, so a refused read leaves no partial key bytes with
// the caller; a null texto keeps the reader's own motivo.
int Recusa(LojaChaves* loja, int rc, char* motivo, size_t room, const char* texto) {
  Apaga(loja, sizeof *loja);
  if (texto != nullptr && motivo != nullptr && room > 0) std::snprintf(motivo, room, "%s", texto);
  return rc;
}

}  // namespace

int LeLojaChaves(const char* caminho, LojaChaves* loja, char* motivo, size_t room) {
  *loja = LojaChaves{};
  Leitura l{loja};
  const int rc = LeArquivoSegredo(caminho, kTamMaxLojaChaves, LeLinha, &l, motivo, room);
  if (rc != SEGREDO_OK) return Recusa(loja, rc, motivo, room, nullptr);
  // The visitor sees only lines that exist, so the required lines are checked once the read has
  // finished.
  if (!l.tem_kek) return Recusa(loja, SEGREDO_CONTEUDO, motivo, room, "falta a linha kek");
  if (!l.tem_mestra) return Recusa(loja, SEGREDO_CONTEUDO, motivo, room, "falta a linha mestra");
  if (!l.tem_chave55) return Recusa(loja, SEGREDO_CONTEUDO, motivo, room, "falta a linha chave55");
  // One verifier of the two is enough; either may be missing.
  if (!loja->tem_verificador && !loja->tem_outra)
    return Recusa(loja, SEGREDO_CONTEUDO, motivo, room, "falta um verificador da chave mestra");
  return SEGREDO_OK;
}

// Writes the store as text in the line format LeLojaChaves accepts; false when the text does not
// fit in room or snprintf fails.
bool FormataLojaChaves(const LojaChaves& loja, char* saida, size_t room) {
  char kek[17], mestra[17], chave55[17], vp[7], vo[7];
  // The hexadecimal copies of the three keys are wiped on every return.
  ApagaAoSair a1(&kek), a2(&mestra), a3(&chave55);
  BytesParaHex(loja.kek, 8, kek);
  BytesParaHex(loja.mestra, 8, mestra);
  BytesParaHex(loja.chave55, 8, chave55);
  BytesParaHex(loja.verificador, 3, vp);
  BytesParaHex(loja.verificador_outra, 3, vo);
  // A missing verifier leaves its line empty, so the format below omits it.
  char linha_vp[32] = "", linha_vo[40] = "";
  if (loja.tem_verificador) std::snprintf(linha_vp, sizeof linha_vp, "verificador=%s\n", vp);
  if (loja.tem_outra) std::snprintf(linha_vo, sizeof linha_vo, "verificador_outra=%s\n", vo);
  const int n = std::snprintf(
      saida, room,
      "# Cofre da chave mestra do modulo%s.\n"
      "# Este arquivo deve ter modo 600 (chmod 600) e pertencer ao usuario do modulo.\n"
      "uso=%s\nkek=%s\nmestra=%s\n%s%schave55=%s\n",
      loja.teste ? " -- CHAVES DE TESTE, nao use em producao" : "",
      loja.teste ? "teste" : "producao", kek, mestra, linha_vp, linha_vo, chave55);
  // snprintf gives the length it wanted to write, so n >= room means the text was cut.
  return n > 0 && static_cast<size_t>(n) < room;
}

int AbreMestra(const LojaChaves& loja, uint8_t mestra[8], uint8_t verificador[3]) {
  // The stored master key is deciphered under kek and its 3-byte check value computed; if either
  // step fails the clear key is wiped.
  if (!DesBloco(loja.kek, loja.mestra, mestra, false) || !VerificadorChave(mestra, verificador)) {
    Apaga(mestra, 8);
    return CHAVES_INVALIDA;
  }
  // The production value is compared first, so a key matching both check values gives
  // CHAVES_PRODUCAO.
  if (loja.tem_verificador && std::memcmp(verificador, loja.verificador, 3) == 0)
    return CHAVES_PRODUCAO;
  if (loja.tem_outra && std::memcmp(verificador, loja.verificador_outra, 3) == 0)
    return CHAVES_OUTRA_ACEITA;
  return CHAVES_INVALIDA;
}
