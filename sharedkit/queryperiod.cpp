/*
 * Computes the inclusive bounds of a query period, either proposed from the server's date or read
 * from an edit's value. The edit functions pick a unit from the mask and pass the value to the
 * day, minute or second pair; the last two share one helper. Failure travels as a null QDate, an
 * invalid QDateTime or an empty optional, so callers must test the result before using it.
 */
#include "sharedkit/queryperiod.h"

#include "framework-ext/n_cst_appbase.h"
#include "framework-ext/n_cst_appmanager.h"
#include "framework/app/qarn_globals.h"
#include "runtime/ui/edits.h"
#include "shell/serverclock.h"

std::optional<sk_period> sk_default_period()
{
    // One reading serves both bounds, so a midnight passing meanwhile cannot split them.
    const QDate end = of_get_dt().date();
    QDate start;
    if (gnv_app && gnv_app->inv_appbase)
        start = gnv_app->inv_appbase->of_get_date(end, QStringLiteral("w"), -1);
    if (start.isNull())
        return std::nullopt;
    return sk_period{sk_day_start(start), sk_day_end(end)};
}

QDate sk_month_back(const QDate& today)
{
    if (n_cst_appbase* base = qarn_appbase(); base && today.isValid())
        return base->of_get_date(today, QStringLiteral("m"), -1);
    return QDate();
}

QDate sk_month_back_start(const QDate& today)
{
    return today.isValid() ? sk_month_back(QDate(today.year(), today.month(), today.daysInMonth())) : QDate();
}

// UTC has no clock changes, so midnight exists on every date; in a local zone it may be skipped.
QDateTime sk_day_start(const QDate& d) { return d.isValid() ? QDateTime(d, QTime(0, 0, 0), Qt::UTC) : QDateTime(); }

QDateTime sk_day_end(const QDate& d)
{
    return d.isValid() ? QDateTime(d, QTime(23, 59, 59, 999), Qt::UTC) : QDateTime();
}

namespace {

// `v`'s date, hour and minute with the given second and millisecond; a
// negative second keeps the second `v` holds.
QDateTime skInMinute(const rt::Value& v, int second, int msec)
{
    if (v.isNull())
        return QDateTime();
    const QDateTime t = v.toDateTime();
    if (!t.isValid())
        return QDateTime();
    const QTime time = t.time();
    // For 14:05:37, second 59 with msec 999 gives 14:05:59.999, while second -1 with msec 999
    // gives 14:05:37.999.
    return QDateTime(t.date(), QTime(time.hour(), time.minute(), second < 0 ? time.second() : second, msec), Qt::UTC);
}

enum class ShownUnit { Day, Minute, Second };

// The smallest unit an edit's mask shows.
ShownUnit shownUnit(const rt::ui::EditMask& edit)
{
    if (edit.maskType() == rt::ui::EditMask::MaskType::Date)
        return ShownUnit::Day;
    // Lower-casing lets "SS" count as seconds too; a mask without "ss" falls back to minutes.
    const QString mask = edit.mask().toLower();
    return mask.contains(QLatin1String("ss")) ? ShownUnit::Second : ShownUnit::Minute;
}

QDateTime skEditBound(const rt::ui::EditMask* edit, bool end)
{
    if (!edit)
        return QDateTime();
    const rt::Value v = edit->data();
    switch (shownUnit(*edit)) {
    case ShownUnit::Day:
        return v.isNull() ? QDateTime() : end ? sk_day_end(v.toDateTime().date()) : sk_day_start(v.toDateTime().date());
    case ShownUnit::Minute: return end ? sk_minute_end(v) : sk_minute_start(v);
    case ShownUnit::Second: return end ? sk_second_end(v) : sk_second_start(v);
    }
    return QDateTime();
}

}  // namespace

QDateTime sk_minute_start(const rt::Value& v) { return skInMinute(v, 0, 0); }

QDateTime sk_minute_end(const rt::Value& v) { return skInMinute(v, 59, 999); }

QDateTime sk_second_start(const rt::Value& v) { return skInMinute(v, -1, 0); }

QDateTime sk_second_end(const rt::Value& v) { return skInMinute(v, -1, 999); }

QDateTime sk_edit_start(const rt::ui::EditMask* edit) { return skEditBound(edit, false); }

QDateTime sk_edit_end(const rt::ui::EditMask* edit) { return skEditBound(edit, true); }
