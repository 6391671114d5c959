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
// back before is the money the operations paid back (shown on the refund
// row as "已退金额"); a fee an operation recorded as owed is no money paid
// back.
//
// A ticket is paid back from its sale's money: a conjunction set is one
// sale (receive_fare and bouns_tl_fang are the set's, the same on every
// ticket, sharedkit/salemoney.h). What a payback is worked out from, the
// sale basis, is read from the database with the row (fin_load_sale_basis)
// into hidden columns of the amount row, and read again by the save after
// its holds (a change since the lookup refuses the save):
//   set_size        the set's tickets (0 for a ticket sold alone),
//   set_standing    its other tickets not taken back (stock status not R/W),
//   set_share       the ticket's share (below),
//   set_paid        the money paid back: the paybacks above 0 of every
//                   operation on the sale's tickets, this ticket's before
//                   included (a debt recorded never lessens it,
//                   sharedkit/salemoney.h),
//   set_fees        every fee charged before on the sale's tickets (refund
//                   fees, handling charges, void fees), this one's included,
//   set_open_debts  the debts recorded on the tickets taken back (paybacks
//                   below 0) that the customer has not paid since (the
//                   ledger's open debts),
//   own_paid        this ticket's paybacks before, its money paid back and
//                   its debts recorded together (its own account),
//   own_fees        the fees charged before on this ticket,
//   own_refund_paid the money this ticket's refunds paid back (the void
//                   row shows it as 退票实退额).
// All of it comes from the sale's ledger (sk_ledger, sharedkit/salemoney.h),
// the one pass that also gives the money rule and the collection sheet what
// the customer owes. The share: what the ticket is paid toward less its
// share of the rewards paid: for a ticket that stands, of the money received
// what the tickets taken back before do not hold, shared over the tickets
// that stand as their prices are (never more than its price); for one taken
// back already, what its take-back recorded.
//
// The payback formula (the one statement of it; the sheets, the save and
// the help name it): fin_proposed_back(b, fees), the payback proposed for
//   this operation's fees `fees` (the refund's fee + charge, or the void
//   fee), two places (half away from zero):
//   - a ticket sold alone or a set's last ticket (set_standing 0): left =
//     received - rewards paid - set_paid - set_fees - fees, the customer's
//     credit with it, so the sale keeps exactly its fees; below 0 the
//     customer owes it, and what is still open of the debts recorded before
//     is part of it: left + set_open_debts, at most 0.00, so that this
//     payback and the debts still open add up to what the customer then
//     owes (what the collection sheet asks);
//   - a set's ticket while others stand: its share - own_fees - fees -
//     own_paid, below 0.00 when what it was paid toward is short of its
//     fees (no floor), and never above what the sale has left (received -
//     rewards paid - set_paid).
//   Taken back to its last ticket, a set keeps every fee charged on its
//   tickets and the rewards paid, whatever the order, whatever the clerk
//   typed over the earlier proposals, and however often one ticket was
//   operated on: money paid back and debts recorded never net each other.
// fin_payback_note(b, fees): the note under the formula line, from the same
//   figures as the proposal. The formula line reads received - the fees
//   typed - rewards paid - the money paid back before (已退金额 = set_paid on
//   the refund row; on the void row 退票实退额 = own_refund_paid and 其他已退额
//   = set_paid - own_refund_paid, money only); the note says
//   what the proposal takes besides, so that the line and the note add up:
//   - a set's ticket while others stand: "联程 N 张，实收 X，本张应退份额 S";
//   - a set's last ticket: "联程最后一张：退还余额（另扣其他各张费用 F）",
//     F = set_fees, with "，已记欠款 D 不重复扣" before the closing bracket
//     when the proposal leaves out D of the debts still open;
//   - a ticket alone with fees charged before: "退还余额（另扣以前各次费用
//     F）" likewise; else nothing (the line is the proposal).
// fin_payback_limit(b): the most a payback may bring all paid back to:
//   received - rewards paid; a positive payback above fin_payback_limit -
//   set_paid is refused by the save (finance/refundsave.h).
// fin_sale_basis(tickets, flow_id): the basis of ticket flow_id from its
//   sale's tickets (sk_read_sale: its set in order, or itself).
// fin_load_sale_basis(dw): reads the sale of row 1's flow_id on sqlca and
//   fills row 1's hidden basis columns and its note (for no fee yet);
//   false (nothing filled) when the read fails or finds no sale (reported
//   by the read's database log).
// fin_propose(dw, payback, fees): row 1's `payback` column := the proposal
//   for `fees`, and its note (set_note) := the note for them.
// fin_payback_basis(dw): row 1's basis as filled (null as 0).
// fin_same_basis(a, b): every figure alike.
// fin_amount(v): a stored amount, null (or not a number) as 0.
// fin_typed_amount(text): a typed amount; empty, blank or not a number as 0.
// fin_as_stored(d): an amount as its decimal(15,2) column stores it: two
//   places, half away from zero (a typed fee of 100.005 is 100.01).
// fin_money_text(d): an amount as the sheets' messages show it, "#,##0.00"
//   (two places, half away from zero).
// fin_recalc_refund(dw, column, data): the refund row's recalculation after
//   an accepted change of `column` in row 1: "refund_fare" takes `data` as
//   the refund fee, "refund_sx_fare" as the handling charge, each as the
//   column stores it; the other from row 1 (null as 0); then
//   fin_propose(dw, "refund_back", fee + charge). Any other column changes
//   nothing.
//   Answers whether refund_back was set.
// fin_clear_amounts(dw, columns): row 1's `columns` emptied (null), as the
//   sheets load a new operation.
#pragma once

#include "runtime/decimal.h"
#include "runtime/value.h"
#include "sharedkit/salemoney.h"

#include <QString>
#include <QStringList>
#include <vector>

class u_dw;

namespace finance {

struct PaybackBasis {
    rt::Decimal received;   // receive_fare
    rt::Decimal rewards;    // bouns_tl_fang, the rewards paid
    qint32 tickets = 0;     // set_size
    qint32 standing = 0;    // set_standing
    rt::Decimal share;      // set_share
    rt::Decimal moneyBack;  // set_paid
    rt::Decimal fees;       // set_fees
    rt::Decimal openDebts;  // set_open_debts
    rt::Decimal ownPaid;    // own_paid
    rt::Decimal ownFees;    // own_fees
    rt::Decimal ownRefundsPaid;  // own_refund_paid
    // Read with the sale, not kept on the row: whether the ticket stands,
    // what it is paid toward and its share of the rewards paid (recorded by
    // the save that takes it back).
    bool standsNow = true;
    rt::Decimal toward;
    rt::Decimal ownRewards;
    // Whether the ticket has had a refund (without one the void row leaves
    // 退票实退额 empty).
    bool refunded = false;
};

PaybackBasis fin_sale_basis(const std::vector<sk_sale_ticket>& tickets, qint32 flow_id);
bool fin_load_sale_basis(u_dw* dw);
PaybackBasis fin_payback_basis(u_dw* dw);
bool fin_same_basis(const PaybackBasis& a, const PaybackBasis& b);
rt::Decimal fin_proposed_back(const PaybackBasis& b, const rt::Decimal& fees);
QString fin_payback_note(const PaybackBasis& b, const rt::Decimal& fees);
void fin_propose(u_dw* dw, const QString& payback, const rt::Decimal& fees);
rt::Decimal fin_payback_limit(const PaybackBasis& b);

rt::Decimal fin_amount(const rt::Value& v);
rt::Decimal fin_typed_amount(const QString& text);
rt::Decimal fin_as_stored(const rt::Decimal& d);
QString fin_money_text(const rt::Decimal& d);
bool fin_recalc_refund(u_dw* dw, const QString& column, const QString& data);
void fin_clear_amounts(u_dw* dw, const QStringList& columns);

}  // namespace finance
