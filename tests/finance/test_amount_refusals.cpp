// Amounts too large for their column on the finance sheets: the refund row
// refuses a fee at the cell and nothing reaches the database; a settlement
// price computed from a typed face fare, or by the release fill from its
// face fare and a row's rate, is refused in the same words and not set.
#include "refund_fixture.h"
#include "settle_fang_fixture.h"
#include "support/fieldkeys.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QLineEdit>
#include <QTest>

namespace {

// The editor of the grid's current cell once it holds the focus; null (and
// the test failed) when it does not get it.
QLineEdit* focusedCellEditor(u_dw* dw) { return qobject_cast<QLineEdit*>(testsupport::gridFocus(dw)); }

// The current cell's text replaced by `keys` once its editor holds the
// focus, then Tab.
void retypeCell(u_dw* dw, const QString& keys)
{
    QLineEdit* e = focusedCellEditor(dw);
    ASSERT_TRUE(e);
    testsupport::keyClick(e, Qt::Key_A, Qt::ControlModifier);
    testsupport::keyClicks(e, keys);
    testsupport::keyClick(e, Qt::Key_Tab);
}

// Row 1's cell of `column` made current in its active window, then retyped.
void typeAmount(u_dw* dw, const char* column, const QString& keys)
{
    testsupport::showActive(dw->widget()->window());
    dw->setFocus();
    ASSERT_EQ(dw->setRow(1), 1);
    ASSERT_EQ(dw->setColumn(QString::fromLatin1(column)), 1);
    retypeCell(dw, keys);
}

QString cellAmount(u_dw* dw, long row, const char* column)
{
    const rt::Value v = dw->getItem(row, QString::fromLatin1(column));
    return v.isNull() ? QStringLiteral("-") : v.toDecimal().normalized().toString();
}

using RefundAmountLimit = refundtest::RefundTest;

// 退票费 typed as twenty nines: refused at the cell, naming the field, the
// cell keeping the focus and the text; 保存 then refuses it again, and
// nothing of the refund is stored.
TEST_F(RefundAmountLimit, AFeeTooLargeIsRefusedAtTheCellAndNothingIsSaved)
{
    addSale(11, 1, "1000000001", "1000.00", "50.00");
    auto* w = openRefund();
    lookUp(w, QStringLiteral("1000000001"));
    ASSERT_TRUE(w->cb_save->isEnabled());
    const QString before = footprint();
    const QString back = cellAmount(w->dw_1, 1, "refund_back");
    clearShown();

    const QString typed = QStringLiteral("99999999999999999999");
    const QString refusal = QStringLiteral("数据窗口错误|数据项“退票费”的数值太大，整数部分最多13位！！");
    typeAmount(w->dw_1, "refund_fare", typed);
    EXPECT_EQ(shownTexts(), QStringList{refusal});
    EXPECT_EQ(w->dw_1->getColumnName(), QStringLiteral("refund_fare"));
    QLineEdit* e = focusedCellEditor(w->dw_1);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->text(), typed);
    EXPECT_EQ(cellAmount(w->dw_1, 1, "refund_fare"), QStringLiteral("-"));
    EXPECT_EQ(cellAmount(w->dw_1, 1, "refund_back"), back) << "nothing recomputed";

    clearShown();
    testsupport::click(w->cb_save);
    testsupport::settle();
    EXPECT_EQ(shownTexts(), QStringList{refusal});
    EXPECT_EQ(footprint(), before);
    EXPECT_TRUE(w->cb_save->isEnabled());

    // Typed over with the largest fee that fits, it is taken.
    clearShown();
    retypeCell(w->dw_1, QStringLiteral("9999999999999.99"));
    EXPECT_EQ(shownTexts(), QStringList());
    EXPECT_EQ(cellAmount(w->dw_1, 1, "refund_fare"), QStringLiteral("9999999999999.99"));
}

class SettleAmountLimit : public testsupport::SettleFangTest {
protected:
    QStringList shown() const
    {
        QStringList out;
        for (const auto& m : messages())
            out << m.title + QLatin1Char('|') + m.text.section(QStringLiteral("\r\n"), 0, 0);
        return out;
    }
    const QString refusal = QStringLiteral("错误信息|数据项“放票结算价”的数值太大，整数部分最多13位！！");
};

// A face fare that fits, on a row whose rate makes the price too large: the
// face fare is taken, the price is refused and stays as it was.
TEST_F(SettleAmountLimit, APriceFromATypedFaceFareThatDoesNotFitIsRefused)
{
    addTicket({.id = 1, .number = "32345678", .face = "1000", .rate = "-1", .price = "0"});
    auto* w = openSettle();
    ASSERT_TRUE(w);
    listRange(w, QStringLiteral("999"), QStringLiteral("32345678"), QStringLiteral("32345678"));
    ASSERT_EQ(w->dw_1->rowCount(), 1);
    clearMessages();
    typeAmount(w->dw_1, "face_fare", QStringLiteral("9999999999999.99"));  // x 2
    EXPECT_EQ(shown(), QStringList{refusal});
    EXPECT_EQ(cellAmount(w->dw_1, 1, "face_fare"), QStringLiteral("9999999999999.99"));
    EXPECT_EQ(cellAmount(w->dw_1, 1, "settle_fare_fang"), QStringLiteral("0"));

    clearMessages();
    typeAmount(w->dw_1, "face_fare", QStringLiteral("4999999999999.99"));
    EXPECT_EQ(shown(), QStringList());
    EXPECT_EQ(cellAmount(w->dw_1, 1, "settle_fare_fang"), QStringLiteral("9999999999999.98"));
}

// The release fill's face fare priced with each row's own rate: a price too
// large is refused once for the fill and left unset; the other rows are
// priced.
TEST_F(SettleAmountLimit, TheReleaseFillRefusesAPriceThatDoesNotFitOnce)
{
    addTicket({.id = 1, .number = "12345678", .rate = "-999999999999.999", .price = "0"});
    addTicket({.id = 2, .number = "12345679", .rate = "0.030", .price = "0"});
    addTicket({.id = 3, .number = "12345680", .rate = "-999999999999.999", .price = "0"});
    auto* w = openSettle();
    ASSERT_TRUE(w);
    listRange(w, QStringLiteral("999"), QStringLiteral("12345678"), QStringLiteral("12345680"));
    ASSERT_EQ(w->dw_1->rowCount(), 3);
    clearMessages();
    answerWith({1, 2, 1});  // 确定; the rate 0: 否; the price 0: 是
    w->em_ts->setText(QStringLiteral("12345678"));
    w->em_te->setText(QStringLiteral("12345680"));
    w->em_settle_fare->setText(QStringLiteral("0"));
    w->em_face_fare->setText(QStringLiteral("999999.99"));
    w->em_rate->setText(QString());
    w->em_back->setText(QStringLiteral("5"));
    w->cb_fill_clicked();
    EXPECT_EQ(shown(),
              (QStringList{QStringLiteral("提示信息|填入放票结算价："), QStringLiteral("提示信息|放票扣率为 0 "),
                           QStringLiteral("提示信息|放票结算价为 0 "), refusal}));
    for (long row = 1; row <= 3; ++row)
        EXPECT_EQ(cellAmount(w->dw_1, row, "face_fare"), QStringLiteral("999999.99")) << row;
    EXPECT_EQ(cellAmount(w->dw_1, 1, "settle_fare_fang"), QStringLiteral("0"));
    EXPECT_EQ(cellAmount(w->dw_1, 2, "settle_fare_fang"), QStringLiteral("969999.99"));
    EXPECT_EQ(cellAmount(w->dw_1, 3, "settle_fare_fang"), QStringLiteral("0"));
    EXPECT_TRUE(w->cb_save->isEnabled());
}

}  // namespace
