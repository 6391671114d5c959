// The amounts of the void row (dw_tkt_refund_to_waste), exact decimals
// throughout (stored amounts and typed text read as in
// finance/refundamounts.h: null, blank or not a number as 0). The row is
// this void's: paybacks count earlier ones (finance/refundamounts.h).
//
// fin_refund_back_w(received, fee, refunded, paid, voided): the amount paid
//   back on the void, received - void fee - earlier refunds' payback -
//   rewards paid - earlier voids' payback, subtracted in that order, two
//   places (half away from zero); may be negative.
// fin_recalc_waste(dw, column, data): after an accepted change of `column`
//   in the void row: "waste_fare" takes `data` as the void fee, as its
//   column stores it; the rest from row 1 (refund_back, bouns_tl_fang,
//   prev_refund_back_w + set_back, what the other tickets of its conjunction
//   set paid back); sets refund_back_w of row 1. Any other column (the
//   typed refund_back_w too) changes nothing. Answers whether it was set.
// fin_set_protect_price(dw): protect_fare of row 1 := the stock's void fee
//   + material fee (ticket_tkt_waste_fare + ticket_tkt_material_fare), two
//   places, marking the column changed. False without a row.
#pragma once

#include "runtime/decimal.h"

#include <QString>

class u_dw;

namespace finance {

rt::Decimal fin_refund_back_w(const rt::Decimal& received, const rt::Decimal& fee, const rt::Decimal& refunded,
                              const rt::Decimal& paid, const rt::Decimal& voided = rt::Decimal());
bool fin_recalc_waste(u_dw* dw, const QString& column, const QString& data);
bool fin_set_protect_price(u_dw* dw);

}  // namespace finance
