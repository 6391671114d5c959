#include "finance/refundamounts.h"

#include "framework-ext/u_dw.h"
#include "sharedkit/salemoney.h"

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

rt::Decimal fin_refund_back(const rt::Decimal& received, const rt::Decimal& fee, const rt::Decimal& charge,
                            const rt::Decimal& paid, const rt::Decimal& before)
{
    return (received - fee - charge - paid - before).rounded(2);
}

PaybackBasis fin_payback_basis(u_dw* dw, const rt::Decimal& own)
{
    PaybackBasis b;
    b.own = own;
    if (!dw || dw->rowCount() < 1)
        return b;
    const auto item = [&](const char* name) { return fin_amount(dw->getItem(1, QString::fromLatin1(name))); };
    const auto count = [&](const char* name) {
        const rt::Value v = dw->getItem(1, QString::fromLatin1(name));
        return v.isNull() ? 0 : qint32(v.toLong());
    };
    b.received = item("receive_fare");
    b.rewards = item("bouns_tl_fang");
    b.others = item("set_back");
    b.tickets = count("set_size");
    b.position = count("set_pos");
    b.standing = count("set_standing");
    return b;
}

rt::Decimal fin_set_share(const PaybackBasis& b)
{
    const size_t n = size_t(std::max(b.tickets, 1));
    const size_t k = size_t(std::clamp(b.position, 0, qint32(n) - 1));
    return (sk_share_of(b.received, n, k) - sk_share_of(b.rewards, n, k)).rounded(2);
}

rt::Decimal fin_proposed_back(const PaybackBasis& b, const rt::Decimal& fees)
{
    if (b.tickets <= 1)
        return fin_refund_back(b.received, fees, rt::Decimal(), b.rewards, b.own + b.others);
    // Fees owed (a negative total paid back) free nothing to pay back.
    const rt::Decimal before = std::max(b.own + b.others, rt::Decimal());
    const rt::Decimal left = b.received - b.rewards - before;
    if (b.standing <= 0)
        return (left - fees).rounded(2);
    rt::Decimal back = std::min(fin_set_share(b) - fees - b.own, left);
    if (b.received.sign() > 0)
        back = std::max(back, rt::Decimal());
    return back.rounded(2);
}

bool fin_show_set_share(u_dw* dw)
{
    if (!dw || dw->rowCount() < 1)
        return false;
    dw->setItem(1, QStringLiteral("set_share"), rt::Value(fin_set_share(fin_payback_basis(dw, rt::Decimal()))));
    return true;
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
    const rt::Decimal fee = isFee ? typed : fin_as_stored(item("refund_fare"));
    const rt::Decimal charge = isFee ? fin_as_stored(item("refund_sx_fare")) : typed;
    const PaybackBasis basis = fin_payback_basis(dw, item("prev_refund_back") + item("prev_refund_back_w"));
    dw->setItem(1, QStringLiteral("refund_back"), rt::Value(fin_proposed_back(basis, fee + charge)));
    return true;
}

void fin_clear_amounts(u_dw* dw, const QStringList& columns)
{
    if (!dw || dw->rowCount() < 1)
        return;
    for (const QString& column : columns)
        dw->setItem(1, column, rt::Value::null(rt::Type::Decimal));
}

}  // namespace finance
