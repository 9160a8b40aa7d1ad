// The AID and CA key records of the EMV table, position by position, and
// the table hash.
#include <gtest/gtest.h>
#include <mbedtls/md5.h>

#include <cstring>
#include <string>

#include "services/texto.h"
#include "tables/emv_teste.h"
#include "tables/tabela_emv_hash.h"
#include "tables/tabela_emv_registros.h"

namespace {

// An in-memory entry whose every position holds a character of its own,
// so a copy from the wrong place shows.
std::string EntradaMarcada(size_t largura) {
  std::string e(largura, ' ');
  // Upper-case letters fill positions 0-25, lower-case 26-51, and so on, e.g. position 27 holds
  // 'b', so a copy taken from a shifted place shows as other letters.
  for (size_t i = 0; i < largura; ++i) e[i] = static_cast<char>('A' + i % 26 + (i / 26 % 2) * 32);
  return e;
}

struct Copia {
  // A stretch the record must copy unchanged from the entry.
  size_t reg, ent, n;   // record position, entry position, length
};
struct Fixo {
  // A record stretch whose contents do not depend on the entry.
  size_t reg;
  const char* texto;
};

std::string Aid(const std::string& entrada, int numero, const char* empresa, const char* estab) {
  // One byte more than the record for its terminator; the strlen check shows the builder filled
  // every position with no early zero byte.
  char r[kTamRegistroAid + 1];
  MontaRegistroAid(entrada.data(), numero, empresa, estab, r);
  EXPECT_EQ(std::strlen(r), kTamRegistroAid);
  return r;
}

std::string CaKey(const std::string& entrada, int numero) {
  char r[kTamRegistroCaKey + 1];
  MontaRegistroCaKey(entrada.data(), numero, r);
  EXPECT_EQ(std::strlen(r), kTamRegistroCaKey);
  return r;
}

TEST(RegistroEmv, AidRecordTakesEachPieceFromItsPlace) {
  std::string entrada = EntradaMarcada(kTamEntradaAidMemoria);
  // Entry positions 4-19 now hold a real 14-digit AID plus spaces, so the record's hex AID field
  // can be checked.
  entrada.replace(4, 16, "A0000000041010  ");   // a 14-digit AID and two spaces
  const std::string r = Aid(entrada, 3, "00000042", "12345          ");
  // Each triple reads, e.g. for {44, 20, 16}, that the label at entry position 20 appears at
  // record position 44 for 16 characters.
  const Copia copias[] = {{8, 2, 2},     {42, 36, 2},    {44, 20, 16},  {62, 46, 12},
                          {96, 194, 4},  {108, 140, 6},  {114, 146, 10}, {126, 156, 30},
                          {164, 198, 1}, {196, 58, 40},  {236, 98, 40}};
  for (const Copia& c : copias)
    EXPECT_EQ(r.substr(c.reg, c.n), entrada.substr(c.ent, c.n)) << "record position " << c.reg;
  // The AID at 10 ends up '0'-filled to 32 characters without the entry's spaces, the number 3
  // shows as "03" at 60 and in "0403", and the spaces of the establishment code become zeros at
  // 81.
  const Fixo fixos[] = {{0, "2841"},
                        {4, "0403"},
                        {10, "A0000000041010000000000000000000"},
                        {60, "03"},
                        {74, "0769862"},
                        {81, "123450000000000"},
                        {100, "00000042"},
                        {124, "21"},
                        {156, "00000000"},
                        {165, "0000000000000000000000000000000"},
                        {276, "Y1Z1Y3Z3"}};
  for (const Fixo& f : fixos)
    EXPECT_EQ(r.substr(f.reg, std::strlen(f.texto)), f.texto) << "record position " << f.reg;
}

TEST(RegistroEmv, CaKeyRecordTakesEachPieceFromItsPlace) {
  std::string entrada = EntradaMarcada(kTamEntradaCaKeyMemoria);
  // The key and exponent values shorter than their fields, space-padded as stored.
  entrada.replace(22 + 490, 6, "      ");
  entrada.replace(519 + 40, 8, "        ");
  const std::string r = CaKey(entrada, 12);
  // The 490-character key goes from entry position 22 to record position 32.
  const Copia copias[] = {{8, 0, 10}, {18, 10, 2}, {22, 12, 1}, {23, 13, 6},
                          {29, 19, 3}, {32, 22, 490}, {528, 518, 1}, {529, 519, 40}};
  for (const Copia& c : copias)
    EXPECT_EQ(r.substr(c.reg, c.n), entrada.substr(c.ent, c.n)) << "record position " << c.reg;
  // The record number 12 shows in "0412", and the stretch at 522 comes out as zeros where the
  // entry held spaces.
  const Fixo fixos[] = {{0, "6112"},   {4, "0412"},     {20, "00"},       {522, "000000"},
                        {569, "00000000"}, {577, "00"}, {579, "00000000000000000000000000000000"}};
  for (const Fixo& f : fixos)
    EXPECT_EQ(r.substr(f.reg, std::strlen(f.texto)), f.texto) << "record position " << f.reg;
}

std::string Md5(const std::string& s) {
  unsigned char d[16];
  // A non-zero return from mbedtls means the digest failed; the raw 16 bytes are returned.
  EXPECT_EQ(mbedtls_md5_ret(reinterpret_cast<const unsigned char*>(s.data()), s.size(), d), 0);
  return std::string(reinterpret_cast<char*>(d), 16);
}

std::string Hex(const std::string& b) {
  char t[2 * 16 + 1];
  // At most the first 16 bytes are turned into 32 hex digits.
  BytesParaHex(b.data(), b.size() < 16 ? b.size() : 16, t);
  return t;
}

std::string Xor(std::string a, const std::string& b) {
  // b must be at least as long as a.
  for (size_t i = 0; i < a.size(); ++i) a[i] = static_cast<char>(a[i] ^ b[i]);
  return a;
}

std::string Hash(const std::vector<std::string>& aids, const std::vector<std::string>& ca_keys) {
  HashEmv h;
  // AID records are passed with true and CA key records with false, since only AIDs feed the
  // second half.
  for (const std::string& r : aids) AcumulaHashEmv(&h, r.data(), r.size(), true);
  for (const std::string& r : ca_keys) AcumulaHashEmv(&h, r.data(), r.size(), false);
  char t[65];
  // 64 characters of text plus the terminator.
  TextoHashEmv(h, t);
  return t;
}

TEST(HashEmvTabela, FirstHalfXorsEveryRecordSecondHalfTheAidsWithoutTheirCompany) {
  const std::string aid = Aid(EntradaAid("01", "A0000000041010"), 1, "00000001", "12345");
  const std::string ca = CaKey(EntradaCaKey("A000000004", "05"), 1);
  std::string neutro = aid;
  // The neutral copy zeroes positions 6-7, 62-125 and 156-163 of the AID record before hashing it.
  neutro.replace(6, 2, "00");
  neutro.replace(62, 64, std::string(64, '0'));
  neutro.replace(156, 8, std::string(8, '0'));
  // The first 32 digits are the XOR of every record's MD5, the last 32 the MD5 of the neutral AID
  // record.
  EXPECT_EQ(Hash({aid}, {ca}), Hex(Xor(Md5(aid), Md5(ca))) + Hex(Md5(neutro)));
}

TEST(HashEmvTabela, SameAidsOfTwoCompaniesShareOnlyTheSecondHalf) {
  const std::string e1 = EntradaAid("01", "A0000000041010"), e2 = EntradaAid("02", "A0000000031010");
  const std::string ca = CaKey(EntradaCaKey("A000000004", "05"), 1);
  const std::string h1 = Hash({Aid(e1, 1, "00000001", "12345"), Aid(e2, 2, "00000001", "12345")}, {ca});
  // The same entries under another company and establishment code.
  const std::string h2 = Hash({Aid(e1, 1, "00000002", "999"), Aid(e2, 2, "00000002", "999")}, {ca});
  EXPECT_EQ(h1.size(), 64u);
  EXPECT_EQ(h1.find_first_not_of("0123456789ABCDEF"), std::string::npos);
  EXPECT_NE(h1.substr(0, 32), h2.substr(0, 32));
  EXPECT_EQ(h1.substr(32), h2.substr(32));
}

}  // namespace
