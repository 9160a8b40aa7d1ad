// Helpers of the end-to-end tests: child processes started on the test's
// drive (working directory <drive>/kovra/bin, output to files), waits that
// poll with generous bounds, and the message-log lines of the drive.
#pragma once
#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

#include <gtest/gtest.h>

#include "support/drive.h"

// A process started with argv, the test's environment plus `ambiente`
// ("NAME=value", taking the place of a variable of the same name), its
// standard output and error in files.  Killed at the
// end of the test if it still runs.
class ProcessoFilho {
 public:
  ProcessoFilho(const std::vector<std::string>& argv, const std::vector<std::string>& ambiente,
                const std::string& saida, const std::string& erro);
  ~ProcessoFilho();
  ProcessoFilho(const ProcessoFilho&) = delete;
  ProcessoFilho& operator=(const ProcessoFilho&) = delete;

  // Waits up to ms for the end: true with the wait status.
  bool Espera(int ms, int* status);
  void Sinal(int sinal);

 private:
  pid_t pid_ = -1;
};

// Polls `condicao` every 20 ms for up to ms: whether it became true.
bool EsperaAte(const std::function<bool()>& condicao, int ms);

class E2eTeste : public ::testing::Test {
 protected:
  // The module, with KOVTRACE=ON and `ambiente` added to its environment,
  // its output in saida/modulo.out and .err.
  std::unique_ptr<ProcessoFilho> IniciaModulo(const std::vector<std::string>& ambiente = {});
  // kovsim with these arguments, its output in saida/<nome>.out and .err.
  std::unique_ptr<ProcessoFilho> IniciaKovsim(const std::string& nome,
                                              const std::vector<std::string>& args);
  // `kovsim host` with these arguments (after "host"), its output in
  // saida/host.out and .err, once its transmit queue is there; a queue left
  // by an earlier host is removed first.
  std::unique_ptr<ProcessoFilho> IniciaKovsimHost(const std::vector<std::string>& args);
  // Runs kovsim to its end (at most 60 s): its exit status, or -1.
  int ExecutaKovsim(const std::string& nome, const std::vector<std::string>& args);
  std::string Saida(const std::string& arquivo) const { return drive_.le("saida/" + arquivo); }
  int ContaLinhasMensagem(const std::string& trecho) const;
  // How many times `trecho` occurs in the output file saida/<arquivo>.
  int ContaNaSaida(const std::string& arquivo, const std::string& trecho) const;
  // Sends SIGTERM and expects the orderly end with status 0.
  void ParaModulo(ProcessoFilho* modulo);
  // Every regular file under the drive root but those named `exceto` (a
  // key file the test wrote itself, say).
  std::vector<std::string> ArquivosDoDrive(const std::string& exceto) const;

  DriveTemp drive_;
};

std::string HexMinusculo(const std::vector<unsigned char>& b);

// The whole of a file given by its full path; empty when it cannot be read.
std::string LeArquivoInteiro(const std::string& caminho);
