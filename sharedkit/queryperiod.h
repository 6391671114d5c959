// The period a query sheet proposes as it opens (the sale history, the
// ticket-number query), the start of a month-long one, and a period edit's
// value read to the minute it shows.
//
// sk_default_period(): from 00:00:00 of the day gnv_app's date service
// reckons a week before the server's date (inv_appbase.of_get_date(day, "w",
// -1)) to 23:59:59 of the server's date (of_get_dt, read once). Empty when
// there is no date service or it gives no date: the sheet then closes
// without a word. The times are wall-clock values (QDateTime's own fields).
//
// sk_month_back_start(today): the last day of the month before `today`'s, as
// the date service (qarn_appbase(), switched on when off) reckons one month
// back ("m", -1) from the last day of `today`'s month: it keeps a month end a
// month end. Null when `today` is invalid or there is no date service (the
// sheet then closes without a word).
//
// sk_minute_start(v), sk_minute_end(v): an edit that shows minutes, read as
// a bound of a period: the start at second 00, the end to the last instant
// of its minute (hh:mm:59.999; 23:59 is 23:59:59.999), so nothing of the last
// minute shown is left out. Invalid for a null value (no valid date-time
// typed). Wall-clock values (Qt::UTC, no zone).
#pragma once

#include "runtime/value.h"

#include <QDateTime>

#include <optional>

struct sk_period {
    QDateTime start;
    QDateTime end;
};

std::optional<sk_period> sk_default_period();
QDate sk_month_back_start(const QDate& today);
QDateTime sk_minute_start(const rt::Value& v);
QDateTime sk_minute_end(const rt::Value& v);
