// The audit key file and the AES-128-GCM cipher of the audit records.
#include "basico/rot_arqs/rot_arqs_cifra.h"

#include <cstdio>

#include "nvpr/nv_error.h"
#include "services/apaga.h"
#include "services/arquivo_segredo.h"
#include "services/texto.h"

namespace {

// A key file is a few lines; anything larger is not one.
constexpr size_t kMaxArquivoChave = 4096;

// The first line that is neither blank nor a comment holds the key.
Visita LeLinha(void* ctx, const LinhaSegredo& linha, char* motivo, size_t room) {
  // ctx is the ChaveAudit that CarregaChaveAudit passes to LeArquivoSegredo.
  auto* chave = static_cast<ChaveAudit*>(ctx);
  // The line must be exactly 32 characters (2 × 16 key bytes) and decode as hexadecimal. Otherwise
  // the file is refused, with this reason.
  if (linha.texto.size() != 2 * kTamChaveAudit ||
      HexParaBytes(linha.texto.data(), linha.texto.size(), chave->bytes, sizeof chave->bytes) !=
          NV_OK) {
    std::snprintf(motivo, room, "sem chave de 32 digitos hexa");
    return Visita::Recusa;
  }
  // Para ends the walk at the first key line, so any later lines are never read.
  chave->carregada = true;
  return Visita::Para;
}

// The result code of the audit for each refusal of the key-file reader.
int CodigoRecusa(int rc) {
  // SEGREDO_CONTEUDO and any unlisted refusal fall to the default and give 22.
  switch (rc) {
    case SEGREDO_AUSENTE:
      return NV_ENOENT;
    case SEGREDO_DONO:
    case SEGREDO_PERMISSAO:
    case SEGREDO_ILEGIVEL:
    case SEGREDO_LIGACAO:
    case SEGREDO_DIRETORIO:
      return NV_EACCES;
    default:
      return NV_EINVAL;
  }
}

}  // namespace

void LimpaChaveAudit(ChaveAudit* chave) {
  if (chave == nullptr) return;
  Apaga(chave->bytes, sizeof chave->bytes);
  chave->carregada = false;
}

int CarregaChaveAudit(const char* caminho, ChaveAudit* chave, char* motivo, size_t room) {
  // Clearing motivo first means a success leaves an empty reason.
  if (motivo != nullptr && room > 0) motivo[0] = '\0';
  if (chave == nullptr) return NV_EINVAL;
  // Clearing first means a failed reload never keeps the previous key.
  LimpaChaveAudit(chave);
  char detalhe[160];
  int rc = LeArquivoSegredo(caminho, kMaxArquivoChave, LeLinha, chave, detalhe, sizeof detalhe);
  // A file with only blank or comment lines passes the reader. Turning it into a content refusal
  // makes it return 22.
  if (rc == SEGREDO_OK && !chave->carregada) {
    std::snprintf(detalhe, sizeof detalhe, "sem chave de 32 digitos hexa");
    rc = SEGREDO_CONTEUDO;
  }
  if (rc == SEGREDO_OK) return NV_OK;
  // The hex decoding may already have written part of the bytes before the line was refused.
  LimpaChaveAudit(chave);
  if (motivo != nullptr && room > 0)
    std::snprintf(motivo, room, "arquivo de chave de audit: %s", detalhe);
  return CodigoRecusa(rc);
}

CifraAudit::CifraAudit() { mbedtls_gcm_init(&gcm); }

CifraAudit::~CifraAudit() { mbedtls_gcm_free(&gcm); }

void LiberaCifraAudit(CifraAudit* c) {
  // Reinitialising after the free leaves the context ready for another mbedtls_gcm_setkey.
  mbedtls_gcm_free(&c->gcm);   // wipes the expanded key
  mbedtls_gcm_init(&c->gcm);
  c->pronta = false;
}

int DefineCifraAudit(CifraAudit* c, const ChaveAudit* chave) {
  // Releasing first means any failure below leaves the cipher not ready.
  LiberaCifraAudit(c);
  if (chave == nullptr || !chave->carregada) return NV_EINVAL;
  // The key length is in bits: 8 × 16 = 128, so AES-128.
  if (mbedtls_gcm_setkey(&c->gcm, MBEDTLS_CIPHER_ID_AES, chave->bytes, 8 * kTamChaveAudit) != 0)
    return NV_EINVAL;
  c->pronta = true;
  return NV_OK;
}

int CifraRegistroAudit(CifraAudit* c, const uint8_t* nonce, const uint8_t* aad, size_t n_aad,
                       uint8_t* dados, size_t n, uint8_t* tag) {
  if (!c->pronta) return NV_EINVAL;
  // The same buffer is input and output, so the data are enciphered in place.
  int rc = mbedtls_gcm_crypt_and_tag(&c->gcm, MBEDTLS_GCM_ENCRYPT, n, nonce, kTamNonceAudit, aad,
                                     n_aad, dados, dados, kTamTagAudit, tag);
  return rc == 0 ? NV_OK : NV_EINVAL;
}

int DecifraRegistroAudit(CifraAudit* c, const uint8_t* nonce, const uint8_t* aad, size_t n_aad,
                         uint8_t* dados, size_t n, const uint8_t* tag) {
  if (!c->pronta) return NV_EINVAL;
  int rc = mbedtls_gcm_auth_decrypt(&c->gcm, n, nonce, kTamNonceAudit, aad, n_aad, tag,
                                    kTamTagAudit, dados, dados);
  // Returning 1 instead of an NV_ code keeps a tag mismatch apart from 22 for a cipher that is not
  // ready.
  return rc == 0 ? NV_OK : 1;
}
