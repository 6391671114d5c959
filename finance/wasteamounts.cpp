#include "finance/wasteamounts.h"

#include "finance/refundamounts.h"
#include "framework-ext/u_dw.h"

namespace finance {

rt::Decimal fin_refund_back_w(const rt::Decimal& received, const rt::Decimal& fee, const rt::Decimal& refunded,
                              const rt::Decimal& paid, const rt::Decimal& voided)
{
    // The refund's subtraction, the earlier refunds in the charge's place.
    return fin_refund_back(received, fee, refunded, paid, voided);
}

bool fin_recalc_waste(u_dw* dw, const QString& column, const QString& data)
{
    if (!dw || dw->rowCount() < 1 || column != QLatin1String("waste_fare"))
        return false;
    const auto item = [&](const char* name) { return fin_amount(dw->getItem(1, QString::fromLatin1(name))); };
    const rt::Decimal back = fin_refund_back_w(item("receive_fare"), fin_as_stored(fin_typed_amount(data)),
                                               item("refund_back"), item("bouns_tl_fang"),
                                               item("prev_refund_back_w") + item("set_back"));
    dw->setItem(1, QStringLiteral("refund_back_w"), rt::Value(back));
    return true;
}

bool fin_set_protect_price(u_dw* dw)
{
    if (!dw || dw->rowCount() < 1)
        return false;
    const rt::Decimal price = fin_amount(dw->getItem(1, QStringLiteral("ticket_tkt_waste_fare")))
                              + fin_amount(dw->getItem(1, QStringLiteral("ticket_tkt_material_fare")));
    dw->setItem(1, QStringLiteral("protect_fare"), rt::Value(price.rounded(2)));
    return true;
}

}  // namespace finance
