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
#include "refund_fixture.h"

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

class Paybacks : public RefundTest {
protected:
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
             {"tick_saled_back", "ticket_log", "ticket_seg_log", "tkt_status_log", "tick_seg", "tick_saled", "ticket"})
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
          {'W', "0", "", "150", "-100.00/0.00", "150.00",
           "错误信息|实退金额合计（50.00）超过实收金额（0.00），不能保存！！"}},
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
// parts, cents down, the rest on the first) less its fees and what it paid
// back itself; never below 0.00 once anything was received, never above
// what the set has left; the last ticket taken back gets what remains. The
// set's margin on its first ticket follows each save (cost shared the same
// way: 2,900.00 over three is 966.68, 966.66, 966.66).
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
        {"three collected at 3,000.00: 3,000 - 950 - 880 - 966.68 = 203.32 while the first flies",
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
          // 3,000 - 100 - 1,830: all back, the margin is what was kept.
          {{'R', "100", "", "", "1,830.00", "1,070.00", kRefunded}, last, "100.00"}}},
        {"two, the first first, cents of the share on it; a second void of it counts what it paid back",
         2,
         "2000.01",
         "2000.01",
         nullptr,
         "1900",
         {{{'R', "100", "", "", "0.00", "900.01", kRefunded}, share("2", "2,000.01", "1,000.01"), "150.00"},
          // 1,000.01 - 0 - the 900.01 it paid back before.
          {{'W', "0", "", "", "900.01/0.00", "100.00", kVoided}, share("2", "2,000.01", "1,000.01"), "50.00"},
          // 2,000.01 - 100 - 1,000.01.
          {{'R', "100", "", "", "1,000.01", "900.00", kRefunded, "1000000002"}, last, "100.00"}}},
        {"never collected: each ticket owes its fees, the last one too",
         2,
         "2000",
         nullptr,
         nullptr,
         "1900",
         {{{'W', "50", "", "", "/0.00", "-50.00", kVoided, "1000000002"}, share("2", "0.00", "0.00"), "1100.00"},
          // 0 - 120: the other ticket's fee owed frees nothing to pay back.
          {{'R', "100", "20", "", "-50.00", "-120.00", kRefunded}, last, "170.00"}}},
        {"1,500.00 of 3,000.00 collected: shares of 500.00",
         3,
         "3000",
         "1500.00",
         nullptr,
         "2900",
         {{{'R', "100", "", "", "0.00", "400.00", kRefunded, "1000000002"}, share("3", "1,500.00", "500.00"), "666.66"},
          {{'W', "0", "", "", "/400.00", "500.00", kVoided, "1000000003"}, share("3", "1,500.00", "500.00"), "1133.32"},
          {{'R', "100", "", "", "900.00", "500.00", kRefunded}, last, "100.00"}}},
        {"rewards of 30.00 paid, shared too; a fee above the share proposes 0.00",
         3,
         "1000",
         "1000.00",
         "30.00",
         "900",
         // 333.34 - 10.00 = 323.34, less a fee of 400.00.
         {{{'R', "400", "", "", "0.00", "0.00", kRefunded}, share("3", "1,000.00", "323.34"), "400.00"},
          {{'W', "0", "", "", "/0.00", "323.33", kVoided, "1000000002"}, share("3", "1,000.00", "323.33"), "376.67"},
          // 1,000 - 30 - 323.33.
          {{'R', "0", "", "", "323.33", "646.67", kRefunded, "1000000003"}, last, "0.00"}}},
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
