// A drive root of a benchmark's own: a fresh directory under /tmp with
// kovra/bin, KOVRA_DRIVE pointing at it and the working directory at
// <drive>/kovra/bin, as the module runs.  Everything is removed and the
// working directory restored at the end.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <string>

class DriveTemporario {
 public:
  DriveTemporario() {
    char modelo[] = "/tmp/kovbench.XXXXXX";
    if (mkdtemp(modelo) == nullptr) std::abort();
    raiz_ = modelo;
    std::filesystem::create_directories(raiz_ + "/kovra/bin");
    antigo_ = std::filesystem::current_path();
    setenv("KOVRA_DRIVE", raiz_.c_str(), 1);
    std::filesystem::current_path(raiz_ + "/kovra/bin");
  }
  ~DriveTemporario() {
    std::error_code ec;
    std::filesystem::current_path(antigo_, ec);
    std::filesystem::remove_all(raiz_, ec);
    unsetenv("KOVRA_DRIVE");
  }
  DriveTemporario(const DriveTemporario&) = delete;
  DriveTemporario& operator=(const DriveTemporario&) = delete;

  std::string raiz_;
  std::filesystem::path antigo_;
};
