// What the benchmarks share: a setup step that must succeed.
#pragma once
#include <cstdio>
#include <cstdlib>

// Stops the run when a setup step fails: a figure measured on a drive that
// was never made would mislead.
inline void Exige(int rc, const char* passo) {
  if (rc == 0) return;
  std::fprintf(stderr, "kovbench: %s failed with code %d\n", passo, rc);
  std::abort();
}
