// The refill (sk_money_fill, as an upgrade runs it) writes the same figures
// however it reads and writes: a database of version 29 holding every kind
// of sale -- tickets alone and sets of two and three (their flow numbers
// apart, their order by conj_id_sub), refunds and voids with and without
// their operations on record (a debt among them), collections and reward
// payouts with and without a time, currencies, settlements, released and
// blank stock, a sale row naming a stock row that does not name it, and
// figures planted wrong -- is upgraded, and every figure the refill writes
// (the sale rows' money columns, what a take-back was paid toward, the stock
// rows' profit) is compared with refill_figures.txt, which the refill wrote
// when it read and wrote each sale on its own. Among them, figures of
// take-backs both replayed (first made before version 28 was applied) and
// saved (after). The 1,400 sales (959 alone, 441 sets) and the stock rows
// without a sale fill no chunk of the upgrade's refill (a thousand sales,
// sets or stock rows a read), so the refill is run too on chunks of one and
// of seven, against the same file: a refill that stopped after a chunk, or
// skipped or repeated a sale, a set or a stock row at a chunk's edge, fails;
// and on a chunk below one, which counts as one.
//
// TICKETRY_WRITE_REFILL_FIGURES=<file> writes the figures to that file
// instead of comparing them (the file above is made so, when the rule is
// changed on purpose); TICKETRY_REFILL_FIGURES_SALES=<n> stores n sales in
// place of 1,400 (a larger database compared before and after a change).
#include "support/dbfixture.h"
#include "support/queryrows.h"

#include "runtime/datetime.h"
#include "runtime/decimal.h"
#include "runtime/schema.h"
#include "sharedkit/salemoney.h"

#include <QFile>
#include <cstdio>
#include <unistd.h>

namespace {

using rt::Value;
using testsupport::queryRows;

// The same numbers on every run and backend.
class Draw {
public:
    quint32 next()
    {
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return quint32(state_ >> 33);
    }
    // 0 .. n-1
    int below(int n) { return int(next() % quint32(n)); }
    bool chance(int percent) { return below(100) < percent; }
    Value money(int from, int to)
    {
        return Value(rt::Decimal::fromParts(qint64(from) * 100 + below((to - from) * 100 + 1), 2));
    }
    Value moneyOrNull(int percentNull, int from, int to)
    {
        return chance(percentNull) ? Value::null(rt::Type::Decimal) : money(from, to);
    }
    Value textOf(std::initializer_list<const char*> choices)
    {
        const char* c = choices.begin()[below(int(choices.size()))];
        return c ? Value(QString::fromLatin1(c)) : Value::null(rt::Type::String);
    }
    QDateTime when()
    {
        return rt::datetime(QStringLiteral("2025-01-01 08:00:00")).addSecs(qint64(below(700)) * 86400 + below(36000));
    }
    Value whenOrNull(int percentNull) { return chance(percentNull) ? Value::null(rt::Type::DateTime) : Value(when()); }

private:
    quint64 state_ = 20260101;
};

Value decimalSum(const Value& a, const Value& b)
{
    if (a.isNull() && b.isNull())
        return Value::null(rt::Type::Decimal);
    return Value((a.isNull() ? rt::Decimal() : a.toDecimal()) + (b.isNull() ? rt::Decimal() : b.toDecimal()));
}

class RefillFigures : public testsupport::DbTest {
protected:
    // The sales (and stock rows) described above; `sales` sales of one to
    // three tickets.
    void storeSales(int sales)
    {
        Draw d;
        // The flow numbers of the tickets, dealt out of order so a set's
        // tickets lie apart.
        std::vector<int> sizes;
        int tickets = 0;
        for (int s = 0; s < sales; ++s) {
            const int n = d.chance(70) ? 1 : d.chance(60) ? 2 : 3;
            sizes.push_back(n);
            tickets += n;
        }
        std::vector<int> flows(size_t(tickets), 0);
        for (int i = 0; i < tickets; ++i)
            flows[size_t(i)] = i + 1;
        for (int i = tickets - 1; i > 0; --i)
            if (d.chance(20))
                std::swap(flows[size_t(i)], flows[size_t(d.below(i + 1))]);
        int next = 0;
        for (int s = 0; s < sales; ++s) {
            const int n = sizes[size_t(s)];
            // The face as typed, copied on every ticket of a set.
            const Value sale = d.moneyOrNull(3, 300, 4000);
            const Value face = d.moneyOrNull(10, 250, 3900);
            const Value kindFace = d.textOf({"CNY", "CNY", "USD", "", "rmb", nullptr});
            const Value equiv = d.chance(20) ? d.money(250, 3900) : Value::null(rt::Type::Decimal);
            const Value kindEquiv = d.textOf({"CNY", "EUR", nullptr});
            const Value settle = d.chance(15) ? d.money(200, 3800) : Value::null(rt::Type::Decimal);
            const Value net = d.chance(15) ? d.money(200, 3800) : d.chance(5) ? Value(rt::Decimal()) : Value::null(rt::Type::Decimal);
            const Value agent = d.moneyOrNull(50, 0, 90);
            const Value bounsCo = d.moneyOrNull(60, 0, 80), bounsPsn = d.moneyOrNull(75, 0, 40),
                        bonusBack = d.moneyOrNull(85, 0, 30);
            const Value received = d.moneyOrNull(30, 0, 4000);
            const Value skStatus = d.textOf({"Y", "N", "P", "y", nullptr});
            const Value ifBack = d.textOf({"Y", "N", "P", "p", nullptr});
            const Value paidOut = d.moneyOrNull(60, 0, 100);
            const qint32 conj = n > 1 ? 90000 + s : d.chance(10) ? 0 : -1;
            std::vector<int> setFlows;
            for (int k = 0; k < n; ++k) {
                const int flow = flows[size_t(next++)];
                setFlows.push_back(flow);
                const int tkt = 100000 + flow;
                const bool noStock = d.chance(3);
                const bool holds = !d.chance(3);
                const Value status = d.textOf({"S", "S", "S", "S", "S", "R", "R", "W", "r", "w"});
                const QString st = status.toString().toUpper();
                const bool takenBack = st == QLatin1String("R") || st == QLatin1String("W");
                if (!noStock)
                    exec(QStringLiteral("INSERT INTO ticket (tkt_id, flow_id, air_code3, tkt_no, tkt_status, cplb, "
                                        "if_settle_air, settle_fare, tkt_bouns_back, tkt_profit) "
                                        "VALUES (?, ?, '999', ?, ?, 'S', ?, ?, ?, ?)"),
                         {tkt, holds ? Value(flow) : Value::null(rt::Type::Long), QString::number(7000000 + tkt),
                          status, d.textOf({"Y", "N", "y", nullptr}), d.moneyOrNull(30, 200, 3800),
                          d.moneyOrNull(50, 0, 60), d.moneyOrNull(20, -500, 900)});
                // Refunds and voids: their totals on the sale row and, for
                // most, their operations (a refund, a void or both, in
                // either order), some dated before version 28 was applied
                // (2026-01-01), some after, some at no known time.
                Value refundFee = Value::null(rt::Type::Decimal), refundCharge = refundFee, refundBack = refundFee,
                      voidFee = refundFee, voidBack = refundFee, toward = refundFee, share = refundFee;
                std::vector<std::tuple<const char*, Value, Value, Value, Value>> ops;
                if (takenBack) {
                    const bool refund = st == QLatin1String("R");
                    const int count = d.chance(20) ? 0 : d.chance(70) ? 1 : 2;
                    for (int o = 0; o < std::max(count, 1); ++o) {
                        const bool isRefund = o == 0 ? refund : !refund;
                        const Value fee = d.moneyOrNull(20, 0, 120);
                        const Value charge = isRefund ? d.moneyOrNull(60, 0, 30) : Value::null(rt::Type::Decimal);
                        const Value back = d.chance(15) ? d.money(-300, -1) : d.moneyOrNull(10, 0, 1500);
                        if (isRefund) {
                            refundFee = decimalSum(refundFee, fee);
                            refundCharge = decimalSum(refundCharge, charge);
                            refundBack = decimalSum(refundBack, back);
                        } else {
                            voidFee = decimalSum(voidFee, fee);
                            voidBack = decimalSum(voidBack, back);
                        }
                        if (count > 0)
                            ops.emplace_back(isRefund ? "R" : "W", fee, charge, back, d.whenOrNull(10));
                    }
                    if (d.chance(50)) {
                        toward = d.money(0, 2000);
                        share = d.moneyOrNull(30, 0, 40);
                    }
                }
                exec(QStringLiteral(
                         "INSERT INTO tick_saled (flow_id, tkt_id, air_code3, tkt_no, conj_tkt_id, conj_id_sub, "
                         "sale_fare, face_fare, kind_face, equiv_fare, kind_equiv, settle_fare, net_fare, "
                         "agent_charge, bouns_co, bouns_psn, bonus_back, receive_fare, tkt_sk_status, "
                         "if_bouns_back, bouns_tl_fang, tkt_ml, refund_fare, refund_sx_fare, refund_back, "
                         "waste_fare, refund_back_w, paid_toward, bouns_share) "
                         "VALUES (?, ?, '999', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                         "?, ?, ?)"),
                     {flow, noStock && d.chance(50) ? Value::null(rt::Type::Long) : Value(tkt),
                      QString::number(7000000 + tkt), conj >= 0 ? Value(conj) : Value::null(rt::Type::Long),
                      n > 1 && (k > 0 || d.chance(80)) ? Value(k) : Value::null(rt::Type::Long), sale, face, kindFace,
                      equiv, kindEquiv, settle, net, agent, bounsCo, bounsPsn, bonusBack, received, skStatus, ifBack,
                      paidOut, d.moneyOrNull(20, -200, 900), refundFee, refundCharge, refundBack, voidFee, voidBack,
                      toward, share});
                int backId = 0;
                for (const auto& [kind, fee, charge, back, at] : ops)
                    exec(QStringLiteral("INSERT INTO tick_saled_back (flow_id, back_id, back_kind, fee, charge, back, "
                                        "dt_do) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                         {flow, ++backId, QString::fromLatin1(kind), fee, charge, back, at});
            }
            // Collections and reward payouts, on any ticket of the sale.
            std::map<int, int> entryIds;
            for (int e = d.below(4); e > 0; --e) {
                const int flow = setFlows[size_t(d.below(n))];
                exec(QStringLiteral("INSERT INTO tkt_history_sk (flow_id, sk_id, sk_lb, sk_fare, dt_sk) "
                                    "VALUES (?, ?, ?, ?, ?)"),
                     {flow, ++entryIds[flow], d.chance(25) ? QStringLiteral("1") : QStringLiteral("0"),
                      d.moneyOrNull(5, 0, 2500), d.whenOrNull(10)});
            }
        }
        // Stock rows without a sale: released to a peer (settled on either
        // side or both), blank, voided blank.
        for (int i = 1; i <= std::max(20, sales / 10); ++i)
            exec(QStringLiteral("INSERT INTO ticket (tkt_id, air_code3, tkt_no, tkt_status, cplb, if_settle_air, "
                                "settle_fare, tkt_bouns_back, if_settle_take, settle_fare_fang, tkt_take_bouns_back, "
                                "tkt_profit) VALUES (?, '999', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                 {900000 + i, QString::number(9000000 + i), d.textOf({"N", "W", "S"}), d.textOf({"T", "T", "t", "S"}),
                  d.textOf({"Y", "N"}), d.moneyOrNull(20, 200, 3800), d.moneyOrNull(40, 0, 60),
                  d.textOf({"Y", "N", nullptr}), d.moneyOrNull(30, 200, 3900), d.moneyOrNull(50, 0, 40),
                  d.moneyOrNull(30, -100, 400)});
        exec(QStringLiteral("UPDATE schema_version SET applied_at = ? WHERE version = 28"),
             {Value(rt::datetime(QStringLiteral("2026-01-01 00:00:00")))});
        ASSERT_COMMITS(tr());
    }

    // Every figure the refill writes, one row a line.
    QStringList figures()
    {
        QStringList out = queryRows(tr(), QStringLiteral("SELECT flow_id, receive_fare, tkt_sk_status, if_bouns_back, "
                                                         "bouns_tl_fang, tkt_ml, paid_toward, bouns_share "
                                                         "FROM tick_saled ORDER BY flow_id"));
        out << queryRows(tr(), QStringLiteral("SELECT tkt_id, tkt_profit FROM ticket ORDER BY tkt_id"));
        return out;
    }

    static int salesStored()
    {
        return qEnvironmentVariableIsSet("TICKETRY_REFILL_FIGURES_SALES")
                   ? qEnvironmentVariableIntValue("TICKETRY_REFILL_FIGURES_SALES")
                   : 1400;
    }

    // refill_figures.txt, one row a line; none when it cannot be read.
    static QStringList figuresBefore()
    {
        QFile in(QStringLiteral(REFILL_FIGURES_FILE));
        if (!in.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(in.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // The figures now against refill_figures.txt, the first rows that
    // differ named.
    void expectFiguresAsBefore()
    {
        const QStringList got = figures();
        const QStringList expected = figuresBefore();
        ASSERT_FALSE(expected.isEmpty()) << "cannot read " << REFILL_FIGURES_FILE;
        ASSERT_EQ(got.size(), expected.size()) << "rows";
        int differing = 0;
        for (qsizetype i = 0; i < got.size() && differing < 20; ++i)
            if (got[i] != expected[i]) {
                ++differing;
                ADD_FAILURE() << "now " << got[i].toStdString() << ", before " << expected[i].toStdString();
            }
    }
};

TEST_F(RefillFigures, TheRefillWritesTheFiguresItWroteSaleBySale)
{
    ASSERT_NO_FATAL_FAILURE(applyBuiltInSchemaUpTo(29));
    ASSERT_NO_FATAL_FAILURE(storeSales(salesStored()));
    ASSERT_EQ(rt::Schema::builtIn().upgrade(tr()), 0) << tr().sqlErrText().toStdString();
    const QString write = qEnvironmentVariable("TICKETRY_WRITE_REFILL_FIGURES");
    if (!write.isEmpty()) {
        const QStringList got = figures();
        QFile out(write);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate)) << write.toStdString();
        ASSERT_GT(out.write((got.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8()), 0) << write.toStdString();
        ASSERT_TRUE(out.flush()) << write.toStdString();
        return;
    }
    expectFiguresAsBefore();
}

// The refill a few rows a read (above): the later migrations applied with
// the call left owed, then the refill itself, GetParam() sales, sets or
// stock rows a read.
class RefillFiguresByChunk : public RefillFigures, public testing::WithParamInterface<int> {};

TEST_P(RefillFiguresByChunk, ChunksOfAFewRowsWriteTheSameFigures)
{
    ASSERT_NO_FATAL_FAILURE(applyBuiltInSchemaUpTo(29));
    ASSERT_NO_FATAL_FAILURE(storeSales(salesStored()));
    rt::Schema schema = rt::Schema::builtIn();
    schema.setRunsCalls(false);
    ASSERT_EQ(schema.upgrade(tr()), 0) << tr().sqlErrText().toStdString();
    ASSERT_EQ(sk_money_fill(tr(), GetParam()), 1) << tr().sqlErrText().toStdString();
    ASSERT_COMMITS(tr());
    expectFiguresAsBefore();
}

INSTANTIATE_TEST_SUITE_P(Chunks, RefillFiguresByChunk, testing::Values(1, 7),
                         [](const testing::TestParamInfo<int>& info) { return "of" + std::to_string(info.param); });

// A chunk below one counts as one: the refill ends with the same figures (a
// chunk of none would read nothing for ever, or past what it read). Each
// runs in a copy of the test program, ended after a minute, so that a
// refill that never ends or dies on the way fails the test with the signal
// that ended the copy.
TEST_F(RefillFigures, AChunkBelowOneCountsAsOne)
{
    if (isPg())
        GTEST_SKIP() << "the chunk is the client's, the same on both databases; a copy of the test program would "
                        "leave its database on the server";
    ASSERT_NO_FATAL_FAILURE(applyBuiltInSchemaUpTo(29));
    ASSERT_NO_FATAL_FAILURE(storeSales(salesStored()));
    rt::Schema schema = rt::Schema::builtIn();
    schema.setRunsCalls(false);
    ASSERT_EQ(schema.upgrade(tr()), 0) << tr().sqlErrText().toStdString();
    const QStringList before = figuresBefore();
    ASSERT_FALSE(before.isEmpty()) << "cannot read " << REFILL_FIGURES_FILE;
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const int chunk : {0, -1}) {
        SCOPED_TRACE(chunk);
        EXPECT_EXIT(
            {
                ::alarm(60);
                const bool filled = sk_money_fill(tr(), chunk) == 1 && tr().commit() == 0;
                std::fputs(!filled               ? "the refill failed\n"
                           : figures() == before ? "the same figures\n"
                                                 : "other figures\n",
                           stderr);
                std::exit(0);
            },
            ::testing::ExitedWithCode(0), "the same figures");
    }
}

}  // namespace
