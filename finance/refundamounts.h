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
// A ticket of a conjunction set is paid back from the set's money
// (receive_fare and bouns_tl_fang are the set's, sharedkit/salemoney.h):
// while other tickets of its set stand, the proposal is its own share; the
// last one taken back gets what remains. The amount rows read the set with
// the sale: set_size (its tickets; 0 for a ticket sold alone), set_pos (the
// ticket's place in it, 0 = the set's first, in the money rule's order),
// set_standing (its other tickets whose stock status is not "R" or "W") and
// set_back (what its other tickets paid back, refunds' and voids').
//
// PaybackBasis: what a proposed payback is worked out from. fin_payback_basis
//   (dw, own): row 1's (null as 0), `own` being what this ticket paid back
//   before (its refunds' and voids' totals, each row names its own columns).
// fin_set_share(b): the ticket's share of its set's money, its share of the
//   received amount less its share of the rewards paid, each shared over
//   the set's tickets as the set's cost is (sk_share_of: equal parts, cents
//   down, the rest of the cents on the first); received - rewards paid for a
//   ticket sold alone.
// fin_proposed_back(b, fees): the payback proposed for fees `fees` (the
//   refund's fee + charge, or the void fee), two places:
//   - a ticket sold alone (set_size <= 1): received - fees - rewards paid -
//     own, as fin_refund_back;
//   - a set's last ticket (set_standing 0): what remains, received - fees -
//     rewards paid - everything paid back before on the set;
//   - a set's ticket while others stand: its share - fees - own, never
//     above what the set has left to pay back (received - rewards paid -
//     everything paid back before on the set) nor, once anything is
//     received (received > 0), below 0.00.
//   On a set, everything paid back before counts as 0 while it is below 0:
//   fees owed on tickets never collected are owed still and free nothing
//   to pay back. May be negative on a set or ticket never collected.
// fin_show_set_share(dw): set_share of row 1 := fin_set_share of its basis
//   (what the row's note shows). False without a row.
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
//   of row 1 := fin_proposed_back(basis, fee + charge), own being
//   prev_refund_back + prev_refund_back_w (for a ticket sold alone: received
//   - fee - charge - bouns_tl_fang - (prev_refund_back +
//   prev_refund_back_w)). Any other column changes nothing. Answers whether
//   refund_back was set.
// fin_clear_amounts(dw, columns): row 1's `columns` emptied (null), as the
//   sheets load a new operation.
#pragma once

#include "runtime/decimal.h"
#include "runtime/value.h"

#include <QString>
#include <QStringList>

class u_dw;

namespace finance {

struct PaybackBasis {
    rt::Decimal received;  // receive_fare
    rt::Decimal rewards;   // bouns_tl_fang, the rewards paid
    rt::Decimal own;       // what this ticket paid back before
    rt::Decimal others;    // set_back
    qint32 tickets = 0;    // set_size
    qint32 position = 0;   // set_pos
    qint32 standing = 0;   // set_standing
};

PaybackBasis fin_payback_basis(u_dw* dw, const rt::Decimal& own);
rt::Decimal fin_set_share(const PaybackBasis& b);
rt::Decimal fin_proposed_back(const PaybackBasis& b, const rt::Decimal& fees);
bool fin_show_set_share(u_dw* dw);

rt::Decimal fin_amount(const rt::Value& v);
rt::Decimal fin_typed_amount(const QString& text);
rt::Decimal fin_as_stored(const rt::Decimal& d);
rt::Decimal fin_refund_back(const rt::Decimal& received, const rt::Decimal& fee, const rt::Decimal& charge,
                            const rt::Decimal& paid, const rt::Decimal& before = rt::Decimal());
bool fin_recalc_refund(u_dw* dw, const QString& column, const QString& data);
void fin_clear_amounts(u_dw* dw, const QStringList& columns);

}  // namespace finance
