// The date and time texts of a reservation display, both ways.
//
// uf_travel_s_d(as_wdmy, as_t): the date-time of a flight segment from its
// date text and its time text; null (an invalid QDateTime) when unusable.
//   as_wdmy, letters in any case: weekday code (SU MO TU WE TH FR SA), two
//   digits of day, the three-letter English month (JAN .. DEC), and in the
//   nine-character form the year within its century (two characters, or two
//   blanks). Only lengths 7 and 9 (counted in GBK bytes, runtime/strings.h)
//   are read; any other length, or a null text, gives null without asking
//   the server.
//   The year: the server's (of_get_dt, read exactly once, only for an
//   accepted length) when the year text is blank, else the server year's
//   century followed by the year text as it stands. Without a year text a
//   date whose weekday does not fit the server's year (or that it does not
//   have, 29FEB) is tried in the next year: a flight of early January read
//   in December. A date that does not exist (31APR, 29FEB of a common year,
//   an unknown month, a day or year that is not all digits) gives null.
//   as_t: "hhmm"; a null text, one not four characters long, or one that is
//   not a number gives 00:00, and so does a number that is no time of day
//   ("2500"). Seconds are always 0.
//   The weekday code must name the built date's weekday, else null.
// travelDateTime(as_wdmy, as_t, server_year): the same with the server year
//   given (no database), for the parser and for tests.
//
// uf_ch_dt_string(dt_in, str_date, str_time, str_year): the other way:
//   str_date the day without a leading zero and the month ("5JUN", "12DEC"),
//   str_time hour and minute as four digits ("0805"), str_year the year's
//   digits ("2004"). A null dt_in gives three empty texts.
//
// By name: "uf_travel_s_d" (string, string) -> DateTime (a null DateTime on
// refusal); "uf_ch_dt_string" (datetime) -> string: the three texts joined
// by single blanks, "<date> <time> <year>" ("  " for a null date-time),
// since a call by name has no reference arguments.
#pragma once

#include <QDateTime>
#include <QString>

QDateTime uf_travel_s_d(const QString& as_wdmy, const QString& as_t);
QDateTime travelDateTime(const QString& as_wdmy, const QString& as_t, int server_year);
void uf_ch_dt_string(const QDateTime& dt_in, QString& str_date, QString& str_time, QString& str_year);
