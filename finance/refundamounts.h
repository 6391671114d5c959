// The amounts of the refund row (dw_tkt_refund), exact decimals throughout.
//
// Paybacks count earlier ones. A sale may be refunded and voided more than
// once; tick_saled's refund columns (refund_fare, refund_sx_fare,
// refund_back) hold the totals over all its refunds, its void columns
// (waste_fare, refund_back_w) the totals over all its voids, and each
// operation is one row of tick_saled_back (finance/refundsave.h). The
// amount rows of the sheets are THIS operation's: loaded, the new fee,
// charge and payback are empty, and the totals as read stay aside in
// columns of their own (prev_refund_fare, prev_refund_sx_fare,
// prev_refund_back, prev_refund_back_w; the void row prev_waste_fare,
// prev_refund_back_w and refund_back, the refunds' total). Everything paid
// back before is the refunds' payback plus the voids' (shown on the refund
// row as "已退金额").
//
// fin_amount(v): a stored amount, null (or not a number) as 0.
// fin_typed_amount(text): a typed amount; empty, blank or not a number as 0.
// fin_as_stored(d): an amount as its decimal(15,2) column stores it: two
//   places, half away from zero (a typed fee of 100.005 is 100.01).
// fin_refund_back(received, fee, charge, paid, before): the amount refunded,
//   received - fee - charge - paid - before (everything paid back by earlier
//   refunds and voids), subtracted in that order, two places (half away
//   from zero); may be negative.
// fin_recalc_refund(dw, column, data): the refund row's recalculation after
//   an accepted change of `column` in row 1: "refund_fare" takes `data` as
//   the refund fee, "refund_sx_fare" as the handling charge, each as the
//   column stores it; the other values from row 1 (null as 0); refund_back
//   of row 1 := received - fee - charge - bouns_tl_fang - (prev_refund_back
//   + prev_refund_back_w + set_back, what the other tickets of the ticket's
//   conjunction set paid back). Any other column changes nothing. Answers
//   whether refund_back was set.
// fin_clear_amounts(dw, columns): row 1's `columns` emptied (null), as the
//   sheets load a new operation.
#pragma once

#include "runtime/decimal.h"
#include "runtime/value.h"

#include <QString>
#include <QStringList>

class u_dw;

namespace finance {

rt::Decimal fin_amount(const rt::Value& v);
rt::Decimal fin_typed_amount(const QString& text);
rt::Decimal fin_as_stored(const rt::Decimal& d);
rt::Decimal fin_refund_back(const rt::Decimal& received, const rt::Decimal& fee, const rt::Decimal& charge,
                            const rt::Decimal& paid, const rt::Decimal& before = rt::Decimal());
bool fin_recalc_refund(u_dw* dw, const QString& column, const QString& data);
void fin_clear_amounts(u_dw* dw, const QStringList& columns);

}  // namespace finance
