// The received message state `MsgResposta`: header, bitmap and the split of
// the fields into slots, bounded by the received length.
#include "hostmsg/iso_resposta.h"

#include <cstring>

#include "hostmsg/estado_hostmsg.h"
#include "services/campos_iso.h"
#include "services/depura.h"
#include "services/texto.h"

// MsgResposta is a reference to the resposta member of EstadoHostMsg, so every function here reads
// and writes state shared with anything else that holds EstadoHostMsg.
EstadoMsgResposta& MsgResposta = EstadoHostMsg.resposta;

namespace {

// The primary bitmap arrives as 16 hex characters decoded into 8 bytes; a secondary bitmap, when
// announced, is 16 more characters decoded into bytes 8 to 15.
constexpr size_t kTamBitmapHex = 16;

// A refused message keeps no field: the slots already given are emptied.
bool Falha(ErroSeparacao erro, int campo) {
  EsvaziaSlots();
  MsgResposta.erro = erro;
  MsgResposta.campo_erro = campo;
  return false;
}

bool BitLigado(const uint8_t* bitmap, int campo) {
  // Field 1 is the top bit of byte 0; for field 12, (11)/8 = 1 and 0x80 >> 3 = 0x10 of byte 1; for
  // field 65, byte 8 mask 0x80, the first bit of the secondary bitmap.
  return (bitmap[(campo - 1) / 8] & (0x80 >> ((campo - 1) % 8))) != 0;
}

// The count of a length prefix: each character counts as its low four bits.
size_t LeContagem(const char* p, size_t digitos) {
  size_t n = 0;
  // "012" gives 0, 1, then 12; no character is refused, each byte adds its low nibble whatever it
  // is.
  for (size_t i = 0; i < digitos; ++i) n = n * 10 + (static_cast<unsigned char>(p[i]) & 0x0F);
  return n;
}

}  // namespace

void ReiniciaMsgResposta() {
  std::memset(&MsgResposta, 0, sizeof MsgResposta);
}

void EsvaziaSlots() {
  for (SlotCampo& s : MsgResposta.slots) s = SlotCampo{};
}

bool CarregaMsgResposta(const void* dados, size_t n) {
  // The buffer and tamanho are cleared before the length check, so a refused message leaves an
  // empty state rather than the previous one.
  std::memset(MsgResposta.buffer, 0, sizeof MsgResposta.buffer);
  MsgResposta.tamanho = 0;
  // n equal to the buffer size is accepted; only a larger n fails, with tamanho left 0.
  if (n > sizeof MsgResposta.buffer) return false;
  if (n > 0) std::memcpy(MsgResposta.buffer, dados, n);
  MsgResposta.tamanho = static_cast<uint16_t>(n);
  return true;
}

bool LeCabecalho() {
  // Slots, bitmap, type, position and error are reset first, so a failure leaves nothing of an
  // earlier message.
  EsvaziaSlots();
  std::memset(MsgResposta.bitmap, 0, sizeof MsgResposta.bitmap);
  std::memset(MsgResposta.tipo, 0, sizeof MsgResposta.tipo);
  MsgResposta.pos = 0;
  MsgResposta.erro = SEP_OK;
  MsgResposta.campo_erro = 0;
  size_t n = MsgResposta.tamanho;
  // The type is copied before the length check so even a short message can be named in reports;
  // with n = 2 only two bytes are copied and the rest stay zero.
  std::memcpy(MsgResposta.tipo, MsgResposta.buffer, n < 4 ? n : 4);
  // At least 20 bytes: 4 type characters and 16 bitmap characters.
  if (n < 4 + kTamBitmapHex) return Falha(SEP_CURTA, 0);
  if (HexParaBytes(MsgResposta.buffer + 4, kTamBitmapHex, MsgResposta.bitmap, 8) != 0)
    return Falha(SEP_BITMAP_INVALIDO, 0);
  MsgResposta.pos = 4 + kTamBitmapHex;
  // Bit 1 announces the secondary bitmap, needing 36 bytes in all; after it pos is 36 instead of
  // 20.
  if (BitLigado(MsgResposta.bitmap, 1)) {
    if (n < 4 + 2 * kTamBitmapHex) return Falha(SEP_CURTA, 1);
    if (HexParaBytes(MsgResposta.buffer + MsgResposta.pos, kTamBitmapHex, MsgResposta.bitmap + 8,
                     8) != 0)
      return Falha(SEP_BITMAP_INVALIDO, 1);
    MsgResposta.pos += kTamBitmapHex;
  }
  return true;
}

bool LocalizaCampos(int bytes_bitmap) {
  EsvaziaSlots();
  // Requires a successful LeCabecalho; a recorded error stops here with every slot empty.
  if (MsgResposta.erro != SEP_OK) return false;
  // Clamping keeps ultimo at most 128, the bits the 16-byte bitmap holds; 8 scans fields 2 to 64.
  if (bytes_bitmap > 16) bytes_bitmap = 16;
  const int ultimo = bytes_bitmap * 8;
  const size_t fim = MsgResposta.tamanho;
  size_t pos = MsgResposta.pos;
  // Field 1 is skipped because it is the secondary bitmap, already consumed; each field's data
  // starts right after the previous one.
  for (int f = 2; f <= ultimo; ++f) {
    if (!BitLigado(MsgResposta.bitmap, f)) continue;
    Campo c;
    BuscaCampo(f, &c);
    size_t tam;
    if (c.forma == FORMA_FIXA) {
      tam = LarguraFixa(c);
    } else {
      size_t digitos = DigitosPrefixo(c);
      if (pos + digitos > fim) return Falha(SEP_ALEM_DO_FIM, f);
      tam = LeContagem(MsgResposta.buffer + pos, digitos);
      // With 2 prefix digits "25" and maximo 19 the field is refused with campo_erro set to f.
      if (tam > c.maximo) return Falha(SEP_ACIMA_MAXIMO, f);
      pos += digitos;
    }
    // A field ending exactly at tamanho is accepted.
    if (pos + tam > fim) return Falha(SEP_ALEM_DO_FIM, f);
    // The slot keeps an offset and length into buffer, not a copy; it is valid until the buffer is
    // loaded again.
    MsgResposta.slots[f] = SlotCampo{true, static_cast<uint16_t>(pos), static_cast<uint16_t>(tam)};
    pos += tam;
  }
  // Bytes after the last located field do not cause a failure.
  MsgResposta.pos = pos;
  return true;
}

bool CampoPresente(int campo) {
  // Reads the bitmap, not the slots: a set bit counts even if the field was never located.
  if (campo < 1 || campo > kNumCampos) return false;
  return BitLigado(MsgResposta.bitmap, campo);
}

bool CampoRecebido(int campo, const char** dados, uint16_t* tam) {
  // Only located fields are returned; the pointer is into the buffer and the data is not
  // NUL-terminated.
  if (campo < 1 || campo > kNumCampos || !MsgResposta.slots[campo].presente) return false;
  *dados = MsgResposta.buffer + MsgResposta.slots[campo].pos;
  *tam = MsgResposta.slots[campo].tam;
  return true;
}

void ConfereCamposResposta(const int* campos, const bool* com_parser, int n) {
  for (int i = 0; i < n; ++i) {
    if (CampoPresente(campos[i])) continue;
    // "%.4s" prints at most the four type characters; com_parser only chooses the case of the
    // prefix.
    Depura("%s: Campo %.3d inexistente na %.4s.", com_parser[i] ? "Alerta" : "ALERTA", campos[i],
           MsgResposta.tipo);
  }
}
