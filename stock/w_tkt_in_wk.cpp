/*
 * Hooks into the stock sheet core: cplb is locked after the core's qarn_new, two columns are
 * filled before its of_update, and changeable decides by status and category.
 */
#include "stock/w_tkt_in_wk.h"

#include "framework-ext/n_cst_appmanager.h"
#include "runtime/object.h"
#include "runtime/strings.h"
#include "shell/orvex_globals.h"
#include "shell/serverclock.h"

RT_REGISTER_CLASS(w_tkt_in_wk)

void w_tkt_in_wk::qarn_new()
{
    w_tkt_stock::qarn_new();
    if (dw_1)
        dw_1->modify(QStringLiteral("cplb.protect=1 "));
}

bool w_tkt_in_wk::of_update()
{
    // Issued on stock-in: who handed the tickets out and when, as the
    // button was pressed.
    dw_1->setItem(1, QStringLiteral("emp_no_fang"),
                  rt::Value(rt::isValid(gnv_app) ? gnv_app->of_get_userid() : QString()));
    // Must precede the core's of_update, so that the row already holds both values.
    dw_1->setItem(1, QStringLiteral("dt_take"), rt::Value(of_get_dt()));
    return w_tkt_stock::of_update();
}

// Case and outer blanks do not count: "w " with "n" passes, "W" with "S" fails.
bool w_tkt_in_wk::changeable(const QString& status, const QString& category) const
{
    const QString s = rt::trim(rt::upper(status));
    return rt::trim(rt::upper(category)) == QLatin1String("W") && (s == QLatin1String("N") || s == QLatin1String("I"));
}

void w_tkt_in_wk::afterLookup() { dw_3->modify(QStringLiteral("cplb.protect=1 ")); }
