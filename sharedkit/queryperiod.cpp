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
