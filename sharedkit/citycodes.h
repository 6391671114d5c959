// Whether a city or airport code is in city_code3, for any library that must
// check one (directly, or by name through rt::callFunction).
//
// uf_check_code3(pfrom): the code is taken in upper case (ASCII letters) and
// looked up with a bound value on sqlca: 1 when a row has it; -1 when the
// code is null or blank (nothing read), when no row has it, and when the
// statement fails, which is written to the database-error log
// (of_log_sqlca_error, "?" placeholders only) and rolled back, except that a
// caller's uncommitted writes are never discarded (the failure is then the
// caller's to roll back). No message. -1 too without a valid sqlca.
//
// By name: "uf_check_code3" (string) -> long.
#pragma once

#include <QString>
#include <QtGlobal>

qint32 uf_check_code3(const QString& pfrom);
