// Reading and checking the link secret's key file: the "segredo", "md5" and
// "uso" lines and the MD5 check digest (the owner, mode and size checks are
// the key-file reader's).  The secret is kept only in the caller's record;
// every local copy is cleared.
#include "comms/chave_link.h"

#include <cstdio>
#include <string_view>

#include <mbedtls/md5.h>

#include "services/apaga.h"
#include "services/arquivo_segredo.h"
#include "services/texto.h"

namespace {

constexpr size_t kTamMd5 = 16;

// What the visitor gathers from the lines; wiped by LeChaveLink.
struct Leitura {
  ChaveLinkLida* saida;
  uint8_t md5_lido[kTamMd5] = {};
  bool tem_segredo = false;
  bool tem_md5 = false;
};

int Recusa(ChaveLinkLida* saida, const char* caminho, const char* detalhe) {
  std::snprintf(saida->motivo, sizeof saida->motivo, "Chave de link recusada (%s): %s", caminho,
                detalhe);
  Apaga(saida->segredo, sizeof saida->segredo);
  saida->estado = CHAVE_RECUSADA;
  return saida->estado;
}

// Hex text of exactly 2*n digits into n bytes.
bool HexExato(std::string_view hex, uint8_t* saida, size_t n) {
  return hex.size() == 2 * n && HexParaBytes(hex.data(), hex.size(), saida, n) == 0;
}

Visita LeLinha(void* ctx, const LinhaSegredo& linha, char* motivo, size_t room) {
  Leitura& l = *static_cast<Leitura*>(ctx);
  if (!linha.tem_igual) {
    std::snprintf(motivo, room, "linha %d sem \"=\"", linha.numero);
    return Visita::Recusa;
  }
  if (linha.nome == "segredo") {
    if (l.tem_segredo || !HexExato(linha.valor, l.saida->segredo, kTamSegredoLink)) {
      std::snprintf(motivo, room, "segredo deve ser uma linha de 30 digitos hexadecimais");
      return Visita::Recusa;
    }
    l.tem_segredo = true;
  } else if (linha.nome == "md5") {
    if (l.tem_md5 || !HexExato(linha.valor, l.md5_lido, kTamMd5)) {
      std::snprintf(motivo, room, "md5 deve ser uma linha de 32 digitos hexadecimais");
      return Visita::Recusa;
    }
    l.tem_md5 = true;
  } else if (linha.nome == "uso") {
    if (linha.valor != "teste" && linha.valor != "producao") {
      std::snprintf(motivo, room, "uso deve ser teste ou producao");
      return Visita::Recusa;
    }
    l.saida->teste = linha.valor == "teste";
  } else {
    std::snprintf(motivo, room, "nome desconhecido na linha %d", linha.numero);
    return Visita::Recusa;
  }
  return Visita::Segue;
}

}  // namespace

int LeChaveLink(const char* caminho, ChaveLinkLida* saida) {
  *saida = ChaveLinkLida{};
  Leitura l{saida};
  ApagaAoSair apaga_leitura(&l);
  char detalhe[160];
  const int rc =
      LeArquivoSegredo(caminho, kTamMaxArquivoChave, LeLinha, &l, detalhe, sizeof detalhe);
  if (rc == SEGREDO_AUSENTE) return saida->estado;
  if (rc != SEGREDO_OK) return Recusa(saida, caminho, detalhe);
  if (!l.tem_segredo) return Recusa(saida, caminho, "falta a linha segredo");
  if (!l.tem_md5) return Recusa(saida, caminho, "falta a linha md5");

  uint8_t md5[kTamMd5];
  ApagaAoSair apaga_md5(&md5);
  if (mbedtls_md5_ret(saida->segredo, kTamSegredoLink, md5) != 0)
    return Recusa(saida, caminho, "falha no calculo do MD5");
  unsigned diferenca = 0;
  for (size_t i = 0; i < kTamMd5; ++i) diferenca |= static_cast<unsigned>(md5[i] ^ l.md5_lido[i]);
  if (diferenca != 0) return Recusa(saida, caminho, "o md5 nao confere com o segredo");
  saida->estado = CHAVE_VALIDA;
  return saida->estado;
}
