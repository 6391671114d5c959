#include "finance/w_tkt_sk_ask.h"

#include "runtime/object.h"
#include "sharedkit/queryperiod.h"

RT_REGISTER_CLASS(w_tkt_sk_ask)

w_tkt_sk_ask::w_tkt_sk_ask(QObject* parent)
    : w_report_query_sheet(parent, QStringLiteral("dw_sk_ask_dt"), QStringLiteral("dw_sk_ask_tkt_no"))
{
    buildSheet(QStringLiteral("w_tkt_sk_ask"));
}

// Proposes the period without listing it.
qint32 w_tkt_sk_ask::open()
{
    w_main::open();
    if (!dw_1)
        return 0;
    const std::optional<sk_period> period = sk_default_period();
    if (!period) {
        close();
        return 0;
    }
    // To the minute: the proposed end 23:59 lists to 23:59:59.999.
    em_s->setText(period->start.date().toString(QStringLiteral("yyyy/MM/dd")) + QStringLiteral(" 00:00"));
    em_e->setText(period->end.date().toString(QStringLiteral("yyyy/MM/dd")) + QStringLiteral(" 23:59"));
    cb_time->setEnabled(true);
    cb_tkt_no->setEnabled(false);
    return 0;
}

// The code as text, a null text when none is chosen.
rt::Value w_tkt_sk_ask::rangeCode() const
{
    const rt::Value behind = irg.code();
    return behind.isNull() ? rt::Value::null(rt::Type::String) : rt::Value(behind.toString());
}
