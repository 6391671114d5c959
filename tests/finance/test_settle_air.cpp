// The airline settlement sheet: opening, the search rule and the range
// copied into the fill range, the retrieval's checks and rows, the price
// rule, and the save (one transaction with its "ASET" lines).
#include "settle_air_fixture.h"

#include "support/fieldkeys.h"
#include "support/gridui.h"
#include "support/layoutcheck.h"
#include "support/mouse.h"
#include "support/pdftext.h"
#include "support/procedurestandin.h"
#include "support/tempfolder.h"

#include "runtime/dw/literal.h"
#include "runtime/procedures.h"
#include "runtime/ui/datawindow.h"
#include "runtime/ui/messagebox.h"
#include "shell/sheets.h"

#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

using settletest::SettleAirTest;

// Adds to the shared fixture a way to run the price rule directly on the open sheet `w`, so a case
// can set row values and the typed text independently of each other.
class SettleAir : public SettleAirTest {
protected:
    // The price rule as the grid raises it for an edit of `column`.
    qint32 edit(long row, const char* column, const QString& data)
    {
        // The rule is handed a column object, as the grid would pass it. `data` is the typed text
        // and need not be in the row yet: the face fare cases below leave the row's own face fare
        // null, so a result of 970 can come only from `data`.
        rt::ui::DwObjectRef dwo(QString::fromLatin1(column), QStringLiteral("column"), QStringLiteral("detail"));
        return w->dw_1_qarn_after_itemchanged(qint32(row), &dwo, data);
    }
    void setRow(long row, const rt::Value& face, const rt::Value& rate, const rt::Value& settle)
    {
        w->dw_1->setItem(row, QStringLiteral("face_fare"), face);
        w->dw_1->setItem(row, QStringLiteral("tkt_settle_rate"), rate);
        w->dw_1->setItem(row, QStringLiteral("settle_fare"), settle);
    }
    // Returns the price as text with its decimals, so 970 reads "970.00"; tests that compare
    // amounts normalise the decimal instead.
    QString settle(long row) const { return w->dw_1->getItemString(row, QStringLiteral("settle_fare")); }
};

TEST_F(SettleAir, OpensEmptyAndLaysOut)
{
    EXPECT_EQ(w->text(), QStringLiteral("航空结算及后返"));
    EXPECT_EQ(w->dw_1->rowCount(), 0);
    // Index 0 means that no code is chosen; the first entry of the list is 1.
    EXPECT_EQ(w->ddlb_1->of_get_currentindex(), 0);
    EXPECT_FALSE(w->cb_check->isEnabled());
    EXPECT_FALSE(w->cb_save->isEnabled());
    EXPECT_FALSE(w->cb_fill->isEnabled());
    EXPECT_TRUE(w->rb_y->isChecked());
    EXPECT_TRUE(w->rb_back_y->isChecked());
    EXPECT_EQ(w->em_settle_fare->data().toDecimal(), rt::Decimal(0));
    EXPECT_EQ(w->em_back->data().toDecimal(), rt::Decimal(0));
    EXPECT_EQ(testsupport::layoutFaults(w), QStringList());

    // The grid follows the work area; the inputs keep their places.
    const int ddlbY = w->ddlb_1->y();
    w->setSize(3600, 2400);
    testsupport::settle();
    EXPECT_EQ(w->dw_1->x(), 10);
    EXPECT_EQ(w->dw_1->y(), 350);
    // The grid starts at x 10, and the 20 leaves 10 units free on either side. Its height works
    // the same way: 350 above the grid and 10 below make the 360.
    EXPECT_EQ(w->dw_1->width(), w->workSpaceWidth() - 20);
    EXPECT_EQ(w->dw_1->height(), w->workSpaceHeight() - 360);
    EXPECT_EQ(w->ddlb_1->y(), ddlbY);

    // Only the settlement columns take input; the status is shown only.
    const QStringList editable{"face_fare",      "tkt_settle_rate", "settle_fare", "if_settle_air",
                               "tkt_bouns_back", "if_bouns_back",   "tkt_live_cmt"};
    // A tab sequence of 0 takes a DataWindow column out of editing, so it can be shown without the
    // operator being able to enter it.
    for (const char* column : {"tkt_id", "tkt_no", "air_code3", "tkt_status", "tkt_type", "settle_fare_fang",
                               "if_settle_take", "co_no_take", "dt_take"}) {
        EXPECT_EQ(w->dw_1->describe(QString::fromLatin1(column) + QStringLiteral(".TabSequence")), QStringLiteral("0"))
            << column;
    }
    for (const QString& column : editable)
        EXPECT_NE(w->dw_1->describe(column + QStringLiteral(".TabSequence")), QStringLiteral("0"))
            << qPrintable(column);
}

TEST_F(SettleAir, OpensOnlyForAnOperatorHoldingItsItem)
{
    // An empty answer means the sheet may open; otherwise the answer is the text to show the
    // operator.
    EXPECT_EQ(shell_sheet_refusal(QStringLiteral("w_settle_air")), QString());
    // Takes the sheet's item away from whoever holds it. The item is found through the window
    // name, and the deletion is committed before the right is asked for again.
    exec(QStringLiteral("DELETE FROM czyqxb WHERE xh IN (SELECT xh FROM qxb WHERE w_name = 'w_settle_air')"));
    ASSERT_COMMITS(tr());
    EXPECT_EQ(shell_sheet_refusal(QStringLiteral("w_settle_air")),
              QStringLiteral("您没有使用《航空结算及后返》的权限！！！"));
}

TEST_F(SettleAir, TheSearchRuleFollowsTheInputsAndTheRangeIsCopiedToTheFill)
{
    // Confirming the list, matched or not, moves to the first number.
    testsupport::giveFocus(w->ddlb_1->lineEdit());
    // No entry is found for "5", so the index stays 0, yet Return still moves the focus on.
    testsupport::keyClicks(w->ddlb_1->lineEdit(), QStringLiteral("5"));
    testsupport::keyClick(w->ddlb_1->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(testsupport::focus(), w->em_min->lineEdit());
    EXPECT_EQ(w->ddlb_1->of_get_currentindex(), 0);
    testsupport::keyClicks(w->em_min->lineEdit(), QStringLiteral("1234"));
    EXPECT_EQ(w->em_ts->text(), QStringLiteral("1234"));
    // The focus has not moved since the first four digits, so these are appended. The copy in
    // `em_ts` must follow both steps: first "1234", then "12345678".
    testsupport::keyClicks(w->em_min->lineEdit(), QStringLiteral("5678"));
    EXPECT_EQ(w->em_ts->text(), QStringLiteral("12345678"));
    EXPECT_FALSE(w->cb_check->isEnabled());
    testsupport::keyClick(w->em_min->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(testsupport::focus(), w->em_max->lineEdit());
    testsupport::keyClicks(w->em_max->lineEdit(), QStringLiteral("12345679"));
    EXPECT_EQ(w->em_te->text(), QStringLiteral("12345679"));
    EXPECT_FALSE(w->cb_check->isEnabled());  // no code chosen yet
    // Both numbers are filled by now, so the code is the last input missing. The selection is made
    // in code, and the handler is called explicitly to have the enabling rule run on it.
    w->ddlb_1->of_selectitem(2);
    w->ddlb_1_selectionchanged(2);
    EXPECT_TRUE(w->cb_check->isEnabled());
    testsupport::keyClick(w->em_max->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(testsupport::focus(), w->cb_check->widget());
    // Typing into the fill range does not go back; editing em_min overwrites it.
    testsupport::giveFocus(w->em_ts->lineEdit());
    testsupport::keyClicks(w->em_ts->lineEdit(), QStringLiteral("99999999"));
    testsupport::keyClick(w->em_ts->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(w->em_min->text(), QStringLiteral("12345678"));
    testsupport::giveFocus(w->em_min->lineEdit());
    // Giving the field the focus anew makes typing replace its content: the result is "12345670",
    // not sixteen digits. The copy also replaces the 99999999 typed into the fill range.
    testsupport::keyClicks(w->em_min->lineEdit(), QStringLiteral("12345670"));
    EXPECT_EQ(w->em_ts->text(), QStringLiteral("12345670"));
    testsupport::keyClick(w->em_min->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(testsupport::focus(), w->em_max->lineEdit());
    // End places the cursor after the last digit, so Backspace removes just that one. Seven digits
    // still leave the button enabled: the rule asks for a filled field, and the length is checked
    // at retrieval.
    testsupport::keyClick(w->em_max->lineEdit(), Qt::Key_End);
    testsupport::keyClick(w->em_max->lineEdit(), Qt::Key_Backspace);
    EXPECT_TRUE(w->cb_check->isEnabled());
    testsupport::keyClick(w->em_max->lineEdit(), Qt::Key_A, Qt::ControlModifier);
    testsupport::keyClick(w->em_max->lineEdit(), Qt::Key_Backspace);
    EXPECT_FALSE(w->cb_check->isEnabled());
}

TEST_F(SettleAir, RetrievalChecksTheRangeInOrderAndKeepsTheRowsBefore)
{
    // Three neighbouring tickets under 999, which is item 1 of the code list. The other rows are
    // decoys or serve later cases: small numbers with leading zeros, a nine-digit number and the
    // same number under 781.
    stock("999", 12345678, 3);
    stock("999", 9, 2, 8, 10);          // 00000009, 00000010
    stock("999", 123456789, 1, 9, 20);  // a longer number inside the text range
    stock("781", 12345678, 1, 8, 30);
    retrieve(1, QStringLiteral("12345678"), QStringLiteral("12345680"));
    ASSERT_EQ(numbers(), QStringList({"12345678", "12345679", "12345680"}));

    // The cases run in order on one sheet. The refused ones come first and must leave the three
    // rows just listed; each later one replaces the rows of the case before it.
    const struct {
        int item;
        const char* start;
        const char* end;
        const char* message;  // nullptr: listed
        // Compared only for listed ranges; a refused range is held against the row count taken
        // just before it. In the range 12345677 to 12345690, the text "123456789" sorts between
        // the ends, so it takes the length test to keep the count at 3.
        int rows;
    } cases[] = {
        {1, "1234567", "12345678", "票号至少八位！！", 3},
        {1, "12345678", "123456789", "开始票号与结束票号位数必须相符！！", 3},
        {1, "00000010", "00000009", "开始票号必须小于等于结束票号！！", 3},
        {3, "12345678", "12345680", "请选择票证号", 3},  // an airline without a stock code
        {1, "00000009", "00000010", nullptr, 2},         // 9 <= 10 as numbers
        {1, "12345678", "12345678", nullptr, 1},         // one ticket
        {1, "12345677", "12345690", nullptr, 3},         // 123456789 has another length
        {2, "12345678", "12345680", nullptr, 1},
        {1, "55555555", "55555556", nullptr, 0},  // nothing stocked: no message
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        clearMessages();
        // An earlier listing has enabled this button. Switching it off first shows whether this
        // retrieval enables it, and that a refusal does not.
        w->cb_save->setEnabled(false);
        const long before = w->dw_1->rowCount();
        retrieve(c.item, QString::fromLatin1(c.start), QString::fromLatin1(c.end));
        // The range is remembered even when it is then refused, so these two fields alone do not
        // tell that the grid shows that range.
        EXPECT_EQ(w->is_phmin, QString::fromLatin1(c.start));
        EXPECT_EQ(w->is_phmax, QString::fromLatin1(c.end));
        if (c.message) {
            EXPECT_EQ(texts(), QStringList{QStringLiteral("错误信息|") + QString::fromUtf8(c.message)});
            EXPECT_EQ(w->dw_1->rowCount(), before);
            EXPECT_FALSE(w->cb_save->isEnabled());
            EXPECT_TRUE(w->cb_check->isEnabled());
        } else {
            EXPECT_EQ(texts(), QStringList());
            EXPECT_EQ(w->dw_1->rowCount(), c.rows);
            // This holds for an empty result too: the range with nothing stocked lists 0 rows,
            // enables saving and disables the retrieval like any other listed range.
            EXPECT_TRUE(w->cb_save->isEnabled());
            EXPECT_FALSE(w->cb_check->isEnabled());
        }
    }
}

TEST_F(SettleAir, AListedRangeShowsEveryStatusInNumberOrderWithTotals)
{
    const char* statuses[] = {"S", "N", "R", "W", "K", "I"};
    // The numbers run down while the last argument runs up: k = 0 stocks 12345683 as "S" and k = 5
    // stocks 12345678 as "I". Rows in number order therefore cannot come from the order of
    // stocking, and row 1 must show the status of the last ticket stocked.
    for (int k = 0; k < 6; ++k)
        stock("999", 12345683 - k, 1, 8, k + 1, statuses[k]);
    // Equal amounts on six tickets make the totals easy to follow: 6 × 100.5 = 603, 6 × 2.25 =
    // 13.5 and 6 × 1 = 6.
    exec(QStringLiteral("UPDATE ticket SET settle_fare = 100.5, tkt_bouns_back = 2.25, settle_fare_fang = 1"));
    ASSERT_COMMITS(tr());
    retrieve(1, QStringLiteral("12345678"), QStringLiteral("12345683"));
    EXPECT_EQ(numbers(), QStringList({"12345678", "12345679", "12345680", "12345681", "12345682", "12345683"}));
    EXPECT_EQ(testsupport::shownText(w->dw_1, 1, QStringLiteral("tkt_status")), QStringLiteral("入库"));
    EXPECT_EQ(testsupport::shownText(w->dw_1, 6, QStringLiteral("tkt_status")), QStringLiteral("售出"));
    const auto total = [&](const char* field) {
        // The total is read in two steps: the field's expression is fetched from the grid and then
        // evaluated there. Text that is no number becomes -1, which matches none of the expected
        // totals, and normalising drops trailing zeros.
        const QString expression = w->dw_1->describe(QString::fromLatin1(field) + QStringLiteral(".Expression"));
        const QString value = w->dw_1->describe(QStringLiteral("Evaluate('") + expression + QStringLiteral("', 0)"));
        return rt::Decimal::parse(value).value_or(rt::Decimal(-1)).normalized().toString();
    };
    EXPECT_EQ(total("count_tkt_no"), QStringLiteral("6"));
    EXPECT_EQ(total("sum_settle_fare"), QStringLiteral("603"));
    EXPECT_EQ(total("sum_tkt_bouns_back_t"), QStringLiteral("13.5"));
    EXPECT_EQ(total("sum_settle_fare_fang"), QStringLiteral("6"));
}

// The price rule: F the face fare, R the rate, S the settle price of the row.
TEST_F(SettleAir, ThePriceRuleOffersFaceTimesOneLessRateToTheCent)
{
    stock("999", 12345678, 1);
    retrieve(1, QStringLiteral("12345678"), QStringLiteral("12345678"));
    const rt::Value none = rt::Value::null(rt::Type::Decimal);
    // The offer is F × (1 − R), so 1000 at 0.03 gives 970. A settle price of 0 is replaced without
    // a question, while another price or null is replaced after a yes. A face fare or rate that is
    // zero or null in the row yields no offer. Rounding is to the cent with halves upwards: 999 ×
    // 0.967 = 966.033 becomes 966.03, and 0.5 × 0.01 = 0.005 becomes 0.01.
    const struct {
        const char* column;
        const char* typed;
        // What the row holds before the edit. The column being edited is left null, as its new
        // value arrives in `typed`.
        rt::Value face, rate, settle;
        std::vector<qint16> answers;
        QStringList asked;
        // The answer to the grid: 0 accepts the typed value and 1 rejects it. A zero or unreadable
        // entry is accepted after a yes and rejected after a no, and the settle price stays as it
        // was either way.
        qint32 result;
        const char* after;  // settle price afterwards ("" null)
    } cases[] = {
        {"face_fare", "1000", none, dec("0.03"), dec("0"), {}, {}, 0, "970"},
        {"face_fare", " 1000 ", none, dec("0.03"), dec("950"), {1}, {"是否将计算结果填入结算价"}, 0, "970"},
        {"face_fare", "1000", none, dec("0.03"), dec("950"), {2}, {"是否将计算结果填入结算价"}, 0, "950"},
        {"face_fare", "1000", none, dec("0.03"), none, {1}, {"是否将计算结果填入结算价"}, 0, "970"},
        {"face_fare", "1000", none, dec("0"), dec("0"), {}, {}, 0, "0"},
        {"face_fare", "1000", none, none, dec("0"), {}, {}, 0, "0"},
        {"face_fare", "0", none, dec("0.03"), dec("0"), {2}, {"面价为 0 或面价中含非数值字符?"}, 1, "0"},
        {"face_fare", "12a", none, dec("0.03"), dec("0"), {1}, {"面价为 0 或面价中含非数值字符?"}, 0, "0"},
        {"face_fare", "", none, dec("0.03"), dec("0"), {2}, {"面价为 0 或面价中含非数值字符?"}, 1, "0"},
        {"face_fare", "999", none, dec("0.033"), dec("0"), {}, {}, 0, "966.03"},  // 966.033
        {"face_fare", "0.5", none, dec("0.99"), dec("0"), {}, {}, 0, "0.01"},     // half a cent: 0.005
        {"tkt_settle_rate", "0.05", dec("1000"), none, dec("0"), {}, {}, 0, "950"},
        {"tkt_settle_rate", "0.05", dec("0"), none, dec("0"), {}, {}, 0, "0"},
        {"tkt_settle_rate", "0.05", none, none, dec("0"), {}, {}, 0, "0"},
        {"tkt_settle_rate", "0", dec("1000"), none, dec("0"), {2}, {"结算扣率为 0 或扣率中含非数值字符?"}, 1, "0"},
        {"tkt_settle_rate", "3", dec("100"), none, dec("0"), {}, {}, 0, "-200"},  // no range check
        {"settle_fare", "0", dec("1000"), dec("0.03"), dec("5"), {}, {}, 0, "5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.column) + " " + c.typed);
        // All three values are set again for each case, since the case before may have changed the
        // settle price of this same row.
        setRow(1, c.face, c.rate, c.settle);
        clearMessages();
        for (const qint16 a : c.answers)
            answerWith({a});
        EXPECT_EQ(edit(1, c.column, QString::fromUtf8(c.typed)), c.result);
        QStringList asked;
        for (const auto& m : messages()) {
            asked << m.text;
            EXPECT_EQ(m.title, QStringLiteral("提示信息"));
            // Button 2 is the no, so pressing Enter at the question neither replaces a price nor
            // accepts a zero.
            EXPECT_EQ(m.defaultButton, 2);
        }
        EXPECT_EQ(asked, c.asked);
        const rt::Value after = w->dw_1->getItem(1, QStringLiteral("settle_fare"));
        EXPECT_EQ(after.isNull() ? QString() : after.toDecimal().normalized().toString(), QString::fromUtf8(c.after));
    }
}

// The rule as the operator meets it: a face fare typed into the grid.
// "99" typed into the code list completes to "999-国航"; Enter confirms that
// entry and moves to the first number, where the next digit goes.
TEST_F(SettleAir, EnterAfterACompletedCodeConfirmsItAndMovesToTheNumber)
{
    testsupport::giveFocus(w->ddlb_1->lineEdit());
    // No target is named, so the keys go to whatever holds the focus. That matters for the "2"
    // further down: it shows where an operator's next key really lands.
    testsupport::keyClicks(QStringLiteral("99"));
    ASSERT_EQ(w->ddlb_1->text(), QStringLiteral("999-国航"));
    testsupport::keyClick(Qt::Key_Return);
    EXPECT_EQ(testsupport::focus(), w->em_min->lineEdit());
    EXPECT_EQ(w->ddlb_1->of_get_currentindex(), 1);
    testsupport::keyClicks(QStringLiteral("2"));
    EXPECT_EQ(w->ddlb_1->text(), QStringLiteral("999-国航"));
    EXPECT_EQ(w->em_min->text(), QStringLiteral("2"));
}

TEST_F(SettleAir, AFaceFareTypedIntoTheGridSetsTheSettlePrice)
{
    stock("999", 12345678, 2);
    // The rate is stored before the retrieval so that the listed rows carry it. With a settle
    // price of 0, the typed 1000 then gives 970 and no question is asked.
    exec(QStringLiteral("UPDATE ticket SET tkt_settle_rate = 0.03"));
    ASSERT_COMMITS(tr());
    retrieve(1, QStringLiteral("12345678"), QStringLiteral("12345679"));
    testsupport::typeIntoCell(w->dw_1, 2, QStringLiteral("face_fare"), QStringLiteral("1000"));
    EXPECT_EQ(settle(2), QStringLiteral("970.00"));
    EXPECT_EQ(w->dw_1->getItemDecimal(2, QStringLiteral("face_fare")), rt::Decimal(1000));
    EXPECT_EQ(texts(), QStringList());
}

// Save -------------------------------------------------------------------------

class SettleAirSave : public SettleAir {
protected:
    // Every save test starts with tickets 1 to 4 listed and unchanged, so a test's own edits are
    // the only modified rows.
    void setUpFixture() override
    {
        SettleAir::setUpFixture();
        stock("999", 12345678, 4);
        retrieve(1, QStringLiteral("12345678"), QStringLiteral("12345681"));
        ASSERT_EQ(w->dw_1->rowCount(), 4);
    }
    QStringList settled()
    {
        // Reads the table rather than the grid, so unsaved edits do not show up here. A "-" marks
        // a ticket without a comment.
        return rows(QStringLiteral("SELECT tkt_id, settle_fare, tkt_live_cmt FROM ticket ORDER BY tkt_id"));
    }
    const QStringList untouched{"1|0|-", "2|0|-", "3|0|-", "4|0|-"};
};

TEST_F(SettleAirSave, SavesTheChangedRowsWithOneHistoryLineEach)
{
    // Two rows are changed in different columns, with untouched rows between and before them. The
    // history must then name tickets 2 and 4 and no other.
    w->dw_1->setItem(2, QStringLiteral("settle_fare"), dec("880.5"));
    w->dw_1->setItem(4, QStringLiteral("tkt_live_cmt"), QStringLiteral("返点"));
    answerWith({1});
    testsupport::click(w->cb_save);
    EXPECT_EQ(texts(), QStringList({"提示信息|数据已经修改！！\r\n\r\n是否保存?", "提示信息|保存成功！"}));
    EXPECT_EQ(settled(), QStringList({"1|0|-", "2|880.5|-", "3|0|-", "4|0|返点"}));
    EXPECT_EQ(history(), QStringList({"2|ASET", "4|ASET"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT DISTINCT emp_no FROM tkt_status_log")), QStringList{"E01"});
    EXPECT_FALSE(w->cb_save->isEnabled());
    // The rows must count as unmodified after a save; otherwise the next save would ask again and
    // log them a second time.
    EXPECT_EQ(w->dw_1->modifiedCount(), 0);
}

// With 面价 the current column, a click on another row's number (shown only)
// and "99" typed change no fare; a fare typed with more places than the
// column keeps is refused in words, not rounded; 保存 then stores nothing.
TEST_F(SettleAirSave, KeysAfterAClickOnANumberAndAFareWithTooManyPlacesChangeNoFare)
{
    QStringList boxes;  // the grid's own boxes
    rt::ui::setMessageBoxHook([&boxes](const rt::ui::MessageBoxRequest& r) {
        boxes << r.title + QLatin1Char('|') + r.text;
        return 1;
    });
    // The hook holds a reference to the local `boxes`, so it has to be removed on every way out,
    // including the early return of a failed ASSERT.
    const auto unhook = qScopeGuard([] { rt::ui::setMessageBoxHook({}); });
    exec(QStringLiteral("UPDATE ticket SET face_fare = 1200"));
    ASSERT_COMMITS(tr());
    // The fixture listed the rows before the fare was set, so they are fetched again to show 1200.
    retrieve(1, QStringLiteral("12345678"), QStringLiteral("12345681"));
    ASSERT_TRUE(testsupport::focusCell(w->dw_1, 2, QStringLiteral("face_fare")));
    // The click makes row 3 current, but its number column takes no input. The "99" must not fall
    // back into the fare cell that had the focus before, in either row.
    testsupport::mouseClick(w->dw_1->view()->viewport(), testsupport::gridCell(w->dw_1, 3, QStringLiteral("tkt_no")));
    testsupport::settle();
    EXPECT_EQ(w->dw_1->getRow(), 3);
    testsupport::keyClicks(QStringLiteral("99"));
    testsupport::keyClick(Qt::Key_Tab);
    testsupport::settle();
    EXPECT_EQ(w->dw_1->modifiedCount(), 0);
    EXPECT_EQ(texts() + boxes, QStringList());

    // Four decimal places against the two the column keeps. Rounding would have stored 1200.01
    // without a word.
    testsupport::typeIntoCell(w->dw_1, 2, QStringLiteral("face_fare"), QStringLiteral("1200.0099"));
    EXPECT_EQ(texts() + boxes, QStringList{QStringLiteral("数据窗口错误|数据项“面价”的小数部分最多2位！！")});
    EXPECT_EQ(w->dw_1->getColumnName(), QStringLiteral("face_fare")) << "the refused fare keeps its cell";
    // Escape drops the refused text and gives the cell its old value back, so the save below
    // starts from an unmodified grid.
    testsupport::keyClick(Qt::Key_Escape);
    testsupport::settle();
    EXPECT_EQ(w->dw_1->modifiedCount(), 0);

    clearMessages();
    boxes.clear();
    // A yes is kept ready although no question is expected. If one were asked, the save would go
    // ahead and show up in the message lists.
    answerWith({1});
    testsupport::click(w->cb_save);
    testsupport::settle();
    EXPECT_EQ(texts() + boxes, QStringList());  // nothing changed: no question, no save
    EXPECT_EQ(rows(QStringLiteral("SELECT tkt_id, face_fare FROM ticket ORDER BY tkt_id")),
              QStringList({"1|1200", "2|1200", "3|1200", "4|1200"}));
}

TEST_F(SettleAirSave, DecliningOrNothingChangedWritesAndLogsNothing)
{
    // Nothing changed: no question, no success.
    testsupport::click(w->cb_save);
    EXPECT_EQ(texts(), QStringList());
    EXPECT_TRUE(w->cb_save->isEnabled());

    w->dw_1->setItem(1, QStringLiteral("settle_fare"), dec("10"));
    // 2 is no and 3 is cancel; at the save button both have the same effect. The edit stays
    // pending after the first answer, which is why the second round is asked at all.
    for (const qint16 answer : {qint16(2), qint16(3)}) {
        SCOPED_TRACE(answer);
        clearMessages();
        answerWith({answer});
        testsupport::click(w->cb_save);
        EXPECT_EQ(texts(), QStringList{"提示信息|数据已经修改！！\r\n\r\n是否保存?"});
        EXPECT_EQ(settled(), untouched);
        EXPECT_EQ(history(), QStringList());
        EXPECT_TRUE(w->cb_save->isEnabled());
        EXPECT_EQ(w->dw_1->modifiedCount(), 1);
    }
}

TEST_F(SettleAirSave, AChangedFilteredRowIsSavedAndLogged)
{
    w->dw_1->setItem(3, QStringLiteral("tkt_live_cmt"), QStringLiteral("隐藏"));
    w->dw_1->setItem(1, QStringLiteral("tkt_live_cmt"), QStringLiteral("显示"));
    // `setFilter` only sets the condition and `filter` applies it. Ticket 3 is edited first and
    // then moves out of the visible rows with its change still pending, so a save or a log that
    // walked the visible rows alone would miss it.
    ASSERT_EQ(w->dw_1->setFilter(QStringLiteral("tkt_no <> '12345680'")), 1);
    ASSERT_EQ(w->dw_1->filter(), 1);
    ASSERT_EQ(w->dw_1->filteredCount(), 1);
    answerWith({1});
    testsupport::click(w->cb_save);
    EXPECT_EQ(settled(), QStringList({"1|0|显示", "2|0|-", "3|0|隐藏", "4|0|-"}));
    EXPECT_EQ(history(), QStringList({"1|ASET", "3|ASET"}));
}

TEST_F(SettleAirSave, AFailureInTheLastHistoryLineLeavesNeitherRowsNorLines)
{
    w->dw_1->setItem(1, QStringLiteral("settle_fare"), dec("1"));
    w->dw_1->setItem(2, QStringLiteral("settle_fare"), dec("2"));
    w->dw_1->setItem(3, QStringLiteral("settle_fare"), dec("3"));
    {
        const QString name = QStringLiteral("ap_tkt_status_log");
        const rt::ProcedureFunction builtIn = rt::findProcedure(name);
        int calls = 0;
        testsupport::ProcedureStandIn failing(
            name, [&](rt::ProcedureCall& c) { return ++calls == 3 ? c.fail(QStringLiteral("测试故障")) : builtIn(c); });
        answerWith({1});
        testsupport::click(w->cb_save);
        EXPECT_EQ(calls, 3);
    }
    ASSERT_EQ(messages().size(), 2u);
    EXPECT_EQ(messages()[1].title, QStringLiteral("错误信息"));
    EXPECT_FALSE(texts().contains(QStringLiteral("提示信息|保存成功！")));
    EXPECT_EQ(settled(), untouched);
    EXPECT_EQ(history(), QStringList());
    EXPECT_TRUE(w->cb_save->isEnabled());
    // The rows keep their modified state until the save has succeeded as a whole. Were it cleared
    // earlier, the second save would find nothing to store.
    EXPECT_EQ(w->dw_1->modifiedCount(), 3);

    // The edits are still there: a second save stores them.
    clearMessages();
    answerWith({1});
    testsupport::click(w->cb_save);
    EXPECT_TRUE(texts().contains(QStringLiteral("提示信息|保存成功！")));
    EXPECT_EQ(settled(), QStringList({"1|1|-", "2|2|-", "3|3|-", "4|0|-"}));
    EXPECT_EQ(history(), QStringList({"1|ASET", "2|ASET", "3|ASET"}));
}

TEST_F(SettleAirSave, ARowWhoseStatusAnotherOperatorChangedFailsTheWholeSave)
{
    w->dw_1->setItem(1, QStringLiteral("settle_fare"), dec("1"));
    w->dw_1->setItem(2, QStringLiteral("settle_fare"), dec("2"));
    {
        auto other = connectAnother();
        // Ticket 2 changes in the database after it was listed, so its update no longer matches
        // the row as retrieved. Ticket 1 has no conflict of its own, but it shares the transaction
        // and must not be stored either.
        ASSERT_DB_OK(*other, other->execute(QStringLiteral("UPDATE ticket SET tkt_status = 'S' WHERE tkt_id = 2")));
        ASSERT_COMMITS(*other);
    }
    answerWith({1});
    testsupport::click(w->cb_save);
    EXPECT_FALSE(texts().contains(QStringLiteral("提示信息|保存成功！")));
    EXPECT_EQ(settled(), untouched);
    EXPECT_EQ(history(), QStringList());
    EXPECT_TRUE(w->cb_save->isEnabled());
    EXPECT_EQ(w->dw_1->modifiedCount(), 2);
}

TEST_F(SettleAirSave, AFailedCommitLeavesNothing)
{
    if (isPg()) {
        // A deferred constraint trigger runs at commit, so the updates and the history lines go
        // through and the commit itself fails. A plain trigger would already fail the update,
        // which is a different path.
        exec(QStringLiteral("CREATE FUNCTION settle_test_fail() RETURNS trigger LANGUAGE plpgsql AS "
                            "$$ BEGIN RAISE EXCEPTION 'forced'; END $$"));
        exec(QStringLiteral("CREATE CONSTRAINT TRIGGER settle_test_late AFTER UPDATE ON ticket DEFERRABLE "
                            "INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION settle_test_fail()"));
    } else {
        // The same effect by a deferred foreign key: the trigger inserts a row pointing to parent
        // 1, which does not exist, and the key is checked only at commit.
        exec(QStringLiteral("CREATE TABLE settle_test_parent (id INTEGER PRIMARY KEY)"));
        exec(QStringLiteral("CREATE TABLE settle_test_late (id INTEGER REFERENCES settle_test_parent (id) "
                            "DEFERRABLE INITIALLY DEFERRED)"));
        exec(QStringLiteral("CREATE TRIGGER settle_test_late AFTER UPDATE ON ticket "
                            "BEGIN INSERT INTO settle_test_late VALUES (1); END"));
    }
    // Committed first, so that the set-up is not part of the transaction that the failing save
    // rolls back.
    ASSERT_COMMITS(tr());
    w->dw_1->setItem(1, QStringLiteral("settle_fare"), dec("1"));
    answerWith({1});
    testsupport::click(w->cb_save);
    EXPECT_FALSE(texts().contains(QStringLiteral("提示信息|保存成功！")));
    ASSERT_FALSE(messages().empty()) << "the failed save said nothing";
    EXPECT_EQ(messages().back().title, QStringLiteral("错误信息"));
    EXPECT_EQ(settled(), untouched);
    EXPECT_EQ(history(), QStringList());
    EXPECT_TRUE(w->cb_save->isEnabled());
    EXPECT_EQ(w->dw_1->modifiedCount(), 1);
}

TEST_F(SettleAirSave, ClosingWithUnsavedChangesAsksTheSaveQuestion)
{
    w->dw_1->setItem(1, QStringLiteral("settle_fare"), dec("7"));
    answerWith({3});
    // Cancel stops the closing and writes nothing; yes, further down, saves first and then closes.
    // `w` turns null once the sheet is gone, which is why it can be tested after `settle()`.
    rt::ui::close(w);
    ASSERT_TRUE(w);  // 取消 keeps the sheet
    EXPECT_EQ(settled(), untouched);
    answerWith({1});
    rt::ui::close(w);
    testsupport::settle();
    EXPECT_FALSE(w);
    EXPECT_EQ(settled(), QStringList({"1|7|-", "2|0|-", "3|0|-", "4|0|-"}));
    EXPECT_EQ(history(), QStringList{"1|ASET"});
}

}  // namespace

// Pictures for the documentation -------------------------------------------------

class SettleAirPictures : public SettleAir {
protected:
    void setUpFixture() override
    {
        SettleAir::setUpFixture();
        const char* statuses[] = {"S", "S", "R", "S", "W", "N"};
        for (int k = 0; k < 6; ++k)
            stock("999", 12345678 + k, 1, 8, k + 1, statuses[k]);
        // The ticket with status "N" gets no fare and no rate, so the picture also shows a row
        // without them.
        exec(QStringLiteral("UPDATE ticket SET face_fare = 1280, tkt_settle_rate = 0.03, tkt_type = 'B' "
                            "WHERE tkt_status <> 'N'"));
        ASSERT_COMMITS(tr());
        w->ddlb_1->of_selectitem(1);
        w->ddlb_1_selectionchanged(1);
        w->em_min->setText(QStringLiteral("12345678"));
        w->em_max->setText(QStringLiteral("12345683"));
        w->cb_check_clicked();
        // The fill range covers four of the six listed tickets, hence the 4 modified rows. The
        // price matches the rule, 1280 × 0.97 = 1241.6.
        w->em_ts->setText(QStringLiteral("12345678"));
        w->em_te->setText(QStringLiteral("12345681"));
        w->em_settle_fare->setText(QStringLiteral("1241.6"));
        w->em_back->setText(QStringLiteral("25.6"));
        w->sle_cmt->setText(QStringLiteral("三月结算"));
        answerWith({1});
        w->cb_fill_clicked();
        ASSERT_EQ(w->dw_1->modifiedCount(), 4);
    }
};

TEST_F(SettleAirPictures, TheSheetWithRowsAndTotals)
{
    w->setSize(3282, 1500);
    testsupport::settle();
    EXPECT_EQ(testsupport::layoutFaults(w), QStringList());
    testsupport::screenshot(w, QStringLiteral("w_settle_air.png"));
}

TEST_F(SettleAirPictures, TheGridPrintsToPdf)
{
    // The text check depends on an external tool, so a machine without it skips the test instead
    // of failing it.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    QTemporaryDir dir;
    ASSERT_TRUE(testsupport::madeFolder(dir));
    const QString pdf = dir.filePath(QStringLiteral("settle_air.pdf"));
    // `modify` answers with an empty string on success and an error text otherwise. The path goes
    // in as a quoted literal because the statement is parsed.
    EXPECT_EQ(w->dw_1->modify(QStringLiteral("DataWindow.Print.FileName=%1").arg(rt::dw::quotedLiteral(pdf))),
              QString());
    ASSERT_EQ(w->dw_1->print(), 1);
    const QString text = testsupport::pdfText(pdf);
    // The amount is the settle total of the filled rows, 4 × 1241.6 = 4966.4, in the printed
    // number format. Both ends of the listed range must appear as well.
    for (const char* shown : {"航空后返额", "12345678", "12345683", "累计", "4,966.40", "三月结算"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(shown))) << shown;
    // A page image beside the screenshots.
    const QString folder = qEnvironmentVariable("TICKETRY_SCREENSHOTS");
    // The image is made only when a screenshot folder is set and the converter is installed. It
    // goes to that folder because the temporary one is deleted with `dir`.
    if (!folder.isEmpty() && !QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty()) {
        QProcess p;
        // Converts page 1 alone at 60 dpi; `-singlefile` keeps a page number out of the file name.
        p.start(QStringLiteral("pdftoppm"),
                {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"), QStringLiteral("-f"),
                 QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-singlefile"), pdf,
                 folder + QStringLiteral("/w_settle_air-print")});
        EXPECT_TRUE(p.waitForFinished(20000));
    }
}
