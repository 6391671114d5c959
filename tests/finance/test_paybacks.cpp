// Paybacks count earlier ones: a sale refunded and voided several times, one
// sheet per operation as the operator works. Each row loads with the new
// operation's amounts empty and everything paid back before shown beside
// the formula; the payback typed or worked out is this operation's; the
// sale row keeps the totals and each operation its own row; a payback that
// would bring the total paid back above the amount received is refused with
// nothing written. A ticket of a conjunction set is proposed its share
// while others of its set stand, the last one the rest. Two operators on one
// sale never share an operation's number, and the migration brings a sale's
// earlier figures into the table.
#include "collection_fixture.h"

#include "support/dbfixture.h"
#include "support/fieldkeys.h"
#include "support/gridui.h"
#include "support/layoutcheck.h"
#include "support/queryrows.h"

#include "runtime/schema.h"

#include <QDir>
#include <QFile>

namespace {

using refundtest::RefundTest;
using collecttest::CollectionTest;

// One operation as a clerk makes it.
struct PaybackStep {
    char kind;              // 'R' refund, 'W' void
    const char* fee;        // typed into the fee ("" types nothing)
    const char* charge;     // the refund's handling charge ("" types nothing)
    const char* typedBack;  // typed over the payback afterwards ("" keeps it)
    const char* before;     // everything paid back before, as the row shows it
    const char* back;       // the payback on the row when saved
    const char* answer;     // the first message of the save
    const char* number = "1000000001";  // the ticket looked up
    const char* note = nullptr;         // the row's note on its set (nullptr: not looked at)
};

const char* const kRefunded = "提示|退票成功！";
const char* const kVoided = "提示|费票成功！";

class Paybacks : public collecttest::CollectionTest {
protected:
    using RefundTest::lookUp;
    // Opens the step's sheet, looks the ticket up, types, saves with a click.
    // The sheet is left open.
    w_tkt_lookup_sheet* run(const PaybackStep& s)
    {
        const bool refund = s.kind == 'R';
        w_tkt_lookup_sheet* w = refund ? static_cast<w_tkt_lookup_sheet*>(openRefund()) : openWaste();
        lookUp(w, QString::fromLatin1(s.number));
        EXPECT_TRUE(w->cb_save->isEnabled());
        const QString fee = refund ? QStringLiteral("refund_fare") : QStringLiteral("waste_fare");
        const QString back = refund ? QStringLiteral("refund_back") : QStringLiteral("refund_back_w");
        QStringList fresh{fee, back};
        if (refund)
            fresh << QStringLiteral("refund_sx_fare");
        for (const QString& column : fresh)
            EXPECT_TRUE(w->dw_1->getItem(1, column).isNull())
                << "the new operation starts empty: " << qPrintable(column);
        const QString before = refund ? testsupport::shownText(w->dw_1, 1, QStringLiteral("back_before"))
                                      : testsupport::shownText(w->dw_1, 1, QStringLiteral("refund_back"))
                                            + QLatin1Char('/')
                                            + testsupport::shownText(w->dw_1, 1, QStringLiteral("back_before_w"));
        EXPECT_EQ(before.toStdString(), std::string(s.before)) << "paid back before";
        if (s.note)
            EXPECT_EQ(testsupport::shownText(w->dw_1, 1, QStringLiteral("set_note")).toStdString(),
                      std::string(s.note));
        if (*s.fee)
            testsupport::typeIntoCell(w->dw_1, 1, fee, QString::fromLatin1(s.fee));
        if (*s.charge)
            testsupport::typeIntoCell(w->dw_1, 1, QStringLiteral("refund_sx_fare"), QString::fromLatin1(s.charge));
        if (*s.typedBack)
            testsupport::typeIntoCell(w->dw_1, 1, back, QString::fromLatin1(s.typedBack));
        EXPECT_EQ(testsupport::shownText(w->dw_1, 1, back).toStdString(), std::string(s.back)) << "the payback";
        clearShown();
        testsupport::click(w->cb_save);
        EXPECT_EQ(shownTexts().value(0).toStdString(), std::string(s.answer));
        return w;
    }
    // The sale row's totals: refund_fare refund_sx_fare refund_back
    // waste_fare refund_back_w.
    QStringList totals()
    {
        return row(QStringLiteral(
            "SELECT refund_fare, refund_sx_fare, refund_back, waste_fare, refund_back_w FROM tick_saled"));
    }
    // The operations: back_id kind fee charge back.
    QStringList operations()
    {
        return row(QStringLiteral("SELECT back_id, back_kind, fee, charge, back FROM tick_saled_back "
                                  "ORDER BY flow_id, back_id"));
    }
    void clearSales()
    {
        for (const char* table :
             {"tkt_history_sk", "tick_saled_back", "ticket_log", "ticket_seg_log", "tkt_status_log", "tick_seg", "tick_saled",
              "ticket"})
            exec(QStringLiteral("DELETE FROM ") + QString::fromLatin1(table));
        ASSERT_EQ(tr().commit(), 0);
    }
};

// Operation after operation on one sale of 1,000.00 (or of nothing
// received): what each row shows and pays back, what is refused, and what
// the sale and its operations hold after.
TEST_F(Paybacks, EachOperationCountsWhatWasPaidBeforeAndNeverMoreThanReceived)
{
    const struct {
        const char* what;
        const char* received;
        const char* paid;
        std::vector<PaybackStep> steps;
        QStringList totals;
        QStringList operations;
        QStringList history;
    } cases[] = {
        {"a void, then a refund: the refund pays back what the void kept",
         "1000.00",
         nullptr,
         {{'W', "100", "", "", "/0.00", "900.00", kVoided}, {'R', "0", "", "", "900.00", "100.00", kRefunded}},
         {"0.00 null 100.00 100.00 900.00"},
         {"1 W 100.00 null 900.00", "2 R 0.00 null 100.00"},
         {"RFD", "WST"}},
        {"two refunds, rewards paid",
         "1000.00",
         "50.00",
         {{'R', "100", "20", "", "0.00", "830.00", kRefunded}, {'R', "0", "", "", "830.00", "120.00", kRefunded}},
         {"100.00 20.00 950.00 null null"},
         {"1 R 100.00 20.00 830.00", "2 R 0.00 null 120.00"},
         {"RFD", "RFD"}},
        {"a refund, then a void",
         "1000.00",
         nullptr,
         {{'R', "100", "", "", "0.00", "900.00", kRefunded}, {'W', "50", "", "", "900.00/0.00", "50.00", kVoided}},
         {"100.00 null 900.00 50.00 50.00"},
         {"1 R 100.00 null 900.00", "2 W 50.00 null 50.00"},
         {"RFD", "WST"}},
        {"two voids",
         "1000.00",
         nullptr,
         {{'W', "100", "", "", "/0.00", "900.00", kVoided}, {'W', "0", "", "", "/900.00", "100.00", kVoided}},
         {"null null null 100.00 1000.00"},
         {"1 W 100.00 null 900.00", "2 W 0.00 null 100.00"},
         {"WST", "WST"}},
        {"a payback typed above what is left is refused, then the one worked out is saved",
         "1000.00",
         nullptr,
         {{'W', "100", "", "", "/0.00", "900.00", kVoided},
          {'R', "0", "", "500", "900.00", "500.00",
           "错误信息|实退金额合计（1,400.00）超过实收金额（1,000.00），不能保存！！"},
          {'R', "0", "", "", "900.00", "100.00", kRefunded}},
         {"0.00 null 100.00 100.00 900.00"},
         {"1 W 100.00 null 900.00", "2 R 0.00 null 100.00"},
         {"RFD", "WST"}},
        {"all that was received paid back, then a fee owed",
         "1000.00",
         nullptr,
         {{'R', "0", "", "", "0.00", "1,000.00", kRefunded}, {'W', "100", "", "", "1,000.00/0.00", "-100.00", kVoided}},
         {"0.00 null 1000.00 100.00 -100.00"},
         {"1 R 0.00 null 1000.00", "2 W 100.00 null -100.00"},
         {"RFD", "WST"}},
        {"nothing received: a fee owed is saved, then a payback above it refused",
         nullptr,
         nullptr,
         {{'R', "100", "", "", "0.00", "-100.00", kRefunded},
          // A fee owed is no money paid back: 150.00 would be paid in all.
          {'W', "0", "", "150", "-100.00/0.00", "150.00",
           "错误信息|实退金额合计（150.00）超过实收金额（0.00），不能保存！！"}},
         {"100.00 null -100.00 null null"},
         {"1 R 100.00 null -100.00"},
         {"RFD"}},
        {"fees counted as stored",
         "1000.00",
         nullptr,
         {{'R', "100.005", "0.004", "", "0.00", "899.99", kRefunded}},
         {"100.01 0.00 899.99 null null"},
         {"1 R 100.01 0.00 899.99"},
         {"RFD"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        clearSales();
        addSale(11, 1, "1000000001", c.received, c.paid, 1);
        for (const PaybackStep& s : c.steps) {
            const bool refused = QString::fromUtf8(s.answer).startsWith(QStringLiteral("错误信息"));
            const QString before = footprint();
            w_tkt_lookup_sheet* w = run(s);
            EXPECT_EQ(w->cb_save->isEnabled(), refused);
            if (refused) {
                EXPECT_EQ(footprint(), before) << "nothing written";
                EXPECT_EQ(
                    w->dw_1->getItem(1, s.kind == 'R' ? QStringLiteral("refund_back") : QStringLiteral("refund_back_w"))
                        .toDecimal(),
                    *rt::Decimal::parse(s.typedBack))
                    << "the row keeps what was typed";
            }
            EXPECT_EQ(rt::ui::close(w), 1);
        }
        EXPECT_EQ(totals(), c.totals);
        EXPECT_EQ(operations(), c.operations);
        EXPECT_EQ(stored(QStringLiteral("ticket_log"), QStringLiteral("sub_type")), c.history);
    }
}

// Two operators work on one refunded sale at once: the other one's refund
// is saved, on a second connection, between this sheet's lookup and its
// save. When it changed what this refund was worked out from, this save is
// refused whole and a new lookup counts it; when it changed none of it (a
// refund of nothing on a sale of nothing), this save is numbered after it.
TEST_F(Paybacks, TwoOperatorsOnOneSaleNeverShareAnOperation)
{
    const struct {
        const char* what;
        const char* received;
        const char* earlier;  // the first refund's payback
        const char* other;    // the other operator's payback
        const char* shown;    // this sheet's payback for a fee of 0
        bool refused;
        const char* again;  // the payback after a new lookup
        QStringList operations;
    } cases[] = {
        {"the other refund paid back 100.00",
         "1000.00",
         "500.00",
         "100.00",
         "500.00",
         true,
         "400.00",
         {"1 R null null 500.00", "2 R null null 100.00", "3 R 0.00 null 400.00"}},
        {"the other refund paid back nothing",
         nullptr,
         nullptr,
         nullptr,
         "0.00",
         false,
         nullptr,
         {"1 R null null null", "2 R null null null", "3 R 0.00 null 0.00"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        clearSales();
        addSale(11, 1, "1000000001", c.received, nullptr, 1, "R");
        exec(QStringLiteral("UPDATE tick_saled SET refund_back = ?"), {money(c.earlier)});
        exec(QStringLiteral("INSERT INTO tick_saled_back (flow_id, back_id, back_kind, back) VALUES (11, 1, 'R', ?)"),
             {money(c.earlier)});
        ASSERT_EQ(tr().commit(), 0);
        auto* w = openRefund();
        lookUp(w, QStringLiteral("1000000001"));
        testsupport::typeIntoCell(w->dw_1, 1, QStringLiteral("refund_fare"), QStringLiteral("0"));
        EXPECT_EQ(testsupport::shownText(w->dw_1, 1, QStringLiteral("refund_back")).toStdString(),
                  std::string(c.shown));
        {
            auto other = connectAnother();
            ASSERT_EQ(other->execute(QStringLiteral("UPDATE ticket SET tkt_status = 'R' WHERE tkt_id = 1")), 0);
            ASSERT_EQ(other->execute(QStringLiteral("UPDATE tick_saled SET refund_back = ?, emp_no = 'E09' "
                                                    "WHERE flow_id = 11"),
                                     {c.other ? rt::Value(*rt::Decimal::parse(c.earlier) + *rt::Decimal::parse(c.other))
                                              : money(nullptr)}),
                      0);
            ASSERT_EQ(other->execute(QStringLiteral("INSERT INTO tick_saled_back (flow_id, back_id, back_kind, back, "
                                                    "emp_no) VALUES (11, 2, 'R', ?, 'E09')"),
                                     {money(c.other)}),
                      0);
            ASSERT_EQ(other->commit(), 0);
        }
        const QString before = footprint();
        clearShown();
        testsupport::click(w->cb_save);
        if (c.refused) {
            EXPECT_EQ(shownTexts(),
                      QStringList{QStringLiteral("错误信息|该机票的销售记录已被修改，本次退票未保存，请重新检索！！")});
            EXPECT_EQ(footprint(), before) << "nothing written";
            EXPECT_TRUE(w->cb_save->isEnabled());
            lookUp(w, QStringLiteral("1000000001"));
            testsupport::typeIntoCell(w->dw_1, 1, QStringLiteral("refund_fare"), QStringLiteral("0"));
            EXPECT_EQ(testsupport::shownText(w->dw_1, 1, QStringLiteral("refund_back")).toStdString(),
                      std::string(c.again));
            clearShown();
            testsupport::click(w->cb_save);
        }
        EXPECT_EQ(shownTexts().value(0), QStringLiteral("提示|退票成功！"));
        EXPECT_EQ(operations(), c.operations);
        EXPECT_EQ(rt::ui::close(w), 1);
    }
}

// A conjunction set is one sale: its two tickets (flows 11 and 12) hold the
// set's 2,400.00 received; each ticket's payback counts what the other paid
// back, so the set never pays back more than it received, and a payback
// saved on the other ticket since the lookup refuses the save whole. Once
// both are taken back, the set's margin on its first ticket is what the
// customer left: 2,400.00 - 1,000.00 - 1,300.00 = 100.00.
TEST_F(Paybacks, ASetPaysBackFromItsOneAmountReceived)
{
    clearSales();
    addSale(11, 1, "1000000001", "2400.00", nullptr, 1);
    addSale(12, 2, "1000000002", "2400.00", nullptr, 1);
    exec(QStringLiteral("UPDATE tick_saled SET conj_tkt_id = 7, conj_id_sub = flow_id - 11, face_fare = 2300, "
                        "kind_face = 'CNY', tkt_sk_status = 'Y'"));
    ASSERT_EQ(tr().commit(), 0);
    const PaybackStep steps[] = {
        // The second ticket: 1,000.00 typed back of the whole set's money.
        {'R', "0", "", "1000", "0.00", "1,000.00", kRefunded, "1000000002"},
        // The first: 2,400.00 - 100.00 - the 1,000.00 paid back on the second.
        {'R', "100", "", "", "1,000.00", "1,300.00", kRefunded},
        // A void of the first paying back 200.00 more: 2,500.00 of 2,400.00.
        {'W', "0", "", "200", "1,300.00/1,000.00", "200.00",
         "错误信息|实退金额合计（2,500.00）超过实收金额（2,400.00），不能保存！！"},
    };
    for (const PaybackStep& step : steps) {
        SCOPED_TRACE(step.number);
        w_tkt_lookup_sheet* w = run(step);
        EXPECT_EQ(rt::ui::close(w), 1);
    }
    EXPECT_EQ(row(QStringLiteral("SELECT flow_id, refund_back, tkt_ml FROM tick_saled ORDER BY flow_id")),
              (QStringList{"11 1300.00 100.00", "12 1000.00 0.00"}));

    // Another operator's payback on the first ticket between this sheet's
    // lookup of the second and its save.
    clearSales();
    addSale(11, 1, "1000000001", "2400.00", nullptr, 1);
    addSale(12, 2, "1000000002", "2400.00", nullptr, 1);
    exec(QStringLiteral("UPDATE tick_saled SET conj_tkt_id = 7, conj_id_sub = flow_id - 11"));
    ASSERT_EQ(tr().commit(), 0);
    auto* w = openRefund();
    lookUp(w, QStringLiteral("1000000002"));
    testsupport::typeIntoCell(w->dw_1, 1, QStringLiteral("refund_fare"), QStringLiteral("0"));
    EXPECT_EQ(testsupport::shownText(w->dw_1, 1, QStringLiteral("refund_back")), QStringLiteral("1,200.00"))
        << "its share while the first ticket stands";
    {
        auto other = connectAnother();
        ASSERT_EQ(other->execute(QStringLiteral("UPDATE ticket SET tkt_status = 'R' WHERE tkt_id = 1")), 0);
        ASSERT_EQ(other->execute(QStringLiteral("UPDATE tick_saled SET refund_back = 2000 WHERE flow_id = 11")), 0);
        ASSERT_EQ(other->commit(), 0);
    }
    const QString before = footprint();
    clearShown();
    testsupport::click(w->cb_save);
    EXPECT_EQ(shownTexts(),
              QStringList{QStringLiteral("错误信息|该机票的销售记录已被修改，本次退票未保存，请重新检索！！")});
    EXPECT_EQ(footprint(), before) << "nothing written";
    lookUp(w, QStringLiteral("1000000002"));
    testsupport::typeIntoCell(w->dw_1, 1, QStringLiteral("refund_fare"), QStringLiteral("0"));
    EXPECT_EQ(testsupport::shownText(w->dw_1, 1, QStringLiteral("refund_back")), QStringLiteral("400.00"))
        << "the new lookup counts the other ticket's payback";
    EXPECT_EQ(rt::ui::close(w), 1);
}

// One ticket of a set taken back at a time, proposals kept as a clerk keeps
// them. While other tickets of the set stand, a ticket is proposed its share
// of the set's money (received and rewards paid shared as the cost is: equal
// parts, cents down, the rest on the first) less its fees (earlier ones
// too) and what it paid back itself; never below 0.00 once anything was
// received, never above what the set has left once every fee charged is
// kept; the last ticket taken back gets what remains: received - rewards
// paid - every fee charged on the set - what was paid back. Taken back to
// its last ticket, the set keeps exactly its fees (and the rewards paid):
// the margin on its first ticket. The margin follows each save (cost shared
// the same way: 2,900.00 over three is 966.68, 966.66, 966.66).
TEST_F(Paybacks, ATicketOfASetIsProposedItsShareAndTheLastOneTheRest)
{
    const auto share = [](const char* n, const char* received, const char* part) {
        return std::string("联程 ") + n + " 张，实收 " + received + "，本张应退份额 " + part;
    };
    const std::string last = "联程最后一张：退还余额";
    struct Step {
        PaybackStep step;
        std::string note;
        const char* margin;  // tkt_ml of the set's first ticket after the save
    };
    const struct {
        const char* what;
        int tickets;
        const char* price;
        const char* received;
        const char* paid;  // rewards paid
        const char* cost;
        std::vector<Step> steps;
    } cases[] = {
        {"three collected at 3,000.00: 3,000 - 950 - 880 - 966.68 = 203.32 while the first flies; 270.00 kept",
         3,
         "3000",
         "3000.00",
         nullptr,
         "2900",
         {{{'W', "50", "", "", "/0.00", "950.00", kVoided, "1000000002"},
           share("3", "3,000.00", "1,000.00"),
           "116.66"},  // 3,000 - 950 - 966.68 - 966.66
          {{'R', "100", "20", "", "950.00", "880.00", kRefunded, "1000000003"},
           share("3", "3,000.00", "1,000.00"),
           "203.32"},
          // 3,000 - the fees 50 + 120 + 100 - 1,830: all back, the fees kept.
          {{'R', "100", "", "", "1,830.00", "900.00", kRefunded}, last, "270.00"}}},
        {"two, the first first, cents of the share on it; a second void of it gives no fee back",
         2,
         "2000.01",
         "2000.01",
         nullptr,
         "1900",
         {{{'R', "100", "", "", "0.00", "900.01", kRefunded}, share("2", "2,000.01", "1,000.01"), "150.00"},
          // 1,000.01 - 0 - the refund's fee 100.00 - the 900.01 it paid back before.
          {{'W', "0", "", "", "900.01/0.00", "0.00", kVoided}, share("2", "2,000.01", "1,000.01"), "150.00"},
          // 2,000.01 - the fees 100 + 100 - 900.01.
          {{'R', "100", "", "", "900.01", "900.00", kRefunded, "1000000002"}, last, "200.00"}}},
        {"never collected: each ticket owes its fees, the last one too",
         2,
         "2000",
         nullptr,
         nullptr,
         "1900",
          // Taken back unpaid: its price no longer counts, its fee owed does:
         // 2,000 - 1,000 + 50 - the first's cost 950.
        {{{'W', "50", "", "", "/0.00", "-50.00", kVoided, "1000000002"}, share("2", "0.00", "0.00"), "100.00"},
          // 0 - the fees 50 + 120 = -170 owed, -50 of it recorded on the
          // other ticket.
          {{'R', "100", "20", "", "-50.00", "-120.00", kRefunded}, last, "170.00"}}},
        {"1,500.00 of 3,000.00 collected: shares of 500.00",
         3,
         "3000",
         "1500.00",
         nullptr,
         "2900",
         {{{'R', "100", "", "", "0.00", "400.00", kRefunded, "1000000002"}, share("3", "1,500.00", "500.00"), "666.66"},
          {{'W', "0", "", "", "/400.00", "500.00", kVoided, "1000000003"}, share("3", "1,500.00", "500.00"), "1133.32"},
          // 1,500 - the fees 100 + 0 + 100 - 900.
          {{'R', "100", "", "", "900.00", "400.00", kRefunded}, last, "200.00"}}},
        {"rewards of 30.00 paid, shared too; a fee above the share proposes 0.00",
         3,
         "1000",
         "1000.00",
         "30.00",
         "900",
         // 333.34 - 10.00 = 323.34, less a fee of 400.00.
         {{{'R', "400", "", "", "0.00", "0.00", kRefunded}, share("3", "1,000.00", "323.34"), "400.00"},
          {{'W', "0", "", "", "/0.00", "323.33", kVoided, "1000000002"}, share("3", "1,000.00", "323.33"), "376.67"},
          // 1,000 - 30 - the fee 400 - 323.33: the 400.00 kept.
          {{'R', "0", "", "", "323.33", "246.67", kRefunded, "1000000003"}, last, "400.00"}}},
        {"2,500.00 typed back on one ticket: the next is proposed what the set has left",
         3,
         "3000",
         "3000.00",
         nullptr,
         "2900",
         {{{'R', "0", "", "2500", "0.00", "2,500.00", kRefunded, "1000000002"},
           share("3", "3,000.00", "1,000.00"),
           "-1433.34"},  // 3,000 - 2,500 - 966.68 - 966.66
          {{'W', "0", "", "", "/2,500.00", "500.00", kVoided, "1000000003"},
           share("3", "3,000.00", "1,000.00"),
           "-966.68"},
          {{'R', "0", "", "", "3,000.00", "0.00", kRefunded}, last, "0.00"}}},
        {"a ticket sold alone: no note, received - fees - rewards paid",
         1,
         "1000",
         "1000.00",
         "50.00",
         "900",
         {{{'R', "100", "20", "", "0.00", "830.00", kRefunded}, "", "120.00"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        clearSales();
        for (int t = 0; t < c.tickets; ++t)
            addSale(11 + t, 1 + t, QStringLiteral("100000000%1").arg(t + 1).toLatin1().constData(), c.received, c.paid,
                    1);
        exec(QStringLiteral("UPDATE tick_saled SET sale_fare = ?, face_fare = ?, kind_face = 'CNY'"),
             {money(c.price), money(c.cost)});
        if (c.tickets > 1)
            exec(QStringLiteral("UPDATE tick_saled SET conj_tkt_id = 7, conj_id_sub = flow_id - 11"));
        ASSERT_EQ(tr().commit(), 0);
        for (const Step& s : c.steps) {
            SCOPED_TRACE(s.step.number);
            PaybackStep step = s.step;
            step.note = s.note.c_str();
            w_tkt_lookup_sheet* w = run(step);
            EXPECT_EQ(rt::ui::close(w), 1);
            EXPECT_EQ(row(QStringLiteral("SELECT tkt_ml FROM tick_saled WHERE flow_id = 11")),
                      QStringList{QString::fromLatin1(s.margin)});
        }
    }
}

// The note of a set's ticket reads whole on both sheets, under the formula
// it explains.
TEST_F(Paybacks, TheSetsNoteReadsWholeOnBothSheets)
{
    clearSales();
    for (int t = 0; t < 3; ++t)
        addSale(11 + t, 1 + t, QStringLiteral("100000000%1").arg(t + 1).toLatin1().constData(), "123456.78", nullptr,
                1);
    exec(QStringLiteral("UPDATE tick_saled SET conj_tkt_id = 7, conj_id_sub = flow_id - 11"));
    ASSERT_EQ(tr().commit(), 0);
    for (const bool refund : {true, false}) {
        SCOPED_TRACE(refund ? "refund" : "void");
        w_tkt_lookup_sheet* w = refund ? static_cast<w_tkt_lookup_sheet*>(openRefund()) : openWaste();
        lookUp(w, QStringLiteral("1000000002"));
        testsupport::typeIntoCell(w->dw_1, 1, refund ? QStringLiteral("refund_fare") : QStringLiteral("waste_fare"),
                                  QStringLiteral("100"));
        EXPECT_EQ(testsupport::shownText(w->dw_1, 1, QStringLiteral("set_note")),
                  QStringLiteral("联程 3 张，实收 123,456.78，本张应退份额 41,152.26"));
        EXPECT_EQ(testsupport::layoutFaults(w), QStringList()) << testsupport::layoutFaults(w).join("\n").toStdString();
        EXPECT_EQ(rt::ui::close(w), 1);
    }
}

// A set taken back to its last ticket, collections among the take-backs:
// each step is a refund or void through its sheet, or a collection through
// the collection sheet. Hand figures: the payback of each, the set's margin
// on its first ticket and the collection state (on every ticket) after it.
// A ticket taken back before it was paid owes its fees, not its price: what
// the customer owes is the price of the tickets he keeps and those fees, so
// paying it reads 已收讫 (Y), and the margin counts no price for it. A fee
// recorded as owed is owed once: a collection that covers it frees nothing
// on another ticket. Whole-set take-backs keep exactly the fees charged.
TEST_F(Paybacks, ASetTakenBackToItsLastTicketKeepsEveryFee)
{
    struct Step {
        PaybackStep step;      // kind 'C': a collection of `fee` on ticket `number`
        const char* margin;    // tkt_ml of the set's first ticket after it
        const char* state;     // tkt_sk_status of every ticket after it
    };
    const auto collect = [](const char* amount, const char* number = "1000000001") {
        return PaybackStep{'C', amount, "", "", "", "", "", number};
    };
    const struct {
        const char* what;
        int tickets;
        const char* price;
        const char* received;  // as stored before the first step (nullptr: none)
        const char* paid;      // rewards paid
        const char* cost;
        std::vector<Step> steps;
    } cases[] = {
        {"four at 1,000.03, 800.03 collected, 10.01 of rewards paid: shares 200.03 / 200.00 less 2.51 / 2.50",
         4,
         "1000.03",
         "800.03",
         "10.01",
         "900",
         // Cost 225.00 a ticket; the fees 30 + 25.50 + 40 + 10 = 105.50 kept.
         {{{'W', "30", "", "", "/0.00", "167.50", kVoided, "1000000003"}, "157.53", ""},
          {{'R', "25.50", "", "", "167.50", "172.00", kRefunded, "1000000002"}, "210.53", ""},
          {{'R', "40", "", "", "339.50", "157.50", kRefunded, "1000000004"}, "278.03", ""},
          // 800.03 - 10.01 - 105.50 - 497.00.
          {{'R', "10", "", "", "497.00", "187.52", kRefunded}, "105.50", ""}}},
        {"three never collected, the second voided unpaid, then 3,000.00 paid: 2,750.00 back in all",
         3,
         "3000",
         nullptr,
         nullptr,
         "2900",
         // 3,000 - 1,000 + 50 - 1,933.34: the voided ticket's price no
         // longer counts, its fee owed does; 2,050.00 owed, 3,000.00 paid.
         {{{'W', "50", "", "", "/0.00", "-50.00", kVoided, "1000000002"}, "116.66", ""},
          {collect("3000"), "116.66", "Y"},
          // What was received for the two standing, 2,000.00 of it, shared:
          // 1,000.00 - 100.00.
          {{'R', "100", "", "", "-50.00", "900.00", kRefunded, "1000000003"}, "183.32", "Y"},
          // 3,000 - the fees 250 - 900: the 50.00 owed was paid, it frees
          // nothing and is owed no more.
          {{'R', "100", "", "", "850.00", "1,850.00", kRefunded}, "250.00", "Y"}}},
        {"the same, the customer paying what he owes: 2,000.00 for two tickets and the 50.00 fee",
         3,
         "3000",
         nullptr,
         nullptr,
         "2900",
         {{{'W', "50", "", "", "/0.00", "-50.00", kVoided, "1000000002"}, "116.66", ""},
          {collect("2000", "1000000003"), "116.66", "P"},
          {collect("50"), "116.66", "Y"},
          {{'R', "100", "", "", "-50.00", "900.00", kRefunded, "1000000003"}, "183.32", "Y"},
          // 2,050 - 250 - 900.
          {{'R', "100", "", "", "850.00", "900.00", kRefunded}, "250.00", "Y"}}},
        {"two never collected, the first voided unpaid then the second: 170.00 owed",
         2,
         "2000.01",
         nullptr,
         nullptr,
         "1900",
         // 2,000.01 - 1,000.01 + 30 - the second's cost 950.
         {{{'W', "30", "", "", "/0.00", "-30.00", kVoided}, "80.00", ""},
          // 0 - the fees 30 + 140 = -170, -30 of it recorded already.
          {{'R', "100", "40", "", "-30.00", "-140.00", kRefunded, "1000000002"}, "170.00", ""}}},
        {"three at 3,000.01 collected in part (1,000.00), taken back last to first",
         3,
         "3000.01",
         "1000.00",
         nullptr,
         "2900",
         // Shares of 1,000.00: 333.34, 333.33, 333.33.
         {{{'R', "33.33", "", "", "0.00", "300.00", kRefunded, "1000000003"}, "766.67", ""},
          {{'W', "0", "", "", "/300.00", "333.33", kVoided, "1000000002"}, "1400.00", ""},
          // 1,000 - the fees 33.33 + 50 - 633.33.
          {{'R', "50", "", "", "633.33", "283.34", kRefunded}, "83.33", ""}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        clearSales();
        for (int t = 0; t < c.tickets; ++t)
            addSale(11 + t, 1 + t, QStringLiteral("100000000%1").arg(t + 1).toLatin1().constData(), c.received, c.paid,
                    1);
        exec(QStringLiteral("UPDATE tick_saled SET sale_fare = ?, face_fare = ?, kind_face = 'CNY', "
                            "conj_tkt_id = 7, conj_id_sub = flow_id - 11"),
             {money(c.price), money(c.cost)});
        ASSERT_EQ(tr().commit(), 0);
        for (const Step& s : c.steps) {
            SCOPED_TRACE(std::string(1, s.step.kind) + " " + s.step.number);
            if (s.step.kind == 'C') {
                w_tkt_sk* w = openCollect<w_tkt_sk>();
                CollectionTest::lookUp(w, QString::fromLatin1(s.step.number));
                testsupport::typeIntoCell(w->dw_3, 1, QStringLiteral("sk_fare"), QString::fromLatin1(s.step.fee));
                clearShown();
                save(w);
                EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("提示信息|收款成功！")});
                EXPECT_EQ(rt::ui::close(w), 1);
            } else {
                w_tkt_lookup_sheet* w = run(s.step);
                EXPECT_EQ(rt::ui::close(w), 1);
            }
            EXPECT_EQ(row(QStringLiteral("SELECT tkt_ml FROM tick_saled WHERE flow_id = 11")),
                      QStringList{QString::fromLatin1(s.margin)});
            if (*s.state)
                EXPECT_EQ(row(QStringLiteral("SELECT DISTINCT tkt_sk_status FROM tick_saled")),
                          QStringList{QString::fromLatin1(s.state)});
        }
    }
}

// A ticket sold alone voided before it was paid owes its fee: the margin is
// the fee. And the save's cap agrees with the proposal: received - rewards
// paid - what was paid back before (1,000.00 received, 30.00 of rewards
// paid: 970.00 at most), both figures named in the refusal.
TEST_F(Paybacks, ATicketAloneOwesItsFeesAndIsCappedAsProposed)
{
    clearSales();
    addSale(11, 1, "1000000001", nullptr, nullptr, 1);
    exec(QStringLiteral("UPDATE tick_saled SET sale_fare = 1000, face_fare = 950, kind_face = 'CNY'"));
    ASSERT_EQ(tr().commit(), 0);
    EXPECT_EQ(rt::ui::close(run({'W', "50", "", "", "/0.00", "-50.00", kVoided})), 1);
    EXPECT_EQ(row(QStringLiteral("SELECT tkt_ml FROM tick_saled")), QStringList{"50.00"});

    clearSales();
    addSale(11, 1, "1000000001", "1000.00", "30.00", 1);
    const QString before = footprint();
    w_tkt_lookup_sheet* refused = run({'R', "0", "", "1000", "0.00", "1,000.00",
                                       "错误信息|实退金额合计（1,000.00）超过实收金额减已发奖励（970.00），不能保存！！"});
    EXPECT_EQ(footprint(), before) << "nothing written";
    EXPECT_EQ(rt::ui::close(refused), 1);
    EXPECT_EQ(rt::ui::close(run({'R', "0", "", "", "0.00", "970.00", kRefunded})), 1);
    EXPECT_EQ(row(QStringLiteral("SELECT refund_back, tkt_ml FROM tick_saled")), QStringList{"970.00 0.00"});
}

// A sale refunded or voided before the operations had a table of their own
// gets its figures there as its first rows when the database is upgraded:
// the refund first, the void after it.
class SaleBackMigration : public testsupport::DbTest {};

TEST_F(SaleBackMigration, EarlierRefundsAndVoidsBecomeTheSalesFirstOperations)
{
    std::vector<std::pair<QString, QString>> earlier;
    int self = 0;
    for (const QString& name : QDir(QStringLiteral(":/db/schema")).entryList(QDir::Files, QDir::Name))
        if (name.contains(QStringLiteral("_tick_saled_back")))
            self = name.left(4).toInt();
    ASSERT_GT(self, 0);
    for (const QString& name : QDir(QStringLiteral(":/db/schema")).entryList(QDir::Files, QDir::Name)) {
        if (name.left(4).toInt() >= self)
            continue;
        QFile f(QStringLiteral(":/db/schema/") + name);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        earlier.push_back({name, QString::fromUtf8(f.readAll())});
    }
    const rt::Schema before = rt::Schema::fromTexts(earlier);
    ASSERT_TRUE(before.isValid()) << before.error().toStdString();
    ASSERT_EQ(before.upgrade(tr()), 0) << tr().sqlErrText().toStdString();
    const auto sale = [&](qint32 flow, const char* refund, const char* charge, const char* back, const char* waste,
                          const char* backW) {
        const auto m = [](const char* t) {
            return t ? rt::Value(*rt::Decimal::parse(t)) : rt::Value::null(rt::Type::Decimal);
        };
        exec(QStringLiteral("INSERT INTO tick_saled (flow_id, emp_no, dt_do, refund_fare, refund_sx_fare, "
                            "refund_back, waste_fare, refund_back_w, protect_fare) VALUES (?, 'E07', ?, ?, ?, ?, ?, "
                            "?, 25)"),
             {flow, rt::Value(QDateTime(QDate(2025, 12, 1), QTime(9, 30), Qt::UTC)), m(refund), m(charge), m(back),
              m(waste), m(backW)});
    };
    sale(1, "100", "20", "880", nullptr, nullptr);    // refunded
    sale(2, nullptr, nullptr, nullptr, "50", "950");  // voided
    sale(3, "0", nullptr, "500", "10", "490");        // refunded and voided
    sale(4, nullptr, nullptr, nullptr, nullptr, nullptr);
    sale(5, nullptr, nullptr, "-100", nullptr, nullptr);  // a fee owed, nothing else
    ASSERT_EQ(tr().commit(), 0);
    ASSERT_EQ(rt::Schema::builtIn().upgrade(tr()), 0) << tr().sqlErrText().toStdString();
    EXPECT_EQ(
        testsupport::queryRows(tr(), QStringLiteral("SELECT flow_id, back_id, back_kind, fee, charge, back, "
                                                    "protect_fare, emp_no, dt_do, live_cmt FROM "
                                                    "tick_saled_back ORDER BY flow_id, back_id")),
        (QStringList{"1|1|R|100|20|880|-|E07|2025-12-01 09:30:00|-", "2|1|W|50|-|950|25|E07|2025-12-01 09:30:00|-",
                     "3|1|R|0|-|500|-|E07|2025-12-01 09:30:00|-", "3|2|W|10|-|490|25|E07|2025-12-01 09:30:00|-",
                     "5|1|R|-|-|-100|-|E07|2025-12-01 09:30:00|-"}));
}

}  // namespace
