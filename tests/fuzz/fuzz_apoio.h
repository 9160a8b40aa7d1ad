// What every fuzz target shares: the libFuzzer entry point, the seed inputs
// of the target, and a way to stand a test fixture up outside a test run so
// that a target stands on the same ground as the tests (the drive, the
// companies, the one reset of process-wide state) without a copy of it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tam);

// The target's seed inputs, built with the tests' own builders; the replay
// program writes them into the target's corpus folder when asked (--gera).
std::vector<std::string> SementesFuzz();

// A fixture F stood up at construction and torn down at destruction.  The
// target derives from it to reach F's helpers.  A fixture that cannot stand
// up stops the run: every input after it would prove nothing.
template <class F>
class ChaoFuzz : public F {
 public:
  ChaoFuzz() {
    F::SetUp();
    if (::testing::Test::HasFailure()) std::abort();
  }
  ~ChaoFuzz() override { F::TearDown(); }
  ChaoFuzz(const ChaoFuzz&) = delete;
  ChaoFuzz& operator=(const ChaoFuzz&) = delete;
  void TestBody() override {}
};

// The bytes of an input as a string.
inline std::string TextoFuzz(const uint8_t* dados, size_t tam) {
  return std::string(reinterpret_cast<const char*>(dados), tam);
}
