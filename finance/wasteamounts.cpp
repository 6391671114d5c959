/*
 * Keeps the void row's derived amounts in step with its fee and the stock's fees, always in row 1.
 */
#include "finance/wasteamounts.h"

#include "finance/refundamounts.h"
#include "framework-ext/u_dw.h"

namespace finance {

bool fin_recalc_waste(u_dw* dw, const QString& column, const QString& data)
{
    if (!dw || dw->rowCount() < 1 || column != QLatin1String("waste_fare"))
        return false;
    // The typed text is first brought to its stored form, so the payback is worked out from the
    // fee the column keeps.
    fin_propose(dw, QStringLiteral("refund_back_w"), fin_as_stored(fin_typed_amount(data)));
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
