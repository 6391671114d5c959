// Saves whose COMMIT's answer is lost, from the main window, through a proxy
// in front of the test server (support/pgproxy.h): a sale, a refund, a
// collection and a stock-in, each in three outcomes:
// - stored: the server committed and the answer was lost; the save finds its
//   marks on a new connection and the sheet goes on as after its own success;
// - not stored: the COMMIT never reached the server; the sheet says so as
//   after a failure, keeps what was typed, and the next press saves it;
// - unknown: the server committed and then went out of reach; the operator
//   reads that the outcome cannot be known and where to look, the screen
//   kept, and nothing else.
#include "office_fixture.h"

#include "support/gridui.h"
#include "support/pgproxy.h"

#include "finance/w_tkt_refund.h"
#include "finance/w_tkt_sk.h"
#include "runtime/ui/messagebox.h"
#include "stock/w_tkt_in.h"

namespace {

using testsupport::click;
using testsupport::PgProxy;
using testsupport::settle;
using testsupport::typeIntoCell;

using Outcome = testsupport::CommitOutcome;
using Case = testsupport::CommitCase;

// The cases run in this order in each test. Stored and unknown lose the COMMIT's answer alike and
// differ only in the last field, which pressWith hands to the proxy as whether it then goes down.
// Unknown stands last because the refund, collection and stock-in tests reuse one sheet, and the
// screen it keeps would otherwise still be filled when the next case began.
const Case kCases[] = {
    {"not stored: the COMMIT never reached the server", Outcome::NotStored, PgProxy::Commit::NeverSent, false},
    {"stored: the server committed, its answer was lost", Outcome::Stored, PgProxy::Commit::AnswerLost, false},
    {"unknown: the server committed, then went out of reach", Outcome::Unknown, PgProxy::Commit::AnswerLost, true},
};

// The two test doubles of a press live here: the proxy that decides the fate of a COMMIT, and the
// list of plain boxes shown. Both are members, so they still exist while TearDown runs.
class CommitOutcome : public testsupport::SaleRoundTest {
protected:
    void setUpFixture() override
    {
        SaleRoundTest::setUpFixture();
        // GTEST_SKIP returns from this function, so on an embedded database neither the proxy
        // connection nor the box hook below is set up. TearDown still runs then, and clearing a
        // hook that was not set is all it adds.
        if (!isPg())
            GTEST_SKIP() << "an embedded database never loses a commit's answer";
        ASSERT_TRUE(proxy.listening());
        // The connection is led through the proxy before the main window opens, so that the sheets
        // opened from it save through the proxy. The wrapping macro is needed because a fatal
        // failure inside a helper leaves only the helper.
        ASSERT_NO_FATAL_FAILURE(testsupport::connectThrough(trans(), proxy));
        ASSERT_TRUE(openMain(QString::fromLatin1(kOperator)));
        // The saves' plain boxes, recorded beside the framework's.
        rt::ui::setMessageBoxHook([this](const rt::ui::MessageBoxRequest& r) {
            // Stored with "\n" line ends, the same form notStored() and unknown() build, so the
            // texts compare directly.
            plain << lines(r.text);
            return 1;
        });
    }
    void TearDown() override
    {
        // The hook holds this fixture's address. Left in place, a box shown by a later test would
        // write into the destroyed list.
        rt::ui::setMessageBoxHook({});
        SaleRoundTest::TearDown();
    }

    // One value read past the proxy, on a connection of its own, as text
    // ("none" without a row).
    QString direct(const QString& sql, const rt::Args& args = {})
    {
        // A separate connection sees only committed rows, so what it reads is the server's own
        // state and not the pending work of the sheet's transaction. Its traffic also stays out of
        // the proxy's COMMIT count.
        auto other = connectAnother();
        std::vector<rt::Value> row;
        const long code = other->selectInto(sql, args, row);
        // Code 100 means no row was found. Any other failure returns the database's error text, so
        // the comparison in the test fails and prints the reason.
        if (code != 0)
            return code == 100 ? QStringLiteral("none") : other->sqlErrText();
        return row.at(0).isNull() ? QStringLiteral("null") : row.at(0).toString().trimmed();
    }
    QString ticketStatus(const QString& number)
    {
        return direct(QStringLiteral("SELECT tkt_status FROM ticket WHERE air_code3 = '999' AND tkt_no = ?"), {number});
    }
    // The press of `button` with the next COMMIT as the case has it (every
    // question answered 是 / 确定, answers left over dropped); the proxy is up
    // again afterwards and the messages of the press are left.
    void pressWith(const Case& c, rt::ui::Visual* button)
    {
        // Both lists are emptied, since texts() joins them; a leftover in either would shift the
        // positions the tests check.
        clearMessages();
        plain.clear();
        proxy.onNextCommit(c.commit, c.down);
        // Taken before the click, as the count is compared with it afterwards.
        const int commits = proxy.commitsSeen();
        answerWith({1, 1});
        click(button);
        settle();
        dropAnswers();
        // Exactly one COMMIT must have come by. With none, the save stopped early and the prepared
        // fate would still wait for a later COMMIT; with more, the save would have committed again
        // on its own.
        EXPECT_EQ(proxy.commitsSeen(), commits + 1);
        // Brought up again even after cases that did not take it down, so a second press or the
        // next case can reach the server.
        proxy.setDown(false);
    }
    // What the operator reads in each outcome but the stored one.
    static QString notStored(const QString& failure)
    {
        // The failure text passed in ends in "\r\n" as the sheet writes it; lines() turns that
        // into "\n", giving the failure on one line and the explanation on the next.
        return lines(failure + QStringLiteral("提交时与数据库服务器的连接断开，重新连接后查明本次没有保存。"));
    }
    QString unknown(const QString& check) const
    {
        return testsupport::unknownCommitText(proxy.serverName(), check, QStringLiteral("\n"));
    }
    // The texts shown since the press: the framework's boxes, then the plain
    // ones, lines ending in "\n" as the plain box shows them.
    QStringList texts() const
    {
        // The order is by kind of box, not by time: every framework box comes before the first
        // plain one. A save that asks in a framework box and reports in either kind therefore has
        // its question at 0 and its outcome at 1.
        QStringList out;
        for (const auto& m : messages())
            out << lines(m.text);
        return out + plain;
    }
    static QString lines(QString text) { return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }
    // The texts as a failure prints them.
    std::string said() const { return texts().join(QStringLiteral(" | ")).toStdString(); }
    // A ticket sold (stock row "S", sale row, two segments), committed.
    void addSold(int tktId, const QString& number, int flowId)
    {
        // The three inserts are tied by flow_id, and the value 2 in jpls matches the two segments
        // written below.
        exec(QStringLiteral("INSERT INTO ticket (tkt_id, air_code3, tkt_no, tkt_status, tkt_type, tkt_i_d, jpls, "
                            "if_valid, flow_id) VALUES (?, '999', ?, 'S', 'P', 'D', 2, 'Y', ?)"),
             {tktId, number, flowId});
        exec(
            QStringLiteral("INSERT INTO tick_saled (flow_id, tkt_id, air_code3, tkt_no, tkt_type, tkt_i_d, passenger, "
                           "co_no, sale_fare, receive_fare) VALUES (?, ?, '999', ?, 'P', 'D', '王芳', 'C001', 1000.00, "
                           "0.00)"),
            {flowId, tktId, number});
        exec(QStringLiteral("INSERT INTO tick_seg (flow_id, seg_id, pfrom, pto, air_code2, seg_if_refund) "
                            "VALUES (?, 1, 'PEK', 'SHA', 'CA', 'N'), (?, 2, 'SHA', 'PEK', 'CA', 'N')"),
             {flowId, flowId});
        // Without this commit the rows would be invisible to direct(), which reads on another
        // connection. A failure here returns from the helper only, so callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_COMMITS(tr());
    }

    // One proxy serves all cases of a test; pressWith prepares it afresh for each press.
    PgProxy proxy;
    QStringList plain;
};

TEST_F(CommitOutcome, ASale)
{
    // Three tickets, one for each case: n starts at 60 and is raised before use, giving 23000061,
    // 23000062 and 23000063.
    ASSERT_NO_FATAL_FAILURE(stockAndIssue(QStringLiteral("23000061"), QStringLiteral("23000063")));
    int n = 60;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        const QString number = QStringLiteral("230000%1").arg(++n);
        // Each case gets a newly opened sheet, closed at the end of the loop, so a sale kept on
        // the screen cannot reach the next case.
        auto* w = openSaleEntry();
        ASSERT_TRUE(w);
        typePassenger(w, number);
        ASSERT_NO_FATAL_FAILURE(pickCustomer(w));
        ASSERT_NO_FATAL_FAILURE(typeJourney(w, QStringLiteral("PEK/CAN"), 1));
        ASSERT_NO_FATAL_FAILURE(pressWith(c, w->cb_save));
        // Read after the press, because the number of the sale is needed only in the unknown text,
        // and there the server has already committed it.
        const QString flow = direct(QStringLiteral("SELECT flow_id FROM ticket WHERE tkt_no = ?"), {number});
        switch (c.outcome) {
        case Outcome::Stored:
            // Position 0 holds the save question. value() gives an empty text when there is no
            // second box, so a missing message fails the comparison instead of reading past the
            // list.
            EXPECT_EQ(texts().value(1), QStringLiteral("保存成功！")) << said();
            EXPECT_EQ(ticketStatus(number), QStringLiteral("S"));
            break;
        case Outcome::NotStored:
            EXPECT_EQ(texts().value(1), notStored(QStringLiteral("提交销售失败，本次销售未保存！！\r\n"))) << said();
            // The ticket must still have its unsold status and no sale row may exist: together
            // they show that nothing of the transaction was kept.
            EXPECT_EQ(ticketStatus(number), QStringLiteral("N"));
            EXPECT_EQ(direct(QStringLiteral("SELECT count(*) FROM tick_saled WHERE tkt_no = ?"), {number}),
                      QStringLiteral("0"));
            break;
        case Outcome::Unknown:
            EXPECT_EQ(
                texts().value(1),
                unknown(QStringLiteral("《票号查询》查看票证号 999 票号 %1 是否已售出（流水号 %2）").arg(number, flow)))
                << said();
            EXPECT_EQ(ticketStatus(number), QStringLiteral("S")) << "the server had committed";
            break;
        }
        EXPECT_EQ(texts().size(), 2) << "the question, then the outcome: "
                                     << qPrintable(texts().join(QLatin1Char('|')));
        if (c.outcome != Outcome::Stored)
            EXPECT_EQ(w->dw_pass->getItemString(1, QStringLiteral("tkt_no")).trimmed(), number) << "kept";
        // A sale kept on the screen: closing asks the save question, 否.
        clearMessages();
        if (c.outcome != Outcome::Stored)
            answerWith({2});
        // A result of 1 means the sheet did close. After a stored sale nothing is asked; in the
        // other two outcomes the sheet still counts the sale as unsaved and asks once.
        EXPECT_EQ(rt::ui::close(w), 1);
        EXPECT_EQ(messages().size(), c.outcome == Outcome::Stored ? 0u : 1u) << said();
        settle();
    }
}

TEST_F(CommitOutcome, ARefund)
{
    // Gives tickets 0023000041 to 0023000043 with flow numbers 501 to 503; the loop below rebuilds
    // the same numbers from its own counter.
    for (int i = 1; i <= 3; ++i)
        ASSERT_NO_FATAL_FAILURE(addSold(40 + i, QStringLiteral("002300004%1").arg(i), 500 + i));
    testsupport::chooseFromMenu(ui, main, QStringLiteral("财务结算[&F]"), QStringLiteral("退    票"));
    auto* w = sheet<w_tkt_refund>();
    ASSERT_TRUE(w);
    settle();
    int i = 0;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        ++i;
        const QString number = QStringLiteral("002300004%1").arg(i);
        lookUp(w, number);
        ASSERT_TRUE(w->cb_ok->isEnabled());
        click(w->cb_ok);
        settle();
        ASSERT_TRUE(w->cb_save->isEnabled()) << qPrintable(lastText());
        // A click toggles the box, so one still checked from the previous case must be left alone.
        if (!w->cbx_2->isChecked())
            click(w->cbx_2);
        ASSERT_NO_FATAL_FAILURE(pressWith(c, w->cb_save));
        switch (c.outcome) {
        case Outcome::Stored:
            // The whole list is compared, so a second box or an unexpected question fails too.
            EXPECT_EQ(texts(), QStringList{QStringLiteral("退票成功！")}) << said();
            EXPECT_EQ(ticketStatus(number), QStringLiteral("R"));
            EXPECT_FALSE(w->cb_save->isEnabled());
            break;
        case Outcome::NotStored:
            EXPECT_EQ(texts(), QStringList{notStored(QStringLiteral("提交退票失败，本次退票未保存！！\r\n"))})
                << said();
            EXPECT_EQ(ticketStatus(number), QStringLiteral("S"));
            ASSERT_TRUE(w->cb_save->isEnabled()) << "what was typed is kept";
            // The second press does not go through pressWith: no fate is set for its COMMIT, which
            // must succeed normally. The lists are therefore emptied by hand, or the first failure
            // would still be in texts().
            clearMessages();
            plain.clear();
            click(w->cb_save);
            settle();
            EXPECT_EQ(texts(), QStringList{QStringLiteral("退票成功！")}) << said();
            EXPECT_EQ(ticketStatus(number), QStringLiteral("R"));
            break;
        case Outcome::Unknown:
            // For the third case i is 3, so the text must name flow number 503, the one addSold
            // gave that ticket.
            EXPECT_EQ(texts(),
                      QStringList{unknown(QStringLiteral("《机票历史查询》查看流水号 %1 是否已退票").arg(500 + i))})
                << said();
            EXPECT_EQ(ticketStatus(number), QStringLiteral("R")) << "the server had committed";
            EXPECT_TRUE(w->cb_save->isEnabled()) << "the screen is kept";
            break;
        }
    }
}

TEST_F(CommitOutcome, ACollection)
{
    exec(QStringLiteral("INSERT INTO payment (payment_id, payment, priority) VALUES (1, '现金', 1)"));
    ASSERT_COMMITS(tr());
    // Tickets 23000051 to 23000053 with flow numbers 601 to 603, each sold with nothing received
    // yet.
    for (int i = 1; i <= 3; ++i)
        ASSERT_NO_FATAL_FAILURE(addSold(50 + i, QStringLiteral("2300005%1").arg(i), 600 + i));
    testsupport::chooseFromMenu(ui, main, QStringLiteral("财务结算[&F]"), QStringLiteral("机票收款"));
    auto* w = sheet<w_tkt_sk>();
    ASSERT_TRUE(w);
    settle();
    // Counts the collections recorded for one sale; the result is text, as direct() returns it,
    // hence the comparisons with "0" and "1".
    const auto entries = [&](int flow) {
        return direct(QStringLiteral("SELECT count(*) FROM tkt_history_sk WHERE flow_id = ?"), {flow});
    };
    int i = 0;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        ++i;
        const QString number = QStringLiteral("2300005%1").arg(i);
        ASSERT_NO_FATAL_FAILURE(typeEntry(w, number, QStringLiteral("300")));
        ASSERT_NO_FATAL_FAILURE(pressWith(c, w->cb_save));
        switch (c.outcome) {
        case Outcome::Stored:
            EXPECT_EQ(texts(), QStringList{QStringLiteral("收款成功！")}) << said();
            EXPECT_EQ(entries(600 + i), QStringLiteral("1"));
            // The emptied grid is also what the next case relies on, since it types its entry into
            // the same sheet.
            EXPECT_EQ(w->dw_3->rowCount(), 0);
            break;
        case Outcome::NotStored:
            EXPECT_EQ(texts(), QStringList{notStored(QStringLiteral("提交收款失败，本次收款未保存！！\r\n"))})
                << said();
            EXPECT_EQ(entries(600 + i), QStringLiteral("0"));
            ASSERT_EQ(w->dw_3->rowCount(), 1) << "the entry typed is kept";
            clearMessages();
            plain.clear();
            click(w->cb_save);
            settle();
            EXPECT_EQ(texts(), QStringList{QStringLiteral("收款成功！")}) << said();
            // Exactly one entry after two presses: the failed first press left nothing behind that
            // the second could double.
            EXPECT_EQ(entries(600 + i), QStringLiteral("1"));
            break;
        case Outcome::Unknown:
            EXPECT_EQ(texts(), QStringList{unknown(
                                   QStringLiteral("《机票历史查询》查看流水号 %1 是否已有本次收款").arg(600 + i))})
                << said();
            EXPECT_EQ(entries(600 + i), QStringLiteral("1")) << "the server had committed";
            // The row stays although the server has it, because the sheet cannot know that; the
            // operator has to look it up first.
            EXPECT_EQ(w->dw_3->rowCount(), 1) << "the screen is kept";
            break;
        }
    }
}

TEST_F(CommitOutcome, AStockIn)
{
    chooseFromMenu(ui, main, QStringLiteral("票证管理[&T]"), QStringLiteral("票证入库"));
    auto* w = sheet<w_tkt_in>();
    ASSERT_TRUE(w);
    settle();
    const auto inStock = [&](const QString& first, const QString& last) {
        // tkt_no is compared as text. Both ends have eight digits, so the order of the texts is
        // that of the numbers.
        return direct(QStringLiteral("SELECT count(*) FROM ticket WHERE air_code3 = '999' AND tkt_no BETWEEN ? AND ?"),
                      {first, last});
    };
    // Each case takes two numbers and then moves on by ten: 23000071 to 72, 23000081 to 82,
    // 23000091 to 92. The ranges never meet, so a count of 2 can come only from the case's own
    // stock-in.
    int from = 23000071;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        const QString first = QString::number(from), last = QString::number(from + 1);
        from += 10;
        typeInto(w->ddlb_1->lineEdit(), QStringLiteral("9"));
        typeInto(w->em_min->lineEdit(), first);
        typeInto(w->em_max->lineEdit(), last);
        ASSERT_TRUE(w->cb_1->isEnabled());
        ASSERT_NO_FATAL_FAILURE(pressWith(c, w->cb_1));
        switch (c.outcome) {
        case Outcome::Stored:
            EXPECT_EQ(inStock(first, last), QStringLiteral("2"));
            EXPECT_EQ(w->em_min->text().trimmed(), QString()) << "a new stock-in, as after a success";
            break;
        case Outcome::NotStored:
            EXPECT_EQ(texts().value(1), notStored(QStringLiteral("提交入库失败，本次入库未保存！！\r\n")))
                << qPrintable(texts().join(QLatin1Char('|')));
            EXPECT_EQ(inStock(first, last), QStringLiteral("0"));
            EXPECT_EQ(w->em_min->text().trimmed(), first) << "what was typed is kept";
            clearMessages();
            // Pressing again asks the question again, and pressWith has dropped its spare answers,
            // so one is queued here.
            answerWith({1});
            click(w->cb_1);
            settle();
            EXPECT_EQ(inStock(first, last), QStringLiteral("2"));
            break;
        case Outcome::Unknown:
            EXPECT_EQ(texts().value(1),
                      unknown(QStringLiteral("《票号查询》查看票证号 999 票号 %1 是否已入库").arg(first)))
                << qPrintable(texts().join(QLatin1Char('|')));
            EXPECT_EQ(texts().size(), 2) << "the question, then only that";
            EXPECT_EQ(inStock(first, last), QStringLiteral("2")) << "the server had committed";
            EXPECT_EQ(w->em_min->text().trimmed(), first) << "the screen is kept";
            break;
        }
    }
}

}  // namespace
