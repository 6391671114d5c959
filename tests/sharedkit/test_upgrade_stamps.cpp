// An upgrade refills the money rule's derived figures (the calls of 0018,
// 0020, 0021, 0024, ...) once, after its last migration, under the stock
// row's trigger of 0025: from a database of any earlier version it changes
// nothing but those figures, every stored time kept. A database an earlier
// upgrade left with its tickets moved to that upgrade's moment (its refill
// ran under the trigger that stamped every write) gets back, from 0027, the
// time of each ticket's last operation in its history.
#include "support/dbfixture.h"
#include "support/tabledump.h"

#include "runtime/datetime.h"
#include "runtime/decimal.h"
#include "runtime/schema.h"
#include "sharedkit/salemoney.h"

#include <optional>

namespace {

using rt::Value;

// Each stock row's last operation, as its history has it and as its
// dt_last_do was stamped then.
struct Stock {
    int tktId;
    const char* lastDo;
};
const Stock kStock[] = {
    {1, "2025-10-01 08:00:00.125"},  // sold alone, collected
    {2, "2025-10-02 09:00:00"},      // a set's first ticket, sold
    {3, "2025-11-04 10:20:30.250"},  // the set's second, refunded
    {4, "2025-10-02 09:00:00"},      // the set's third, sold
    {5, "2025-10-20 16:45:10.500"},  // voided, its fee owed
    {6, "2025-12-01 17:45:59"},      // released to a peer, settled on both sides
    {7, "2025-09-01 09:00:00"},      // blank stock
    {8, "2025-09-01 09:00:00"},      // released, settled on both sides, no history
};

// The figures the rule keeps, left out of the comparison: what the refill is
// meant to put right.
const QStringList kDerived = {
    QStringLiteral("tick_saled.receive_fare"),  QStringLiteral("tick_saled.tkt_sk_status"),
    QStringLiteral("tick_saled.if_bouns_back"), QStringLiteral("tick_saled.bouns_tl_fang"),
    QStringLiteral("tick_saled.tkt_ml"),        QStringLiteral("ticket.tkt_profit"),
};

class UpgradeStamps : public testsupport::DbTest {
protected:
    QDateTime lastDo(int tktId)
    {
        std::vector<Value> r;
        EXPECT_DB_OK(tr(),
                     tr().selectInto(QStringLiteral("SELECT dt_last_do FROM ticket WHERE tkt_id = ?"), {tktId}, r));
        tr().rollback();
        return r.empty() || r[0].isNull() ? QDateTime() : r[0].toDateTime();
    }
    std::optional<rt::Decimal> profit(int tktId)
    {
        std::vector<Value> r;
        EXPECT_DB_OK(tr(),
                     tr().selectInto(QStringLiteral("SELECT tkt_profit FROM ticket WHERE tkt_id = ?"), {tktId}, r));
        tr().rollback();
        return r.empty() || r[0].isNull() ? std::nullopt : std::optional(r[0].toDecimal());
    }

    // Writes dt_last_do past the stock row's update trigger of the schemas
    // before 0025, which stamped every write, then makes it again.
    void setLastDo(int tktId, const QDateTime& at)
    {
        if (isPg()) {
            exec(QStringLiteral("ALTER TABLE ticket DISABLE TRIGGER tr_ticket_last_do"));
            exec(QStringLiteral("UPDATE ticket SET dt_last_do = ? WHERE tkt_id = ?"), {Value(at), Value(tktId)});
            exec(QStringLiteral("ALTER TABLE ticket ENABLE TRIGGER tr_ticket_last_do"));
            return;
        }
        exec(QStringLiteral("DROP TRIGGER tr_ticket_last_do_update"));
        exec(QStringLiteral("UPDATE ticket SET dt_last_do = ? WHERE tkt_id = ?"), {Value(at), Value(tktId)});
        for (const QString& s : rt::Schema::builtIn().statements(16, rt::Backend::SQLite))
            if (s.startsWith(QStringLiteral("CREATE TRIGGER tr_ticket_last_do_update")))
                exec(s);
    }

    void stockLog(int tktId, int sub, const char* kind, const char* at)
    {
        exec(QStringLiteral("INSERT INTO tkt_status_log (tkt_id, tkt_sub_id, tkt_sub_type, emp_no, dt_log, tkt_no, "
                            "air_code3, tkt_profit) VALUES (?, ?, ?, 'E09', ?, ?, '999', 0)"),
             {tktId, sub, kind, rt::datetime(at), QStringLiteral("10000000%1").arg(tktId, 2, 10, QLatin1Char('0'))});
    }
    void saleLog(int flowId, int sub, const char* kind, int tktId, const char* at)
    {
        exec(QStringLiteral("INSERT INTO ticket_log (flow_id, sub_id, sub_type, tkt_id, emp_no, dt_do, sale_fare) "
                            "VALUES (?, ?, ?, ?, 'E09', ?, 1000)"),
             {flowId, sub, kind, tktId, rt::datetime(at)});
    }

    // What an office stored before the money rule, with figures of its own
    // where the rule keeps them (not the rule's): a sale alone, collected;
    // a set of three at 3,000.00 (1,200.00 collected, a reward paid) whose
    // second ticket was refunded; a ticket voided with its fee owed; two
    // tickets released and settled on both sides (one without history); a
    // blank; with segments, collections, operations, an operator, a
    // customer and the stock and sale history. Every stock row's time is
    // its last operation's.
    void storeOffice()
    {
        exec(QStringLiteral("INSERT INTO employee (emp_no, emp_name) VALUES ('E09', '王五')"));
        exec(QStringLiteral("INSERT INTO cust_co (co_no, co_nm_ch) VALUES ('C001', '远方旅行社')"));
        const char* const stock =
            "INSERT INTO ticket (tkt_id, flow_id, air_code2, air_code3, tkt_no, tkt_status, if_valid, tkt_i_d, "
            "tkt_type, cplb, dt_input, face_fare, settle_fare, settle_fare_fang, tkt_bouns_back, tkt_take_bouns_back, "
            "if_settle_air, if_settle_take, tkt_profit) "
            "VALUES (?, ?, 'CA', '999', ?, ?, 'Y', 'D', 'P', ?, '2025-09-01 09:00:00', ?, ?, ?, ?, ?, ?, ?, ?)";
        struct Row {
            int id;
            Value flow;
            const char *status, *cplb, *face, *settle, *fang, *back, *takeBack, *air, *take, *profit;
        };
        const Value none;
        const Row rows[] = {
            {1, 10, "S", "S", "950", nullptr, nullptr, nullptr, nullptr, "N", "N", "12345.67"},
            {2, 11, "S", "S", "2900", nullptr, nullptr, nullptr, nullptr, "N", "N", "0.00"},
            {3, 12, "R", "S", "2900", nullptr, nullptr, nullptr, nullptr, "N", "N", "7.00"},
            {4, 13, "S", "S", "2900", nullptr, nullptr, nullptr, nullptr, "N", "N", "0.00"},
            {5, 14, "W", "S", "1000", nullptr, nullptr, nullptr, nullptr, "N", "N", "0.00"},
            {6, none, "N", "T", "1000", "950", "970", "10", "5", "Y", "Y", "1.00"},
            {7, none, "N", "S", nullptr, nullptr, nullptr, nullptr, nullptr, "N", "N", nullptr},
            {8, none, "N", "T", "800", "700", "760", "0", "0", "Y", "Y", "2.00"},
        };
        const auto dec = [](const char* v) {
            return v ? Value(*rt::Decimal::parse(QString::fromLatin1(v))) : Value::null(rt::Type::Decimal);
        };
        for (const Row& r : rows)
            exec(QString::fromLatin1(stock),
                 {r.id, r.flow, QStringLiteral("10000000%1").arg(r.id, 2, 10, QLatin1Char('0')), r.status, r.cplb,
                  dec(r.face), dec(r.settle), dec(r.fang), dec(r.back), dec(r.takeBack), r.air, r.take, dec(r.profit)});
        const char* const sale =
            "INSERT INTO tick_saled (flow_id, tkt_id, air_code3, tkt_no, tkt_type, tkt_i_d, passenger, emp_no, co_no, "
            "dt_do, conj_tkt_id, conj_id_sub, face_fare, kind_face, sale_fare, receive_fare, bouns_co, tkt_ml, "
            "tkt_sk_status, refund_fare, refund_back, waste_fare, refund_back_w, live_cmt) "
            "VALUES (?, ?, '999', ?, 'P', 'D', '张三', 'E09', 'C001', ?, ?, ?, ?, 'CNY', ?, ?, ?, ?, 'N', ?, ?, ?, ?, "
            "?)";
        struct Sale {
            int flow, tkt;
            const char* at;
            Value conj, sub;
            const char *face, *price, *received, *reward, *margin, *refundFee, *refundBack, *voidFee, *voidBack;
            const char* remark;
        };
        const Sale sales[] = {
            {10, 1, "2025-10-01 08:00:00.125", none, none, "950", "1000", "0", nullptr, "1.00", nullptr, nullptr,
             nullptr, nullptr, "售出"},
            {11, 2, "2025-10-02 09:00:00", 7, 0, "2900", "3000", "0", "30", "0.00", nullptr, nullptr, nullptr, nullptr,
             "联程"},
            {12, 3, "2025-10-02 09:00:00", 7, 1, "2900", "3000", "0", nullptr, "0.00", "100", "900", nullptr, nullptr,
             "联程退票"},
            {13, 4, "2025-10-02 09:00:00", 7, 2, "2900", "3000", "0", nullptr, "0.00", nullptr, nullptr, nullptr,
             nullptr, "联程"},
            {14, 5, "2025-10-15 11:00:00", none, none, "1000", "1000", "0", nullptr, "0.00", nullptr, nullptr, "50",
             "-50", "废票"},
        };
        for (const Sale& s : sales)
            exec(QString::fromLatin1(sale),
                 {s.flow, s.tkt, QStringLiteral("10000000%1").arg(s.tkt, 2, 10, QLatin1Char('0')), rt::datetime(s.at),
                  s.conj, s.sub, dec(s.face), dec(s.price), dec(s.received), dec(s.reward), dec(s.margin),
                  dec(s.refundFee), dec(s.refundBack), dec(s.voidFee), dec(s.voidBack), s.remark});
        for (int flow = 10; flow <= 14; ++flow)
            exec(QStringLiteral("INSERT INTO tick_seg (flow_id, seg_id, pfrom, pto, air_code2, seg_if_refund) "
                                "VALUES (?, 1, 'PEK', 'SHA', 'CA', ?)"),
                 {flow, flow == 12 ? "Y" : "N"});
        exec(QStringLiteral("INSERT INTO tkt_history_sk (flow_id, sk_id, emp_no, sk_fare, dt_sk, sk_lb) VALUES "
                            "(10, 1, 'E09', 1000, '2025-10-02 09:30:00', '0'), "
                            "(11, 1, 'E09', 1200, '2025-10-05 14:00:00', '0'), "
                            "(11, 1, 'E09', 20, '2025-10-06 10:00:00', '1')"));
        exec(QStringLiteral("INSERT INTO tick_saled_back (flow_id, back_id, back_kind, fee, back, emp_no, dt_do) "
                            "VALUES (12, 1, 'R', 100, 900, 'E09', ?), (14, 1, 'W', 50, -50, 'E09', ?)"),
             {rt::datetime(kStock[2].lastDo), rt::datetime("2025-10-20 16:45:10.500")});
        // The stock history: stocked in, then each operation.
        for (int id = 1; id <= 7; ++id)
            stockLog(id, 1, "INPUT", "2025-09-01 09:00:00");
        stockLog(1, 2, "SALE", kStock[0].lastDo);
        for (int id = 2; id <= 4; ++id)
            stockLog(id, 2, "SALE", "2025-10-02 09:00:00");
        stockLog(3, 3, "REFUND", kStock[2].lastDo);
        stockLog(5, 2, "SALE", "2025-10-15 11:00:00");
        stockLog(5, 3, "FW", kStock[4].lastDo);
        stockLog(6, 2, "FANG", "2025-11-01 10:00:00");
        stockLog(6, 3, "ASET", "2025-11-20 10:00:00");
        stockLog(6, 4, "FSET", kStock[5].lastDo);
        // The sale history: the sales, the collections, the take-backs.
        saleLog(10, 1, "INS", 1, kStock[0].lastDo);
        saleLog(10, 2, "SK", 1, "2025-10-02 09:30:00");
        for (int flow = 11; flow <= 13; ++flow)
            saleLog(flow, 1, "INS", flow - 9, "2025-10-02 09:00:00");
        saleLog(11, 2, "SK", 2, "2025-10-05 14:00:00");
        saleLog(12, 2, "RFD", 3, kStock[2].lastDo);
        saleLog(14, 1, "INS", 5, "2025-10-15 11:00:00");
        saleLog(14, 2, "WST", 5, kStock[4].lastDo);
        for (const Stock& s : kStock)
            setLastDo(s.tktId, rt::datetime(s.lastDo));
        ASSERT_COMMITS(tr());
    }
};

}  // namespace

// A database of version 21 (the rule's refill owed at 0024 still to come)
// upgraded to the newest: every value of every table is as it was but the
// figures the rule keeps, which the refill did put right; every ticket keeps
// the time of its last operation.
TEST_F(UpgradeStamps, AnUpgradeFromAnEarlierVersionChangesNothingButTheDerivedFigures)
{
    ASSERT_NO_FATAL_FAILURE(applyBuiltInSchemaUpTo(21));
    ASSERT_NO_FATAL_FAILURE(storeOffice());
    const testsupport::TableDump before = testsupport::dumpTables(tr(), 21, nullptr, kDerived);
    ASSERT_EQ(before.rows.at(QStringLiteral("ticket")).size(), 8);
    const std::optional<rt::Decimal> profitBefore = profit(1);

    ASSERT_EQ(rt::Schema::builtIn().upgrade(tr()), 0) << tr().sqlErrText().toStdString();
    EXPECT_EQ(rt::Schema::currentVersion(tr()), rt::Schema::builtIn().latestVersion());

    EXPECT_NE(profit(1), profitBefore) << "the refill put the figures right";
    EXPECT_EQ(profit(6), rt::Decimal(25)) << "970.00 - 950.00 + 10.00 - 5.00";
    testsupport::expectSameTables(before, testsupport::dumpTables(tr(), 21, &before, kDerived));
    for (const Stock& s : kStock)
        EXPECT_EQ(lastDo(s.tktId), rt::datetime(s.lastDo)) << "ticket " << s.tktId;
    EXPECT_EQ(rt::Schema::builtIn().inspect(tr()), rt::Schema::State::Current) << "nothing is owed";
    tr().rollback();
}

// A database the previous release upgraded to 0024 (its refill, under the
// trigger that stamped every write, moved each ticket whose profit it put
// right to that moment), then used: the upgrade gives each moved ticket the
// time of its last operation in its stock or sale history; a ticket without
// history keeps its time, as does one operated on since.
TEST_F(UpgradeStamps, TheTimesAnEarlierUpgradeMovedComeBackFromTheHistory)
{
    ASSERT_NO_FATAL_FAILURE(applyBuiltInSchemaUpTo(17));
    ASSERT_NO_FATAL_FAILURE(storeOffice());
    ASSERT_NO_FATAL_FAILURE(applyBuiltInSchemaUpTo(24));
    // That release's refill, under 0016's trigger, which stamped every write
    // of a ticket whose profit it put right.
    exec(QStringLiteral("UPDATE ticket SET tkt_profit = COALESCE(tkt_profit, 0) + 1 WHERE tkt_id IN (1, 2, 3, 6, 8)"));
    ASSERT_COMMITS(tr());
    const QDateTime refill = lastDo(1);
    for (int id : {1, 2, 3, 6, 8})
        ASSERT_NE(lastDo(id), rt::datetime(kStock[id - 1].lastDo)) << "moved by the refill: ticket " << id;
    EXPECT_EQ(lastDo(7), rt::datetime(kStock[6].lastDo)) << "a blank has no figure to put right";
    // Ticket 7 operated on since, then written in its history a moment
    // later, as the program's history procedure writes it: on the clock that
    // stamped the row, never before it (the test's own clock may read a
    // millisecond earlier than the server's rounded one).
    exec(QStringLiteral("UPDATE ticket SET tkt_comment = '作废待查' WHERE tkt_id = 7"));
    ASSERT_COMMITS(tr());
    const QDateTime operated = lastDo(7);
    ASSERT_NE(operated, rt::datetime(kStock[6].lastDo));
    exec(QStringLiteral("INSERT INTO tkt_status_log (tkt_id, tkt_sub_id, tkt_sub_type, emp_no, dt_log) "
                        "VALUES (7, 2, 'UPD', 'E09', ?)"),
         {operated.addMSecs(1)});
    ASSERT_COMMITS(tr());
    const QDateTime moved8 = lastDo(8);
    QStringList leaveOut = kDerived;
    leaveOut << QStringLiteral("ticket.dt_last_do");
    const testsupport::TableDump before = testsupport::dumpTables(tr(), 24, nullptr, leaveOut);

    ASSERT_EQ(rt::Schema::builtIn().upgrade(tr()), 0) << tr().sqlErrText().toStdString();
    for (int id : {1, 2, 3, 4, 5, 6})
        EXPECT_EQ(lastDo(id), rt::datetime(kStock[id - 1].lastDo))
            << "ticket " << id << ", moved to " << refill.toString(Qt::ISODateWithMs).toStdString();
    EXPECT_EQ(lastDo(7), operated) << "an operation since keeps its time";
    EXPECT_EQ(lastDo(8), moved8) << "without history nothing tells its time";
    // Nothing else moved.
    testsupport::expectSameTables(before, testsupport::dumpTables(tr(), 24, &before, leaveOut));
}
