// The money a sale and its ticket hold that no screen types: what was
// received, the collection and reward states, the gross margin of the sale
// and the profit of the ticket. One rule, here; every save that changes one
// of its inputs runs it in its own transaction before its history entries,
// so the history carries the figures as they became.
//
// Amounts are exact decimals (null counts 0 unless said otherwise); a state
// compares upper-cased, so a stored "y" counts as "Y".
//
// Received (tick_saled.receive_fare): the sum of the sale's collection
//   entries (tkt_history_sk, sk_lb '0'). No face carries a received amount
//   of its own, so a sale without collection entries keeps what it holds
//   (null on a new sale).
// Collection state (tkt_sk_status): what was collected against what the
//   customer owes, the sale price sale_fare: "N" when collected <= 0, "Y"
//   when collected >= sale_fare, else "P" (part). Without collection entries
//   the stored state stays.
// Reward state (if_bouns_back) and rewards paid (bouns_tl_fang): the reward
//   payout entries (sk_lb '1') against the rewards due, bouns_co + bouns_psn
//   + bonus_back, by the same rule; bouns_tl_fang is their sum. Without
//   payout entries both stay.
// Cost of the ticket to the agency (what the airline is owed), the first
//   that is known:
//   1. the airline settlement's price, ticket.settle_fare, once the ticket is
//      settled with its airline (ticket.if_settle_air "Y");
//   2. the sale's settlement price, tick_saled.settle_fare, when not 0;
//   3. the sale's net price, tick_saled.net_fare, when not 0;
//   4. the face price less the agency's commission: the equivalent fare
//      (equiv_fare, the local currency of a foreign-currency face) when it
//      is not null or 0, else face_fare, minus agent_charge.
//   None known (no settlement, no face price, or a face price of 0, as a
//   face left untyped holds): the cost is unknown.
// Gross margin (tick_saled.tkt_ml), while the sale stands:
//   sale_fare - cost - (bouns_co + bouns_psn + bonus_back);
//   once the ticket is refunded or voided (its stock row "R" or "W") the
//   sale is taken back and the margin is what the customer left with the
//   agency: refund_fare + refund_sx_fare + waste_fare (the totals of every
//   refund and void of the sale). Unknown cost: null.
// Profit of a stock ticket (ticket.tkt_profit):
//   - a ticket with its sale (ticket.flow_id naming a sale row): the margin,
//     plus the airline's back-rebate tkt_bouns_back while the sale stands
//     (none on a ticket taken back); null when the margin is;
//   - a ticket released to a peer agency (cplb "T") without a sale of ours:
//     once settled with both the peer (settle_fare_fang not null) and the
//     airline (if_settle_air "Y"): settle_fare_fang - settle_fare +
//     tkt_bouns_back - tkt_take_bouns_back (the rebate given to the peer);
//     null before;
//   - any other stock row (blank, stocked in, voided blank): null.
//   All results are brought to two places (half away from zero).
//
// sk_sale_money(tr, first, last): the rule on the sale rows with flow
//   numbers first..last and the stock rows their sales hold, as they stand in
//   tr's transaction. Writes only what changed. 1, or -1 when a statement
//   failed (logged through the shell's sqlca log when tr is sqlca; left in
//   tr's error fields; no message, no rollback, no commit). Flow numbers
//   without a sale row change nothing.
// sk_ticket_money(tr, tkt_ids): the same for stock rows (a settlement's
//   tickets, a sale's given-up ticket): each row's profit and the margin of
//   the sale the row holds. Same answers.
// sk_money_fill(tr): every sale and stock row (the schema's call when the
//   rule came; by name "sk_money_fill" (Transaction) -> 1 / -1).
#pragma once

#include "runtime/decimal.h"

#include <QString>
#include <optional>
#include <vector>

namespace rt {
class Transaction;
}

// One sale with its stock row and entries, as the rule reads them.
struct sk_money_inputs {
    // The sale (tick_saled); has_sale false for a stock row without one.
    bool has_sale = false;
    std::optional<rt::Decimal> sale_fare, settle_fare, net_fare, face_fare, equiv_fare, agent_charge;
    std::optional<rt::Decimal> bouns_co, bouns_psn, bonus_back;
    std::optional<rt::Decimal> refund_fare, refund_sx_fare, waste_fare;
    // The sums of its collection ('0') and reward payout ('1') entries;
    // nothing when it has no entry of that kind.
    std::optional<rt::Decimal> collected, paid;
    // Its stock row (ticket); has_stock false without one.
    bool has_stock = false;
    QString tkt_status, cplb, if_settle_air;
    std::optional<rt::Decimal> air_settle_fare, air_back, fang_settle_fare, fang_back;
    // Whether the stock row's flow_id names this sale (its profit is this
    // sale's).
    bool stock_holds_sale = false;
};

// What the rule gives; a state or amount left empty keeps what is stored.
struct sk_money_result {
    std::optional<rt::Decimal> receive_fare;
    QString tkt_sk_status;
    QString if_bouns_back;
    std::optional<rt::Decimal> bouns_tl_fang;
    std::optional<rt::Decimal> tkt_ml;      // null: unknown
    std::optional<rt::Decimal> tkt_profit;  // null: none or unknown
};

QString sk_money_state(const rt::Decimal& entered, const rt::Decimal& due);
std::optional<rt::Decimal> sk_ticket_cost(const sk_money_inputs& in);
bool sk_taken_back(const sk_money_inputs& in);
sk_money_result sk_money_rule(const sk_money_inputs& in);

qint16 sk_sale_money(rt::Transaction& tr, qint32 first_flow_id, qint32 last_flow_id);
qint16 sk_ticket_money(rt::Transaction& tr, const std::vector<qint32>& tkt_ids);
qint16 sk_money_fill(rt::Transaction& tr);

// The statements the rule runs, for benchmarks and logs (placeholders only):
// the read of the sales first..last with their stock rows and entry sums,
// the write of a sale row's money columns (receive_fare, tkt_sk_status,
// if_bouns_back, bouns_tl_fang, tkt_ml, then flow_id) and of a stock row's
// profit (tkt_profit, then tkt_id).
QString sk_money_sales_sql();
QString sk_money_sale_update_sql();
QString sk_money_ticket_update_sql();
