// The remarks of the issue sheet (领票活动备注 of the self-use issue,
// 返回活动备注 of the blank return) take at most the 255 characters the tickets'
// tkt_live_cmt holds, pasted or typed as a clerk does, and the save stores
// what they kept; a remark the save still refuses is named by its label.
#include "support/businessfixture.h"
#include "support/fieldkeys.h"
#include "support/queryrows.h"

#include "runtime/strings.h"
#include "stock/w_tkt_out.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class RemarkLimits : public testsupport::BusinessTest {
protected:
    void setUpFixture() override
    {
        BusinessTest::setUpFixture();
        addAirline(QStringLiteral("CA"), QStringLiteral("国航"), QStringLiteral("999"));
        // Two tickets in stock (1, 2) and two issued blank to D01/E01 (3, 4).
        for (int k = 1; k <= 4; ++k)
            exec(QStringLiteral("INSERT INTO ticket (tkt_id, air_code3, tkt_no, tkt_status, cplb, tkt_i_d, tkt_type, "
                                "jpls, if_settle_air, if_settle_take, dept_code, emp_no_take) "
                                "VALUES (?, '999', ?, ?, 'S', 'D', 'P', 2, 'N', 'N', ?, ?)"),
                 {qint32(k), QStringLiteral("1000000%1").arg(k), k <= 2 ? QStringLiteral("I") : QStringLiteral("N"),
                  k <= 2 ? rt::Value::null(rt::Type::String) : rt::Value(QStringLiteral("D01")),
                  k <= 2 ? rt::Value::null(rt::Type::String) : rt::Value(QStringLiteral("E01"))});
        ASSERT_COMMITS(tr());
        w = openSheet<w_tkt_out>();
        ASSERT_NE(w, nullptr);
    }

    // The stock tickets listed for the issue, a department and E01 chosen.
    void readyTheIssue()
    {
        w->ddlb_1->of_selectitem(1);
        w->em_min->setText(QStringLiteral("10000001"));
        w->em_max->setText(QStringLiteral("10000002"));
        w->cb_1_clicked();
        ASSERT_EQ(w->dw_1->rowCount(), 2);
        w->ddlb_3->of_selectitem(1);
        w->ddlb_3_selectionchanged(1);
        int e01 = 0;
        for (long r = 1; r <= w->ids_emp->rowCount(); ++r)
            if (w->ids_emp->getItemString(r, QStringLiteral("emp_no")).trimmed() == QLatin1String("E01"))
                e01 = int(r);
        ASSERT_GT(e01, 0);
        w->ddlb_4->of_selectitem(e01);
        w->ddlb_4_selectionchanged(e01);
        ASSERT_TRUE(w->cb_2->isEnabled());
    }
    // The issued tickets listed for the return.
    void readyTheReturn()
    {
        w->ddlb_2->of_selectitem(1);
        w->em_tick_no_s->setText(QStringLiteral("10000003"));
        w->em_tick_no_e->setText(QStringLiteral("10000004"));
        w->cb_check_clicked();
        ASSERT_EQ(w->dw_3->rowCount(), 2);
        ASSERT_TRUE(w->cb_del->isEnabled());
    }
    // A text pasted into the focused widget as a clerk pastes it.
    static void paste(QWidget* into, const QString& text)
    {
        QApplication::clipboard()->setText(text);
        QTest::keyClick(into, Qt::Key_V, Qt::ControlModifier);
    }
    // The remarks stored on the tickets, by id, blanks at the end dropped
    // ("-" none).
    QStringList remarks(int first, int last)
    {
        QStringList out;
        for (const QString& r : testsupport::queryRows(
                 tr(), QStringLiteral("SELECT tkt_live_cmt FROM ticket WHERE tkt_id BETWEEN ? AND ? ORDER BY tkt_id"),
                 {qint32(first), qint32(last)}))
            out << rt::rightTrim(r);
        return out;
    }

    QPointer<w_tkt_out> w;
};

// 250 Chinese characters pasted, then ten letters typed: five go in; the
// issue stores the 255 characters on both tickets.
TEST_F(RemarkLimits, TheIssueRemarkTakesWhatItsColumnHoldsAndTheIssueStoresIt)
{
    readyTheIssue();
    QWidget* field = w->mle_cmt_f->widget();
    testsupport::giveFocus(field);
    paste(field, QString(250, QChar(0x5907)));
    QTest::keyClicks(field, "abcdefghij");
    const QString kept = QString(250, QChar(0x5907)) + QStringLiteral("abcde");
    ASSERT_EQ(w->mle_cmt_f->text().size(), 255) << "characters kept";
    ASSERT_EQ(w->mle_cmt_f->text(), kept);

    answerWith({1});
    w->cb_2_clicked();
    ASSERT_EQ(messages().size(), 2u);
    EXPECT_EQ(messages()[1].text.toStdString(), "自用发放成功！");
    EXPECT_EQ(remarks(1, 2), QStringList({kept, kept}));
}

// A pasted remark of 300 characters keeps its first 255; the return stores
// them.
TEST_F(RemarkLimits, TheReturnRemarkTakesWhatItsColumnHoldsAndTheReturnStoresIt)
{
    readyTheReturn();
    QLineEdit* field = w->sle_1->lineEdit();
    testsupport::giveFocus(field);
    QString pasted;
    for (int k = 0; k < 300; ++k)
        pasted += QChar(k % 2 ? 0x8FD4 : u'r');
    paste(field, pasted);
    ASSERT_EQ(w->sle_1->text().size(), 255) << "characters kept";
    ASSERT_EQ(w->sle_1->text(), pasted.left(255));

    answerWith({1});
    w->cb_del_clicked();
    ASSERT_EQ(messages().size(), 2u);
    EXPECT_EQ(messages()[1].text.toStdString(), "空票返回成功！");
    EXPECT_EQ(remarks(3, 4), QStringList(2, pasted.left(255)));
}

// A remark longer than the column, set by code, is refused by the save
// naming the field by the label the clerk reads, and nothing is stored.
TEST_F(RemarkLimits, ARemarkTheSaveRefusesIsNamedByItsLabel)
{
    const QString tooLong(256, QLatin1Char('x'));
    readyTheIssue();
    w->mle_cmt_f->setText(tooLong);
    answerWith({1});
    w->cb_2_clicked();
    ASSERT_EQ(messages().size(), 2u);
    EXPECT_EQ(messages()[1].text.toStdString(), "数据项“领票活动备注”的内容太长，最多255个字符！！");
    EXPECT_EQ(stored(QStringLiteral("ticket"), QStringLiteral("tkt_status")),
              QStringList({QStringLiteral("I"), QStringLiteral("I"), QStringLiteral("N"), QStringLiteral("N")}));

    clearMessages();
    readyTheReturn();
    w->sle_1->setText(tooLong);
    answerWith({1});
    w->cb_del_clicked();
    ASSERT_EQ(messages().size(), 2u);
    EXPECT_EQ(messages()[1].text.toStdString(), "数据项“返回活动备注”的内容太长，最多255个字符！！");
    EXPECT_EQ(remarks(1, 4), QStringList(4, QStringLiteral("-"))) << "no remark stored";
}

}  // namespace
