// The period a query sheet proposes as it opens (the sale history, the
// ticket-number query).
//
// sk_default_period(): from 00:00:00 of the day gnv_app's date service
// reckons a week before the server's date (inv_appbase.of_get_date(day, "w",
// -1)) to 23:59:59 of the server's date (of_get_dt, read once). Empty when
// there is no date service or it gives no date: the sheet then closes
// without a word. The times are wall-clock values (QDateTime's own fields).
#pragma once

#include <QDateTime>

#include <optional>

struct sk_period {
    QDateTime start;
    QDateTime end;
};

std::optional<sk_period> sk_default_period();
