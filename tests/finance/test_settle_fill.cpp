// The batch fill of the airline settlement sheet on the range-fill core:
// its range checks, what it writes for each answer, numbers found, missing
// and filtered, the width of the numbers, and the enabling of 填入.
#include "settle_air_fixture.h"

#include "support/fieldkeys.h"

#include <QTest>

namespace {

using settletest::SettleAirTest;

// Each test starts from the same five retrieved rows, 12345678 to 12345682 under code 999. It puts
// values in the fill fields, triggers the fill with queued answers, then compares the messages
// shown and the whole grid as text. Comparing every row, not just the target ones, also catches a
// write outside the range.
class SettleFill : public SettleAirTest {
protected:
    void setUpFixture() override
    {
        SettleAirTest::setUpFixture();
        // Both codes get the same five numbers, so the count of five rows below holds only if the
        // retrieval keeps to one code.
        stock("999", 12345678, 5);
        stock("781", 12345678, 5, 8, 20);
        // Known old values on every ticket: a fill that keeps a price, rebate, flag or remark
        // shows 1, 2, N or 旧, which differ from the values the tests fill in.
        exec(QStringLiteral("UPDATE ticket SET settle_fare = 1, if_settle_air = 'N', tkt_bouns_back = 2, "
                            "if_bouns_back = 'N', tkt_live_cmt = '旧'"));
        ASSERT_COMMITS(tr());
        retrieve(1, QStringLiteral("12345678"), QStringLiteral("12345682"));
        ASSERT_EQ(w->dw_1->rowCount(), 5);
        // Drops whatever the setup showed, so a test can compare the complete message list.
        clearMessages();
    }
    // Sets the range as text and calls the click handler directly, so it runs whatever the enabled
    // state of 填入. Tests about that state type keys or click the button instead.
    void fill(const QString& start, const QString& end)
    {
        w->em_ts->setText(start);
        w->em_te->setText(end);
        w->cb_fill_clicked();
    }
    // Each row as "number settle flag rebate flag remark".
    QStringList grid() const
    {
        QStringList out;
        auto* ds = w->dw_1->dataStore();
        // A row hidden by a filter sits in the Filter buffer, so both are read. The sort at the
        // end makes the result independent of which buffer a row came from.
        for (const rt::dw::Buffer b : {rt::dw::Buffer::Primary, rt::dw::Buffer::Filter})
            for (long r = 1; r <= ds->rowCount(b); ++r) {
                QStringList cells;
                for (const char* c :
                     {"tkt_no", "settle_fare", "if_settle_air", "tkt_bouns_back", "if_bouns_back", "tkt_live_cmt"}) {
                    const rt::Value v = ds->getItem(r, QString::fromLatin1(c), b);
                    // Null reads as "-", which keeps it apart from an empty remark; that one
                    // leaves only a trailing space. Decimals are normalized, so 880.50 and 880.5
                    // compare equal.
                    cells << (v.isNull()                      ? QStringLiteral("-")
                              : v.type() == rt::Type::Decimal ? v.toDecimal().normalized().toString()
                                                              : v.toString());
                }
                out << cells.join(QLatin1Char(' '));
            }
        out.sort();
        return out;
    }
    static QString row(const char* no, const char* rest)
    {
        return QString::fromLatin1(no) + QLatin1Char(' ') + QString::fromUtf8(rest);
    }
};

// No answers are queued: each refusal has to come before the confirmation question, leaving one
// error message as the complete list.
TEST_F(SettleFill, RangeChecksStopBeforeAnythingChanges)
{
    const QStringList before = grid();
    // The rows also pin the order of the checks. An eight-digit start with a seven-digit end
    // reports the minimum length, not the unequal widths. 012345678 lies numerically inside the
    // retrieved range, so only its nine digits can refuse it. The last two rows miss the range by
    // one at either end: 12345677 and 12345683.
    const struct {
        const char* start;
        const char* end;
        const char* message;
    } cases[] = {
        {"1234567", "12345679", "成批填入票号至少八位！！"},
        {"12345678", "1234567", "成批填入票号至少八位！！"},
        {"12345678", "123456790", "成批填入开始票号与结束票号位数必须相符！！"},
        {"12345680", "12345679", "成批填入开始票号必须小于等于结束票号！！"},
        {"012345678", "012345679", "成批填入票号位数不等于检索票号！！"},
        {"12345677", "12345679", "成批填入票号不在检索票号范围内！！"},
        {"12345679", "12345683", "成批填入票号不在检索票号范围内！！"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        clearMessages();
        fill(QString::fromLatin1(c.start), QString::fromLatin1(c.end));
        EXPECT_EQ(texts(), QStringList{QStringLiteral("错误信息|") + QString::fromUtf8(c.message)});
    }
    // The settle price field emptied.
    clearMessages();
    w->em_settle_fare->setText(QString());
    // The range is valid here, so the fill gets as far as the emptied price.
    fill(QStringLiteral("12345678"), QStringLiteral("12345679"));
    EXPECT_EQ(texts(), QStringList{"错误信息|成批填入航空结算价不能为空！！"});
    // One comparison covers all the refusals above, since none of them may leave a trace in the
    // grid.
    EXPECT_EQ(grid(), before);

    // Before any retrieval every fill stops at the width check.
    auto* fresh = openSheet<w_settle_air>();
    // A second sheet is needed because w already holds a retrieval; fill() works on w, so the
    // steps are spelled out here.
    ASSERT_TRUE(fresh);
    clearMessages();
    fresh->em_ts->setText(QStringLiteral("12345678"));
    fresh->em_te->setText(QStringLiteral("12345678"));
    fresh->cb_fill_clicked();
    EXPECT_EQ(texts(), QStringList{"错误信息|成批填入票号位数不等于检索票号！！"});
}

// The range 12345679 to 12345681 leaves one retrieved row free on each side, which shows that both
// ends are included and nothing beyond them is touched.
TEST_F(SettleFill, WritesFollowTheAnswers)
{
    const QString confirm = QStringLiteral(
        "提示信息|填入航空结算价：\r\n票号起止：\r\n999-12345679 -- 12345681\r\n是否确定填入？");
    const QString zeroPrice = QStringLiteral("提示信息|航空结算价为 0 \r\n是否确定填入航空结算价？");
    const QString zeroBack = QStringLiteral("提示信息|后返金额为 0 \r\n是否确定填入金额？");
    // Answer 1 accepts and 2 declines, one for each question in asked. With price 0, rebate 12 and
    // answers 1, 2, the range is confirmed but the zero price declined: price 1 and flag N stay,
    // while rebate 12, its flag Y and the remark are still written. A null written means the fill
    // was cancelled at the first question.
    const struct {
        const char* price;
        const char* back;
        bool settled, backed;
        std::vector<qint16> answers;
        QStringList asked;
        const char* written;  // the row 12345680 afterwards
    } cases[] = {
        {"880.5", "12", true, true, {1}, {confirm}, "880.5 Y 12 Y 新"},
        {"880.5", "12", false, false, {1}, {confirm}, "880.5 N 12 N 新"},
        {"0", "12", true, true, {1, 2}, {confirm, zeroPrice}, "1 N 12 Y 新"},  // 否: price and flag kept
        {"0", "12", true, true, {1, 1}, {confirm, zeroPrice}, "0 Y 12 Y 新"},
        {"880.5", "0", true, false, {1, 2}, {confirm, zeroBack}, "880.5 Y 2 N 新"},  // 否: rebate and flag kept
        {"880.5", "", true, false, {1, 1}, {confirm, zeroBack}, "880.5 Y 0 N 新"},   // empty reads 0
        {"0", "0", true, true, {1, 2, 2}, {confirm, zeroPrice, zeroBack}, "1 N 2 N 新"},
        {"880.5", "12", true, true, {2}, {confirm}, nullptr},  // 取消
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.price) + "/" + c.back);
        // The previous case wrote into these rows, so the old values are put back before the
        // snapshot is taken.
        for (long r = 1; r <= w->dw_1->rowCount(); ++r) {
            w->dw_1->setItem(r, QStringLiteral("settle_fare"), dec("1"));
            w->dw_1->setItem(r, QStringLiteral("if_settle_air"), QStringLiteral("N"));
            w->dw_1->setItem(r, QStringLiteral("tkt_bouns_back"), dec("2"));
            w->dw_1->setItem(r, QStringLiteral("if_bouns_back"), QStringLiteral("N"));
            w->dw_1->setItem(r, QStringLiteral("tkt_live_cmt"), QStringLiteral("旧"));
        }
        const QStringList before = grid();
        // Both buttons start opposite to their state after a completed fill, so the checks below
        // can't pass on a leftover state.
        w->cb_save->setEnabled(false);
        w->cb_fill->setEnabled(true);
        w->em_settle_fare->setText(QString::fromLatin1(c.price));
        w->em_back->setText(QString::fromLatin1(c.back));
        (c.settled ? w->rb_y : w->rb_n)->setChecked(true);
        (c.backed ? w->rb_back_y : w->rb_back_n)->setChecked(true);
        // The blanks around the remark are there on purpose: the expected rows hold it trimmed.
        w->sle_cmt->setText(QStringLiteral(" 新 "));
        clearMessages();
        for (const qint16 a : c.answers)
            answerWith({a});
        fill(QStringLiteral("12345679"), QStringLiteral("12345681"));
        EXPECT_EQ(texts(), c.asked);
        // Button 2 is the declining one, so it has to be the default of every question.
        for (const auto& m : messages())
            EXPECT_EQ(m.defaultButton, 2);
        if (!c.written) {
            EXPECT_EQ(grid(), before);
            EXPECT_FALSE(w->cb_save->isEnabled());
            continue;
        }
        EXPECT_EQ(grid(),
                  QStringList({row("12345678", "1 N 2 N 旧"), row("12345679", c.written), row("12345680", c.written),
                               row("12345681", c.written), row("12345682", "1 N 2 N 旧")}));
        EXPECT_FALSE(w->cb_fill->isEnabled());
        EXPECT_TRUE(w->cb_save->isEnabled());
    }
}

TEST_F(SettleFill, MissingNumbersArePassedOverAndAFilteredOneStops)
{
    w->em_settle_fare->setText(QStringLiteral("5"));
    w->em_back->setText(QStringLiteral("6"));
    w->sle_cmt->setText(QString());

    // 12345680 is gone from the grid: the numbers around it are filled.
    auto* ds = w->dw_1->dataStore();
    // Row 3 is 12345680, as the rows start at 12345678 and count from 1.
    ASSERT_EQ(ds->rowsDiscard(3, 3, rt::dw::Buffer::Primary), 1);
    answerWith({1});
    fill(QStringLiteral("12345678"), QStringLiteral("12345682"));
    EXPECT_EQ(texts().size(), 1);
    EXPECT_EQ(grid(), QStringList({row("12345678", "5 Y 6 Y "), row("12345679", "5 Y 6 Y "),
                                   row("12345681", "5 Y 6 Y "), row("12345682", "5 Y 6 Y ")}));

    // A filter hides 12345681: the rows below it are written, the fill stops
    // there naming it, and the buttons stay as they were.
    w->em_settle_fare->setText(QStringLiteral("7"));
    ASSERT_EQ(w->dw_1->setFilter(QStringLiteral("tkt_no <> '12345681'")), 1);
    ASSERT_EQ(w->dw_1->filter(), 1);
    w->cb_fill->setEnabled(true);
    w->cb_save->setEnabled(false);
    clearMessages();
    answerWith({1});
    fill(QStringLiteral("12345678"), QStringLiteral("12345682"));
    EXPECT_EQ(texts().back(), QStringLiteral("错误信息|票号999-12345681\r\n被过滤掉，请先去掉过滤？"));
    // The rows already written are not taken back: 12345678 and 12345679 hold the new 7. 12345682
    // is visible but lies after the stop, so it keeps 5 from the first fill.
    EXPECT_EQ(grid(), QStringList({row("12345678", "7 Y 6 Y "), row("12345679", "7 Y 6 Y "),
                                   row("12345681", "5 Y 6 Y "), row("12345682", "5 Y 6 Y ")}));
    EXPECT_TRUE(w->cb_fill->isEnabled());
    EXPECT_FALSE(w->cb_save->isEnabled());
}

TEST_F(SettleFill, NumbersKeepTheTypedWidthAndTheRetrievedCode)
{
    // Ten-digit numbers with leading zeros, listed under 781 while the
    // list now shows another code: the fill uses the retrieved code.
    stock("781", 12, 3, 10, 40);  // 0000000012 .. 0000000014
    stock("781", 13, 1, 8, 50);   // 00000013: same number, other width
    // The ten-digit range must leave out the eight-digit 00000013, although its numeric value lies
    // within it.
    retrieve(2, QStringLiteral("0000000012"), QStringLiteral("0000000014"));
    ASSERT_EQ(numbers(), QStringList({"0000000012", "0000000013", "0000000014"}));
    // Moves the list off the retrieved code; the confirmation must still name 781.
    w->ddlb_1->of_selectitem(1);
    w->em_settle_fare->setText(QStringLiteral("9"));
    answerWith({1});
    clearMessages();
    fill(QStringLiteral("0000000013"), QStringLiteral("0000000013"));
    EXPECT_TRUE(texts().first().contains(QStringLiteral("781-0000000013 -- 0000000013")));
    EXPECT_EQ(grid()[1], row("0000000013", "9 Y 0 Y "));
    // The neighbour was stocked after the setup's update, so its flags, rebate and remark are
    // still null.
    EXPECT_EQ(grid()[0], row("0000000012", "0 - - - -"));
}

// The fill fields in the order a clerk clicks them, each a field the chain
// of the one left does not name: what is typed after each click lands in
// the field clicked, and the fill and the save store it as typed.
TEST_F(SettleFill, KeysAfterAClickLandInTheFieldClickedAndAreStoredAsTyped)
{
    // Real clicks and keys depend on the focus, so the sheet must be shown and active first.
    testsupport::showActive(w->widget());
    ASSERT_NO_FATAL_FAILURE(testsupport::clickAndTypeEach({
        {w->em_ts->lineEdit(), "12345679"},         // chain: on to the end
        {w->em_settle_fare->lineEdit(), "880.5"},   // on to 后返
        {w->em_te->lineEdit(), "12345681"},         // on to 结算价
        {w->em_back->lineEdit(), "12"},
        {w->sle_cmt->lineEdit(), "X"},
    }));
    EXPECT_EQ(w->em_ts->text(), QStringLiteral("12345679"));
    EXPECT_EQ(w->em_te->text(), QStringLiteral("12345681"));
    // The field shows two decimals for the typed 880.5; the grid and the table are compared
    // without the trailing zero.
    EXPECT_EQ(w->em_settle_fare->text(), QStringLiteral("880.50"));
    EXPECT_EQ(w->em_back->text(), QStringLiteral("12.00"));
    ASSERT_TRUE(w->cb_fill->isEnabled());

    answerWith({1});
    // Clicks the real button, so its enabled state counts here, unlike with fill().
    testsupport::click(w->cb_fill);
    // Price and rebate are both non-zero, so the range confirmation is the only question.
    EXPECT_EQ(texts().size(), 1);
    clearMessages();
    answerWith({1});
    testsupport::click(w->cb_save);
    EXPECT_EQ(texts().value(1), QStringLiteral("提示信息|保存成功！"));
    // Reads the table rather than the grid, to prove the save reached it. The code condition is
    // needed because 781 has the same numbers.
    EXPECT_EQ(rows(QStringLiteral("SELECT tkt_no, settle_fare, if_settle_air, tkt_bouns_back, if_bouns_back, "
                                  "tkt_live_cmt FROM ticket WHERE air_code3 = '999' ORDER BY tkt_no")),
              QStringList({"12345678|1|N|2|N|旧", "12345679|880.5|Y|12|Y|X", "12345680|880.5|Y|12|Y|X",
                           "12345681|880.5|Y|12|Y|X", "12345682|1|N|2|N|旧"}));
}

TEST_F(SettleFill, TheFillButtonFollowsItsInputs)
{
    // em_ts / em_te judge the range and the price; em_settle_fare / em_back
    // all four. The chain: em_ts -> em_te -> em_settle_fare -> em_back.
    w->em_ts->setText(QString());
    w->em_te->setText(QString());
    w->cb_fill->setEnabled(false);
    testsupport::giveFocus(w->em_ts->lineEdit());
    testsupport::keyClicks(w->em_ts->lineEdit(), QStringLiteral("12345678"));
    EXPECT_FALSE(w->cb_fill->isEnabled());
    testsupport::keyClick(w->em_ts->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(testsupport::focus(), w->em_te->lineEdit());
    testsupport::keyClicks(w->em_te->lineEdit(), QStringLiteral("12345679"));
    EXPECT_TRUE(w->cb_fill->isEnabled());  // the price still "0"
    testsupport::keyClick(w->em_te->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(testsupport::focus(), w->em_settle_fare->lineEdit());
    w->em_back->setText(QString());
    // The range and price are filled at this point, so only the empty rebate can disable the
    // button.
    testsupport::keyClicks(w->em_settle_fare->lineEdit(), QStringLiteral("5"));
    EXPECT_FALSE(w->cb_fill->isEnabled());  // em_back is empty
    testsupport::keyClick(w->em_settle_fare->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(testsupport::focus(), w->em_back->lineEdit());
    testsupport::giveFocus(w->em_ts->lineEdit());
    // The same contents judged from em_ts enable it again: the outcome depends on which field was
    // edited last.
    testsupport::keyClicks(w->em_ts->lineEdit(), QStringLiteral("12345678"));
    EXPECT_TRUE(w->cb_fill->isEnabled());  // em_ts does not look at em_back
    testsupport::giveFocus(w->em_back->lineEdit());
    testsupport::keyClicks(w->em_back->lineEdit(), QStringLiteral("1"));
    testsupport::keyClick(w->em_back->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(testsupport::focus(), w->cb_fill->widget());
}

}  // namespace
