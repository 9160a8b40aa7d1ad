// Deciphering a PDV PIN-block field: DecifraCampoPdv (hex decode, one DES
// block under the working key, the account-number block, the XOR and the
// PIN digits) against mbed TLS's DES of one block with its key schedule,
// the floor that any such field costs.  Counters: ns per field, ns per bare
// block and their ratio (razao).
#include <sys/stat.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <benchmark/benchmark.h>
#include <mbedtls/des.h>

#include "bench_apoio.h"
#include "drive_bench.h"
#include "nvpr/nv_time.h"
#include "services/chaves.h"
#include "services/chaves_arquivo.h"
#include "services/chaves_cifra.h"
#include "services/texto.h"

namespace {

// A store on the benchmark's drive with a master key of check value CE8F14.
void GravaLoja(const std::string& raiz) {
  const uint8_t mestra[8] = {0x54, 0x45, 0x53, 0x54, 0x45, 0x5F, 0x4D, 0x4B};
  LojaChaves loja{};
  Exige(ChaveAleatoria(loja.kek) && ChaveAleatoria(loja.chave55) ? 0 : 1, "random keys");
  Exige(DesBloco(loja.kek, mestra, loja.mestra, true) ? 0 : 1, "master key cryptogram");
  Exige(VerificadorChave(mestra, loja.verificador) ? 0 : 1, "check value");
  loja.tem_verificador = true;
  char texto[1024];
  Exige(FormataLojaChaves(loja, texto, sizeof texto) ? 0 : 1, "store text");
  const std::string dir = raiz + "/kovra/config/chaves";
  std::filesystem::create_directories(dir);
  Exige(chmod(dir.c_str(), 0700), "store directory mode");
  const std::string arquivo = dir + "/mestra.key";
  std::ofstream(arquivo) << texto;
  Exige(chmod(arquivo.c_str(), 0600), "store mode");
}

void BM_DecifraPinBlock(benchmark::State& state) {
  DriveTemporario drive;
  GravaLoja(drive.raiz_);
  ReiniciaChaves();
  Exige(IniciaChaves(77), "IniciaChaves");

  // PIN 1234 for account 5412345678901234 (block digits 234567890123).
  uint8_t bloco[8] = {0x04, 0x12, 0x34 ^ 0x23, 0xFF ^ 0x45, 0xFF ^ 0x67, 0xFF ^ 0x89,
                      0xFF ^ 0x01, 0xFF ^ 0x23};
  uint8_t chave[8], cripto[8];
  Exige(ChaveTrabalhoEmClaro(chave) ? 0 : 1, "working key");
  Exige(DesBloco(chave, bloco, cripto, true) ? 0 : 1, "PIN block");
  char campo_pdv[kTamChavePdv];
  ChaveTrabalhoPdv(campo_pdv);
  char campo[19];
  BytesParaHex(cripto, 8, campo);
  std::memcpy(campo + 16, campo_pdv + 18, 2);
  campo[18] = '\0';
  char saida[16];
  DecifraCampoPdv(";5412345678901234=2512", campo, saida, sizeof saida);
  Exige(std::strcmp(saida, "1234"), "PIN block round trip");

  int64_t ns_campo = 0, ns_des = 0;
  for (auto _ : state) {
    const int64_t t0 = NV_RelogioMonotonico();
    DecifraCampoPdv(";5412345678901234=2512", campo, saida, sizeof saida);
    const int64_t t1 = NV_RelogioMonotonico();
    mbedtls_des_context ctx;
    mbedtls_des_init(&ctx);
    mbedtls_des_setkey_dec(&ctx, chave);
    mbedtls_des_crypt_ecb(&ctx, cripto, bloco);
    mbedtls_des_free(&ctx);
    const int64_t t2 = NV_RelogioMonotonico();
    benchmark::DoNotOptimize(saida);
    benchmark::DoNotOptimize(bloco);
    ns_campo += t1 - t0;
    ns_des += t2 - t1;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["ns_campo"] = static_cast<double>(ns_campo) / n;
  state.counters["ns_des"] = static_cast<double>(ns_des) / n;
  state.counters["razao"] = ns_des > 0 ? static_cast<double>(ns_campo) / static_cast<double>(ns_des) : 0;
  ReiniciaChaves();
}

}  // namespace

BENCHMARK(BM_DecifraPinBlock);
