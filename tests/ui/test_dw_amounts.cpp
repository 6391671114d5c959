// Amounts too large for their column, or with more places than it keeps,
// typed into a grid with real keys: the cell refuses them in the system's
// words, naming the column's header, and keeps the focus with the text
// selected; the limit holds for negative amounts and rates; a window's own
// itemerror answer still decides. Keys typed after a click on a cell shown
// only reach no cell.
#include "runtime/ui/datawindow.h"
#include "runtime/ui/messagebox.h"
#include "support/fieldkeys.h"
#include "support/mouse.h"
#include "support/shown.h"
#include "support/uidriver.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace rt::ui;
using rt::Value;

namespace {

// A shown, active grid on d_ui_amounts with one row: price 100.00, rate
// 0.030, remark "x", ticket number "0001". Message boxes are recorded
// ("title|text") and answered 1.
struct AmountGrid {
    DataWindow* dw = nullptr;
    QStringList boxes;

    AmountGrid()
    {
        setMessageBoxHook([this](const MessageBoxRequest& r) {
            boxes << r.title + QLatin1Char('|') + r.text;
            return 1;
        });
        dw = rt::create<DataWindow>();
        dw->setSize(2400, 800);
        EXPECT_EQ(dw->setDataObject(QStringLiteral("d_ui_amounts")), 1);
        dw->importString(QStringLiteral("100\t0.03\tx\t0001\n"));
        dw->resetUpdate();
        testsupport::showActive(dw->widget());
        dw->setFocus();
    }
    ~AmountGrid()
    {
        rt::destroy(dw);
        setMessageBoxHook({});
    }

    // The editor of the current cell once it holds the focus; null (and the
    // test failed) when it does not get it.
    QLineEdit* editor() const { return qobject_cast<QLineEdit*>(testsupport::gridFocus(dw)); }
    // The cell made current, its text replaced by `keys`, then Tab.
    void type(const char* column, const QString& keys)
    {
        ASSERT_EQ(dw->setColumn(QString::fromLatin1(column)), 1);
        QLineEdit* e = editor();
        ASSERT_TRUE(e);
        testsupport::keyClick(e, Qt::Key_A, Qt::ControlModifier);
        testsupport::keyClicks(e, keys);
        ASSERT_EQ(e->text(), keys);
        testsupport::keyClick(e, Qt::Key_Tab);
    }
    QString stored(const char* column) const
    {
        return dw->getItem(1, QString::fromLatin1(column)).toDecimal().normalized().toString();
    }
};

// Too large, or with more places than the column keeps (never rounded
// unseen; zeros past the places change nothing).
TEST(DataWindowAmounts, TheCellRefusesAnAmountItsColumnCannotHold)
{
    const QString price = QStringLiteral("数据窗口错误|数据项“结算价”的数值太大，整数部分最多13位！！");
    const QString rate = QStringLiteral("数据窗口错误|数据项“结算扣率”的数值太大，整数部分最多12位！！");
    const QString pricePlaces = QStringLiteral("数据窗口错误|数据项“结算价”的小数部分最多2位！！");
    const QString ratePlaces = QStringLiteral("数据窗口错误|数据项“结算扣率”的小数部分最多3位！！");
    const struct {
        const char* column;
        const char* typed;
        QString refusal;  // empty: accepted
        const char* stored;
    } cases[] = {
        {"settle_fare", "9999999999999", {}, "9999999999999"},
        {"settle_fare", "9999999999999.99", {}, "9999999999999.99"},
        {"settle_fare", "-9999999999999.99", {}, "-9999999999999.99"},
        {"settle_fare", "99999999999999", price, "100"},
        {"settle_fare", "-10000000000000", price, "100"},
        {"settle_fare", "9999999999999.995", price, "100"},  // rounded as stored: 14 digits
        {"settle_fare", "99999999999999999999", price, "100"},
        {"settle_rate", "999999999999.999", {}, "999999999999.999"},
        {"settle_rate", "-999999999999.999", {}, "-999999999999.999"},
        {"settle_rate", "1000000000000", rate, "0.03"},
        {"settle_fare", "1200.0099", pricePlaces, "100"},
        {"settle_fare", "-0.001", pricePlaces, "100"},
        {"settle_fare", "1200.0100", {}, "1200.01"},
        {"settle_rate", "0.0355", ratePlaces, "0.03"},
        {"settle_rate", "0.035", {}, "0.035"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.column) + " " + c.typed);
        AmountGrid g;
        const QString typed = QString::fromLatin1(c.typed);
        g.type(c.column, typed);
        EXPECT_EQ(g.stored(c.column), QString::fromLatin1(c.stored));
        if (c.refusal.isEmpty()) {
            EXPECT_TRUE(g.boxes.isEmpty()) << g.boxes.join(QLatin1Char('\n')).toStdString();
            EXPECT_NE(g.dw->getColumnName(), QString::fromLatin1(c.column)) << "Tab moved on";
            continue;
        }
        EXPECT_EQ(g.boxes, QStringList{c.refusal});
        EXPECT_EQ(g.dw->getColumnName(), QString::fromLatin1(c.column)) << "the focus stays in the cell";
        QLineEdit* e = g.editor();
        ASSERT_TRUE(e);
        EXPECT_EQ(e->text(), typed);
        EXPECT_EQ(e->selectedText(), typed);
        EXPECT_EQ(g.dw->dataStore()->getItemStatus(1, 0), rt::dw::RowStatus::NotModified);
    }
}

// With the price the current column, a click on the row's ticket number
// (shown only) leaves no cell taking the keys: digits typed then change
// nothing; a click into an editable cell, or Tab, gives the keys a cell
// again.
TEST(DataWindowAmounts, KeysAfterAClickOnACellShownOnlyReachNoCell)
{
    AmountGrid g;
    ASSERT_EQ(g.dw->setColumn(QStringLiteral("settle_fare")), 1);
    ASSERT_TRUE(g.editor());
    g.dw->painter()->sync();
    QWidget* viewport = g.dw->view()->viewport();
    auto cell = [&](const char* column) {
        return g.dw->viewportPoint(1, g.dw->painter()->item(QString::fromLatin1(column))->rect.center());
    };
    testsupport::mouseClick(viewport, cell("tkt_no"));
    testsupport::settle();
    EXPECT_EQ(g.dw->getRow(), 1);
    testsupport::keyClicks(QStringLiteral("99"));
    EXPECT_EQ(g.dw->acceptText(), 1);
    EXPECT_EQ(g.stored("settle_fare"), QStringLiteral("100"));
    EXPECT_EQ(g.dw->getItemString(1, QStringLiteral("tkt_no")), QStringLiteral("0001"));
    EXPECT_EQ(g.dw->dataStore()->getItemStatus(1, 0), rt::dw::RowStatus::NotModified);
    EXPECT_TRUE(g.boxes.isEmpty());

    testsupport::mouseClick(viewport, cell("remark"));
    QLineEdit* e = g.editor();
    ASSERT_TRUE(e);
    EXPECT_EQ(g.dw->getColumnName(), QStringLiteral("remark"));
    e->selectAll();
    testsupport::keyClicks(QStringLiteral("y"));
    EXPECT_EQ(g.dw->acceptText(), 1);
    EXPECT_EQ(g.dw->getItemString(1, QStringLiteral("remark")), QStringLiteral("y"));
}

// A window that answers itemerror itself keeps deciding: 1 refuses without
// a box, 3 brings the old value back and lets the focus move, 2 takes the
// value all the same (the update then refuses it, runtime/dw/datastore.h).
TEST(DataWindowAmounts, AWindowsOwnItemErrorAnswerStillDecides)
{
    const struct {
        int answer;
        const char* stored;
        const char* columnAfter;
    } cases[] = {
        {1, "100", "settle_fare"},
        {3, "100", "settle_rate"},
        {2, "99999999999999", "settle_rate"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        AmountGrid g;
        QStringList seen;
        g.dw->on("itemerror", [&](rt::Object*, const rt::Args& a) {
            seen << a[2].toString();
            return Value(c.answer);
        });
        g.type("settle_fare", QStringLiteral("99999999999999"));
        EXPECT_EQ(seen, QStringList{QStringLiteral("99999999999999")});
        EXPECT_TRUE(g.boxes.isEmpty());
        EXPECT_EQ(g.stored("settle_fare"), QString::fromLatin1(c.stored));
        EXPECT_EQ(g.dw->getColumnName(), QString::fromLatin1(c.columnAfter));
    }
}

}  // namespace
