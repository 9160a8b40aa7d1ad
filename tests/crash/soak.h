// The soak: the real module under steady traffic from kovsim pdv's load
// mode (rounds of sales that it confirms, every other round of an amount
// the host declines) against a slow, lossy and duplicating kovsim host,
// sampled every second: the module's resident memory and open
// descriptors (from /proc) and, from its metrics file, the requests
// waiting for the host and the requests held.  A series that grows
// without bound fails the run (see SerieCresce).
#pragma once
#include <string>
#include <vector>

struct OpcoesSoak {
  int segundos = 30 * 60;
  int terminais = 8;
  int vendas_por_rodada = 50;    // per terminal, in each kovsim pdv run
  int imprime_a_cada = 10;       // seconds between two printed samples
  int prazo_host_segundos = 2;   // the company's wait for a host answer
  bool imprime = true;           // the samples on stdout as they come
  double folga_rss_kb = 4096;    // memory allowance, with 10% of the series
};

struct AmostraSoak {
  double segundo = 0;   // since the traffic began
  double rss_kb = 0, descritores = 0, tab_timeout = 0, retidos = 0;
};

// The verdict on one series: its first, last and largest value, the
// medians compared, and whether it grew.
struct SerieSoak {
  std::string nome;
  double primeiro = 0, ultimo = 0, maximo = 0;
  double mediana_inicio = 0, mediana_fim = 0, folga = 0;
  bool cresce = false;
};

struct ResultadoSoak {
  std::vector<AmostraSoak> amostras;
  std::vector<SerieSoak> series;
  int rodadas = 0;     // kovsim pdv runs ended
  long vendas = 0, aprovadas = 0, sem_resposta = 0;   // of the rounds ended
  double timeouts = 0, desfazimentos = 0;   // the module's counters at the end
  std::string erro;    // the soak itself could not run, or the module failed
  bool Falhou() const;
};

// The rule.  The samples of the warm-up (the first 10% of the run, at
// least 5 s: the company's table load, the allocator's and the queues'
// first growth) are left out; the rest is cut in thirds and the series
// grows when the median of the last third exceeds the median of the first
// third by more than the allowance: max(folga_absoluta, folga_relativa x
// the first median).  Medians ride over the spikes of a stalled host; a
// leak, however slow, shifts the whole last third.  With fewer than 3
// samples after the warm-up nothing can be said and the series is held
// not to grow.
SerieSoak SerieCresce(const std::string& nome, const std::vector<double>& valores,
                      double folga_absoluta, double folga_relativa);

class DriveTemp;

// Runs the soak on a drive with the example company laid on it
// (PreparaEmpresaExemplo).  The processes' output goes to <drive>/saida.
ResultadoSoak ExecutaSoak(const DriveTemp& drive, const OpcoesSoak& o);

// The summary printed at the end: traffic, and per series first, last,
// max, the medians compared and the verdict.
std::string ResumoSoak(const ResultadoSoak& r);
