// The collection status query: its proposed period from the server's clock,
// the period to the minute with both minutes whole (a sale within the last
// minute of a month lies in that month), the number range with
// its checks in order, inclusive bounds and the bounds' length, the code
// tables and the count and sums of the totals line, switching between the
// two queries, and its rights check. Driven through the sheet's widgets.
#include "support/businessfixture.h"
#include "support/decimals.h"
#include "support/fieldkeys.h"
#include "support/layoutcheck.h"
#include "support/mouse.h"
#include "support/procedurestandin.h"
#include "support/shown.h"

#include "finance/w_tkt_sk_ask.h"
#include "runtime/datetime.h"
#include "shell/sheets.h"

#include <QLineEdit>
#include <QTest>

#include <optional>
#include <span>

namespace {

using testsupport::columnValues;
using testsupport::dec;
using testsupport::giveFocus;
using testsupport::shownText;
using testsupport::keyClicks;

// One sale record as the collection query reads it.
struct SkAskSale {
    qint32 flow;
    const char* code;
    const char* number;
    const char* at;         // dt_do
    const char* collected;  // tkt_sk_status
    const char* rewarded;   // if_bouns_back
    const char* type;
    const char* area;
    const char* receive;
    const char* bounsCo;
    const char* bounsPsn;
    const char* bonusBack;
    const char* paid;  // bouns_tl_fang
    const char* sale;
    const char* protect;
    const char* face;
    const char* refundBack;   // nullptr: null
    const char* refundBackW;  // nullptr: null
};

// Six sales in the week to 2004-04-15 (two in each collection state and in
// each reward state), two just outside it, and two outside it that the
// number range must tell apart: another code with a number inside the range,
// and a longer number that lies inside the range as text.
const SkAskSale kSkAskSales[] = {
    {1, "999", "12345678", "2004-04-08 00:00:00", "Y", "Y", "P", "D", "1000.10", "10.10", "5.20", "3.30", "18.60",
     "1000.10", "950.00", "1100.00", nullptr, nullptr},
    {2, "999", "12345679", "2004-04-09 12:00:00", "P", "P", "B", "I", "500.20", "20.20", "0.00", "0.00", "10.00",
     "800.20", "750.10", "900.00", nullptr, nullptr},
    {3, "999", "12345680", "2004-04-15 23:59:00", "N", "N", "A", "D", "0.00", "0.00", "0.00", "0.00", "0.00", "600.30",
     "580.70", "650.00", nullptr, nullptr},
    {4, "999", "12345681", "2004-04-12 08:30:00", "Y", "P", "P", "D", "700.70", "7.70", "3.30", "1.10", "5.50",
     "700.70", "680.20", "760.00", "650.00", nullptr},
    {5, "999", "12345682", "2004-04-13 09:15:00", "P", "N", "B", "I", "100.10", "1.10", "0.00", "0.00", "0.00",
     "1200.40", "1150.30", "1300.00", nullptr, "90.10"},
    {6, "999", "12345683", "2004-04-14 16:45:00", "N", "Y", "P", "D", "0.00", "30.30", "10.10", "20.20", "60.60",
     "2000.20", "1900.10", "2100.00", nullptr, nullptr},
    {7, "999", "12345684", "2004-04-07 23:59:59", "Y", "Y", "P", "D", "1.00", "1.00", "1.00", "1.00", "1.00", "1.00",
     "1.00", "1.00", nullptr, nullptr},
    {8, "999", "12345685", "2004-04-16 00:00:00", "Y", "Y", "P", "D", "1.00", "1.00", "1.00", "1.00", "1.00", "1.00",
     "1.00", "1.00", nullptr, nullptr},
    {9, "9'9", "12345679", "2004-03-01 10:00:00", "Y", "N", "P", "D", "9.00", "0.00", "0.00", "0.00", "0.00", "9.00",
     "9.00", "9.00", nullptr, nullptr},
    {10, "999", "123456785", "2004-03-01 10:00:00", "Y", "N", "P", "D", "9.00", "0.00", "0.00", "0.00", "0.00", "9.00",
     "9.00", "9.00", nullptr, nullptr},
};

// The totals line's count and sums, as the grid holds and shows them.
struct SkAskTotals {
    long count;
    const char* receive;
    const char* bounsCo;
    const char* bounsPsn;
    const char* bonusBack;
    const char* sale;
    const char* protect;
    const char* face;
    const char* refundBack;
    const char* refundBackW;
};

// Airlines in the code list's order: 1 "999-国航", 2 "9'9-引号", 3 "ZZ-无票证".
class CollectionQuery : public testsupport::BusinessTest {
protected:
    void setUpFixture() override
    {
        BusinessTest::setUpFixture();
        addAirline(QStringLiteral("CA"), QStringLiteral("国航"), QStringLiteral("999"));
        addAirline(QStringLiteral("QQ"), QStringLiteral("引号"), QStringLiteral("9'9"));
        addAirline(QStringLiteral("ZZ"), QStringLiteral("无票证"));
    }
    void TearDown() override
    {
        clock_.reset();
        BusinessTest::TearDown();
    }
    void setServerTime(const char* stamp)
    {
        clock_.reset();
        clock_ = std::make_unique<testsupport::ServerClockStandIn>(stamp);
    }
    static rt::Value money(const char* text)
    {
        return text ? testsupport::decValue(text) : rt::Value::null(rt::Type::Decimal);
    }
    void addSales(std::span<const SkAskSale> sales = kSkAskSales)
    {
        for (const SkAskSale& s : sales) {
            exec(QStringLiteral(
                     "INSERT INTO tick_saled (flow_id, tkt_id, air_code3, tkt_no, dt_do, tkt_sk_status, if_bouns_back, "
                     "tkt_type, tkt_i_d, receive_fare, bouns_co, bouns_psn, bonus_back, bouns_tl_fang, sale_fare, "
                     "protect_fare, face_fare, refund_back, refund_back_w, emp_no, co_no, passenger, hd_ct_code3, "
                     "jpls) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'E01', 'C001', ?, "
                     "'PEK-SHA', 2)"),
                 {s.flow,
                  s.flow,
                  QString::fromLatin1(s.code),
                  QString::fromLatin1(s.number),
                  rt::Value(rt::datetime(s.at)),
                  QString::fromLatin1(s.collected),
                  QString::fromLatin1(s.rewarded),
                  QString::fromLatin1(s.type),
                  QString::fromLatin1(s.area),
                  money(s.receive),
                  money(s.bounsCo),
                  money(s.bounsPsn),
                  money(s.bonusBack),
                  money(s.paid),
                  money(s.sale),
                  money(s.protect),
                  money(s.face),
                  money(s.refundBack),
                  money(s.refundBackW),
                  QStringLiteral("乘客%1").arg(s.flow)});
        }
        ASSERT_COMMITS(tr());
    }
    static QStringList flows(w_tkt_sk_ask* w) { return columnValues(w->dw_1, QStringLiteral("flow_id")); }
    static void expectTotals(w_tkt_sk_ask* w, const SkAskTotals& t)
    {
        u_dw* dw = w->dw_1;
        EXPECT_EQ(dw->getItem(1, QStringLiteral("count_tkt_no")).toString(), QString::number(t.count));
        const struct {
            const char* name;
            const char* value;
        } sums[] = {
            {"sum_receive_fare", t.receive}, {"sum_bouns_co", t.bounsCo},       {"sum_bouns_psn", t.bounsPsn},
            {"sum_bonus_back", t.bonusBack}, {"sum_sale_fare", t.sale},         {"sum_protect_fare", t.protect},
            {"sum_face_fare", t.face},       {"sum_refund_back", t.refundBack}, {"sum_refund_back_w", t.refundBackW}};
        for (const auto& s : sums) {
            SCOPED_TRACE(s.name);
            EXPECT_EQ(dw->getItem(1, QString::fromLatin1(s.name)).toDecimal(), dec(s.value));
        }
    }
    // Replaces a field's text by keys: everything selected and deleted,
    // then the characters typed.
    static void retype(QLineEdit* field, const QString& text)
    {
        giveFocus(field);
        field->selectAll();
        testsupport::keyClick(field, Qt::Key_Delete);
        keyClicks(field, text);
    }
    // Types a date-time into a period field over what it shows: the digits
    // of "yyyymmddhhmm" from its first position.
    static void typeTime(u_em* field, const char* digits)
    {
        giveFocus(field->lineEdit());
        testsupport::keyClick(field->lineEdit(), Qt::Key_Home);
        keyClicks(field->lineEdit(), QString::fromLatin1(digits));
    }
    QString lastMessage() const
    {
        return messages().empty() ? QString() : messages().back().title + QLatin1Char('|') + messages().back().text;
    }

    std::unique_ptr<testsupport::ServerClockStandIn> clock_;
};

TEST_F(CollectionQuery, ProposesTheLastEightDaysToTheMinuteAndReadsNothing)
{
    addSales();
    const struct {
        const char* now;
        const char* start;
        const char* end;
    } cases[] = {
        {"2004-04-15 09:00:00", "2004/04/08 00:00", "2004/04/15 23:59"},
        {"2004-03-07 00:00:00", "2004/02/29 00:00", "2004/03/07 23:59"},  // a leap day
        {"2005-01-03 23:59:59", "2004/12/27 00:00", "2005/01/03 23:59"},  // across the year
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.now);
        setServerTime(c.now);
        auto* w = openSheet<w_tkt_sk_ask>();
        ASSERT_TRUE(w);
        EXPECT_EQ(w->text(), QStringLiteral("机票收款情况"));
        EXPECT_EQ(w->em_s->text(), QString::fromLatin1(c.start));
        EXPECT_EQ(w->em_e->text(), QString::fromLatin1(c.end));
        EXPECT_TRUE(w->cb_time->isEnabled());
        EXPECT_FALSE(w->cb_tkt_no->isEnabled());
        EXPECT_EQ(w->dw_1->dataObject(), QStringLiteral("dw_sk_ask_dt"));
        EXPECT_EQ(w->dw_1->rowCount(), 0) << "nothing read before a query";
        EXPECT_EQ(w->ddlb_1->of_get_currentindex(), 0);
        rt::ui::close(w);
    }
    EXPECT_TRUE(messages().empty());
}

// The proposed period, then typed ones: both ends included to the minute,
// each query with its own count and exact sums; the code tables and the
// operator's name as shown.
TEST_F(CollectionQuery, ThePeriodQueryListsToTheMinuteWithItsCountAndSums)
{
    addSales();
    setServerTime("2004-04-15 09:00:00");
    auto* w = openSheet<w_tkt_sk_ask>();
    ASSERT_TRUE(w);
    testsupport::showActive(w->widget());
    testsupport::mouseClick(w->cb_time->widget());
    EXPECT_EQ(flows(w), QStringList({"1", "2", "3", "4", "5", "6"}));
    EXPECT_FALSE(w->cb_time->isEnabled());
    expectTotals(w, {6, "2301.10", "69.40", "18.60", "24.60", "6301.90", "6011.40", "6810.00", "650.00", "90.10"});
    EXPECT_EQ(shownText(w->dw_1, 1, QStringLiteral("sum_receive_fare")), QStringLiteral("2,301.10"));
    EXPECT_EQ(shownText(w->dw_1, 1, QStringLiteral("count_tkt_no")), QStringLiteral("6"));
    EXPECT_EQ(shownText(w->dw_1, 1, QStringLiteral("receive_fare")), QStringLiteral("1,000.10"));
    EXPECT_EQ(w->dw_1->describe(QStringLiteral("DataWindow.ReadOnly")).toLower(), QStringLiteral("yes"));

    const struct {
        long row;
        const char* collected;
        const char* rewarded;
        const char* type;
        const char* area;
    } shown[] = {
        {1, "已收讫", "全返", "机打本票", "国内"},
        {2, "未付清", "部分返", "BSP  票", "国际"},
        {3, "未付", "未返", "手工本票", "国内"},
    };
    for (const auto& s : shown) {
        SCOPED_TRACE(s.row);
        EXPECT_EQ(shownText(w->dw_1, s.row, QStringLiteral("tkt_sk_status")), QString::fromUtf8(s.collected));
        EXPECT_EQ(shownText(w->dw_1, s.row, QStringLiteral("if_bouns_back")), QString::fromUtf8(s.rewarded));
        EXPECT_EQ(shownText(w->dw_1, s.row, QStringLiteral("tkt_type")), QString::fromUtf8(s.type));
        EXPECT_EQ(shownText(w->dw_1, s.row, QStringLiteral("tkt_i_d")), QString::fromUtf8(s.area));
    }
    EXPECT_EQ(shownText(w->dw_1, 1, QStringLiteral("emp_no")), QStringLiteral("张三"));
    EXPECT_EQ(shownText(w->dw_1, 1, QStringLiteral("bouns_tl_fang")), QStringLiteral("18.60"));

    // A period one minute wider at each end: the second before the start
    // and the first instant after the end are in.
    typeTime(w->em_s, "200404072359");
    typeTime(w->em_e, "200404160000");
    EXPECT_EQ(w->em_s->text(), QStringLiteral("2004/04/07 23:59"));
    ASSERT_TRUE(w->cb_time->isEnabled());
    testsupport::mouseClick(w->cb_time->widget());
    EXPECT_EQ(flows(w), QStringList({"1", "2", "3", "4", "5", "6", "7", "8"}));
    typeTime(w->em_s, "200404080000");
    typeTime(w->em_e, "200404152359");
    testsupport::mouseClick(w->cb_time->widget());
    EXPECT_EQ(flows(w), QStringList({"1", "2", "3", "4", "5", "6"}));

    // An incomplete end does nothing and keeps the rows and the button.
    giveFocus(w->em_e->lineEdit());
    testsupport::keyClick(w->em_e->lineEdit(), Qt::Key_Home);
    testsupport::keyClick(w->em_e->lineEdit(), Qt::Key_Delete);
    ASSERT_TRUE(w->cb_time->isEnabled());
    testsupport::mouseClick(w->cb_time->widget());
    EXPECT_TRUE(w->cb_time->isEnabled());
    EXPECT_EQ(w->dw_1->rowCount(), 6);

    // A start after the end is not refused: the grid comes back empty.
    typeTime(w->em_s, "200404160000");
    typeTime(w->em_e, "200404152359");
    ASSERT_TRUE(w->cb_time->isEnabled());
    testsupport::mouseClick(w->cb_time->widget());
    EXPECT_EQ(w->dw_1->rowCount(), 0);
    EXPECT_TRUE(messages().empty());
}

// Sales within the last minute of March (at its half, within its last
// second, at its last millisecond) lie in March, typed to the minute as the
// sheet shows it and in the period it proposes: the months add up to the
// two together.
TEST_F(CollectionQuery, AMonthTakesInItsLastMinute)
{
    const auto sale = [](qint32 flow, const char* number, const char* at) {
        return SkAskSale{flow,   "999",  number, at,     "Y",     "Y",     "P",     "D",     "10.00",
                         "0.00", "0.00", "0.00", "0.00", "10.00", "10.00", "10.00", nullptr, nullptr};
    };
    const SkAskSale sales[] = {
        sale(21, "22000021", "2004-03-31 23:59:30"),     sale(22, "22000022", "2004-03-31 23:59:59.500"),
        sale(23, "22000023", "2004-03-31 23:59:59.999"), sale(24, "22000024", "2004-04-01 00:00:00"),
        sale(25, "22000025", "2004-04-30 12:00:00"),     sale(26, "22000026", "2004-02-29 23:59:59.999"),
        sale(27, "22000027", "2004-05-01 00:00:00"),
    };
    addSales(sales);
    setServerTime("2004-03-31 09:00:00");
    auto* w = openSheet<w_tkt_sk_ask>();
    ASSERT_TRUE(w);
    testsupport::showActive(w->widget());
    testsupport::mouseClick(w->cb_time->widget());
    EXPECT_EQ(flows(w), QStringList({"21", "22", "23"})) << "the proposed week to 23:59";

    const struct {
        const char* start;
        const char* end;
        QStringList flows;
    } periods[] = {
        {"200403010000", "200403312359", {"21", "22", "23"}},
        {"200404010000", "200404302359", {"24", "25"}},
        {"200403010000", "200404302359", {"21", "22", "23", "24", "25"}},
        {"200403312359", "200403312359", {"21", "22", "23"}},  // one minute, whole
        {"200402010000", "200402292358", {}},                  // 23:59 of the 29th is left out
    };
    for (const auto& p : periods) {
        SCOPED_TRACE(std::string(p.start) + " " + p.end);
        retype(w->em_s->lineEdit(), QString::fromLatin1(p.start));
        retype(w->em_e->lineEdit(), QString::fromLatin1(p.end));
        ASSERT_TRUE(w->cb_time->isEnabled());
        testsupport::mouseClick(w->cb_time->widget());
        EXPECT_EQ(flows(w), p.flows);
    }
    EXPECT_TRUE(messages().empty());
}

// The number range as typed: the code chosen by type-ahead, both bounds
// listed, another code's and a longer number (inside the range as text)
// not; Enter moves on from a filled number; the code goes to the database
// bound, quote and all; a code without a stock code lists nothing.
TEST_F(CollectionQuery, TheNumberQueryListsTheRangeOfTheBoundsLengthInclusive)
{
    addSales();
    setServerTime("2004-04-15 09:00:00");
    auto* w = openSheet<w_tkt_sk_ask>();
    ASSERT_TRUE(w);
    QLineEdit* start = w->em_min->lineEdit();
    QLineEdit* end = w->em_max->lineEdit();
    giveFocus(w->ddlb_1->lineEdit());
    keyClicks(w->ddlb_1->lineEdit(), QStringLiteral("9"));
    EXPECT_EQ(w->ddlb_1->of_get_currentindex(), 1);
    EXPECT_FALSE(w->cb_tkt_no->isEnabled()) << "no numbers";
    giveFocus(start);
    keyClicks(start, QStringLiteral("12345678"));
    testsupport::keyClick(start, Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return end->hasFocus(); }, 2000));
    EXPECT_FALSE(w->cb_tkt_no->isEnabled()) << "no last number";
    keyClicks(end, QStringLiteral("12345680"));
    ASSERT_TRUE(w->cb_tkt_no->isEnabled());
    testsupport::keyClick(end, Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return w->cb_tkt_no->widget()->hasFocus(); }, 2000));
    testsupport::keyClick(w->cb_tkt_no->widget(), Qt::Key_Return);
    testsupport::settle();
    EXPECT_EQ(w->dw_1->dataObject(), QStringLiteral("dw_sk_ask_tkt_no"));
    EXPECT_EQ(flows(w), QStringList({"1", "2", "3"}));
    EXPECT_FALSE(w->cb_tkt_no->isEnabled());
    expectTotals(w, {3, "1500.30", "30.30", "5.20", "3.30", "2400.60", "2280.80", "2650.00", "0.00", "0.00"});

    // One number: that ticket alone.
    retype(start, QStringLiteral("12345679"));
    retype(end, QStringLiteral("12345679"));
    ASSERT_TRUE(w->cb_tkt_no->isEnabled());
    testsupport::mouseClick(w->cb_tkt_no->widget());
    EXPECT_EQ(flows(w), QStringList({"2"}));

    // Nine digits: only the nine-digit number.
    retype(start, QStringLiteral("123456780"));
    retype(end, QStringLiteral("123456789"));
    testsupport::mouseClick(w->cb_tkt_no->widget());
    EXPECT_EQ(flows(w), QStringList({"10"}));

    // Another code, its quote bound as a value.
    w->ddlb_1->of_selectitem(2);
    w->ddlb_1_selectionchanged(2);
    retype(start, QStringLiteral("12345678"));
    retype(end, QStringLiteral("12345680"));
    testsupport::mouseClick(w->cb_tkt_no->widget());
    EXPECT_EQ(flows(w), QStringList({"9"}));

    w->ddlb_1->of_selectitem(3);
    w->ddlb_1_selectionchanged(3);
    ASSERT_TRUE(w->cb_tkt_no->isEnabled());
    testsupport::mouseClick(w->cb_tkt_no->widget());
    EXPECT_EQ(w->dw_1->rowCount(), 0);

    // Back to the period: its own object and rows again.
    typeTime(w->em_s, "200404080000");
    testsupport::mouseClick(w->cb_time->widget());
    EXPECT_EQ(w->dw_1->dataObject(), QStringLiteral("dw_sk_ask_dt"));
    EXPECT_EQ(flows(w), QStringList({"1", "2", "3", "4", "5", "6"}));
    EXPECT_TRUE(messages().empty());
}

// The report frame's fields clicked and typed into in a clerk's order: a
// ticket number typed after a click on 票号 lands there, the period as typed
// stays, and each query lists what its own fields say.
TEST_F(CollectionQuery, KeysAfterAClickLandInTheFieldClicked)
{
    addSales();
    setServerTime("2004-04-15 09:00:00");
    auto* w = openSheet<w_tkt_sk_ask>();
    ASSERT_TRUE(w);
    testsupport::showActive(w->widget());
    ASSERT_NO_FATAL_FAILURE(testsupport::clickAndTypeEach({
        {w->ddlb_1->lineEdit(), "9"},
        {w->em_s->lineEdit(), "200404070000"},  // chain: on to the period's end
        {w->em_min->lineEdit(), "12345678"},    // on to the last number
        {w->em_max->lineEdit(), "12345680"},
    }));
    EXPECT_EQ(w->em_s->text(), QStringLiteral("2004/04/07 00:00"));
    EXPECT_EQ(w->em_e->text(), QStringLiteral("2004/04/15 23:59"));
    EXPECT_EQ(w->em_min->text(), QStringLiteral("12345678"));
    EXPECT_EQ(w->em_max->text(), QStringLiteral("12345680"));
    ASSERT_TRUE(w->cb_tkt_no->isEnabled());
    testsupport::mouseClick(w->cb_tkt_no->widget());
    EXPECT_EQ(flows(w), QStringList({"1", "2", "3"}));
    ASSERT_TRUE(w->cb_time->isEnabled());
    testsupport::mouseClick(w->cb_time->widget());
    EXPECT_EQ(flows(w), QStringList({"1", "2", "3", "4", "5", "6", "7"}));
    EXPECT_TRUE(messages().empty());
}

// The range checks, in this order, each under "错误信息": nothing is read,
// the rows listed stay and the button stays on.
TEST_F(CollectionQuery, TheRangeIsCheckedInOrderBeforeAnythingIsRead)
{
    addSales();
    setServerTime("2004-04-15 09:00:00");
    auto* w = openSheet<w_tkt_sk_ask>();
    ASSERT_TRUE(w);
    w->ddlb_1->of_selectitem(1);
    w->ddlb_1_selectionchanged(1);
    QLineEdit* start = w->em_min->lineEdit();
    QLineEdit* end = w->em_max->lineEdit();
    retype(start, QStringLiteral("12345678"));
    retype(end, QStringLiteral("12345678"));
    testsupport::mouseClick(w->cb_tkt_no->widget());
    ASSERT_EQ(flows(w), QStringList({"1"}));
    const struct {
        const char* start;
        const char* end;
        const char* message;
    } cases[] = {
        {"1234567", "12345678", "错误信息|票号至少八位！！"},
        {"12345678", "1234567", "错误信息|票号至少八位！！"},
        {"1234567", "123456789", "错误信息|票号至少八位！！"},  // the length before the lengths' match
        {"12345678", "123456789", "错误信息|开始票号与结束票号位数必须相符！！"},
        {"123456790", "12345678", "错误信息|开始票号与结束票号位数必须相符！！"},  // before the order
        {"12345679", "12345678", "错误信息|开始票号必须小于等于结束票号！！"},
        {"0000000009", "0000000008", "错误信息|开始票号必须小于等于结束票号！！"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.start) + " " + c.end);
        retype(start, QString::fromLatin1(c.start));
        retype(end, QString::fromLatin1(c.end));
        ASSERT_TRUE(w->cb_tkt_no->isEnabled());
        const auto before = messages().size();
        testsupport::mouseClick(w->cb_tkt_no->widget());
        ASSERT_EQ(messages().size(), before + 1);
        EXPECT_EQ(lastMessage(), QString::fromUtf8(c.message));
        EXPECT_EQ(flows(w), QStringList({"1"})) << "the rows listed stay";
        EXPECT_TRUE(w->cb_tkt_no->isEnabled());
    }
    // The rule: both numbers filled and a code chosen.
    retype(end, QString());
    EXPECT_FALSE(w->cb_tkt_no->isEnabled());
    keyClicks(end, QStringLiteral("1"));
    EXPECT_TRUE(w->cb_tkt_no->isEnabled());
    testsupport::keyClick(end, Qt::Key_Backspace);
    testsupport::keyClick(end, Qt::Key_Return);
    EXPECT_TRUE(end->hasFocus()) << "an empty number keeps the focus";
}

TEST_F(CollectionQuery, LaysOutTheGridUnderTheInputsAndShowsTheFixture)
{
    addSales();
    setServerTime("2004-04-15 09:00:00");
    auto* w = openSheet<w_tkt_sk_ask>();
    ASSERT_TRUE(w);
    EXPECT_EQ(testsupport::layoutFaults(w).join(QLatin1Char('\n')).toStdString(), "");
    EXPECT_EQ(w->dw_1->x(), 10);
    EXPECT_EQ(w->dw_1->y(), 230);
    w->setSize(w->width() + 300, w->height() + 200);
    EXPECT_EQ(w->dw_1->width(), w->workSpaceWidth() - 20);
    EXPECT_EQ(w->dw_1->height(), w->workSpaceHeight() - 240);
    EXPECT_EQ(testsupport::layoutFaults(w).join(QLatin1Char('\n')).toStdString(), "");
    w->setSize(w->width() - 300, w->height() - 200);
    w->cb_time_clicked();
    ASSERT_EQ(w->dw_1->rowCount(), 6);
    testsupport::screenshot(w, QStringLiteral("w_tkt_sk_ask.png"));
}

TEST_F(CollectionQuery, OpensOnlyForAnOperatorHoldingItsItem)
{
    EXPECT_EQ(shell_sheet_refusal(QStringLiteral("w_tkt_sk_ask")), QString());
    exec(QStringLiteral("DELETE FROM czyqxb WHERE xh IN (SELECT xh FROM qxb WHERE w_name = 'w_tkt_sk_ask')"));
    ASSERT_COMMITS(tr());
    EXPECT_EQ(shell_sheet_refusal(QStringLiteral("w_tkt_sk_ask")),
              QStringLiteral("您没有使用《收款情况》的权限！！！"));
}

}  // namespace
