// The period a query sheet proposes as it opens (the sale history, the
// ticket-number query), the start of a month-long one, and the bounds of a
// period as typed or offered.
//
// Every period includes both ends whole: its end is the last instant of the
// last unit the clerk sees (the second, the minute or the day), so a sale
// stamped 23:59:59.500 lies in its day, consecutive periods (one ending at
// 23:59:59, the next starting at 00:00:00) neither overlap nor leave a gap,
// and months add up to their year. Saves stamp times to the millisecond; an
// end bound as ".999" compares right with both stored forms on SQLite
// ("... 23:59:59" and "... 23:59:59.5" are below "... 23:59:59.999" as
// text) and by value on PostgreSQL (timestamp(3)).
//
// sk_default_period(): from 00:00:00 of the day gnv_app's date service
// reckons a week before the server's date (inv_appbase.of_get_date(day, "w",
// -1)) to the last instant of the server's date (of_get_dt, read once;
// 23:59:59.999, shown as 23:59:59). Empty when there is no date service or
// it gives no date: the sheet then closes without a word. The times are
// wall-clock values (QDateTime's own fields).
//
// sk_month_back(today): one month back from `today` by the date service's
// month rule (qarn_appbase(), switched on when off; "m", -1): the same day of
// the previous month, or its last day when it has no such day or `today` is
// the last of its month (2026-12-16 -> 2026-11-16, 2026-12-31 -> 2026-11-30,
// 2024-03-30 -> 2024-02-29). sk_month_back_start(today): the last day of the
// month before `today`'s, reckoned the same way from the last day of
// `today`'s month. Both null when `today` is invalid or there is no date
// service (the sheet then closes without a word).
//
// sk_day_start(d), sk_day_end(d): a day as a bound of a period: 00:00:00 and
// its last instant, 23:59:59.999. Invalid for an invalid date.
//
// sk_minute_start(v), sk_minute_end(v): an edit that shows minutes, read as
// a bound of a period: the start at second 00, the end to the last instant
// of its minute (hh:mm:59.999; 23:59 is 23:59:59.999), so nothing of the last
// minute shown is left out. sk_second_start(v), sk_second_end(v): the same
// for an edit that shows seconds (hh:mm:ss.000 and hh:mm:ss.999). Invalid
// for a null value (no valid date-time typed). Wall-clock values (Qt::UTC,
// no zone).
//
// sk_edit_start(edit), sk_edit_end(edit): a period edit's value read as a
// bound to the smallest unit its mask shows: seconds ("hh:mm:ss"), minutes
// ("hh:mm") or whole days (a date mask). Invalid for a null edit or one
// holding no valid date(-time).
#pragma once

#include "runtime/value.h"

#include <QDateTime>

#include <optional>

namespace rt::ui {
class EditMask;
}

struct sk_period {
    QDateTime start;
    QDateTime end;
};

std::optional<sk_period> sk_default_period();
QDate sk_month_back(const QDate& today);
QDate sk_month_back_start(const QDate& today);
QDateTime sk_day_start(const QDate& d);
QDateTime sk_day_end(const QDate& d);
QDateTime sk_minute_start(const rt::Value& v);
QDateTime sk_minute_end(const rt::Value& v);
QDateTime sk_second_start(const rt::Value& v);
QDateTime sk_second_end(const rt::Value& v);
QDateTime sk_edit_start(const rt::ui::EditMask* edit);
QDateTime sk_edit_end(const rt::ui::EditMask* edit);
