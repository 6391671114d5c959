#include "sharedkit/queryperiod.h"

#include "framework-ext/n_cst_appbase.h"
#include "framework-ext/n_cst_appmanager.h"
#include "framework/app/qarn_globals.h"
#include "shell/serverclock.h"

std::optional<sk_period> sk_default_period()
{
    const QDate end = of_get_dt().date();
    QDate start;
    if (gnv_app && gnv_app->inv_appbase)
        start = gnv_app->inv_appbase->of_get_date(end, QStringLiteral("w"), -1);
    if (start.isNull())
        return std::nullopt;
    return sk_period{QDateTime(start, QTime(0, 0, 0)), QDateTime(end, QTime(23, 59, 59))};
}

QDate sk_month_back_start(const QDate& today)
{
    if (n_cst_appbase* base = qarn_appbase(); base && today.isValid())
        return base->of_get_date(QDate(today.year(), today.month(), today.daysInMonth()), QStringLiteral("m"), -1);
    return QDate();
}

namespace {

QDateTime skInMinute(const rt::Value& v, int second, int msec)
{
    if (v.isNull())
        return QDateTime();
    const QDateTime t = v.toDateTime();
    return QDateTime(t.date(), QTime(t.time().hour(), t.time().minute(), second, msec), Qt::UTC);
}

}  // namespace

QDateTime sk_minute_start(const rt::Value& v) { return skInMinute(v, 0, 0); }

QDateTime sk_minute_end(const rt::Value& v) { return skInMinute(v, 59, 999); }
