// The passenger grid driven by keys: the stock lookup while a number is
// typed, repeated tickets and names, the row numbers, and the lookup of all
// rows at once.
#include "sales_fixture.h"
#include "support/gridui.h"
#include "support/mouse.h"

#include "framework-ext/n_cst_appmanager.h"
#include "framework/app/qarn_globals.h"
#include "runtime/strings.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

class PassengerGrid : public salestest::SaleSheetTest {
protected:
    void setUpFixture() override
    {
        SaleSheetTest::setUpFixture();
        addTicket({101, "999", "12345678", "N", "S", "P", "D", 2});
        addTicket({102, "999", "1234567890", "S", "T", "B", "I", 4});
        addTicket({103, "999", "1234567", "N"});                            // seven digits: never looked up
        addTicket({104, "999", "5555555555", "N", "S", "P", "D", 2, "N"});  // marked invalid
        addTicket({105, "781", "2222222222", "I", "W", "A", "D", 1});
    }
    // The six stock properties of a row as "id/coupons/type/kind/status/category".
    QString props(long row) const
    {
        QStringList out;
        for (const char* c : {"tkt_id", "jpls", "tkt_type", "tkt_i_d", "tkt_status", "cplb"}) {
            const rt::Value v = w->dw_pass->getItem(row, QString::fromLatin1(c));
            out << (v.isNull() ? QStringLiteral("-") : v.toString());
        }
        return out.join(QLatin1Char('/'));
    }
    void addRow() { testsupport::click(w->cb_pass_i); }
    // A fresh sheet of two rows, the first one's passenger ZHANG/SAN.
    void twoRowsNamedInTheFirst()
    {
        w->cb_reset_clicked();
        clearMessages();
        addRow();
        addRow();
        testsupport::typeIntoCell(w->dw_pass, 1, QStringLiteral("pass"), QStringLiteral("zhang/san"));
    }
    // Puts the cursor into a cell with the keys' editor on it.
    void enterCell(long row, const char* column)
    {
        ASSERT_TRUE(testsupport::focusCell(w->dw_pass, row, QString::fromLatin1(column)));
    }
    static void key(char c)
    {
        testsupport::keyClicks(QString(QLatin1Char(c)));
        QApplication::processEvents();
    }
};

// Typing a number key by key: nothing for the first seven digits (a stock
// row of those seven digits is not looked up), then each keystroke looks the
// typed text up: found, not found (cleared), found again.
TEST_F(PassengerGrid, PropertiesFollowTheNumberFromItsEighthDigit)
{
    addRow();
    testsupport::typeIntoCell(w->dw_pass, 1, QStringLiteral("air_code3"), QStringLiteral("999"));
    enterCell(1, "tkt_no");
    const char* digits = "1234567890";
    const char* expected[] = {"-/-/-/-/-/-", "-/-/-/-/-/-", "-/-/-/-/-/-",   "-/-/-/-/-/-", "-/-/-/-/-/-",
                              "-/-/-/-/-/-", "-/-/-/-/-/-", "101/2/P/D/N/S", "-/-/-/-/-/-", "102/4/B/I/S/T"};
    for (int i = 0; i < 10; ++i) {
        key(digits[i]);
        EXPECT_EQ(props(1), QString::fromLatin1(expected[i])) << "after digit " << i + 1;
    }
    testsupport::keyClick(Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(w->dw_pass->getItemString(1, QStringLiteral("tkt_no")), QStringLiteral("1234567890"));
    EXPECT_EQ(props(1), QStringLiteral("102/4/B/I/S/T"));
    EXPECT_TRUE(messages().empty());  // a sold ticket shows its status; refusing it is the check's
}

// A stock number typed with its leading zeros reads whole once the cell is
// left, as it is kept: the grid shows the text, never the number it spells.
TEST_F(PassengerGrid, ANumberWithLeadingZerosReadsWholeOnceLeft)
{
    addRow();
    testsupport::typeIntoCell(w->dw_pass, 1, QStringLiteral("air_code3"), QStringLiteral("999"));
    enterCell(1, "tkt_no");
    testsupport::keyClicks(QStringLiteral("00000001"));
    testsupport::keyClick(Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(w->dw_pass->getColumnName(), QStringLiteral("conj_id_sub"));
    EXPECT_EQ(w->dw_pass->getItemString(1, QStringLiteral("tkt_no")), QStringLiteral("00000001"));
    EXPECT_EQ(testsupport::shownText(w->dw_pass, 1, QStringLiteral("tkt_no")), QStringLiteral("00000001"));
    EXPECT_TRUE(messages().empty()) << lastMessage().toStdString();
}

// Leaving a cell looks the ticket up as typed, trimmed and in upper case;
// a ticket marked invalid, or none, leaves the six empty; a row without a
// code looks nothing up and clears nothing.
TEST_F(PassengerGrid, LookupOnLeavingTheCell)
{
    addRow();
    testsupport::typeIntoCell(w->dw_pass, 1, QStringLiteral("tkt_no"), QStringLiteral("2222222222"));
    EXPECT_EQ(props(1), QStringLiteral("-/-/-/-/-/-"));
    w->dw_pass->setItem(1, QStringLiteral("tkt_status"), QStringLiteral("X"));
    testsupport::typeIntoCell(w->dw_pass, 1, QStringLiteral("tkt_no"), QStringLiteral("2222222223"));
    EXPECT_EQ(w->dw_pass->getItemString(1, QStringLiteral("tkt_status")), QStringLiteral("X")) << "nothing cleared";
    testsupport::typeIntoCell(w->dw_pass, 1, QStringLiteral("air_code3"), QStringLiteral("781"));
    testsupport::typeIntoCell(w->dw_pass, 1, QStringLiteral("tkt_no"), QStringLiteral("2222222222"));
    EXPECT_EQ(props(1), QStringLiteral("105/1/A/D/I/W"));
    testsupport::typeIntoCell(w->dw_pass, 1, QStringLiteral("air_code3"), QStringLiteral("999"));
    EXPECT_EQ(props(1), QStringLiteral("-/-/-/-/-/-")) << "999-2222222222 is not in the stock";
    testsupport::typeIntoCell(w->dw_pass, 1, QStringLiteral("tkt_no"), QStringLiteral("5555555555"));
    EXPECT_EQ(props(1), QStringLiteral("-/-/-/-/-/-")) << "an invalid stock row";
    EXPECT_TRUE(messages().empty());
}

// A ticket another row holds is refused as it is completed, while typing
// and again on leaving: the message names that row, the cell is emptied and
// the cursor stays; the row's own ticket typed again is no repetition, on
// the last row too.
TEST_F(PassengerGrid, RepeatedTicketRefused)
{
    addRow();
    addRow();
    for (long r : {1, 2})
        testsupport::typeIntoCell(w->dw_pass, r, QStringLiteral("air_code3"), QStringLiteral("999"));
    testsupport::typeIntoCell(w->dw_pass, 1, QStringLiteral("tkt_no"), QStringLiteral("1234567890"));
    testsupport::typeIntoCell(w->dw_pass, 2, QStringLiteral("tkt_no"), QStringLiteral("1234567890"));
    ASSERT_EQ(messages().size(), 2u) << "at the tenth digit and on leaving";
    for (const auto& m : messages()) {
        EXPECT_EQ(m.title, QStringLiteral("错误信息"));
        EXPECT_EQ(m.text, QStringLiteral("票号重复！\r\n重复位置：第1行"));
    }
    EXPECT_TRUE(w->dw_pass->getItem(2, QStringLiteral("tkt_no")).isNull());
    EXPECT_EQ(w->dw_pass->getText(), QString());
    EXPECT_EQ(w->dw_pass->getRow(), 2);
    EXPECT_EQ(w->dw_pass->getColumnName(), QStringLiteral("tkt_no"));
    EXPECT_EQ(props(2), QStringLiteral("-/-/-/-/-/-"));

    clearMessages();
    testsupport::typeIntoCell(w->dw_pass, 2, QStringLiteral("tkt_no"), QStringLiteral("12345678"));
    testsupport::typeIntoCell(w->dw_pass, 2, QStringLiteral("air_code3"), QStringLiteral("999"));
    testsupport::typeIntoCell(w->dw_pass, 2, QStringLiteral("tkt_no"), QStringLiteral("12345678"));
    testsupport::typeIntoCell(w->dw_pass, 1, QStringLiteral("air_code3"), QStringLiteral("999"));
    EXPECT_TRUE(messages().empty()) << lastMessage().toStdString();
    EXPECT_EQ(props(1), QStringLiteral("102/4/B/I/S/T"));
    EXPECT_EQ(props(2), QStringLiteral("101/2/P/D/N/S"));
}

// A name another row holds is asked about (否 the default): 否 refuses it,
// 是 keeps both; a blank name asks nothing. Names are kept in upper case.
TEST_F(PassengerGrid, RepeatedNameAsked)
{
    const struct {
        qint16 answer;
        const char* second;
    } cases[] = {{2, ""}, {1, "ZHANG/SAN"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        twoRowsNamedInTheFirst();
        testsupport::typeIntoCell(w->dw_pass, 2, QStringLiteral("pass"), QStringLiteral("   "));
        EXPECT_TRUE(messages().empty());
        answerWith({c.answer});
        testsupport::typeIntoCell(w->dw_pass, 2, QStringLiteral("pass"), QStringLiteral(" Zhang/San "));
        ASSERT_EQ(messages().size(), 1u);
        EXPECT_EQ(messages()[0].text, QStringLiteral("乘客姓名重复！\r\n重复位置：第1行，\r\n是否许可？"));
        EXPECT_EQ(messages()[0].buttons, rt::Button::YesNo);
        EXPECT_EQ(messages()[0].defaultButton, 2);
        EXPECT_EQ(w->dw_pass->getItemString(1, QStringLiteral("pass")), QStringLiteral("ZHANG/SAN"));
        if (c.answer == 2) {
            EXPECT_EQ(w->dw_pass->getColumnName(), QStringLiteral("pass")) << "the cursor stays";
            testsupport::keyClick(Qt::Key_Escape);
        } else {
            EXPECT_EQ(rt::trim(w->dw_pass->getItemString(2, QStringLiteral("pass"))), QString::fromLatin1(c.second));
        }
    }
}

// Leaving the repeated name by a click on another cell asks once, as Tab
// does: after 否 the name stays typed in its cell, which keeps the focus,
// and nothing is asked until the clerk leaves the cell again.
TEST_F(PassengerGrid, RepeatedNameAskedOncePerClick)
{
    const struct {
        long row;
        const char* column;
    } targets[] = {{1, "tkt_no"}, {2, "tkt_no"}};
    for (const auto& t : targets) {
        SCOPED_TRACE(testing::Message() << t.row << "/" << t.column);
        twoRowsNamedInTheFirst();
        QWidget* cell = testsupport::focusCell(w->dw_pass, 2, QStringLiteral("pass"));
        ASSERT_TRUE(cell);
        testsupport::keyClick(cell, Qt::Key_A, Qt::ControlModifier);
        testsupport::keyClicks(QStringLiteral("zhang/san"));
        w->dw_pass->painter()->sync();
        const rt::ui::DwItem* target = w->dw_pass->painter()->item(QString::fromLatin1(t.column));
        ASSERT_TRUE(target);
        answerWith({2, 2});
        testsupport::mouseClick(w->dw_pass->view()->viewport(),
                                w->dw_pass->viewportPoint(t.row, target->rect.center()));
        testsupport::settle();
        ASSERT_EQ(messages().size(), 1u);
        EXPECT_EQ(messages()[0].text, QStringLiteral("乘客姓名重复！\r\n重复位置：第1行，\r\n是否许可？"));
        EXPECT_EQ(w->dw_pass->getRow(), 2);
        EXPECT_EQ(w->dw_pass->getColumnName(), QStringLiteral("pass"));
        EXPECT_EQ(w->dw_pass->getText(), QStringLiteral("ZHANG/SAN"));
        EXPECT_EQ(testsupport::focus(), cell) << "the cell keeps the focus";
        testsupport::keyClick(Qt::Key_Tab);
        EXPECT_EQ(messages().size(), 2u) << "leaving again asks again";
        dropAnswers();
        testsupport::keyClick(Qt::Key_Escape);
    }
}

// xh: a new row takes the lowest number no row carries, a deletion
// renumbers the rows in grid order.
TEST_F(PassengerGrid, RowNumbers)
{
    auto numbers = [&] {
        QStringList out;
        for (long r = 1; r <= w->dw_pass->rowCount(); ++r)
            out << w->dw_pass->getItemString(r, QStringLiteral("xh"));
        return out.join(QLatin1Char(','));
    };
    const struct {
        const char* step;  // "a" add, "dN" delete row N, "iN" insert before row N
        const char* after;
    } steps[] = {{"a", "1"},     {"a", "1,2"},      {"a", "1,2,3"},  {"d2", "1,2"},
                 {"a", "1,2,3"}, {"i1", "4,1,2,3"}, {"d4", "1,2,3"}, {"i2", "1,4,2,3"}};
    for (const auto& s : steps) {
        const QString step = QString::fromLatin1(s.step);
        if (step == QLatin1String("a")) {
            addRow();
        } else {
            w->dw_pass->setRow(step.mid(1).toLong());
            if (step.startsWith(QLatin1Char('d'))) {
                answerWith({1});
                testsupport::click(w->cb_pass_d);
            } else {
                w->dw_pass->triggerEvent(QStringLiteral("qarn_insert"));
            }
        }
        EXPECT_EQ(numbers(), QString::fromLatin1(s.after)) << s.step;
    }
    EXPECT_EQ(w->dw_pass->getItemString(1, QStringLiteral("conj_id_sub")), QStringLiteral("0"));
}

// ue_fill_tkt_prop: every row with both a code and a number is looked up as
// stored; a row missing either keeps what it had.
TEST_F(PassengerGrid, FillPropertiesOfAllRows)
{
    for (int i = 0; i < 3; ++i)
        w->dw_pass->insertRow(0);
    w->dw_pass->setItem(1, QStringLiteral("air_code3"), QStringLiteral("999"));
    w->dw_pass->setItem(1, QStringLiteral("tkt_no"), QStringLiteral("12345678"));
    w->dw_pass->setItem(2, QStringLiteral("air_code3"), QStringLiteral("999"));
    w->dw_pass->setItem(2, QStringLiteral("tkt_status"), QStringLiteral("X"));
    w->dw_pass->setItem(3, QStringLiteral("air_code3"), QStringLiteral("999"));
    w->dw_pass->setItem(3, QStringLiteral("tkt_no"), QStringLiteral("5555555555"));
    w->dw_pass->setItem(3, QStringLiteral("tkt_status"), QStringLiteral("X"));
    w->triggerEvent(QStringLiteral("ue_fill_tkt_prop"));
    EXPECT_EQ(props(1), QStringLiteral("101/2/P/D/N/S"));
    EXPECT_EQ(props(2), QStringLiteral("-/-/-/-/X/-"));
    EXPECT_EQ(props(3), QStringLiteral("-/-/-/-/-/-"));
    EXPECT_TRUE(messages().empty());
}

// A lookup that fails leaves no properties of an earlier lookup in the row
// and is logged, with its statement's placeholders, never the values.
TEST_F(PassengerGrid, FailedLookupLeavesNothingStale)
{
    gnv_app->of_set_dberrorlogsvr(true);
    addRow();
    testsupport::typeIntoCell(w->dw_pass, 1, QStringLiteral("air_code3"), QStringLiteral("999"));
    testsupport::typeIntoCell(w->dw_pass, 1, QStringLiteral("tkt_no"), QStringLiteral("12345678"));
    ASSERT_EQ(props(1), QStringLiteral("101/2/P/D/N/S"));
    exec(QStringLiteral("ALTER TABLE ticket RENAME TO ticket_away"));
    ASSERT_COMMITS(tr());
    testsupport::typeIntoCell(w->dw_pass, 1, QStringLiteral("tkt_no"), QStringLiteral("1234567890"));
    EXPECT_EQ(props(1), QStringLiteral("-/-/-/-/-/-"));
    EXPECT_TRUE(messages().empty());
    QFile log(appFolder() + QStringLiteral("dberror1.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString logged = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(logged.contains(QStringLiteral("WHERE air_code3 = ? AND tkt_no = ?"))) << qPrintable(logged);
    EXPECT_FALSE(logged.contains(QStringLiteral("1234567890")));
    exec(QStringLiteral("ALTER TABLE ticket_away RENAME TO ticket"));
    ASSERT_COMMITS(tr());
}

}  // namespace
