#include "finance/wasteamounts.h"

#include "finance/refundamounts.h"
#include "framework-ext/u_dw.h"

namespace finance {

rt::Decimal fin_refund_back_w(const rt::Decimal& received, const rt::Decimal& fee, const rt::Decimal& refunded,
                              const rt::Decimal& paid)
{
    // The same subtraction as the refund's, the earlier refund in the charge's place.
    return fin_refund_back(received, fee, refunded, paid);
}

bool fin_recalc_waste(u_dw* dw, const QString& column, const QString& data)
{
    if (!dw || dw->rowCount() < 1 || column != QLatin1String("waste_fare"))
        return false;
    const rt::Decimal back = fin_refund_back_w(fin_amount(dw->getItem(1, QStringLiteral("receive_fare"))),
                                               fin_as_stored(fin_typed_amount(data)),
                                               fin_amount(dw->getItem(1, QStringLiteral("refund_back"))),
                                               fin_amount(dw->getItem(1, QStringLiteral("bouns_tl_fang"))));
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
