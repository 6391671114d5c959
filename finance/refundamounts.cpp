/*
 * Works out what a refund or void pays back, starting from the ledger of the whole sale.
 * fin_load_sale_basis writes the resulting basis to row 1, and fin_payback_basis rebuilds it from
 * there when a fee changes, so a new proposal needs no database read. One column table drives the
 * writing, the reading back and the comparing. The proposed amount and its note are computed from
 * the same basis and fees, which keeps the two in step.
 */
#include "finance/refundamounts.h"

#include "framework-ext/n_tr.h"
#include "framework-ext/u_dw.h"
#include "runtime/format.h"
#include "runtime/object.h"
#include "shell/orvex_globals.h"

#include <algorithm>

namespace finance {

rt::Decimal fin_amount(const rt::Value& v)
{
    if (v.isNull())
        return rt::Decimal();
    bool ok = false;
    const rt::Decimal d = v.toDecimal(&ok);
    return ok ? d : rt::Decimal();
}

rt::Decimal fin_typed_amount(const QString& text)
{
    const std::optional<rt::Decimal> d = rt::Decimal::parse(text);
    return d ? *d : rt::Decimal();
}

rt::Decimal fin_as_stored(const rt::Decimal& d) { return d.rounded(2); }

QString fin_money_text(const rt::Decimal& d)
{
    return rt::formatValue(rt::Value(d.rounded(2)), QStringLiteral("#,##0.00"));
}

namespace {

// The hidden columns of the basis, as PaybackBasis holds them.
struct BasisColumn {
    const char* name;
    // A pointer to member, so one loop can reach the matching field in whichever basis it is
    // given.
    rt::Decimal PaybackBasis::*amount;
};
// An entry added here is loaded, read back and compared without further code. The received money
// and the rewards are not listed because fin_payback_basis reads them from the row's own
// receive_fare and bouns_tl_fang.
constexpr BasisColumn kBasisAmounts[] = {
    {"set_share", &PaybackBasis::share},
    {"set_paid", &PaybackBasis::moneyBack},
    {"set_fees", &PaybackBasis::fees},
    {"set_open_debts", &PaybackBasis::openDebts},
    {"own_paid", &PaybackBasis::ownPaid},
    {"own_fees", &PaybackBasis::ownFees},
    {"own_refund_paid", &PaybackBasis::ownRefundsPaid},
};

}  // namespace

PaybackBasis fin_sale_basis(const std::vector<sk_sale_ticket>& tickets, qint32 flow_id)
{
    PaybackBasis b;
    const auto self = std::find_if(tickets.begin(), tickets.end(),
                                   [flow_id](const sk_sale_ticket& t) { return t.flow_id == flow_id; });
    if (self == tickets.end())
        return b;
    const sk_sale_ledger l = sk_ledger(tickets);
    // Relies on the ledger listing its tickets in the same order as the input.
    const size_t k = size_t(self - tickets.begin());
    const sk_ledger_ticket& own = l.tickets[k];
    b.received = l.received;
    b.rewards = l.rewardsPaid;
    b.tickets = tickets.size() > 1 ? qint32(tickets.size()) : 0;
    // The ledger's count includes this ticket while it stands: 3 standing gives 2 others, but
    // stays 3 if this one was already taken back.
    b.standing = qint32(l.standing) - (own.standing ? 1 : 0);
    b.share = (own.toward - own.rewards).rounded(2);
    b.moneyBack = l.moneyBack;
    b.fees = l.fees;
    b.openDebts = l.openDebts;
    b.ownPaid = own.back.money() + own.back.debts;
    b.ownRefundsPaid = own.back.byRefunds;
    b.ownFees = own.fees;
    b.standsNow = own.standing;
    b.toward = own.toward.rounded(2);
    b.ownRewards = own.rewards.rounded(2);
    // Tests for a recorded value, not an amount above zero, so a refund of 0.00 still counts.
    b.refunded = self->in.refunds_paid.has_value() || self->in.refund_back.has_value();
    return b;
}

bool fin_load_sale_basis(u_dw* dw)
{
    if (!dw || dw->rowCount() < 1 || !rt::isValid(sqlca))
        return false;
    const qint32 flowId = qint32(dw->getItem(1, QStringLiteral("flow_id")).toLong());
    std::vector<sk_sale_ticket> tickets;
    if (sk_read_sale(*sqlca, flowId, tickets) != 1)
        return false;
    const PaybackBasis b = fin_sale_basis(tickets, flowId);
    for (const BasisColumn& c : kBasisAmounts)
        dw->setItem(1, QString::fromLatin1(c.name), rt::Value(b.*c.amount));
    // Replaces the 0 the loop just wrote, so that no refund differs from a refund that paid
    // nothing. fin_amount reads the null back as 0, so comparisons are unaffected.
    if (!b.refunded)
        dw->setItem(1, QStringLiteral("own_refund_paid"), rt::Value::null(rt::Type::Decimal));
    dw->setItem(1, QStringLiteral("set_size"), rt::Value(b.tickets));
    dw->setItem(1, QStringLiteral("set_standing"), rt::Value(b.standing));
    dw->setItem(1, QStringLiteral("set_note"), rt::Value(fin_payback_note(b, rt::Decimal())));
    return true;
}

// Fields the row does not hold, such as standsNow and toward, keep their defaults here; only
// fin_sale_basis fills them.
PaybackBasis fin_payback_basis(u_dw* dw)
{
    PaybackBasis b;
    if (!dw || dw->rowCount() < 1)
        return b;
    const auto item = [&](const char* name) { return fin_amount(dw->getItem(1, QString::fromLatin1(name))); };
    const auto count = [&](const char* name) {
        const rt::Value v = dw->getItem(1, QString::fromLatin1(name));
        return v.isNull() ? 0 : qint32(v.toLong());
    };
    b.received = item("receive_fare");
    b.rewards = item("bouns_tl_fang");
    b.tickets = count("set_size");
    b.standing = count("set_standing");
    for (const BasisColumn& c : kBasisAmounts)
        b.*c.amount = item(c.name);
    return b;
}

// Leaves out the fields that are not kept on the row, since a basis rebuilt from it has only their
// defaults and could look changed when it is not.
bool fin_same_basis(const PaybackBasis& a, const PaybackBasis& b)
{
    if (a.tickets != b.tickets || a.standing != b.standing || a.received != b.received || a.rewards != b.rewards)
        return false;
    for (const BasisColumn& c : kBasisAmounts)
        if (a.*c.amount != b.*c.amount)
            return false;
    return true;
}

rt::Decimal fin_payback_limit(const PaybackBasis& b) { return b.received - b.rewards; }

namespace {

// The payback of a ticket alone or a set's last (set_standing 0), and how
// much of the debts still open it leaves out.
struct LastPayback {
    rt::Decimal back;
    rt::Decimal debtsLeftOut;
};

LastPayback lastPayback(const PaybackBasis& b, const rt::Decimal& fees)
{
    // The rest, settling the sale to its fees; short of them, what is owed
    // beyond the debts recorded and still open.
    const rt::Decimal left = fin_payback_limit(b) - b.moneyBack - b.fees - fees;
    if (left.sign() >= 0)
        return {left.rounded(2), rt::Decimal()};
    // Capped at the shortfall so the result cannot rise above zero. With left -50.00 and open
    // debts of 30.00, 30.00 is left out and the payback is -20.00; with open debts of 80.00, 50.00
    // is left out and it is 0.00.
    const rt::Decimal leftOut = std::min(b.openDebts, -left);
    return {(left + leftOut).rounded(2), leftOut.rounded(2)};
}

}  // namespace

rt::Decimal fin_proposed_back(const PaybackBasis& b, const rt::Decimal& fees)
{
    if (b.standing <= 0)
        return lastPayback(b, fees).back;
    rt::Decimal back = b.share - b.ownFees - fees - b.ownPaid;
    // Only a positive payback is capped; a negative one stays as the debt it is. A proposal of
    // 450.00 with 300.00 left in the sale becomes 300.00, and the inner max makes it 0.00, not
    // negative, when the sale has already paid out beyond its limit.
    if (back.sign() > 0)
        back = std::min(back, std::max(fin_payback_limit(b) - b.moneyBack, rt::Decimal()));
    return back.rounded(2);
}

QString fin_payback_note(const PaybackBasis& b, const rt::Decimal& fees)
{
    if (b.standing > 0)
        return b.tickets > 1 ? QStringLiteral("联程 %1 张，实收 %2，本张应退份额 %3")
                                   .arg(b.tickets)
                                   .arg(fin_money_text(b.received), fin_money_text(b.share))
                             : QString();
    const LastPayback last = lastPayback(b, fees);
    if (b.tickets <= 1 && b.fees.isZero() && last.debtsLeftOut.isZero())
        return {};
    const QString debts = last.debtsLeftOut.isZero()
                              ? QString()
                              : QStringLiteral("，已记欠款 %1 不重复扣").arg(fin_money_text(last.debtsLeftOut));
    return (b.tickets > 1 ? QStringLiteral("联程最后一张：退还余额（另扣其他各张费用 %1%2）")
                          : QStringLiteral("退还余额（另扣以前各次费用 %1%2）"))
        .arg(fin_money_text(b.fees), debts);
}

void fin_propose(u_dw* dw, const QString& payback, const rt::Decimal& fees)
{
    if (!dw || dw->rowCount() < 1)
        return;
    const PaybackBasis b = fin_payback_basis(dw);
    dw->setItem(1, payback, rt::Value(fin_proposed_back(b, fees)));
    dw->setItem(1, QStringLiteral("set_note"), rt::Value(fin_payback_note(b, fees)));
}

bool fin_recalc_refund(u_dw* dw, const QString& column, const QString& data)
{
    if (!dw || dw->rowCount() < 1)
        return false;
    const bool isFee = column == QLatin1String("refund_fare");
    if (!isFee && column != QLatin1String("refund_sx_fare"))
        return false;
    const auto item = [&](const char* name) { return fin_amount(dw->getItem(1, QString::fromLatin1(name))); };
    const rt::Decimal typed = fin_as_stored(fin_typed_amount(data));
    // Each amount is rounded before the sum, as the columns store them: 10.004 and 10.004 give
    // 20.00, not 20.01.
    const rt::Decimal fee = isFee ? typed : fin_as_stored(item("refund_fare"));
    const rt::Decimal charge = isFee ? fin_as_stored(item("refund_sx_fare")) : typed;
    fin_propose(dw, QStringLiteral("refund_back"), fee + charge);
    return true;
}

void fin_clear_amounts(u_dw* dw, const QStringList& columns)
{
    if (!dw || dw->rowCount() < 1)
        return;
    // Null rather than 0.00 shows the amount as not yet entered, while fin_amount still counts it
    // as 0.
    for (const QString& column : columns)
        dw->setItem(1, column, rt::Value::null(rt::Type::Decimal));
}

}  // namespace finance
