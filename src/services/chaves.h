// The module's key store and the PDV cryptography: the master key that
// chooses the activation banner, the working key given to the PDVs, and the
// deciphering of the PIN and password fields the PDVs encipher.
//
// The store is the key file kArquivoChaves under the drive root, read by
// LeArquivoSegredo (owner only, mode 0600, no link, directory closed to
// group and others); its lines are described in docs/chaves.md.
//
// Contract of IniciaChaves(rede):
//   - reads the store, deciphers the master key with DES under the
//     key-encryption key and checks it: the first 3 bytes of DES(master,
//     eight zero bytes) must equal one of the store's two check values;
//   - 0: the production check value (the only result that shows the
//     activation banner); -3: the other accepted check value; -2: the store
//     is absent, refused, malformed or its master key matches neither check
//     value (the message log says why once per call; no working key is made);
//   - on 0 and -3 makes the working key (network 55: the store's fixed one;
//     any other network: 8 bytes from the system's random source, each with
//     an even number of one bits) and its cryptogram under the master key;
//   - the master key is in clear only inside this call and is wiped on every
//     path out; a store marked "uso=teste" is announced in the message log.
//   Called once at start-up, before the threads that call the other two.
//
// Contract of ChaveTrabalhoPdv(saida): writes exactly 20 characters, no
// terminator: before IniciaChaves "99" and eighteen '0'; after it the key
// index "50", the 16 upper-case hexadecimal characters of the working key's
// cryptogram and the 2 check letters; after a -2 the key index and 18 zero
// bytes (the index is "50" once the store was read, "99" when it was absent,
// refused or malformed).
//
// Contract of DecifraCampoPdv(dados_cartao, campo, saida, room): room >= 13
// (a smaller room, or a null argument, leaves an empty text when room > 0).
// saida gets the clear text, terminated, or when the field cannot be
// deciphered the field itself cut to 8 characters:
//   - "S0:" + 16 hex digits (12 characters at least): one DES block
//     deciphered under the first 8 characters of the card data (zero bytes
//     past a shorter text); saida = those 8 bytes and a terminator;
//   - 18 characters ending in the current check letters: an ISO 9564
//     format-0 PIN block under the working key, the account-number block
//     taken from the 12 digits before the account's last digit (a leading
//     non-digit of the card data skipped, the account ending at "=");
//     saida = the PIN's L hex digits (L <= 12);
//   - the fallback: any other field, any field before IniciaChaves, a PIN
//     block after a -2, non-hex digits, an account number shorter than 12
//     characters or a deciphered length byte over 12.
// Malformed fields are never an error.
#pragma once
#include <cstddef>
#include <cstdint>

// The store's path under the drive root (a system path).
inline constexpr const char* kArquivoChaves = "/kovra/config/chaves/mestra.key";

// Result codes of IniciaChaves.
enum : int {
  CHAVES_PRODUCAO = 0,
  CHAVES_OUTRA_ACEITA = -3,
  CHAVES_INVALIDA = -2,
};

// The size of the key field for the PDV.
inline constexpr size_t kTamChavePdv = 20;

// The master key check of network `rede`; see the contract above.
[[nodiscard]] int IniciaChaves(int rede);
// The 20-character key field for the PDV (no terminator).
void ChaveTrabalhoPdv(char saida[20]);
// The clear text of a field the PDV enciphered, or its fallback.
void DecifraCampoPdv(const char* dados_cartao, const char* campo, char* saida, size_t room);

// Back to the state before IniciaChaves (no key, default store path, no
// observer); wipes the working key.  Entered in the reset table.
void ReiniciaChaves();

// ---- Test hooks ----
// The store read by the next IniciaChaves: a system path, or null for
// kArquivoChaves.  The text is copied.
void DefineArquivoChaves(const char* caminho);
// The clear working key, for tests that encipher a PIN block themselves:
// true and 8 bytes after a successful IniciaChaves, else false.
[[nodiscard]] bool ChaveTrabalhoEmClaro(uint8_t saida[8]);
// Called at the very end of every IniciaChaves with the buffer that held the
// master key (8 bytes), after it was wiped, so a test can see it is zero.
using ObservadorMestra = void (*)(const uint8_t* mestra, size_t tam);
void ObservaMestraChaves(ObservadorMestra observador);
