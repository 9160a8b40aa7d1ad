// kovsim pdv's load mode: many terminals of one company, each keeping one
// sale in flight.  Every terminal is opened first; then each sends the
// sale, confirms the reply when it approves (as --auto-confirm does) and
// sends the next sale at once, until each has had its replies.  The run
// ends with the count of sales, sales per second and the time from
// request to reply (p50 and p99).  With a per-sale wait the load survives
// a module that dies: a sale left without a reply for that long is given
// up and the terminal sends its next one, and a request that cannot be
// written waits for the module's queue to come back.  With a record file
// every sale's outcome is written there, one JSON line a sale.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "cmd_pdv_pedidos.h"

// At most this many terminals: while the company's first load runs, the
// module holds each terminal's first sale, and it holds at most 199.
inline constexpr int kMaxTerminaisCarga = 150;

struct CargaPdv {
  int terminais = 0;
  int vendas = 0;              // per terminal
  std::string empresa;
  std::string fila = "001";    // the replies' routing number
  TransacaoMontada venda;      // the sale every terminal sends
  int espera_ms = 5000;        // the longest silence of the module
  bool json = false;
  int espera_venda_ms = 0;     // > 0: the survival mode, this long for a reply
  std::string registro;        // the record file; empty: none
};

// The name of load terminal i (from 0): "C" and seven digits.
std::string TerminalDeCarga(int i);

// The time below which a share (0 to 1) of the sorted times lies: the
// nearest-rank percentile; 0 for no times.
int64_t Percentil(const std::vector<int64_t>& ordenados, double fracao);

// Runs the load over the module's request queue, reading the replies on
// fila_leitura (created here).  The exit status: 0 when every sale had its
// reply.
int ExecutaCargaPdv(const CargaPdv& carga, const char* fila_leitura, const char* fila_escrita);
