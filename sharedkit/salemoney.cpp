#include "sharedkit/salemoney.h"

#include "runtime/object.h"
#include "runtime/progress.h"
#include "runtime/sql.h"
#include "runtime/transaction.h"
#include "shell/orvex_globals.h"

#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <charconv>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace {

rt::Decimal orZero(const std::optional<rt::Decimal>& v) { return v ? *v : rt::Decimal(); }

// A text without its leading and trailing blanks (as rt::trim), in place.
QStringView blankTrimmed(const QString& text)
{
    QStringView v(text);
    while (!v.isEmpty() && v.front() == u' ')
        v = v.mid(1);
    while (!v.isEmpty() && v.back() == u' ')
        v.chop(1);
    return v;
}

// Whether a state or currency, blanks trimmed, is `word` (upper case) in
// any case of its ASCII letters (as rt::upper).
bool isWord(const QString& text, const char* word)
{
    const QStringView v = blankTrimmed(text);
    qsizetype i = 0;
    for (; word[i]; ++i) {
        if (i >= v.size())
            return false;
        char16_t c = v[i].unicode();
        if (c >= u'a' && c <= u'z')
            c = char16_t(c - u'a' + u'A');
        if (c != char16_t(word[i]))
            return false;
    }
    return i == v.size();
}

bool isYes(const QString& flag) { return isWord(flag, "Y"); }

rt::Decimal rewardsDue(const sk_money_inputs& in)
{
    return orZero(in.bouns_co) + orZero(in.bouns_psn) + orZero(in.bonus_back);
}

std::optional<rt::Decimal> nonZero(const std::optional<rt::Decimal>& v) { return v && !v->isZero() ? v : std::nullopt; }

// The shares of `cost` over n tickets (sk_share_of), worked out once per
// sale: the first ticket's and every other's.
struct Shares {
    rt::Decimal first, other;
};
Shares sharesOf(const rt::Decimal& cost, size_t n) { return {sk_share_of(cost, n, 0), sk_share_of(cost, n, 1)}; }

// An amount in whole cents, when it holds no fraction of a cent (money as
// its columns store it); the shares are worked out on these without a
// decimal division.
std::optional<__int128> wholeCents(const rt::Decimal& d)
{
    const int scale = d.scale();
    if (scale <= 2) {
        __int128 c = d.coefficient();
        for (int i = scale; i < 2; ++i)
            c *= 10;
        return c;
    }
    __int128 unit = 1;
    for (int i = 2; i < scale && i < 20; ++i)
        unit *= 10;
    if (scale >= 20 || d.coefficient() % unit != 0)
        return std::nullopt;
    return d.coefficient() / unit;
}

rt::Decimal ofCents(__int128 cents) { return rt::Decimal::fromParts(cents, 2); }

}  // namespace

rt::Decimal sk_share_of(const rt::Decimal& amount, size_t n, size_t k)
{
    if (n <= 1 || amount.isZero())
        return amount;
    // Equal parts truncated to cents: in whole cents when the amount holds
    // no fraction of one (toward zero, as truncated(2)).
    const std::optional<__int128> cents = wholeCents(amount);
    const rt::Decimal part =
        cents ? ofCents(*cents / __int128(n)) : (amount / rt::Decimal(qint64(n))).truncated(2);
    return k == 0 ? amount - part * rt::Decimal(qint64(n - 1)) : part;
}

void sk_share_by_price(const rt::Decimal& amount, std::span<const rt::Decimal> prices, std::span<rt::Decimal> out)
{
    const size_t n = std::min(prices.size(), out.size());
    // Weights in cents: a price of 0 or less weighs nothing.
    QVarLengthArray<__int128, 8> weight(qsizetype(n), 0);
    __int128 total = 0;
    for (size_t i = 0; i < n; ++i) {
        const rt::Decimal p = prices[i].sign() > 0 ? prices[i] : rt::Decimal();
        weight[qsizetype(i)] = wholeCents(p.truncated(2)).value_or(0);
        total += weight[qsizetype(i)];
        out[i] = rt::Decimal();
    }
    if (amount.sign() <= 0 || total == 0)
        return;
    if (amount >= ofCents(total)) {
        for (size_t i = 0; i < n; ++i)
            out[i] = prices[i].sign() > 0 ? prices[i] : rt::Decimal();
        return;
    }
    // In proportion, in cents; a fraction of a cent in the amount (none in
    // money as stored) goes with the first part.
    const rt::Decimal whole = amount.truncated(2);
    const __int128 cents = *wholeCents(whole);
    QVarLengthArray<__int128, 8> remainder(qsizetype(n), 0);
    __int128 given = 0;
    for (size_t i = 0; i < n; ++i) {
        const __int128 product = cents * weight[qsizetype(i)];
        const __int128 part = product / total;
        remainder[qsizetype(i)] = product % total;
        out[i] = ofCents(part);
        given += part;
    }
    for (__int128 left = cents - given; left > 0; --left) {
        size_t best = n;
        for (size_t i = 0; i < n; ++i)
            if (remainder[qsizetype(i)] > 0 && (best == n || remainder[qsizetype(i)] > remainder[qsizetype(best)]))
                best = i;
        if (best == n)
            break;
        remainder[qsizetype(best)] = 0;
        out[best] = out[best] + ofCents(1);
    }
    if (whole != amount) {
        for (size_t i = 0; i < n; ++i)
            if (weight[qsizetype(i)] > 0) {
                out[i] = out[i] + (amount - whole);
                break;
            }
    }
}

QString sk_reward_state(const rt::Decimal& paid, const rt::Decimal& due)
{
    if (due.sign() <= 0 && paid.sign() <= 0)
        return {};
    if (paid.sign() <= 0)
        return QStringLiteral("N");
    return paid >= due ? QStringLiteral("Y") : QStringLiteral("P");
}

bool sk_office_currency(const QString& kind)
{
    return blankTrimmed(kind).isEmpty() || isWord(kind, "CNY") || isWord(kind, "RMB");
}

bool sk_status_taken_back(const QString& status) { return isWord(status, "R") || isWord(status, "W"); }

bool sk_taken_back(const sk_money_inputs& in) { return in.has_stock && sk_status_taken_back(in.tkt_status); }

sk_paybacks sk_paid_back(const sk_money_inputs& in)
{
    // A kind without operations on record counts its total as one.
    const rt::Decimal zero;
    sk_paybacks p;
    p.byRefunds = std::max(in.refunds_paid ? *in.refunds_paid : orZero(in.refund_back), zero);
    p.byVoids = std::max(in.voids_paid ? *in.voids_paid : orZero(in.refund_back_w), zero);
    p.debts = std::min(orZero(in.refund_back) + orZero(in.refund_back_w) - p.money(), zero);
    return p;
}

rt::Decimal sk_fees_charged(const sk_money_inputs& in)
{
    return orZero(in.refund_fare) + orZero(in.refund_sx_fare) + orZero(in.waste_fare);
}

std::optional<rt::Decimal> sk_sale_cost(const sk_money_inputs& in)
{
    // A price left at 0 (a face's hidden fields start so) is no price.
    if (const auto settle = nonZero(in.settle_fare))
        return settle;
    if (const auto net = nonZero(in.net_fare))
        return net;
    std::optional<rt::Decimal> face;
    if (nonZero(in.equiv_fare) && sk_office_currency(in.kind_equiv))
        face = in.equiv_fare;
    else if (nonZero(in.face_fare) && sk_office_currency(in.kind_face))
        face = in.face_fare;
    if (!face)
        return std::nullopt;
    return *face - orZero(in.agent_charge);
}

rt::Decimal sk_sale_ledger::owing() const { return std::max(owed - paid, rt::Decimal()); }

sk_sale_ledger sk_ledger(std::span<const sk_money_inputs> sale)
{
    sk_sale_ledger l;
    const size_t n = sale.size();
    if (n == 0)
        return l;
    const sk_money_inputs& head = sale.front();
    l.rewardsDue = rewardsDue(head);
    const Shares prices = sharesOf(orZero(head.sale_fare), n);
    const Shares dues = sharesOf(l.rewardsDue, n);
    rt::Decimal collected, paidOut;
    // What the take-backs recorded hold of the money received (what they
    // were paid toward, or their fees if more) and of the rewards paid; the
    // rest is shared over the others: the tickets that stand and those
    // taken back without a record (as if taken back now).
    rt::Decimal held, returned;
    size_t sharing = 0;
    l.tickets.resize(n);
    for (size_t k = 0; k < n; ++k) {
        const sk_money_inputs& in = sale[k];
        sk_ledger_ticket& t = l.tickets[k];
        l.collected = l.collected || in.collected.has_value();
        l.rewarded = l.rewarded || in.paid.has_value();
        if (in.collected)
            collected += *in.collected;
        if (in.paid)
            paidOut += *in.paid;
        t.standing = !sk_taken_back(in);
        t.price = k == 0 ? prices.first : prices.other;
        t.due = k == 0 ? dues.first : dues.other;
        t.fees = sk_fees_charged(in);
        t.back = sk_paid_back(in);
        l.fees += t.fees;
        l.moneyBack += t.back.money();
        l.debts += t.back.debts;
        if (t.standing) {
            ++l.standing;
            ++sharing;
        } else if (in.paid_toward) {
            t.recorded = true;
            t.toward = *in.paid_toward;
            t.rewards = orZero(in.bouns_share);
            held += std::max(t.toward, t.fees);
            returned += t.rewards;
        } else {
            ++sharing;
        }
    }
    l.received = l.collected ? collected : orZero(head.receive_fare);
    l.rewardsPaid = l.rewarded ? paidOut : orZero(head.bouns_tl_fang);

    if (sharing > 0) {
        const rt::Decimal rest = std::max(l.received - held, rt::Decimal());
        const rt::Decimal restRewards = std::max(l.rewardsPaid - returned, rt::Decimal());
        QVarLengthArray<rt::Decimal, 8> sharePrices;
        QVarLengthArray<rt::Decimal, 8> shares(static_cast<qsizetype>(sharing));
        for (const sk_ledger_ticket& t : l.tickets)
            if (!t.recorded)
                sharePrices.push_back(t.price);
        sk_share_by_price(rest, std::span<const rt::Decimal>(sharePrices.data(), size_t(sharePrices.size())),
                          std::span<rt::Decimal>(shares.data(), size_t(shares.size())));
        size_t place = 0;
        for (sk_ledger_ticket& t : l.tickets) {
            if (t.recorded)
                continue;
            t.toward = shares[qsizetype(place)];
            t.rewards = sk_share_of(restRewards, sharing, place);
            if (!t.standing)
                returned += t.rewards;
            ++place;
        }
    }
    // Owed; and of the debts on the tickets taken back, what the customer
    // paid beyond what they were paid toward has covered.
    rt::Decimal duesStanding, takenDebts, beyond = l.received - l.rewardsPaid - l.moneyBack;
    for (const sk_ledger_ticket& t : l.tickets) {
        if (t.standing) {
            duesStanding += t.due;
            l.owed += t.price;
            continue;
        }
        l.owed += t.fees + t.rewards;
        beyond -= t.toward - t.rewards - t.back.money();
        takenDebts -= t.back.debts;
    }
    l.openDebts = std::max(takenDebts - std::max(beyond, rt::Decimal()), rt::Decimal());
    l.paid = l.received - l.moneyBack;
    l.rewardsReturned = returned;
    l.rewardsDueNow = duesStanding + returned;
    l.rewardsOut = std::max(duesStanding, l.rewardsPaid - returned);
    return l;
}

sk_sale_ledger sk_ledger(const std::vector<sk_sale_ticket>& tickets)
{
    std::vector<sk_money_inputs> inputs;
    inputs.reserve(tickets.size());
    for (const sk_sale_ticket& t : tickets)
        inputs.push_back(t.in);
    return sk_ledger(std::span<const sk_money_inputs>(inputs));
}

std::vector<sk_money_result> sk_money_rule(std::span<const sk_money_inputs> sale)
{
    std::vector<sk_money_result> out(sale.size());
    if (sale.empty())
        return out;
    const sk_money_inputs& head = sale.front();
    if (!head.has_sale) {
        // A stock row without a sale of ours: released tickets only.
        if (head.has_stock && isWord(head.cplb, "T") && head.fang_settle_fare && isYes(head.if_settle_take)
            && isYes(head.if_settle_air))
            out[0].tkt_profit = (*head.fang_settle_fare - orZero(head.air_settle_fare) + orZero(head.air_back)
                                 - orZero(head.fang_back))
                                    .rounded(2);
        return out;
    }

    const sk_sale_ledger l = sk_ledger(sale);
    // The margin: what the customer owes for the tickets that stand and the
    // fees of those taken back, less the cost of the tickets that stand and
    // the rewards the office is out of.
    std::optional<rt::Decimal> margin;
    rt::Decimal backRebates, cost;
    const std::optional<rt::Decimal> saleCost = sk_sale_cost(head);
    const Shares shares = saleCost ? sharesOf(*saleCost, sale.size()) : Shares{};
    bool costKnown = true;
    for (size_t k = 0; k < sale.size(); ++k) {
        const sk_money_inputs& t = sale[k];
        if (!l.tickets[k].standing)
            continue;
        backRebates += orZero(t.air_back);
        if (t.has_stock && isYes(t.if_settle_air))
            cost += orZero(t.air_settle_fare);
        else if (saleCost)
            cost += k == 0 ? shares.first : shares.other;
        else
            costKnown = false;
    }
    if (costKnown)
        margin = (l.owed - l.rewardsReturned - cost - l.rewardsOut).rounded(2);

    const bool stateKnown = l.collected || l.standing < sale.size();
    QString state;
    if (stateKnown)
        state = l.paid >= l.owed ? QStringLiteral("Y") : l.paid.sign() <= 0 ? QStringLiteral("N") : QStringLiteral("P");
    for (size_t k = 0; k < sale.size(); ++k) {
        const sk_money_inputs& t = sale[k];
        sk_money_result& r = out[k];
        r.receive_fare = l.collected ? std::optional<rt::Decimal>(l.received.rounded(2)) : t.receive_fare;
        r.tkt_sk_status = stateKnown ? state : t.tkt_sk_status;
        if (l.rewarded) {
            r.bouns_tl_fang = l.rewardsPaid.rounded(2);
            r.if_bouns_back = sk_reward_state(l.rewardsPaid, l.rewardsDueNow);
        } else {
            r.bouns_tl_fang = t.bouns_tl_fang;
            if (l.rewardsDue.sign() > 0)
                r.if_bouns_back = blankTrimmed(t.if_bouns_back).isEmpty() ? QStringLiteral("N") : t.if_bouns_back;
        }
        if (k == 0) {
            r.tkt_ml = margin;
            if (margin)
                r.tkt_profit = (l.standing > 0 ? *margin + backRebates : *margin).rounded(2);
        } else {
            r.tkt_ml = rt::Decimal::fromParts(0, 2);
            r.tkt_profit = rt::Decimal::fromParts(0, 2);
        }
    }
    return out;
}

sk_money_result sk_money_rule(const sk_money_inputs& in)
{
    return sk_money_rule(std::span<const sk_money_inputs>(&in, 1)).front();
}

namespace {

// The columns every read selects, in this order (see readRow); the sale is s,
// the stock row t. The first two sums are those of the sale's collection
// ('0') and payout ('1') entries: null when it has none of that kind (a null
// amount in an entry counts 0); the last two the money its refunds and its
// voids paid back (their paybacks above 0): null without an operation of
// that kind. Each sum finds its rows by the key of their table.
const char kMoneyColumns[] =
    "s.flow_id, s.sale_fare, s.settle_fare, s.net_fare, s.face_fare, s.equiv_fare, s.agent_charge, "
    "s.kind_face, s.kind_equiv, s.bouns_co, s.bouns_psn, s.bonus_back, s.refund_back, s.refund_back_w, "
    "s.receive_fare, s.tkt_sk_status, s.if_bouns_back, s.bouns_tl_fang, s.tkt_ml, s.conj_tkt_id, "
    "(SELECT SUM(COALESCE(h.sk_fare, 0)) FROM tkt_history_sk h WHERE h.flow_id = s.flow_id AND h.sk_lb = '0'), "
    "(SELECT SUM(COALESCE(h.sk_fare, 0)) FROM tkt_history_sk h WHERE h.flow_id = s.flow_id AND h.sk_lb = '1'), "
    "t.tkt_id, t.flow_id, t.tkt_status, t.cplb, t.if_settle_air, t.if_settle_take, t.settle_fare, t.tkt_bouns_back, "
    "t.settle_fare_fang, t.tkt_take_bouns_back, t.tkt_profit, s.refund_fare, s.refund_sx_fare, s.waste_fare, "
    "s.paid_toward, s.bouns_share, "
    "(SELECT SUM(CASE WHEN b.back > 0 THEN b.back ELSE 0 END) FROM tick_saled_back b "
    "WHERE b.flow_id = s.flow_id AND b.back_kind = 'R'), "
    "(SELECT SUM(CASE WHEN b.back > 0 THEN b.back ELSE 0 END) FROM tick_saled_back b "
    "WHERE b.flow_id = s.flow_id AND b.back_kind = 'W')";

enum Col {
    SFlow,
    SSale,
    SSettle,
    SNet,
    SFace,
    SEquiv,
    SAgent,
    SKindFace,
    SKindEquiv,
    SBounsCo,
    SBounsPsn,
    SBonusBack,
    SRefundBack,
    SRefundBackW,
    SReceive,
    SSkStatus,
    SIfBack,
    SPaidOut,
    SMl,
    SConj,
    Collected,
    Paid,
    TId,
    TFlow,
    TStatus,
    TCplb,
    TIfSettleAir,
    TIfSettleTake,
    TSettle,
    TBack,
    TFangSettle,
    TFangBack,
    TProfit,
    SRefundFee,
    SRefundCharge,
    SWasteFee,
    SPaidToward,
    SBounsShare,
    SRefundsPaid,
    SVoidsPaid,
    ColumnCount
};

// The fields of a result row read as the driver gives them, without an
// rt::Value between: an amount exact as sql.h reads a decimal column (an
// integer, a SQLite REAL by its 15 digits, a text parsed; null or
// unreadable: nothing), a text, an integer.
std::optional<rt::Decimal> amountAt(const rt::sql::ResultRow& r, int c)
{
    const rt::sql::Field f = r.field(c);
    switch (f.kind) {
    case rt::sql::Field::Integer: return rt::Decimal(static_cast<long long>(f.integer));
    case rt::sql::Field::Real: return rt::sql::decimalOfReal(f.real);
    case rt::sql::Field::Text: return rt::Decimal::parse(f.text());
    default: return std::nullopt;
    }
}

// The texts (states, currencies) repeat from row to row and from call to
// call: the last text read in each column is kept and shared.
QString textAt(const rt::sql::ResultRow& r, int c)
{
    const rt::sql::Field f = r.field(c);
    if (f.kind == rt::sql::Field::Null)
        return {};
    if (f.kind != rt::sql::Field::Text && f.kind != rt::sql::Field::Bytes)
        return r.value(c).toString();
    struct Last {
        bool kept = false;
        std::string bytes;
        QString text;
    };
    thread_local std::array<Last, ColumnCount> last;
    Last& l = last[size_t(c)];
    if (!l.kept || l.bytes != f.text()) {
        l.bytes.assign(f.text());
        l.text = QString::fromUtf8(f.data, f.size);
        l.kept = true;
    }
    return l.text;
}

std::optional<qint64> integerAt(const rt::sql::ResultRow& r, int c)
{
    const rt::sql::Field f = r.field(c);
    if (f.kind == rt::sql::Field::Integer)
        return f.integer;
    qint64 n = 0;
    if (f.kind == rt::sql::Field::Text && std::from_chars(f.data, f.data + f.size, n).ptr == f.data + f.size)
        return n;
    if (f.kind == rt::sql::Field::Real)
        return qint64(f.real);
    return std::nullopt;
}

// One row read, with what it holds now.
struct MoneyRow {
    sk_money_inputs in;
    qint32 flowId = 0;
    qint32 tktId = 0;
    qint32 conjId = 0;  // its set (> 0), else 0
    std::optional<rt::Decimal> tkt_ml, tkt_profit;
};

// A row of a set read outside its set's read (`setRead` false) only names
// its set, which is read whole afterwards.
MoneyRow readRow(const rt::sql::ResultRow& r, bool setRead)
{
    MoneyRow row;
    sk_money_inputs& in = row.in;
    const std::optional<qint64> flow = integerAt(r, SFlow);
    const std::optional<qint64> tkt = integerAt(r, TId);
    in.has_sale = flow.has_value();
    in.has_stock = tkt.has_value();
    if (in.has_stock)
        row.tktId = qint32(*tkt);
    if (in.has_sale) {
        row.flowId = qint32(*flow);
        row.conjId = std::max<qint32>(0, qint32(integerAt(r, SConj).value_or(0)));
        if (row.conjId > 0 && !setRead)
            return row;
        in.sale_fare = amountAt(r, SSale);
        in.settle_fare = amountAt(r, SSettle);
        in.net_fare = amountAt(r, SNet);
        in.face_fare = amountAt(r, SFace);
        in.equiv_fare = amountAt(r, SEquiv);
        in.agent_charge = amountAt(r, SAgent);
        in.kind_face = textAt(r, SKindFace);
        in.kind_equiv = textAt(r, SKindEquiv);
        in.bouns_co = amountAt(r, SBounsCo);
        in.bouns_psn = amountAt(r, SBounsPsn);
        in.bonus_back = amountAt(r, SBonusBack);
        in.refund_back = amountAt(r, SRefundBack);
        in.refund_back_w = amountAt(r, SRefundBackW);
        in.refunds_paid = amountAt(r, SRefundsPaid);
        in.voids_paid = amountAt(r, SVoidsPaid);
        in.refund_fare = amountAt(r, SRefundFee);
        in.refund_sx_fare = amountAt(r, SRefundCharge);
        in.waste_fare = amountAt(r, SWasteFee);
        in.paid_toward = amountAt(r, SPaidToward);
        in.bouns_share = amountAt(r, SBounsShare);
        in.collected = amountAt(r, Collected);
        in.paid = amountAt(r, Paid);
        in.receive_fare = amountAt(r, SReceive);
        in.tkt_sk_status = textAt(r, SSkStatus);
        in.if_bouns_back = textAt(r, SIfBack);
        in.bouns_tl_fang = amountAt(r, SPaidOut);
        row.tkt_ml = amountAt(r, SMl);
    }
    if (in.has_stock) {
        in.tkt_status = textAt(r, TStatus);
        in.cplb = textAt(r, TCplb);
        in.if_settle_air = textAt(r, TIfSettleAir);
        in.if_settle_take = textAt(r, TIfSettleTake);
        in.air_settle_fare = amountAt(r, TSettle);
        in.air_back = amountAt(r, TBack);
        in.fang_settle_fare = amountAt(r, TFangSettle);
        in.fang_back = amountAt(r, TFangBack);
        const std::optional<qint64> holder = integerAt(r, TFlow);
        in.stock_holds_sale = in.has_sale && holder && qint32(*holder) == row.flowId;
        row.tkt_profit = amountAt(r, TProfit);
    }
    return row;
}

rt::Value decimalValue(const std::optional<rt::Decimal>& v)
{
    return v ? rt::Value(*v) : rt::Value::null(rt::Type::Decimal);
}

rt::Value textValue(const QString& v) { return v.isNull() ? rt::Value::null(rt::Type::String) : rt::Value(v); }

bool failed(rt::Transaction& tr, const QString& sql)
{
    if (&tr == static_cast<rt::Transaction*>(sqlca.data()))
        of_log_sqlca_error(sql);
    return false;
}

// Two texts alike for the database: a null and an empty one both store
// nothing (a CHAR column reads back without trailing blanks on PostgreSQL).
bool sameText(const QString& a, const QString& b) { return blankTrimmed(a) == blankTrimmed(b); }

// Whole numbers as a PostgreSQL array literal ("{1,2,3}"), bound as one
// value, so each hold (and a refill's read of events) is one statement of
// one shape.
QString intArray(const std::vector<qint32>& ids)
{
    QStringList parts;
    parts.reserve(qsizetype(ids.size()));
    for (const qint32 id : ids)
        parts << QString::number(id);
    return QLatin1Char('{') + parts.join(QLatin1Char(',')) + QLatin1Char('}');
}

// A text array literal's element: quoted, its quotes and backslashes
// escaped; null as NULL.
void appendArrayText(QByteArray& out, const QString& v)
{
    if (v.isNull()) {
        out += "NULL";
        return;
    }
    out += '"';
    for (const char c : v.toUtf8()) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    out += '"';
}

void appendArrayAmount(QByteArray& out, const std::optional<rt::Decimal>& v)
{
    if (v)
        out += QByteArray::fromStdString(v->toStdString());
    else
        out += "NULL";
}

// The rule's writes: a sale row's money columns, a stock row's profit, what
// a take-back was paid toward. A save's run at once, and so do a refill's on
// SQLite (in this process, a prepared statement a row is as quick as it
// gets). A refill's on PostgreSQL are gathered and sent a chunk at a time
// (flush()): one UPDATE per kind for the whole chunk, each column's values
// bound as one array literal and paired up again by unnest, so a thousand
// sales cost three round trips instead of two thousand. A row written twice
// before a flush (none is in a refill) sends what was gathered first, so the
// last write stays last.
class MoneyWrites {
public:
    MoneyWrites(rt::Transaction& tr, bool refill)
        : tr_(tr), gather_(refill && tr.backend() == rt::Backend::PostgreSQL)
    {
    }

    bool sale(qint32 flowId, const sk_money_result& out)
    {
        if (!gather_) {
            static const QString sql = sk_money_sale_update_sql();
            if (tr_.execute(sql,
                            {decimalValue(out.receive_fare), textValue(out.tkt_sk_status), textValue(out.if_bouns_back),
                             decimalValue(out.bouns_tl_fang), decimalValue(out.tkt_ml), rt::Value(flowId)})
                == -1)
                return failed(tr_, sql);
            return true;
        }
        if (!sales_.fresh(flowId) && !flush())
            return false;
        sales_.columns[1] += sep(sales_);
        appendArrayAmount(sales_.columns[1], out.receive_fare);
        sales_.columns[2] += sep(sales_);
        appendArrayText(sales_.columns[2], out.tkt_sk_status);
        sales_.columns[3] += sep(sales_);
        appendArrayText(sales_.columns[3], out.if_bouns_back);
        sales_.columns[4] += sep(sales_);
        appendArrayAmount(sales_.columns[4], out.bouns_tl_fang);
        sales_.columns[5] += sep(sales_);
        appendArrayAmount(sales_.columns[5], out.tkt_ml);
        sales_.add(flowId);
        return true;
    }

    bool profit(qint32 tktId, const std::optional<rt::Decimal>& profit)
    {
        if (!gather_) {
            static const QString sql = sk_money_ticket_update_sql();
            if (tr_.execute(sql, {decimalValue(profit), rt::Value(tktId)}) == -1)
                return failed(tr_, sql);
            return true;
        }
        if (!profits_.fresh(tktId) && !flush())
            return false;
        profits_.columns[1] += sep(profits_);
        appendArrayAmount(profits_.columns[1], profit);
        profits_.add(tktId);
        return true;
    }

    bool takeBack(qint32 flowId, const rt::Decimal& toward, const rt::Decimal& share)
    {
        if (!gather_) {
            static const QString sql = QStringLiteral(
                "UPDATE tick_saled SET paid_toward = ?, bouns_share = ? WHERE flow_id = ?");
            if (tr_.execute(sql, {rt::Value(toward), rt::Value(share), rt::Value(flowId)}) == -1)
                return failed(tr_, sql);
            return true;
        }
        if (!takeBacks_.fresh(flowId) && !flush())
            return false;
        takeBacks_.columns[1] += sep(takeBacks_);
        appendArrayAmount(takeBacks_.columns[1], toward);
        takeBacks_.columns[2] += sep(takeBacks_);
        appendArrayAmount(takeBacks_.columns[2], share);
        takeBacks_.add(flowId);
        return true;
    }

    // Sends what was gathered: what the take-backs were paid toward, then
    // the sale rows, then the stock rows (the order a save writes them).
    bool flush()
    {
        static const QString takeBacks = QStringLiteral(
            "UPDATE tick_saled AS s SET paid_toward = v.paid_toward, bouns_share = v.bouns_share "
            "FROM unnest(CAST(? AS integer[]), CAST(? AS numeric[]), CAST(? AS numeric[])) "
            "AS v(flow_id, paid_toward, bouns_share) WHERE s.flow_id = v.flow_id");
        static const QString sales = QStringLiteral(
            "UPDATE tick_saled AS s SET receive_fare = v.receive_fare, tkt_sk_status = v.tkt_sk_status, "
            "if_bouns_back = v.if_bouns_back, bouns_tl_fang = v.bouns_tl_fang, tkt_ml = v.tkt_ml "
            "FROM unnest(CAST(? AS integer[]), CAST(? AS numeric[]), CAST(? AS text[]), CAST(? AS text[]), "
            "CAST(? AS numeric[]), CAST(? AS numeric[])) "
            "AS v(flow_id, receive_fare, tkt_sk_status, if_bouns_back, bouns_tl_fang, tkt_ml) "
            "WHERE s.flow_id = v.flow_id");
        static const QString profits = QStringLiteral(
            "UPDATE ticket AS t SET tkt_profit = v.tkt_profit "
            "FROM unnest(CAST(? AS integer[]), CAST(? AS numeric[])) AS v(tkt_id, tkt_profit) "
            "WHERE t.tkt_id = v.tkt_id");
        return send(takeBacks, takeBacks_, 3) && send(sales, sales_, 6) && send(profits, profits_, 2);
    }

private:
    // One kind's rows gathered: column 0 the keys, then each value column,
    // as the elements of array literals.
    struct Gathered {
        std::array<QByteArray, 6> columns;
        std::unordered_set<qint32> keys;
        bool fresh(qint32 key) const { return !keys.count(key); }
        void add(qint32 key)
        {
            columns[0] += keys.empty() ? "" : ",";
            columns[0] += QByteArray::number(key);
            keys.insert(key);
        }
        void clear()
        {
            for (QByteArray& c : columns)
                c.clear();
            keys.clear();
        }
    };
    // The separator before a value of the row being added.
    static const char* sep(const Gathered& g) { return g.keys.empty() ? "" : ","; }

    bool send(const QString& sql, Gathered& g, int columns)
    {
        if (g.keys.empty())
            return true;
        rt::Args args;
        args.reserve(size_t(columns));
        for (int c = 0; c < columns; ++c)
            args.push_back(rt::Value(QString::fromUtf8('{' + g.columns[size_t(c)] + '}')));
        g.clear();
        if (tr_.execute(sql, args) == -1)
            return failed(tr_, sql);
        return true;
    }

    rt::Transaction& tr_;
    const bool gather_;
    Gathered sales_, profits_, takeBacks_;
};

// Writes what the rule gives the tickets of one sale (or one stock row);
// the inputs of a set are moved out of its rows.
bool writeSale(std::span<MoneyRow> rows, MoneyWrites& writes)
{
    if (rows.empty())
        return true;
    std::vector<sk_money_inputs> moved;
    std::span<const sk_money_inputs> inputs(&rows.front().in, 1);
    if (rows.size() > 1) {
        moved.reserve(rows.size());
        for (MoneyRow& row : rows)
            moved.push_back(std::move(row.in));
        inputs = moved;
    }
    const std::vector<sk_money_result> results = sk_money_rule(inputs);
    for (size_t i = 0; i < rows.size(); ++i) {
        const MoneyRow& row = rows[i];
        const sk_money_inputs& in = inputs[i];
        const sk_money_result& out = results[i];
        if (in.has_sale
            && (out.receive_fare != in.receive_fare || !sameText(out.tkt_sk_status, in.tkt_sk_status)
                || !sameText(out.if_bouns_back, in.if_bouns_back) || out.bouns_tl_fang != in.bouns_tl_fang
                || out.tkt_ml != row.tkt_ml)
            && !writes.sale(row.flowId, out))
            return false;
        if (in.has_stock && (!in.has_sale || in.stock_holds_sale) && out.tkt_profit != row.tkt_profit
            && !writes.profit(row.tktId, out.tkt_profit))
            return false;
    }
    return true;
}

// The rows of one prepared SELECT, read whole before anything is written
// (see readRow for `setRead`).
class MoneyReader : public rt::Transaction::RowReader {
public:
    MoneyReader(std::vector<MoneyRow>& rows, bool setRead) : rows_(rows), setRead_(setRead) {}
    bool columns(const rt::sql::ResultRow& shape) override
    {
        shapeFits = shape.columnCount() >= ColumnCount;
        return shapeFits;
    }
    bool row(const rt::sql::ResultRow& r) override
    {
        rows_.push_back(readRow(r, setRead_));
        return true;
    }
    bool shapeFits = false;

private:
    std::vector<MoneyRow>& rows_;
    bool setRead_;
};

// A read whose rows only lock or are counted elsewhere.
class SkipRows : public rt::Transaction::RowReader {
public:
    bool row(const rt::sql::ResultRow&) override { return true; }
};

bool readRows(rt::Transaction& tr, const QString& sql, const rt::Args& args, std::vector<MoneyRow>& rows,
              bool setRead = false)
{
    MoneyReader reader(rows, setRead);
    if (tr.readRows(sql, args, reader) == -1)
        return failed(tr, sql);
    if (!reader.shapeFits) {
        tr.reportFailure(-1, QStringLiteral("money rule: the read lacks its columns"));
        return failed(tr, sql);
    }
    return true;
}

QString saleSelect(const QString& where)
{
    return QStringLiteral("SELECT %1 FROM tick_saled s LEFT JOIN ticket t ON t.tkt_id = s.tkt_id WHERE %2")
        .arg(QString::fromLatin1(kMoneyColumns), where);
}

QString stockSelect(const QString& where)
{
    return QStringLiteral("SELECT %1 FROM ticket t LEFT JOIN tick_saled s ON s.flow_id = t.flow_id "
                          "AND s.tkt_id = t.tkt_id WHERE %2")
        .arg(QString::fromLatin1(kMoneyColumns), where);
}

// Every ticket of set `conjId`, its first first; on PostgreSQL the set's
// rows are locked first (in flow number order, as sk_hold_sales holds
// them), so the read sees what another session committed on them.
bool readSet(rt::Transaction& tr, qint32 conjId, std::vector<MoneyRow>& rows)
{
    if (tr.backend() == rt::Backend::PostgreSQL) {
        static const QString lock = sk_money_set_lock_sql();
        SkipRows skip;
        if (tr.readRows(lock, {rt::Value(conjId)}, skip) == -1)
            return failed(tr, lock);
    }
    static const QString set = sk_money_set_sql();
    return readRows(tr, set, {rt::Value(conjId)}, rows, true);
}

// What a refill knows of the figures stored before it: since when the
// refund and void saves record what a ticket taken back was paid toward
// (the moment the version that brought them was applied). A ticket first
// operated on before then got its figures from a replay, which is run
// again; one a save recorded is never changed. Nothing: every figure
// stored counts as recorded.
struct Refill {
    std::optional<QDateTime> savesRecordSince;
};

// Each row's fields by name, in the order of its SELECT.
class FieldReader : public rt::Transaction::RowReader {
public:
    explicit FieldReader(std::function<void(const rt::sql::ResultRow&)> take) : take_(std::move(take)) {}
    bool row(const rt::sql::ResultRow& r) override
    {
        take_(r);
        return true;
    }

private:
    std::function<void(const rt::sql::ResultRow&)> take_;
};

rt::Decimal decimalOr0(const rt::Value& v)
{
    bool ok = false;
    const rt::Decimal d = v.isNull() ? rt::Decimal() : v.toDecimal(&ok);
    return ok ? d : rt::Decimal();
}

// What the replay reads of sales: their collections and reward payouts,
// and their refunds and voids (by back_id), by flow number.
struct SaleEvents {
    std::unordered_map<qint32, std::vector<sk_sale_entry>> entries;
    std::unordered_map<qint32, std::vector<sk_back_operation>> operations;
};

// The events of the sales `flowIds`: on PostgreSQL two statements for all
// of them (the numbers bound as one array), on SQLite two a sale.
bool readEvents(rt::Transaction& tr, const std::vector<qint32>& flowIds, SaleEvents& events)
{
    FieldReader entry([&events](const rt::sql::ResultRow& r) {
        const rt::Value at = r.value(3);
        events.entries[qint32(r.value(0).toLong())].push_back(
            {r.value(1).toString().trimmed() == QLatin1String("1"), decimalOr0(r.value(2)),
             at.isNull() ? QDateTime() : at.toDateTime()});
    });
    FieldReader operation([&events](const rt::sql::ResultRow& r) {
        const rt::Value at = r.value(5);
        events.operations[qint32(r.value(0).toLong())].push_back(
            {!r.value(1).toString().trimmed().startsWith(QLatin1Char('W')),
             decimalOr0(r.value(2)) + decimalOr0(r.value(3)), decimalOr0(r.value(4)),
             at.isNull() ? QDateTime() : at.toDateTime()});
    });
    const auto read = [&tr](const QString& sql, const rt::Args& args, FieldReader& reader) {
        return tr.readRows(sql, args, reader) != -1 || failed(tr, sql);
    };
    if (tr.backend() == rt::Backend::PostgreSQL) {
        static const QString entries = QStringLiteral(
            "SELECT flow_id, sk_lb, sk_fare, dt_sk FROM tkt_history_sk WHERE flow_id = ANY(CAST(? AS integer[]))");
        static const QString operations = QStringLiteral(
            "SELECT flow_id, back_kind, fee, charge, back, dt_do FROM tick_saled_back "
            "WHERE flow_id = ANY(CAST(? AS integer[])) ORDER BY flow_id, back_id");
        const rt::Args asked{rt::Value(intArray(flowIds))};
        return read(entries, asked, entry) && read(operations, asked, operation);
    }
    static const QString entries =
        QStringLiteral("SELECT flow_id, sk_lb, sk_fare, dt_sk FROM tkt_history_sk WHERE flow_id = ?");
    static const QString operations = QStringLiteral(
        "SELECT flow_id, back_kind, fee, charge, back, dt_do FROM tick_saled_back WHERE flow_id = ? ORDER BY back_id");
    for (const qint32 flowId : flowIds)
        if (!read(entries, {rt::Value(flowId)}, entry) || !read(operations, {rt::Value(flowId)}, operation))
            return false;
    return true;
}

bool takenBackSale(const MoneyRow& row) { return row.in.has_sale && sk_taken_back(row.in); }

// Whether the take-backs of one sale are to be replayed (below): a ticket
// taken back without what it was paid toward, or any taken back when the
// figures a replay wrote are told from those a save recorded.
bool replays(std::span<const MoneyRow> sale, const Refill& refill)
{
    return std::any_of(sale.begin(), sale.end(), [&refill](const MoneyRow& row) {
        return takenBackSale(row) && (refill.savesRecordSince || !row.in.paid_toward);
    });
}

// A ticket taken back before what it was paid toward was recorded gets it
// (with its share of the rewards paid) as of its own moment
// (sk_replay_take_backs): its first refund or void (tick_saled_back)
// against the entries of the sale and the operations before it; so does one
// whose figures a replay wrote before (see Refill). `events` holds those of
// the sale's tickets.
bool recordTakeBacks(std::span<MoneyRow> rows, const Refill& refill, const SaleEvents& events, MoneyWrites& writes)
{
    if (!replays(rows, refill))
        return true;
    std::vector<sk_sale_entry> entries;
    std::vector<std::vector<sk_back_operation>> operations(rows.size());
    for (size_t k = 0; k < rows.size(); ++k) {
        if (const auto e = events.entries.find(rows[k].flowId); e != events.entries.end())
            entries.insert(entries.end(), e->second.begin(), e->second.end());
        if (!takenBackSale(rows[k]))
            continue;
        if (const auto o = events.operations.find(rows[k].flowId); o != events.operations.end())
            operations[k] = o->second;
    }
    std::vector<sk_money_inputs> sale;
    sale.reserve(rows.size());
    for (size_t k = 0; k < rows.size(); ++k) {
        sale.push_back(rows[k].in);
        // A figure a replay wrote is replayed again.
        const std::vector<sk_back_operation>& ops = operations[k];
        const bool replayed = refill.savesRecordSince
                              && (ops.empty() || !ops.front().at.isValid() || ops.front().at < *refill.savesRecordSince);
        if (takenBackSale(rows[k]) && replayed) {
            sale.back().paid_toward.reset();
            sale.back().bouns_share.reset();
        }
    }
    for (const size_t k : sk_replay_take_backs(sale, operations, entries)) {
        MoneyRow& row = rows[k];
        if (row.in.paid_toward == sale[k].paid_toward && row.in.bouns_share == sale[k].bouns_share)
            continue;
        row.in.paid_toward = sale[k].paid_toward;
        row.in.bouns_share = sale[k].bouns_share;
        if (!writes.takeBack(row.flowId, *row.in.paid_toward, *row.in.bouns_share))
            return false;
    }
    return true;
}

// The rule on the rows a save read: each row standing alone at once, each
// set (read whole) once.
bool settleRows(rt::Transaction& tr, std::vector<MoneyRow>& rows)
{
    MoneyWrites writes(tr, false);
    std::vector<qint32> sets;
    for (MoneyRow& row : rows) {
        if (row.conjId > 0) {
            if (std::find(sets.begin(), sets.end(), row.conjId) == sets.end())
                sets.push_back(row.conjId);
        } else if (!writeSale(std::span<MoneyRow>(&row, 1), writes)) {
            return false;
        }
    }
    for (const qint32 conjId : sets) {
        std::vector<MoneyRow> set;
        if (!readSet(tr, conjId, set) || !writeSale(set, writes))
            return false;
    }
    return true;
}

// A chunk of a refill: its rows as read, each row a sale or a stock row of
// its own but the rows of a set, which follow one another in set order.
// First what the take-backs were paid toward, where they are replayed (the
// events of those sales read together), then the rule; written together
// (MoneyWrites).
bool fillChunk(rt::Transaction& tr, std::vector<MoneyRow>& rows, const Refill& refill, MoneyWrites& writes)
{
    std::vector<std::span<MoneyRow>> sales;
    for (size_t i = 0; i < rows.size();) {
        size_t end = i + 1;
        while (rows[i].conjId > 0 && end < rows.size() && rows[end].conjId == rows[i].conjId)
            ++end;
        sales.emplace_back(rows.data() + i, end - i);
        i = end;
    }
    std::vector<qint32> asked;
    for (const std::span<MoneyRow> sale : sales)
        if (replays(sale, refill))
            for (const MoneyRow& row : sale)
                asked.push_back(row.flowId);
    SaleEvents events;
    if (!asked.empty() && !readEvents(tr, asked, events))
        return false;
    for (const std::span<MoneyRow> sale : sales) {
        // The splash is drawn on through a chunk however long it takes.
        rt::progressBeat();
        if (!recordTakeBacks(sale, refill, events, writes) || !writeSale(sale, writes))
            return false;
    }
    return writes.flush();
}

// The schema version from which the refund and void saves record what a
// ticket taken back was paid toward.
constexpr qint32 kTakeBackFactsVersion = 28;
// The stock rows asked for are read in statements of these many keys (the
// last key repeated to fill one), so each shape is prepared once.
constexpr size_t kStockChunk = 64;

}  // namespace

QString sk_money_sales_sql() { return saleSelect(QStringLiteral("s.flow_id BETWEEN ? AND ?")); }

QString sk_money_ticket_sql() { return stockSelect(QStringLiteral("t.tkt_id = ?")); }

QString sk_money_set_lock_sql()
{
    return QStringLiteral("SELECT flow_id FROM tick_saled WHERE conj_tkt_id = ? ORDER BY flow_id FOR NO KEY UPDATE");
}

QString sk_money_set_sql()
{
    return saleSelect(QStringLiteral("s.conj_tkt_id = ? ORDER BY COALESCE(s.conj_id_sub, 0), s.flow_id"));
}

QString sk_money_sale_update_sql()
{
    return QStringLiteral("UPDATE tick_saled SET receive_fare = ?, tkt_sk_status = ?, if_bouns_back = ?, "
                          "bouns_tl_fang = ?, tkt_ml = ? WHERE flow_id = ?");
}

QString sk_money_ticket_update_sql() { return QStringLiteral("UPDATE ticket SET tkt_profit = ? WHERE tkt_id = ?"); }

std::vector<size_t> sk_replay_take_backs(std::span<sk_money_inputs> sale,
                                         std::span<const std::vector<sk_back_operation>> operations,
                                         std::span<const sk_sale_entry> entries)
{
    const size_t n = sale.size();
    const auto operationsOf = [&](size_t k) {
        return k < operations.size() ? std::span<const sk_back_operation>(operations[k])
                                     : std::span<const sk_back_operation>();
    };
    // The operations of the sale in the order they happened: (ticket,
    // operation), a ticket taken back with none on record as one of no
    // known moment (-1: its stored totals).
    struct Event {
        size_t ticket;
        qsizetype operation;
        QDateTime at;
    };
    std::vector<Event> events;
    for (size_t k = 0; k < n; ++k) {
        if (!sale[k].has_sale || !sk_taken_back(sale[k]))
            continue;
        const std::span<const sk_back_operation> ops = operationsOf(k);
        if (ops.empty())
            events.push_back({k, -1, QDateTime()});
        for (size_t i = 0; i < ops.size(); ++i)
            events.push_back({k, qsizetype(i), ops[i].at});
    }
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
        if (!a.at.isValid() || !b.at.isValid())
            return a.at.isValid() && !b.at.isValid();
        return a.at < b.at;
    });
    const bool anyCollected = std::any_of(entries.begin(), entries.end(), [](const sk_sale_entry& e) { return !e.payout; });
    const bool anyPaid = std::any_of(entries.begin(), entries.end(), [](const sk_sale_entry& e) { return e.payout; });
    // How many operations of each ticket came before the one replayed.
    std::vector<size_t> seen(n, 0);
    std::vector<sk_money_inputs> then(n);
    std::vector<size_t> filled;
    for (const Event& event : events) {
        const size_t k = event.ticket;
        if (seen[k] == 0 && !sale[k].paid_toward) {
            // The sale as it stood at ticket k's first operation: the
            // tickets operated on before with their figures as they were
            // then, the others standing, the entries entered up to then.
            for (size_t j = 0; j < n; ++j) {
                then[j] = sale[j];
                then[j].collected.reset();
                then[j].paid.reset();
                if (seen[j] == 0) {
                    then[j].tkt_status = QStringLiteral("S");
                    continue;
                }
                const std::span<const sk_back_operation> ops = operationsOf(j);
                if (ops.empty())
                    continue;  // its stored totals
                rt::Decimal refundFees, voidFees, refunds, voids, refundsPaid, voidsPaid;
                for (const sk_back_operation& op : ops.first(seen[j])) {
                    (op.refund ? refundFees : voidFees) += op.fees;
                    (op.refund ? refunds : voids) += op.back;
                    if (op.back.sign() > 0)
                        (op.refund ? refundsPaid : voidsPaid) += op.back;
                }
                then[j].refund_fare = refundFees;
                then[j].refund_sx_fare.reset();
                then[j].waste_fare = voidFees;
                then[j].refund_back = refunds;
                then[j].refund_back_w = voids;
                then[j].refunds_paid = refundsPaid;
                then[j].voids_paid = voidsPaid;
            }
            rt::Decimal received, paid;
            for (const sk_sale_entry& e : entries) {
                if (event.at.isValid() && e.at.isValid() && e.at > event.at)
                    continue;
                (e.payout ? paid : received) += e.amount;
            }
            if (anyCollected)
                then.front().receive_fare = received;
            if (anyPaid)
                then.front().bouns_tl_fang = paid;
            const sk_sale_ledger l = sk_ledger(then);
            sale[k].paid_toward = l.tickets[k].toward.rounded(2);
            sale[k].bouns_share = l.tickets[k].rewards.rounded(2);
            filled.push_back(k);
        }
        ++seen[k];
    }
    std::sort(filled.begin(), filled.end());
    return filled;
}

qint16 sk_sale_money(rt::Transaction& tr, qint32 first_flow_id, qint32 last_flow_id)
{
    if (!tr.isConnected())
        return -1;
    std::vector<MoneyRow> rows;
    if (first_flow_id == last_flow_id) {
        static const QString one = saleSelect(QStringLiteral("s.flow_id = ?"));
        if (!readRows(tr, one, {rt::Value(first_flow_id)}, rows))
            return -1;
    } else {
        static const QString range = sk_money_sales_sql();
        if (!readRows(tr, range, {rt::Value(first_flow_id), rt::Value(last_flow_id)}, rows))
            return -1;
    }
    return settleRows(tr, rows) ? 1 : -1;
}

qint16 sk_ticket_money(rt::Transaction& tr, const std::vector<qint32>& tkt_ids)
{
    if (!tr.isConnected())
        return -1;
    static const QString one = sk_money_ticket_sql();
    static const QString chunk = [] {
        QStringList marks;
        for (size_t i = 0; i < kStockChunk; ++i)
            marks << QStringLiteral("?");
        return stockSelect(QStringLiteral("t.tkt_id IN (%1)").arg(marks.join(QStringLiteral(", "))));
    }();
    std::vector<MoneyRow> rows;
    for (size_t from = 0; from < tkt_ids.size(); from += kStockChunk) {
        const size_t n = std::min(kStockChunk, tkt_ids.size() - from);
        if (n == 1) {
            if (!readRows(tr, one, {rt::Value(tkt_ids[from])}, rows))
                return -1;
            continue;
        }
        rt::Args args;
        args.reserve(kStockChunk);
        for (size_t i = 0; i < kStockChunk; ++i)
            args.push_back(rt::Value(tkt_ids[from + std::min(i, n - 1)]));
        if (!readRows(tr, chunk, args, rows))
            return -1;
    }
    // A key asked twice is read twice: keep each stock row once.
    std::sort(rows.begin(), rows.end(), [](const MoneyRow& a, const MoneyRow& b) { return a.tktId < b.tktId; });
    rows.erase(
        std::unique(rows.begin(), rows.end(), [](const MoneyRow& a, const MoneyRow& b) { return a.tktId == b.tktId; }),
        rows.end());
    return settleRows(tr, rows) ? 1 : -1;
}

namespace {

// The sale rows and stock rows a save holds (PostgreSQL); a failed
// statement is logged and named in *failedSql.
bool holdRows(rt::Transaction& tr, const std::vector<qint32>& flow_ids, std::vector<qint32> tkt_ids, QString* failedSql)
{
    const auto holdFailed = [&](const QString& sql) {
        if (failedSql)
            *failedSql = sql;
        return failed(tr, sql);
    };
    class Held : public rt::Transaction::RowReader {
    public:
        explicit Held(std::vector<qint32>& stock) : stock_(stock) {}
        bool row(const rt::sql::ResultRow& r) override
        {
            if (!r.value(1).isNull())
                stock_.push_back(qint32(r.value(1).toLong()));
            return true;
        }

    private:
        std::vector<qint32>& stock_;
    };
    static const QString sales = sk_hold_sales_sql();
    static const QString stock = sk_hold_stock_sql();
    if (!flow_ids.empty() || !tkt_ids.empty()) {
        Held held(tkt_ids);
        if (tr.readRows(sales, {rt::Value(intArray(flow_ids)), rt::Value(intArray(tkt_ids))}, held) == -1)
            return holdFailed(sales);
    }
    if (tkt_ids.empty())
        return true;
    std::sort(tkt_ids.begin(), tkt_ids.end());
    tkt_ids.erase(std::unique(tkt_ids.begin(), tkt_ids.end()), tkt_ids.end());
    SkipRows skip;
    if (tr.readRows(stock, {rt::Value(intArray(tkt_ids))}, skip) == -1)
        return holdFailed(stock);
    return true;
}

}  // namespace

// The sale rows asked for (by flow number, and by stock row through its
// flow_id) with the rest of their sets. Every row is found by an index: the
// flow numbers asked for by the key, their sets' rows by the index on
// conj_tkt_id (one IN over a UNION; an OR of the two would be answered by
// reading the whole table), and only the rows of tick_saled found so are
// locked, in flow number order.
QString sk_hold_sales_sql()
{
    return QStringLiteral(
        "WITH asked AS (SELECT a.flow_id FROM unnest(CAST(? AS integer[])) AS a(flow_id) "
        "UNION SELECT t.flow_id FROM ticket t WHERE t.tkt_id = ANY(CAST(? AS integer[])) AND t.flow_id IS NOT NULL) "
        "SELECT s.flow_id, s.tkt_id FROM tick_saled s WHERE s.flow_id IN (SELECT flow_id FROM asked "
        "UNION SELECT o.flow_id FROM tick_saled c JOIN tick_saled o ON o.conj_tkt_id = c.conj_tkt_id "
        "WHERE c.conj_tkt_id > 0 AND c.flow_id IN (SELECT flow_id FROM asked)) "
        "ORDER BY s.flow_id FOR NO KEY UPDATE OF s");
}

QString sk_hold_stock_sql()
{
    return QStringLiteral(
        "SELECT tkt_id FROM ticket WHERE tkt_id = ANY(CAST(? AS integer[])) ORDER BY tkt_id FOR NO KEY UPDATE");
}

// A write that can change nothing, on the key (its constant false term is
// tested once, before any row is looked at).
QString sk_hold_claim_sql() { return QStringLiteral("DELETE FROM tick_saled WHERE flow_id = -1 AND 0 = 1"); }

qint16 sk_hold_sales(rt::Transaction& tr, const std::vector<qint32>& flow_ids, const std::vector<qint32>& tkt_ids,
                     QString* failed_sql)
{
    if (!tr.isConnected())
        return -1;
    if (tr.backend() == rt::Backend::PostgreSQL)
        return holdRows(tr, flow_ids, tkt_ids, failed_sql) ? 1 : -1;
    // SQLite: a write that changes nothing takes the database's lock for
    // the whole save.
    static const QString claim = sk_hold_claim_sql();
    if (!tr.hasPendingWrites() && tr.execute(claim) == -1) {
        if (failed_sql)
            *failed_sql = claim;
        failed(tr, claim);
        return -1;
    }
    return 1;
}

qint16 sk_money_fill(rt::Transaction& tr, qint32 chunk)
{
    if (chunk < 1)
        chunk = 1;
    if (!tr.isConnected())
        return -1;
    // Every sale standing alone, a chunk at a time after the last flow
    // number read; then the sets, a chunk of them at a time after the last
    // set read (their numbers, then their rows in set order); then the
    // stock rows that hold no sale of ours (released tickets among them).
    // Each chunk is written (MoneyWrites) before the next is read, and
    // counted for the progress shown.
    const QString sales = saleSelect(
        QStringLiteral("s.flow_id > ? AND (s.conj_tkt_id IS NULL OR s.conj_tkt_id <= 0) ORDER BY s.flow_id LIMIT %1")
            .arg(chunk));
    // The stock rows' sale rows are looked for past the last key read too
    // (the same bound twice), so PostgreSQL's merge of the two keys starts
    // there instead of at the first sale for every chunk.
    const QString stock =
        QStringLiteral("SELECT %1 FROM ticket t LEFT JOIN tick_saled s ON s.flow_id = t.flow_id "
                       "AND s.tkt_id = t.tkt_id AND s.tkt_id > ? WHERE s.flow_id IS NULL AND t.tkt_id > ? "
                       "ORDER BY t.tkt_id LIMIT %2")
            .arg(QString::fromLatin1(kMoneyColumns))
            .arg(chunk);
    const QString sets =
        QStringLiteral(
            "SELECT DISTINCT conj_tkt_id FROM tick_saled WHERE conj_tkt_id > ? ORDER BY conj_tkt_id LIMIT %1")
            .arg(chunk);
    static const QString setRows = saleSelect(QStringLiteral(
        "s.conj_tkt_id BETWEEN ? AND ? ORDER BY s.conj_tkt_id, COALESCE(s.conj_id_sub, 0), s.flow_id"));
    // PostgreSQL: the sets' rows locked first, in flow number order, as a
    // save holds them (sk_money_set_lock_sql, for a chunk of sets).
    static const QString setLock = QStringLiteral(
        "SELECT flow_id FROM tick_saled WHERE conj_tkt_id BETWEEN ? AND ? ORDER BY flow_id FOR NO KEY UPDATE");
    // Since when the saves record what a take-back was paid toward: the
    // version that brought the figures, as applied here.
    Refill refill;
    static const QString since = QStringLiteral("SELECT applied_at FROM schema_version WHERE version = ?");
    FieldReader applied([&refill](const rt::sql::ResultRow& r) {
        if (!r.value(0).isNull())
            refill.savesRecordSince = r.value(0).toDateTime();
    });
    if (tr.readRows(since, {rt::Value(kTakeBackFactsVersion)}, applied) == -1) {
        failed(tr, since);
        return -1;
    }
    MoneyWrites writes(tr, true);
    // A chunk at a time after the last key read (bound `bounds` times).
    const auto refillByKey = [&tr, &refill, &writes, chunk](const QString& sql, qint32 MoneyRow::*key, size_t bounds) {
        qint32 after = std::numeric_limits<qint32>::min();
        for (;;) {
            std::vector<MoneyRow> rows;
            if (!readRows(tr, sql, rt::Args(bounds, rt::Value(after)), rows) || !fillChunk(tr, rows, refill, writes))
                return false;
            rt::progressAdvance(qint64(rows.size()));
            if (rows.size() < size_t(chunk))
                return true;
            after = rows.back().*key;
        }
    };
    if (!refillByKey(sales, &MoneyRow::flowId, 1))
        return -1;
    qint32 after = 0;
    for (;;) {
        std::vector<qint32> ids;
        FieldReader reader([&ids](const rt::sql::ResultRow& r) { ids.push_back(qint32(r.value(0).toLong())); });
        if (tr.readRows(sets, {rt::Value(after)}, reader) == -1) {
            failed(tr, sets);
            return -1;
        }
        if (ids.empty())
            break;
        const rt::Args range{rt::Value(ids.front()), rt::Value(ids.back())};
        SkipRows skip;
        if (tr.backend() == rt::Backend::PostgreSQL && tr.readRows(setLock, range, skip) == -1) {
            failed(tr, setLock);
            return -1;
        }
        std::vector<MoneyRow> rows;
        if (!readRows(tr, setRows, range, rows, true) || !fillChunk(tr, rows, refill, writes))
            return -1;
        rt::progressAdvance(qint64(rows.size()));
        if (ids.size() < size_t(chunk))
            break;
        after = ids.back();
    }
    return refillByKey(stock, &MoneyRow::tktId, 2) ? 1 : -1;
}

qint16 sk_read_sale(rt::Transaction& tr, qint32 flow_id, std::vector<sk_sale_ticket>& tickets)
{
    tickets.clear();
    if (!tr.isConnected())
        return -1;
    static const QString one = saleSelect(QStringLiteral("s.flow_id = ?"));
    std::vector<MoneyRow> rows;
    if (!readRows(tr, one, {rt::Value(flow_id)}, rows, true))
        return -1;
    if (rows.empty() || !rows.front().in.has_sale)
        return 100;
    if (rows.front().conjId > 0) {
        const qint32 conjId = rows.front().conjId;
        rows.clear();
        static const QString set = sk_money_set_sql();
        if (!readRows(tr, set, {rt::Value(conjId)}, rows, true))
            return -1;
    }
    tickets.reserve(rows.size());
    for (MoneyRow& row : rows)
        tickets.push_back({row.flowId, std::move(row.in)});
    return 1;
}

RT_REGISTER_FUNCTION(sk_money_fill, [](const rt::Args& a) {
    auto* tr = a.empty() ? nullptr : dynamic_cast<rt::Transaction*>(a[0].toObject());
    return rt::Value::integer(tr ? sk_money_fill(*tr) : qint16(-1));
})
