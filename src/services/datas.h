// Date and time texts of now, from the run-time's clock.
#pragma once

void DataMMDD(char saida[5]);          // "%m%d"
void HoraHHMMSS(char saida[7]);        // "%H%M%S"
void DataMMDDAA(char saida[9]);        // "%m/%d/%y"
void HoraHHMMSSPontos(char saida[9]);  // "%H:%M:%S"
// MMDD -> YYYYMMDD: this year, or the next when MMDD is before today.
// "00000000" when mmdd is not four digits.
void ProximaDataAnual(const char* mmdd, char saida[9]);
// MMDD -> YYYYMMDD in the past year sense, or "00000000" for a bad date
// (not four digits, month outside 1 to 12 or day outside 1 to 31).
void DataPassada(const char* mmdd, char saida[9]);
// The number of days of a month (1 to 12) of a year: February has 29 when
// the year's last two digits are divisible by 4.
[[nodiscard]] int UltimoDiaDoMes(int ano, int mes);

// A date or time field kept to 0..99, so "%02d" always writes two digits
// (the audit and mirror records store their dates and times so).
inline int DoisDigitos(int v) { return static_cast<int>(static_cast<unsigned>(v) % 100u); }
