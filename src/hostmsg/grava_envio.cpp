// The log write of a request just built.
#include "hostmsg/grava_envio.h"

#include "hostmsg/iso_envio.h"
#include "registros/registros_log.h"
#include "txlog/txlog.h"

// Lists where GravaLog writes the NSU, date and time: the current record's text fields and the
// request's fields 7, 11, 12 and 13. Without com_envio the eighth entry becomes LOG_SAIDA_FIM, so
// the list ends before DataEnvio and HoraEnvio.
int GravaLogEnvio(const char* empresa, bool com_envio) {
  const SaidaLog saidas[] = {
      {LOG_SAIDA_NSU, EnderecoCampo(11)},
      {LOG_SAIDA_NSU_TEXTO, RegLog.Nsu},
      {LOG_SAIDA_MMDD_TEXTO, RegLog.Data},
      {LOG_SAIDA_HORA_TEXTO, RegLog.Hora},
      {LOG_SAIDA_MMDDHHMMSS, EnderecoCampo(7)},
      {LOG_SAIDA_HORA, EnderecoCampo(12)},
      {LOG_SAIDA_MMDD, EnderecoCampo(13)},
      // Without com_envio the list ends here.
      {com_envio ? LOG_SAIDA_MMDD_TEXTO : LOG_SAIDA_FIM, RegLog.DataEnvio},
      {LOG_SAIDA_HORA_TEXTO, RegLog.HoraEnvio},
      {LOG_SAIDA_FIM, nullptr},
  };
  return GravaLog(empresa, &RegLog, &RegLogSec, saidas);
}
