// kovtool relatorio: the figures of one business day, gathered from the
// day's transaction log files (every company's) and the day's audit files,
// and the two readers that fill them.  Both readers aggregate as they go:
// whatever the size of the day, only the counters below and the rows of the
// operator's table are kept.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

inline constexpr int kHorasDia = 24;

// The final states a transaction may be left in, in the order the report
// shows them (kEstado* of txlog/registro_log.h); anything else counts as
// "outro".
inline constexpr int kEstadosRelatorio[] = {1, 2, 4, 5, 6, 132, 134, 135};
inline constexpr int kNumEstados = sizeof kEstadosRelatorio / sizeof kEstadosRelatorio[0];
inline constexpr int kColunaOutroEstado = kNumEstados;   // index of "outro"

// The host's answer times of one hour, in whole seconds (the audit's clock
// has seconds): a histogram, so that the median and 95th percentile are
// exact without keeping every sample.  Answers slower than the last bucket
// count in it.
inline constexpr int kMaxSegundosResposta = 600;
struct TemposHora {
  int64_t amostras = 0;
  int64_t contagem[kMaxSegundosResposta + 1] = {};
  void Anota(int64_t segundos);
  // The nearest-rank percentile (1 to 100), or -1 without samples.
  [[nodiscard]] int Percentil(int p) const;
};

// One response code of the day: how many transactions ended with it and
// their amount in cents.
struct FiguraCodigo {
  int64_t quantidade = 0;
  int64_t valor = 0;
};

// A transaction that needs an operator: left approved without the PDV's
// word (2), owing an undo (6), or a cancelled original (135).
struct LinhaOperador {
  std::string nsu, data, hora, terminal, empresa, cartao_mascarado, valor, codigo;
  int estado = 0;
  int cod_trn = 0;
};

struct FigurasDia {
  std::string dia;                       // MMDD
  std::vector<std::string> arquivos_log; // the day files read
  int64_t registros_lidos = 0;           // used slots
  int64_t registros_danificados = 0;     // slots that hold no valid record, cut tails
  int64_t transacoes = 0;                // financial records
  int64_t administrativos = 0;           // initialisations and table loads

  // [hour][state column] for the financial records, by the hour of their
  // Hora; kColunaOutroEstado for a state outside kEstadosRelatorio.
  int64_t por_hora_estado[kHorasDia][kNumEstados + 1] = {};
  int64_t timeouts_hora[kHorasDia] = {};   // state 5: no usable answer
  std::map<std::string, FiguraCodigo> por_codigo;   // host response code -> figures

  int64_t valor_aprovado = 0;    // cents: code "00" and state 2, 4 or 132
  int64_t valor_desfeito = 0;    // cents: states 5, 6 and 134
  int64_t valor_cancelado = 0;   // cents: cancelled originals (135)

  std::vector<LinhaOperador> operador;

  // From the audit.
  std::vector<std::string> arquivos_audit;
  bool audit_lido = false;           // the key was loaded and the files walked
  std::string motivo_sem_audit;      // why not
  int64_t audit_registros = 0;
  int64_t audit_danificados = 0;
  int64_t desfazimentos_hora[kHorasDia] = {};   // 0420 advices sent
  TemposHora tempos[kHorasDia];
  int64_t sem_resposta_audit = 0;    // requests sent whose answer is not in the day's audit
};

// Whether a transaction code is a financial transaction (purchases,
// cancellations and queries: high four bits 1, 2 or 3).
[[nodiscard]] bool CodTrnFinanceiro(int cod_trn);
// The column of a state in por_hora_estado.
[[nodiscard]] int ColunaEstado(int estado);

// Finds and reads the primary log files of day `mmdd` under the configured
// log root (the root's own and each company's under "empresas").  0 read
// (an empty day included); 1 with *erro when the log configuration is
// invalid or no file of that day exists.
[[nodiscard]] int LeLogDia(const std::string& mmdd, FigurasDia* f, std::string* erro);

// Reads the audit files of day `mmdd` for the host's answer times and the
// undo advices sent.  Never fails: what cannot be read is told in
// f->motivo_sem_audit and the figures stay zero.
void LeAuditDia(const std::string& mmdd, FigurasDia* f);

// The two outputs.
[[nodiscard]] std::string JsonRelatorio(const FigurasDia& f);
[[nodiscard]] std::string HtmlRelatorio(const FigurasDia& f);
