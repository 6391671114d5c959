#include "finance/refundamounts.h"

#include "framework-ext/u_dw.h"

namespace finance {

rt::Decimal fin_amount(const rt::Value& v)
{
    if (v.isNull())
        return rt::Decimal();
    bool ok = false;
    const rt::Decimal d = v.toDecimal(&ok);
    return ok ? d : rt::Decimal();
}

rt::Decimal fin_typed_amount(const QString& text)
{
    const std::optional<rt::Decimal> d = rt::Decimal::parse(text);
    return d ? *d : rt::Decimal();
}

rt::Decimal fin_as_stored(const rt::Decimal& d) { return d.rounded(2); }

rt::Decimal fin_refund_back(const rt::Decimal& received, const rt::Decimal& fee, const rt::Decimal& charge,
                            const rt::Decimal& paid, const rt::Decimal& before)
{
    return (received - fee - charge - paid - before).rounded(2);
}

bool fin_recalc_refund(u_dw* dw, const QString& column, const QString& data)
{
    if (!dw || dw->rowCount() < 1)
        return false;
    const bool isFee = column == QLatin1String("refund_fare");
    if (!isFee && column != QLatin1String("refund_sx_fare"))
        return false;
    const auto item = [&](const char* name) { return fin_amount(dw->getItem(1, QString::fromLatin1(name))); };
    const rt::Decimal typed = fin_as_stored(fin_typed_amount(data));
    const rt::Decimal fee = isFee ? typed : fin_as_stored(item("refund_fare"));
    const rt::Decimal charge = isFee ? fin_as_stored(item("refund_sx_fare")) : typed;
    const rt::Decimal before = item("prev_refund_back") + item("prev_refund_back_w") + item("set_back");
    dw->setItem(1, QStringLiteral("refund_back"),
                rt::Value(fin_refund_back(item("receive_fare"), fee, charge, item("bouns_tl_fang"), before)));
    return true;
}

void fin_clear_amounts(u_dw* dw, const QStringList& columns)
{
    if (!dw || dw->rowCount() < 1)
        return;
    for (const QString& column : columns)
        dw->setItem(1, column, rt::Value::null(rt::Type::Decimal));
}

}  // namespace finance
