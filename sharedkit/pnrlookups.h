// The code lookups the booking-display parser asks of the database.
//
// uf_check_air_code2(code): a row of airlines has this two-letter code,
//   compared as given (no trimming, no case change).
// uf_check_air_code3(code): a row of airlines has this three-digit ticket
//   code (false when two rows share it).
// uf_check_ct_code3(code): the code, upper-cased, is a row of city_code3;
//   false for a null or blank code without asking.
// Each reads one bound value on sqlca and answers false also when the
// statement fails; the failure goes to the database-error log and is rolled
// back only when the transaction holds no uncommitted writes of a caller. No
// message. False without a valid sqlca.
//
// uf_ch_fare_string_num(text, kind, amount): always true; sets neither.
//
// pnrDatabaseEnv(): the parser's environment on the database: the lookups
// above, and segment dates by uf_travel_s_d's rules with the server's year
// read at most once per environment (one environment per display).
//
// By name: "uf_check_air_code2", "uf_check_air_code3", "uf_check_ct_code3"
// (string) -> boolean.
#pragma once

#include "runtime/decimal.h"
#include "sharedkit/pnrparser.h"

#include <QString>

bool uf_check_air_code2(const QString& as_air_code2);
bool uf_check_air_code3(const QString& as_air_code3);
bool uf_check_ct_code3(const QString& as_ct_code3);
bool uf_ch_fare_string_num(const QString& as_in, QString& os_kind, rt::Decimal& od);

namespace pnr {
PnrEnv pnrDatabaseEnv();
}
