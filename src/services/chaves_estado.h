// The process-wide key state shared by the key set-up and the PDV field
// deciphering (internal to the key units).
#pragma once
#include <cstdint>
#include <string>

#include "services/chaves.h"

struct EstadoChaves {
  int rede = -1;                  // -1 until IniciaChaves runs
  bool tem_chave = false;         // a working key was made (result 0 or -3)
  char indice[2] = {'9', '9'};    // "50" once IniciaChaves runs
  uint8_t chave_trabalho[8] = {}; // in clear
  char cripto[16] = {};           // under the master key, upper-case hex
  char letras[2] = {};            // check letters of cripto
  std::string caminho;            // empty: kArquivoChaves
  ObservadorMestra observador = nullptr;
};

EstadoChaves& Chaves();
