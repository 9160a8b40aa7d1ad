// The "Adm:" string of the extended form: its third item kept only when the
// first two have their exact widths and the third fits.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "kovtiquetal/parametros_pdv.h"

namespace {

TEST(LeAdmTeste, KeepsTheThirdItemOnlyWhenTheStringIsWellFormed) {
  struct Caso {
    const char* nome;
    std::string adm;
    size_t tam_dados;
    const char* item3;   // null: nothing stored
  } casos[] = {
      {"items of 8, 6 and 10 and three more", "Adm:12345678;123456;ABCDEFGHIJ;x;y;z", 200, "ABCDEFGHIJ"},
      {"name in another case", "ADM:12345678;123456;77;", 200, "77"},
      {"item 3 of 12", "Adm:12345678;123456;123456789012;", 200, "123456789012"},
      {"item 3 of 13", "Adm:12345678;123456;1234567890123;", 200, nullptr},
      {"item 1 of 7", "Adm:1234567;123456;ABC;", 200, nullptr},
      {"item 1 of 9", "Adm:123456789;123456;ABC;", 200, nullptr},
      {"item 2 of 5", "Adm:12345678;12345;ABC;", 200, nullptr},
      {"item 3 without its ';'", "Adm:12345678;123456;ABC", 200, nullptr},
      {"empty item 3", "Adm:12345678;123456;;x", 200, nullptr},
      {"another name", "Abc:12345678;123456;ABC;", 200, nullptr},
      {"10 characters", "Adm:123456", 200, nullptr},
      {"name and item 1 only", "Adm:12345678", 200, nullptr},
      {"name and item 1 and its ';'", "Adm:12345678;", 200, nullptr},
      {"data area of 20 bytes", "Adm:12345678;123456;A;", 20, nullptr},
      {"data area of 21 bytes", "Adm:12345678;123456;A;", 21, "A"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    char item3[21] = "untouched";
    const size_t n = LeAdm(c.adm.c_str(), c.adm.size() + 1, c.tam_dados, item3, sizeof item3);
    if (c.item3 == nullptr) {
      EXPECT_EQ(n, 0u);
      EXPECT_STREQ(item3, "untouched");
    } else {
      EXPECT_EQ(n, std::strlen(c.item3));
      EXPECT_STREQ(item3, c.item3);
    }
  }
}

// The string is read only within the bytes given: one that is not ended
// there is read up to that bound and no further.
TEST(LeAdmTeste, ReadsNoFurtherThanTheBytesGiven) {
  const std::string adm = "Adm:12345678;123456;ABC;";
  char item3[21] = "";
  EXPECT_EQ(LeAdm(adm.data(), 22, 200, item3, sizeof item3), 0u);   // cut before the last ';'
  EXPECT_EQ(LeAdm(adm.data(), adm.size(), 200, item3, sizeof item3), 3u);
  EXPECT_STREQ(item3, "ABC");
  char pequeno[3] = "";
  EXPECT_EQ(LeAdm(adm.data(), adm.size(), 200, pequeno, sizeof pequeno), 0u);
}

}  // namespace
