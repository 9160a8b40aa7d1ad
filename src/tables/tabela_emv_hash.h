// The hash of an EMV table: two 16-byte accumulators, A over every record
// and B over the AID records with the company-specific positions blanked,
// so that B is equal for every company with the same AIDs.
#pragma once
#include <cstddef>
#include <cstdint>

struct HashEmv {
  uint8_t a[16] = {};
  uint8_t b[16] = {};
};

// Adds one record in the order written.  `aid` marks the AID records; of
// them, those whose positions 60-61 are "03" also go into B, with their
// positions 6-7, 62-125 and 156-163 replaced by '0'.
void AcumulaHashEmv(HashEmv* hash, const char* registro, size_t tam, bool aid);

// A then B as 64 upper-case hexadecimal digits and a zero byte.
void TextoHashEmv(const HashEmv& hash, char saida[65]);
