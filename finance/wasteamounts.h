// The amounts of the void row (dw_tkt_refund_to_waste), exact decimals
// throughout (stored amounts and typed text read as in
// finance/refundamounts.h: null, blank or not a number as 0). The row is
// this void's: paybacks count earlier ones (finance/refundamounts.h).
//
// fin_recalc_waste(dw, column, data): after an accepted change of `column`
//   in the void row: "waste_fare" takes `data` as the void fee, as its
//   column stores it; then fin_propose(dw, "refund_back_w", fee): the
//   payback formula (finance/refundamounts.h, fin_proposed_back) for that
//   fee, and its note. Any other column (the typed refund_back_w too)
//   changes nothing. Answers whether it was set.
// fin_set_protect_price(dw): protect_fare of row 1 := the stock's void fee
//   + material fee (ticket_tkt_waste_fare + ticket_tkt_material_fare), two
//   places, marking the column changed. False without a row.
#pragma once

#include "runtime/decimal.h"

#include <QString>

class u_dw;

namespace finance {

bool fin_recalc_waste(u_dw* dw, const QString& column, const QString& data);
bool fin_set_protect_price(u_dw* dw);

}  // namespace finance
