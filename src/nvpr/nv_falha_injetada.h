// Seam for tests: injected faults of the file layer.  Present only in
// builds that define KOV_INJETA_FALHAS (the Debug builds, where the test
// suite runs: src/nvpr/CMakeLists.txt); a Release build compiles none of it
// and its build stops when a symbol of it reaches the module's binary.
//
// Four kinds of call can be made to fail: a write (NV_FileWrite,
// NV_FileWriteAt), a flush (NV_FileFlush), a rename (NV_Renomeia, matched by
// its target) and a lock (NV_FileLock; an unlock never fails).  A file is
// chosen by a pattern of its full Linux path (fnmatch(3), where "*" also
// crosses "/").
//
// Counting mode records every such call, in order, with the file's path, so
// a test can list the calls of a flow and then fail each one in turn.  An
// armed fault makes the n-th call (from 1) of the chosen kinds on a matching
// file fail with the errno given (ENOSPC, EIO, EACCES...), reported as every
// real failure of that call is; a failing write first writes the first half
// of its bytes, as a disk that fills up in the middle of a record does.
// One fault fires once.  The state is process-wide and goes back to "off"
// with the resets of the run-time (NV_ReiniciaTudo).
#pragma once

// The kinds of call, also known to a build without the seam.
enum : unsigned {
  NV_FALHA_ESCRITA = 1,
  NV_FALHA_DESCARGA = 2,
  NV_FALHA_RENOMEIO = 4,
  NV_FALHA_TRAVA = 8,
  NV_FALHA_TODAS = 15,
};

#ifdef KOV_INJETA_FALHAS
#include <cstddef>
#include <string>
#include <vector>


struct NV_ChamadaArquivo {
  unsigned tipo;          // one NV_FALHA_* kind
  std::string caminho;    // the file's Linux path
};

// Counting mode on (the list starts empty) or off (the list is kept).
void NV_ContaChamadasArquivo(bool ligado);
[[nodiscard]] std::vector<NV_ChamadaArquivo> NV_ChamadasArquivo();

// Arms one fault: the n-th call of a kind in `tipos` on a file matching
// `padrao` fails with `erro`.  Replaces a fault still armed.
void NV_ArmaFalhaArquivo(const char* padrao, unsigned tipos, int enesima, int erro);
// No fault armed from here on; whether one fired, the counting and its list
// are kept.
void NV_DesarmaFalhaArquivo();
// Whether the armed fault has fired.
[[nodiscard]] bool NV_FalhaArquivoDisparou();
// Counting off, no fault armed.
void NV_DesligaFalhasArquivo();

// Run-time internal: 0, or the errno that this call must fail with.
[[nodiscard]] int NV_FalhaInjetadaDescritor(unsigned tipo, int fd);
[[nodiscard]] int NV_FalhaInjetadaCaminho(unsigned tipo, const char* caminho);
#endif
