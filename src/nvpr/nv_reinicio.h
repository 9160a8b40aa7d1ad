// The table of resets: every subsystem that keeps process-wide state enters
// the one routine that brings that state back to its start-up values, with
// the layer it belongs to.  NV_ReiniciaTudo runs them all, from the top
// layer down, so the module's start-up and every test begin from the same
// clean state whatever ran before.
//
// A subsystem enters its reset with NV_REINICIO in the unit that defines its
// state, so the entry is in the program exactly when the state is: a test
// program that links only the lower layers resets only what it has.
//
// Results: NV_RegistraReinicio gives true, or false when the table is full
// (kMaxReinicios entries; a program with more subsystems than that is a
// build fault, caught by the tests of the table).
#pragma once

struct NV_Reinicio {
  const char* nome;     // the subsystem, as the tests name it
  int camada;           // 1 the run-time ... 9 the module's own units
  void (*reinicia)();
};

inline constexpr int kMaxReinicios = 48;

[[nodiscard]] bool NV_RegistraReinicio(const char* nome, int camada, void (*reinicia)());

// Runs every entered reset: the highest layer first, and within a layer in
// the order of the names, so the order never depends on the link.
void NV_ReiniciaTudo();

// The entries, in the order NV_ReiniciaTudo runs them (tests, diagnostics).
[[nodiscard]] int NV_NumReinicios();
[[nodiscard]] const NV_Reinicio* NV_TabReinicios();

#define NV_REINICIO(nome, camada, funcao) \
  [[maybe_unused]] static const bool kReinicio_##nome = NV_RegistraReinicio(#nome, camada, funcao)
