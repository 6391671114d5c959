// The amounts of the refund row (dw_tkt_refund), exact decimals throughout.
//
// fin_amount(v): a stored amount, null (or not a number) as 0.
// fin_typed_amount(text): a typed amount; empty, blank or not a number as 0.
// fin_as_stored(d): an amount as its decimal(15,2) column stores it: two
//   places, half away from zero (a typed fee of 100.005 is 100.01).
// fin_refund_back(received, fee, charge, paid): the amount refunded,
//   received - fee - charge - paid, subtracted in that order, two places
//   (half away from zero).
// fin_recalc_refund(dw, column, data): the refund row's recalculation after
//   an accepted change of `column` in row 1: "refund_fare" takes `data` as
//   the refund fee, "refund_sx_fare" as the handling charge, each as the
//   column stores it, the other values from row 1 (null as 0), and sets
//   refund_back of row 1. Any other column changes nothing. Answers whether
//   refund_back was set.
#pragma once

#include "runtime/decimal.h"
#include "runtime/value.h"

#include <QString>

class u_dw;

namespace finance {

rt::Decimal fin_amount(const rt::Value& v);
rt::Decimal fin_typed_amount(const QString& text);
rt::Decimal fin_as_stored(const rt::Decimal& d);
rt::Decimal fin_refund_back(const rt::Decimal& received, const rt::Decimal& fee, const rt::Decimal& charge,
                            const rt::Decimal& paid);
bool fin_recalc_refund(u_dw* dw, const QString& column, const QString& data);

}  // namespace finance
