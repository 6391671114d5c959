/*
 * Registers both report classes and builds either from the shared w_profit layout, with the
 * constructor's arguments supplying the title, the two query objects and the report's position.
 */
#include "profit/w_profit.h"

#include "profit/w_ml_rp.h"

#include "runtime/object.h"

RT_REGISTER_CLASS(w_profit)
RT_REGISTER_CLASS(w_ml_rp)

w_profit::w_profit(QObject* parent)
    : w_profit(parent, QStringLiteral("机票利润"), QStringLiteral("dw_profit_dt"), QStringLiteral("dw_profit_tkt"), 424)
{
}

w_profit::w_profit(QObject* parent, const QString& title, const QString& periodObject, const QString& rangeObject,
                   int reportY)
    : w_report_query_sheet(parent, periodObject, rangeObject)
{
    if (!buildSheet(QStringLiteral("w_profit")))
        return;
    setText(title);
    // Only y changes: w_ml_rp passes 384 and w_profit 424, so its report starts 40 higher.
    if (dw_1)
        dw_1->move(dw_1->x(), reportY);
}

// The code as text; none chosen: the null as the list gives it.
rt::Value w_profit::rangeCode() const
{
    const rt::Value code = irg.code();
    return code.isNull() ? code : rt::Value(code.toString());
}
