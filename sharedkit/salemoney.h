// The money a sale and its ticket hold that no screen types: what was
// received, the collection and reward states, the gross margin of the sale
// and the profit of the ticket. One rule, here; every save that changes one
// of its inputs runs it in its own transaction before its history entries,
// so the history carries the figures as they became.
//
// Amounts are exact decimals (null counts 0 unless said otherwise); a state
// compares upper-cased, so a stored "y" counts as "Y".
//
// One sale: a ticket sold on its own, or a conjunction set: the tickets of
// one passenger saved together, the sale rows sharing one conj_tkt_id (> 0)
// and numbered by conj_id_sub 0, 1, 2 ... Every ticket of a set carries a
// copy of the face as typed, so the set's price, rewards and sale-level cost
// are read once, from its first ticket (the lowest conj_id_sub, then flow
// number: conj_id_sub 0), and its money is counted once:
//   - received amount and states are the set's, the same on every ticket;
//   - the set's margin and profit are kept on its first ticket and its stock
//     row; the other tickets and stock rows keep 0.00, so the figures of a
//     set's tickets add up to the set's (the reports count the set's price,
//     face, rewards and received amount on its first ticket alone).
//
// Received (tick_saled.receive_fare): the sum of the sale's collection
//   entries (tkt_history_sk, sk_lb '0') on any ticket of the set. No face
//   carries a received amount of its own, so a sale without collection
//   entries keeps what it holds (0.00 on a new sale, as the face starts).
// A ticket taken back: its stock row is "R" (refunded) or "W" (voided),
//   blanks trimmed, in either case (sk_status_taken_back).
//   Paid back: each refund or void of a ticket is a fact of its own, one
//   row of tick_saled_back with its payback signed: a payback above 0 is
//   money paid back, one below 0 a fee recorded as owed (a debt; it moves
//   no money). The two are summed apart and never net each other: a ticket
//   paid 900.00 back by its refund and charged 50.00 more by a void has
//   900.00 of money paid back and a debt of 50.00, never 850.00 paid back.
//   The money a ticket's refunds paid back and its voids' are read from its
//   operations; a ticket without an operation of a kind on record (stored
//   before operations were kept) counts its total of that kind
//   (refund_back, refund_back_w) as one operation. Its debts are its totals
//   less its money paid back (the operations add up to the totals). Fees
//   of a ticket: refund_fare + refund_sx_fare + waste_fare (what the office
//   keeps; a clerk waives a fee by typing it smaller).
// What a take-back was paid toward is a fact of its own moment, stored on
//   its sale row by the refund or void save that took it back
//   (tick_saled.paid_toward, and bouns_share, its share of the rewards
//   paid): of the money received so far, each earlier take-back holds what
//   it was paid toward (or its fees, if more); the rest is shared over the
//   tickets that stand as their prices are (sk_share_by_price: in proportion
//   to their prices, the cents by the largest remainders, first in set order
//   on a tie; a ticket whose price is paid gets exactly its price, money
//   beyond the prices goes to none of them). Of the rewards paid so far,
//   each earlier take-back holds its share; the rest is shared over the
//   tickets that stand in equal parts (sk_share_of). A ticket taken back
//   without these figures stored (taken back before they were kept, and not
//   yet refilled by sk_money_fill) counts as taken back now: it shares the
//   rest with the tickets that stand.
// The ledger of a sale (sk_sale_ledger, one pass over its tickets, for the
//   rule, the refund and void proposals and the collection sheet alike):
//   - owed: what the customer owes: the prices of the tickets that stand
//     (their shares of the sale price) + the fees of the tickets taken back
//     + the reward shares the take-backs hand back (a reward paid on a
//     ticket taken back is returned with it). A ticket taken back is never
//     owed its price, whether it was paid in full, in part or not at all;
//   - paid: what the customer has paid: received - the money paid back
//     (the operations' paybacks above 0; a debt recorded never lessens it);
//   - the rewards the office is out of: the rewards due on the tickets that
//     stand (each its share of bouns_co + bouns_psn + bonus_back; a reward
//     due on a ticket taken back is no longer due), or the rewards paid
//     less the shares the take-backs returned, whichever is more;
//   - open debts: of the debts recorded on the tickets taken back (their
//     paybacks below 0), what the customer has not paid since: what he paid
//     beyond what those tickets were paid toward (received - rewards paid -
//     money paid back, less the same figures of the tickets taken back:
//     what they were paid toward, their reward shares, their money paid
//     back) covers those debts first, as a take-back holds its fees first.
// Collection state (tkt_sk_status): paid >= owed: "Y" (also when nothing is
//   owed: a sale voided whole without a fee before any payment); else paid
//   <= 0: "N"; else "P". Without collection entries and with no ticket
//   taken back the stored state stays.
// Rewards due: bouns_co + bouns_psn + bonus_back, each ticket its share;
//   a share due on a ticket taken back is due no more, except what was paid
//   on it and handed back with it. Rewards paid (bouns_tl_fang): the sum of
//   the reward payout entries (sk_lb '1'); without any, what is stored
//   stays. Reward state (if_bouns_back): paid against due ("N" when
//   nothing is paid, "Y" when paid >= due, else "P"); nothing due and
//   nothing paid is no reward at all, null (it never reads as owed);
//   without payout entries a stored state stays while rewards are due ("N"
//   when none is stored).
// Cost of a ticket to the agency (what the airline is owed):
//   1. the airline settlement's price, ticket.settle_fare, once the ticket is
//      settled with its airline (ticket.if_settle_air "Y");
//   2. else its share of the sale's cost, the first that is known:
//      the sale's settlement price tick_saled.settle_fare (when not 0), its
//      net price net_fare (when not 0), or its face price less the agency's
//      commission: the equivalent fare equiv_fare (when not 0) or else the
//      face fare face_fare (when not 0), minus agent_charge -- a face or an
//      equivalent counts only in the office's currency (kind_equiv /
//      kind_face blank, "CNY" or "RMB"): a face in another currency is no
//      cost in the office's money. A set's cost is shared out in equal
//      parts per ticket, cents down, the rest of the cents on the first.
//   None known: the cost is unknown.
// Gross margin (tick_saled.tkt_ml) of the sale: what the customer owes
//   (above, without the reward shares returned) - the cost of the tickets
//   that stand - the rewards the office is out of; unknown cost: null. It
//   never depends on whether or when the customer paid, nor on a payback
//   typed above or below its proposal (that money is the customer's credit
//   or debt, settled by the set's last ticket): a sale taken back whole
//   reads exactly its fees.
// Profit of a stock ticket (ticket.tkt_profit):
//   - a ticket with its sale (ticket.flow_id naming a sale row): the sale's
//     margin plus the airline back-rebates tkt_bouns_back of its tickets that
//     stand (none once all are taken back); null when the margin is;
//   - a ticket released to a peer agency (cplb "T") without a sale of ours:
//     once settled with both the peer (its price settle_fare_fang not null
//     and the release settlement done, if_settle_take "Y") and the airline
//     (if_settle_air "Y"): settle_fare_fang - settle_fare + tkt_bouns_back -
//     tkt_take_bouns_back (the rebate given to the peer); null before (a
//     price typed while either settlement is open counts nothing yet);
//   - any other stock row (blank, stocked in, voided blank): null.
//   All results are brought to two places (half away from zero).
//
// sk_sale_money(tr, first, last): the rule on the sale rows with flow
//   numbers first..last, the rest of their sets and the stock rows their
//   sales hold, as they stand in tr's transaction. Writes only what changed.
//   1, or -1 when a statement failed (logged through the shell's sqlca log
//   when tr is sqlca; left in tr's error fields; no message, no rollback, no
//   commit). Flow numbers without a sale row change nothing. On PostgreSQL
//   the rows of a set are locked (in flow number order, FOR NO KEY UPDATE)
//   before they are read, so a save that did not hold them still reads what
//   another session committed.
// sk_ticket_money(tr, tkt_ids): the same for stock rows (a settlement's
//   tickets, a sale's given-up ticket): each row's profit and the money of
//   the sale the row holds (with its set). Same answers. Statements are
//   prepared once per connection (fixed shapes).
// sk_hold_sales(tr, flow_ids, tkt_ids): a save's holds, taken before its
//   first write and kept to the end of tr's transaction, so that two saves
//   on one sale (or one conjunction set) take turns instead of each holding
//   a part the other waits for. Held, in this one order:
//     1. the sale rows (tick_saled) named by flow_ids and by the stock rows
//        tkt_ids (their flow_id), each with every row of its set, by flow
//        number;
//     2. the stock rows tkt_ids and the stock rows of every sale row held
//        (tick_saled.tkt_id), by ticket id.
//   PostgreSQL: SELECT ... ORDER BY ... FOR NO KEY UPDATE, the strength an
//   UPDATE of the row takes itself (and the rule's set lock), so no later
//   write of the save upgrades a hold, and rows other saves only refer to
//   (a new collection entry's key check) are not waited for. A statement
//   of the save after its holds sees what the session it waited for
//   committed. SQLite: the database's write lock, taken by a write that
//   changes nothing (held already after the transaction's first write).
//   Unknown numbers hold nothing. 1 / -1 as above; on -1 `failed_sql`
//   (when given) names the statement that failed, as it ran and was logged,
//   for the save's one report of it (sharedkit/savefailure.h, held()), which
//   logs it no second time. Each hold statement
//   finds its rows by an index (the keys, tick_saled's conj_tkt_id), so a
//   save costs the same beside a thousand sales or a million:
//   sk_hold_sales_sql() (the sale rows: the flow numbers and the stock
//   rows' keys, each bound as one integer array), sk_hold_stock_sql() (the
//   stock rows: one integer array), sk_hold_claim_sql() (SQLite's write).
// sk_money_fill(tr, chunk): every sale and stock row (the schema's call when
//   the rule came or changed; by name "sk_money_fill" (Transaction)
//   -> 1 / -1). First, for each ticket taken back, what it was paid toward
//   where that is missing, and again where a replay wrote it: a ticket first
//   operated on before the saves recorded these figures (before schema
//   version 28 was applied here, or at no known time); a figure a save
//   recorded is never changed. Then the rule. A chunk at a time (`chunk`
//   sales, sets or stock rows a read, at least one: a thousand as the schema
//   calls it; any other gives the same figures), in tr's transaction, which
//   it leaves open: the take-back events of a chunk's sales read together,
//   and on PostgreSQL what changed in a chunk written in one statement a
//   kind (array parameters); the progress advanced by each chunk's rows once
//   written, and a beat (rt::progressBeat) for each sale it works out, so a
//   chunk of any size keeps the splash drawn.
#pragma once

#include "runtime/decimal.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <span>
#include <vector>

namespace rt {
class Transaction;
}

// One ticket of a sale with its stock row and entries, as the rule reads
// them.
struct sk_money_inputs {
    // The sale (tick_saled); has_sale false for a stock row without one.
    bool has_sale = false;
    std::optional<rt::Decimal> sale_fare, settle_fare, net_fare, face_fare, equiv_fare, agent_charge;
    QString kind_face, kind_equiv;
    std::optional<rt::Decimal> bouns_co, bouns_psn, bonus_back;
    std::optional<rt::Decimal> refund_back, refund_back_w;  // paid back by its refunds, its voids (net)
    // The money its refunds and its voids paid back: the sums of their
    // operations' paybacks above 0 (tick_saled_back); nothing when it has
    // no operation of that kind on record.
    std::optional<rt::Decimal> refunds_paid, voids_paid;
    // The fees charged on its refunds (fee and handling charge) and voids.
    std::optional<rt::Decimal> refund_fare, refund_sx_fare, waste_fare;
    // What it was paid toward and its share of the rewards paid when it was
    // taken back (null: not recorded).
    std::optional<rt::Decimal> paid_toward, bouns_share;
    // What the sale row holds now.
    std::optional<rt::Decimal> receive_fare, bouns_tl_fang;
    QString tkt_sk_status, if_bouns_back;
    // The sums of its collection ('0') and reward payout ('1') entries;
    // nothing when it has no entry of that kind.
    std::optional<rt::Decimal> collected, paid;
    // Its stock row (ticket); has_stock false without one.
    bool has_stock = false;
    QString tkt_status, cplb, if_settle_air, if_settle_take;
    std::optional<rt::Decimal> air_settle_fare, air_back, fang_settle_fare, fang_back;
    // Whether the stock row's flow_id names this sale (its profit is this
    // sale's).
    bool stock_holds_sale = false;
};

// What the rule gives one ticket: every value as it is to be stored (a
// null QString or an empty optional: null).
struct sk_money_result {
    std::optional<rt::Decimal> receive_fare;
    QString tkt_sk_status;
    QString if_bouns_back;
    std::optional<rt::Decimal> bouns_tl_fang;
    std::optional<rt::Decimal> tkt_ml;      // null: unknown
    std::optional<rt::Decimal> tkt_profit;  // null: none or unknown (meaningful with a stock row)
};

// The reward state: `paid` against `due` ("N" when nothing is paid, "Y"
// when paid >= due, else "P"); nothing due and nothing paid is no reward at
// all (null).
QString sk_reward_state(const rt::Decimal& paid, const rt::Decimal& due);
// Share k (0 = the first) of `amount` over a set of n tickets, as a set's
// price, cost and rewards are shared: equal parts truncated to cents, the
// rest of the cents on the first (n <= 1: the whole amount).
rt::Decimal sk_share_of(const rt::Decimal& amount, size_t n, size_t k);
// `amount` shared over tickets as their `prices` are (out[i] for prices[i];
// out has prices' size): each gets its price when the amount covers them
// all (what is beyond goes to none); else each its part of the amount in
// proportion to its price, in cents, the cents left over one each by the
// largest remainders (the first in order on a tie), so none gets more than
// its price and the parts add up to the amount. Nothing (0) for an amount
// of 0 or less, and for a price of 0 or less.
void sk_share_by_price(const rt::Decimal& amount, std::span<const rt::Decimal> prices, std::span<rt::Decimal> out);
bool sk_office_currency(const QString& kind);
// Whether a stock status is a ticket taken back: "R" or "W", blanks
// trimmed, in either case.
bool sk_status_taken_back(const QString& status);
bool sk_taken_back(const sk_money_inputs& in);
// What a ticket's refunds and voids paid back, apart: the money its refunds
// paid back, the money its voids paid back (each 0 or more), and the fees
// its operations recorded as owed (its debts, 0 or less); null as 0.
struct sk_paybacks {
    rt::Decimal byRefunds, byVoids, debts;
    rt::Decimal money() const { return byRefunds + byVoids; }
};
sk_paybacks sk_paid_back(const sk_money_inputs& in);
// The fees charged on a ticket (refund fees, handling charges, void fees);
// null as 0.
rt::Decimal sk_fees_charged(const sk_money_inputs& in);

// The ledger of one sale (see above): the tickets in set order, its first
// first (or the ticket alone).
struct sk_ledger_ticket {
    bool standing = true;
    bool recorded = false;  // taken back, with what it was paid toward recorded
    rt::Decimal price;    // its share of the sale price
    rt::Decimal due;      // its share of the rewards due
    rt::Decimal fees;     // the fees charged on it
    sk_paybacks back;     // what it paid back and recorded as owed
    rt::Decimal toward;   // what it is paid toward: now (standing) or when taken back
    rt::Decimal rewards;  // its share of the rewards paid: likewise
};
struct sk_sale_ledger {
    std::vector<sk_ledger_ticket> tickets;
    size_t standing = 0;      // tickets that stand
    bool collected = false;   // the sale has collection entries
    bool rewarded = false;    // the sale has reward payout entries
    rt::Decimal received;     // the collections (none: receive_fare as stored)
    rt::Decimal rewardsPaid;  // the reward payouts (none: bouns_tl_fang as stored)
    rt::Decimal rewardsDue;   // bouns_co + bouns_psn + bonus_back
    rt::Decimal moneyBack;    // the paybacks above 0
    rt::Decimal debts;        // the paybacks below 0 (0 or less)
    rt::Decimal fees;         // every fee charged
    rt::Decimal owed;         // what the customer owes
    rt::Decimal paid;         // received - moneyBack
    rt::Decimal rewardsReturned;  // the reward shares the take-backs hand back
    // The rewards due now: on the tickets that stand, and the shares the
    // take-backs handed back (what a take-back left unpaid is due no more).
    rt::Decimal rewardsDueNow;
    rt::Decimal rewardsOut;   // the rewards the office is out of
    rt::Decimal openDebts;    // the debts recorded and not paid since (0 or more)
    // What the customer still owes (owed - paid, at least 0).
    rt::Decimal owing() const;
};
// The refund and void sheets propose their paybacks from it
// (finance/refundamounts.h).
sk_sale_ledger sk_ledger(std::span<const sk_money_inputs> sale);
// The sale's cost before any airline settlement (rule 2 above, not shared).
std::optional<rt::Decimal> sk_sale_cost(const sk_money_inputs& in);
// One sale: the tickets of a set, its first ticket first, or one ticket (a
// sale standing alone, or a stock row without a sale); one result each.
std::vector<sk_money_result> sk_money_rule(std::span<const sk_money_inputs> sale);
sk_money_result sk_money_rule(const sk_money_inputs& in);

// sk_replay_take_backs(sale, operations, entries): what each ticket of
//   `sale` (its tickets in set order) taken back without paid_toward
//   recorded was paid toward, and its share of the rewards paid, as of its
//   own moment: its first refund or void. operations[k] are ticket k's
//   refunds and voids in the order it had them (tick_saled_back by
//   back_id); a ticket taken back with none on record counts as one
//   operation of its stored totals at no known moment. The operations of
//   the sale are replayed in the order they happened (by time; an operation
//   of no known time counts as now, after every known one; a tie in set
//   order, then in the ticket's own order); at each ticket's first, the
//   sale is taken as it stood: the tickets operated on before it holding
//   what they were paid toward with their fees and paybacks as they were
//   then (the operations before this one only), the others standing, the
//   collections and reward payouts entered up to its moment (an entry
//   without a time counts from the start; a moment unknown counts them
//   all); a sale without entries of a kind counts what its row stores
//   throughout. Fills paid_toward and bouns_share (two places) of those
//   tickets in `sale` and answers their places. Pure: sk_money_fill reads
//   the events and writes what it gives, so the replay gives what the saves
//   record in every order, tickets operated on again included.
struct sk_sale_entry {
    bool payout = false;  // a reward payout (sk_lb '1'), else a collection ('0')
    rt::Decimal amount;
    QDateTime at;  // invalid: unknown
};
struct sk_back_operation {
    bool refund = true;  // a refund ('R'), else a void ('W')
    rt::Decimal fees;    // its fee and handling charge
    rt::Decimal back;    // its payback (a debt below 0)
    QDateTime at;        // invalid: unknown
};
std::vector<size_t> sk_replay_take_backs(std::span<sk_money_inputs> sale,
                                         std::span<const std::vector<sk_back_operation>> operations,
                                         std::span<const sk_sale_entry> entries);

qint16 sk_sale_money(rt::Transaction& tr, qint32 first_flow_id, qint32 last_flow_id);
qint16 sk_ticket_money(rt::Transaction& tr, const std::vector<qint32>& tkt_ids);
qint16 sk_hold_sales(rt::Transaction& tr, const std::vector<qint32>& flow_ids, const std::vector<qint32>& tkt_ids,
                     QString* failed_sql = nullptr);
qint16 sk_money_fill(rt::Transaction& tr, qint32 chunk = 1000);
// sk_read_sale(tr, flow_id, tickets): the tickets of the sale flow_id
//   belongs to, as the rule reads them: every ticket of its set in the
//   set's order (its first first), or the ticket alone; nothing locked. 1,
//   100 when there is no such sale (tickets empty), -1 when a statement
//   failed (as above).
struct sk_sale_ticket {
    qint32 flow_id = 0;
    sk_money_inputs in;
};
qint16 sk_read_sale(rt::Transaction& tr, qint32 flow_id, std::vector<sk_sale_ticket>& tickets);
// The ledger of the tickets sk_read_sale read.
sk_sale_ledger sk_ledger(const std::vector<sk_sale_ticket>& tickets);

// The statements the rule runs, for benchmarks and logs (placeholders only):
// the read of the sales first..last with their stock rows and entry sums,
// the read of one stock row with its sale (tkt_id), the lock of a set's rows
// (PostgreSQL) and the read of the set (conj_tkt_id), the write of a sale
// row's money columns (receive_fare, tkt_sk_status,
// if_bouns_back, bouns_tl_fang, tkt_ml, then flow_id) and of a stock row's
// profit (tkt_profit, then tkt_id).
QString sk_money_sales_sql();
QString sk_money_ticket_sql();
QString sk_money_set_lock_sql();
QString sk_money_set_sql();
QString sk_money_sale_update_sql();
QString sk_money_ticket_update_sql();
QString sk_hold_sales_sql();
QString sk_hold_stock_sql();
QString sk_hold_claim_sql();
