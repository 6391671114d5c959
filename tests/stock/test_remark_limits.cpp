// The remarks of the issue sheet (领票活动备注 of the self-use issue,
// 返回活动备注 of the blank return) take at most the 255 characters the tickets'
// tkt_live_cmt holds, pasted or typed as a clerk does, a paste that was cut
// told by the remark's label and its control characters dropped, and the
// save stores what they kept; a remark the save still refuses is named by
// its label.
#include "stock_fixture.h"
#include "support/queryrows.h"
#include "support/recordedboxes.h"

#include "runtime/strings.h"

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
        ASSERT_NO_FATAL_FAILURE(stocktest::chooseOperatorAsTaker(w));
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
    // A text pasted into the focused widget as a clerk pastes it, and what
    // that brings once it is in (a box telling of a cut).
    static void paste(QWidget* into, const QString& text)
    {
        QApplication::clipboard()->setText(text);
        testsupport::keyClick(into, Qt::Key_V, Qt::ControlModifier);
        QCoreApplication::processEvents();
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
    testsupport::RecordedBoxes recorded;  // the platform's boxes (a cut paste's), "title|text"
};

// 250 Chinese characters pasted, then ten letters typed: five go in; the
// issue stores the 255 characters on both tickets.
TEST_F(RemarkLimits, TheIssueRemarkTakesWhatItsColumnHoldsAndTheIssueStoresIt)
{
    readyTheIssue();
    QWidget* field = w->mle_cmt_f->widget();
    testsupport::giveFocus(field);
    paste(field, QString(250, QChar(0x5907)));
    testsupport::keyClicks(field, "abcdefghij");
    const QString kept = QString(250, QChar(0x5907)) + QStringLiteral("abcde");
    ASSERT_EQ(w->mle_cmt_f->text().size(), 255) << "characters kept";
    ASSERT_EQ(w->mle_cmt_f->text(), kept);
    EXPECT_TRUE(recorded.boxes.isEmpty()) << "a paste that fits and keys typed are not told";

    answerWith({1});
    w->cb_2_clicked();
    ASSERT_EQ(messages().size(), 2u);
    EXPECT_EQ(messages()[1].text.toStdString(), "自用发放成功！");
    EXPECT_EQ(remarks(1, 2), QStringList({kept, kept}));
}

// A pasted remark of 300 characters keeps its first 255, the clerk told;
// ESC, BEL, DEL and U+0085 in it are dropped, a tab and CR LF are one blank
// each; the return stores what was kept.
TEST_F(RemarkLimits, TheReturnRemarkTakesWhatItsColumnHoldsAndTheReturnStoresIt)
{
    readyTheReturn();
    QLineEdit* field = w->sle_1->lineEdit();
    testsupport::giveFocus(field);
    QString letters;
    for (int k = 0; k < 300; ++k)
        letters += QChar(k % 2 ? 0x8FD4 : u'r');
    const QString pasted = QStringLiteral("a\x1b"
                                          "b\x07"
                                          "c\x7f"
                                          "d")
                           + QChar(0x85) + QStringLiteral("e\tf\r\ng") + letters;
    paste(field, pasted);
    const QString kept = QStringLiteral("abcde f g") + letters.left(255 - 9);
    EXPECT_EQ(recorded.boxes.join(u'\n').toStdString(),
              "提示|粘贴的内容太长，数据项“返回活动备注”最多255个字符，超出的部分已截去！");
    ASSERT_EQ(w->sle_1->text().size(), 255) << "characters kept";
    ASSERT_EQ(w->sle_1->text(), kept);

    answerWith({1});
    w->cb_del_clicked();
    ASSERT_EQ(messages().size(), 2u);
    EXPECT_EQ(messages()[1].text.toStdString(), "空票返回成功！");
    EXPECT_EQ(remarks(3, 4), QStringList(2, kept));
}

// Half a surrogate pair (only code makes one; another program's clipboard
// hands U+FFFD) is no character: a paste drops it, and the return stores
// the remark without it, never a "?" in its place.
TEST_F(RemarkLimits, HalfASurrogatePairPastedIsDroppedBeforeTheReturnStoresTheRemark)
{
    readyTheReturn();
    QLineEdit* field = w->sle_1->lineEdit();
    testsupport::giveFocus(field);
    paste(field, QStringLiteral("ok") + QChar(0xD800) + QStringLiteral("go") + QChar(0xDC00) + QStringLiteral("!"));
    EXPECT_EQ(w->sle_1->text(), QStringLiteral("okgo!"));
    EXPECT_TRUE(recorded.boxes.isEmpty()) << "nothing cut";

    answerWith({1});
    w->cb_del_clicked();
    ASSERT_EQ(messages().size(), 2u);
    EXPECT_EQ(messages()[1].text.toStdString(), "空票返回成功！");
    EXPECT_EQ(remarks(3, 4), QStringList(2, QStringLiteral("okgo!")));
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
