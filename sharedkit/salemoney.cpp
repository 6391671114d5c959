#include "sharedkit/salemoney.h"

#include "runtime/object.h"
#include "runtime/strings.h"
#include "runtime/transaction.h"
#include "shell/orvex_globals.h"

#include <algorithm>
#include <limits>

namespace {

rt::Decimal orZero(const std::optional<rt::Decimal>& v) { return v ? *v : rt::Decimal(); }

bool isYes(const QString& flag) { return rt::upper(rt::trim(flag)) == QLatin1String("Y"); }

}  // namespace

QString sk_money_state(const rt::Decimal& entered, const rt::Decimal& due)
{
    if (entered <= rt::Decimal(0))
        return QStringLiteral("N");
    return entered >= due ? QStringLiteral("Y") : QStringLiteral("P");
}

std::optional<rt::Decimal> sk_ticket_cost(const sk_money_inputs& in)
{
    if (in.has_stock && isYes(in.if_settle_air))
        return orZero(in.air_settle_fare);
    // A price left at 0 (a face's hidden fields start so) is no price.
    if (in.settle_fare && !in.settle_fare->isZero())
        return in.settle_fare;
    if (in.net_fare && !in.net_fare->isZero())
        return in.net_fare;
    const std::optional<rt::Decimal> face = in.equiv_fare && !in.equiv_fare->isZero() ? in.equiv_fare : in.face_fare;
    if (!face || face->isZero())
        return std::nullopt;
    return *face - orZero(in.agent_charge);
}

bool sk_taken_back(const sk_money_inputs& in)
{
    if (!in.has_stock)
        return false;
    const QString status = rt::upper(rt::trim(in.tkt_status));
    return status == QLatin1String("R") || status == QLatin1String("W");
}

sk_money_result sk_money_rule(const sk_money_inputs& in)
{
    sk_money_result out;
    if (in.has_sale) {
        if (in.collected) {
            out.receive_fare = in.collected->rounded(2);
            out.tkt_sk_status = sk_money_state(*in.collected, orZero(in.sale_fare));
        }
        if (in.paid) {
            const rt::Decimal due = orZero(in.bouns_co) + orZero(in.bouns_psn) + orZero(in.bonus_back);
            out.if_bouns_back = sk_money_state(*in.paid, due);
            out.bouns_tl_fang = in.paid->rounded(2);
        }
        if (sk_taken_back(in)) {
            out.tkt_ml = (orZero(in.refund_fare) + orZero(in.refund_sx_fare) + orZero(in.waste_fare)).rounded(2);
        } else if (const std::optional<rt::Decimal> cost = sk_ticket_cost(in)) {
            const rt::Decimal rewards = orZero(in.bouns_co) + orZero(in.bouns_psn) + orZero(in.bonus_back);
            out.tkt_ml = (orZero(in.sale_fare) - *cost - rewards).rounded(2);
        }
    }
    if (!in.has_stock)
        return out;
    if (in.has_sale && in.stock_holds_sale) {
        if (out.tkt_ml)
            out.tkt_profit = (sk_taken_back(in) ? *out.tkt_ml : *out.tkt_ml + orZero(in.air_back)).rounded(2);
    } else if (!in.has_sale && rt::upper(rt::trim(in.cplb)) == QLatin1String("T") && in.fang_settle_fare
               && isYes(in.if_settle_air)) {
        out.tkt_profit =
            (*in.fang_settle_fare - orZero(in.air_settle_fare) + orZero(in.air_back) - orZero(in.fang_back)).rounded(2);
    }
    return out;
}

namespace {

// The columns every read selects, in this order (see readRow); the sale is s,
// the stock row t.
const char kMoneyColumns[] =
    "s.flow_id, s.sale_fare, s.settle_fare, s.net_fare, s.face_fare, s.equiv_fare, s.agent_charge, "
    "s.bouns_co, s.bouns_psn, s.bonus_back, s.refund_fare, s.refund_sx_fare, s.waste_fare, "
    "s.receive_fare, s.tkt_sk_status, s.if_bouns_back, s.bouns_tl_fang, s.tkt_ml, "
    "(SELECT SUM(h.sk_fare) FROM tkt_history_sk h WHERE h.flow_id = s.flow_id AND h.sk_lb = '0'), "
    "(SELECT COUNT(*) FROM tkt_history_sk h WHERE h.flow_id = s.flow_id AND h.sk_lb = '0'), "
    "(SELECT SUM(h.sk_fare) FROM tkt_history_sk h WHERE h.flow_id = s.flow_id AND h.sk_lb = '1'), "
    "(SELECT COUNT(*) FROM tkt_history_sk h WHERE h.flow_id = s.flow_id AND h.sk_lb = '1'), "
    "t.tkt_id, t.flow_id, t.tkt_status, t.cplb, t.if_settle_air, t.settle_fare, t.tkt_bouns_back, "
    "t.settle_fare_fang, t.tkt_take_bouns_back, t.tkt_profit";

enum Col {
    SFlow,
    SSale,
    SSettle,
    SNet,
    SFace,
    SEquiv,
    SAgent,
    SBounsCo,
    SBounsPsn,
    SBonusBack,
    SRefund,
    SRefundSx,
    SWaste,
    SReceive,
    SSkStatus,
    SIfBack,
    SPaidOut,
    SMl,
    Collected,
    CollectedCount,
    Paid,
    PaidCount,
    TId,
    TFlow,
    TStatus,
    TCplb,
    TIfSettleAir,
    TSettle,
    TBack,
    TFangSettle,
    TFangBack,
    TProfit,
    ColumnCount
};

std::optional<rt::Decimal> amount(const rt::Value& v)
{
    if (v.isNull())
        return std::nullopt;
    bool ok = false;
    const rt::Decimal d = v.toDecimal(&ok);
    return ok ? std::optional<rt::Decimal>(d) : std::nullopt;
}

QString text(const rt::Value& v) { return v.isNull() ? QString() : v.toString(); }

// One row read, with what it holds now.
struct MoneyRow {
    sk_money_inputs in;
    qint32 flowId = 0;
    qint32 tktId = 0;
    std::optional<rt::Decimal> receive_fare, bouns_tl_fang, tkt_ml, tkt_profit;
    QString tkt_sk_status, if_bouns_back;
};

MoneyRow readRow(const std::vector<rt::Value>& r)
{
    MoneyRow row;
    sk_money_inputs& in = row.in;
    in.has_sale = !r[SFlow].isNull();
    in.has_stock = !r[TId].isNull();
    if (in.has_sale) {
        row.flowId = qint32(r[SFlow].toLong());
        in.sale_fare = amount(r[SSale]);
        in.settle_fare = amount(r[SSettle]);
        in.net_fare = amount(r[SNet]);
        in.face_fare = amount(r[SFace]);
        in.equiv_fare = amount(r[SEquiv]);
        in.agent_charge = amount(r[SAgent]);
        in.bouns_co = amount(r[SBounsCo]);
        in.bouns_psn = amount(r[SBounsPsn]);
        in.bonus_back = amount(r[SBonusBack]);
        in.refund_fare = amount(r[SRefund]);
        in.refund_sx_fare = amount(r[SRefundSx]);
        in.waste_fare = amount(r[SWaste]);
        if (r[CollectedCount].toLong() > 0)
            in.collected = amount(r[Collected]).value_or(rt::Decimal());
        if (r[PaidCount].toLong() > 0)
            in.paid = amount(r[Paid]).value_or(rt::Decimal());
        row.receive_fare = amount(r[SReceive]);
        row.tkt_sk_status = text(r[SSkStatus]);
        row.if_bouns_back = text(r[SIfBack]);
        row.bouns_tl_fang = amount(r[SPaidOut]);
        row.tkt_ml = amount(r[SMl]);
    }
    if (in.has_stock) {
        row.tktId = qint32(r[TId].toLong());
        in.tkt_status = text(r[TStatus]);
        in.cplb = text(r[TCplb]);
        in.if_settle_air = text(r[TIfSettleAir]);
        in.air_settle_fare = amount(r[TSettle]);
        in.air_back = amount(r[TBack]);
        in.fang_settle_fare = amount(r[TFangSettle]);
        in.fang_back = amount(r[TFangBack]);
        in.stock_holds_sale = in.has_sale && !r[TFlow].isNull() && qint32(r[TFlow].toLong()) == row.flowId;
        row.tkt_profit = amount(r[TProfit]);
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

// Writes what the rule changed on one row read.
bool writeRow(rt::Transaction& tr, const MoneyRow& row, bool saleSide, bool stockSide)
{
    const sk_money_result out = sk_money_rule(row.in);
    if (saleSide && row.in.has_sale) {
        const std::optional<rt::Decimal> receive = out.receive_fare ? out.receive_fare : row.receive_fare;
        const QString skStatus = out.tkt_sk_status.isEmpty() ? row.tkt_sk_status : out.tkt_sk_status;
        const QString ifBack = out.if_bouns_back.isEmpty() ? row.if_bouns_back : out.if_bouns_back;
        const std::optional<rt::Decimal> paidOut = out.bouns_tl_fang ? out.bouns_tl_fang : row.bouns_tl_fang;
        if (receive != row.receive_fare || skStatus != row.tkt_sk_status || ifBack != row.if_bouns_back
            || paidOut != row.bouns_tl_fang || out.tkt_ml != row.tkt_ml) {
            static const QString sql = sk_money_sale_update_sql();
            if (tr.execute(sql, {decimalValue(receive), textValue(skStatus), textValue(ifBack), decimalValue(paidOut),
                                 decimalValue(out.tkt_ml), rt::Value(row.flowId)})
                == -1)
                return failed(tr, sql);
        }
    }
    if (stockSide && row.in.has_stock && (!row.in.has_sale || row.in.stock_holds_sale)
        && out.tkt_profit != row.tkt_profit) {
        static const QString sql = sk_money_ticket_update_sql();
        if (tr.execute(sql, {decimalValue(out.tkt_profit), rt::Value(row.tktId)}) == -1)
            return failed(tr, sql);
    }
    return true;
}

// Reads every row of `sql` first, then writes: no statement runs while a
// cursor of the same tables is open.
bool readRows(rt::Transaction& tr, const QString& sql, const rt::Args& args, std::vector<MoneyRow>& rows)
{
    rt::Cursor cursor = tr.declareCursor(sql, args);
    std::vector<rt::Value> r;
    long code = cursor.open();
    while (code == 0 && (code = cursor.fetch(r)) == 0) {
        if (r.size() < ColumnCount) {
            code = -1;
            break;
        }
        rows.push_back(readRow(r));
    }
    const long dbCode = tr.sqlDbCode();
    const QString why = tr.sqlErrText();
    cursor.close();
    if (code == -1) {
        tr.reportFailure(dbCode, why);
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

constexpr qint32 kFillChunk = 1000;

}  // namespace

QString sk_money_sales_sql() { return saleSelect(QStringLiteral("s.flow_id BETWEEN ? AND ?")); }

QString sk_money_sale_update_sql()
{
    return QStringLiteral("UPDATE tick_saled SET receive_fare = ?, tkt_sk_status = ?, if_bouns_back = ?, "
                          "bouns_tl_fang = ?, tkt_ml = ? WHERE flow_id = ?");
}

QString sk_money_ticket_update_sql() { return QStringLiteral("UPDATE ticket SET tkt_profit = ? WHERE tkt_id = ?"); }

qint16 sk_sale_money(rt::Transaction& tr, qint32 first_flow_id, qint32 last_flow_id)
{
    if (!tr.isConnected())
        return -1;
    std::vector<MoneyRow> rows;
    if (first_flow_id == last_flow_id) {
        static const QString one = saleSelect(QStringLiteral("s.flow_id = ?"));
        std::vector<rt::Value> r;
        const long found = tr.selectInto(one, {rt::Value(first_flow_id)}, r);
        if (found == -1) {
            failed(tr, one);
            return -1;
        }
        if (found == 0 && r.size() >= ColumnCount)
            rows.push_back(readRow(r));
    } else {
        static const QString range = sk_money_sales_sql();
        if (!readRows(tr, range, {rt::Value(first_flow_id), rt::Value(last_flow_id)}, rows))
            return -1;
    }
    for (const MoneyRow& row : rows)
        if (!writeRow(tr, row, true, true))
            return -1;
    return 1;
}

qint16 sk_ticket_money(rt::Transaction& tr, const std::vector<qint32>& tkt_ids)
{
    if (!tr.isConnected())
        return -1;
    constexpr size_t kChunk = 200;
    for (size_t from = 0; from < tkt_ids.size(); from += kChunk) {
        const size_t n = std::min(kChunk, tkt_ids.size() - from);
        QStringList marks;
        rt::Args args;
        for (size_t i = 0; i < n; ++i) {
            marks << QStringLiteral("?");
            args.push_back(rt::Value(tkt_ids[from + i]));
        }
        const QString sql = stockSelect(QStringLiteral("t.tkt_id IN (%1)").arg(marks.join(QStringLiteral(", "))));
        std::vector<MoneyRow> rows;
        if (!readRows(tr, sql, args, rows))
            return -1;
        for (const MoneyRow& row : rows)
            if (!writeRow(tr, row, true, true))
                return -1;
    }
    return 1;
}

qint16 sk_money_fill(rt::Transaction& tr)
{
    if (!tr.isConnected())
        return -1;
    // Rows of `sql` a chunk at a time, each chunk after the last key read.
    const auto fill = [&tr](const QString& sql, bool saleSide, qint32 MoneyRow::*key) {
        qint32 after = std::numeric_limits<qint32>::min();
        for (;;) {
            std::vector<MoneyRow> rows;
            if (!readRows(tr, sql, {rt::Value(after)}, rows))
                return false;
            for (const MoneyRow& row : rows)
                if (!writeRow(tr, row, saleSide, true))
                    return false;
            if (rows.size() < size_t(kFillChunk))
                return true;
            after = rows.back().*key;
        }
    };
    // Every sale with the stock row it holds, then the stock rows that hold
    // no sale of ours (released tickets among them).
    static const QString sales = saleSelect(
        QStringLiteral("s.flow_id > ? ORDER BY s.flow_id LIMIT %1").arg(kFillChunk));
    static const QString stock = stockSelect(
        QStringLiteral("s.flow_id IS NULL AND t.tkt_id > ? ORDER BY t.tkt_id LIMIT %1").arg(kFillChunk));
    return fill(sales, true, &MoneyRow::flowId) && fill(stock, false, &MoneyRow::tktId) ? 1 : -1;
}

RT_REGISTER_FUNCTION(sk_money_fill, [](const rt::Args& a) {
    auto* tr = a.empty() ? nullptr : dynamic_cast<rt::Transaction*>(a[0].toObject());
    return rt::Value::integer(tr ? sk_money_fill(*tr) : qint16(-1));
})
