// The ticket issue sheet: its lists and the self-use issue.
#include "stock_fixture.h"
#include "support/layoutcheck.h"
#include "support/mouse.h"
#include "support/procedurestandin.h"

#include "runtime/datetime.h"
#include "runtime/procedures.h"
#include "sharedkit/ticketstock.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

using stocktest::chooseOperatorAsTaker;
using testsupport::giveFocus;
using testsupport::keyClicks;

// Drives the ticket issue sheet w_tkt_out against a seeded stock of ten tickets and checks both
// what the sheet shows and what the database holds. A test lists a range into dw_1, which also
// fills the twin dw_take_update, then picks a taker and issues or releases the rows. The result
// lands in dw_2, the ticket table and the history log, while returns are listed in dw_3. Message
// boxes are recorded and answered by script, so their number and order are checked too. The sheet
// opens after the seed rows are committed, and tests that need a competing sale make it after
// listing.
class TicketIssue : public testsupport::BusinessTest {
protected:
    // Another clerk sells the ticket and commits while the sheet holds its list.
    void sellMeanwhile(const QString& tktNo)
    {
        // The sale goes through a connection of its own, so the sheet's transaction learns of it
        // only when it touches the database again. Call this after listing: made earlier, the list
        // itself would already show S and the issue would stop at its status check instead of
        // failing while it saves. An ASSERT here leaves only this helper, so callers wrap it in
        // ASSERT_NO_FATAL_FAILURE.
        std::unique_ptr<rt::Transaction> other = connectAnother();
        ASSERT_DB_OK(*other,
                     other->execute(QStringLiteral("UPDATE ticket SET tkt_status = 'S' WHERE tkt_no = ?"), {tktNo}));
        ASSERT_COMMITS(*other);
    }

    void setUpFixture() override
    {
        // The base fixture comes first. The rows below are committed before the sheet opens,
        // because its drop-down lists are filled by then and because a second connection sees
        // committed rows only.
        BusinessTest::setUpFixture();
        addAirline(QStringLiteral("CA"), QStringLiteral("国航"), QStringLiteral("999"), QStringLiteral("AIR CHINA"));
        addAirline(QStringLiteral("MU"), QStringLiteral("东航"), QStringLiteral("781"));
        addDepartment(QStringLiteral("D02"), QStringLiteral("销售部"));
        addCustomer(QStringLiteral("T01"), QStringLiteral("同行一"), QStringLiteral("Y"));
        // Ten tickets 999-00001000 .. 00001009, in stock; 1005 sold.
        for (int k = 0; k < 10; ++k)
            exec(QStringLiteral("INSERT INTO ticket (tkt_id, air_code3, tkt_no, tkt_status, cplb, tkt_i_d, tkt_type, "
                                "jpls) VALUES (?, '999', ?, ?, 'S', 'D', 'P', 2)"),
                 {qint32(k + 1), QStringLiteral("0000%1").arg(1000 + k),
                  k == 5 ? QStringLiteral("S") : QStringLiteral("I")});
        ASSERT_COMMITS(tr());
        w = openSheet<w_tkt_out>();
        ASSERT_NE(w, nullptr);
    }

    // Lists a range of code 999 (item 1) in the waiting list.
    void listRange(const QString& start, const QString& end)
    {
        // The handler is called directly, so this path does not show whether cb_1 was enabled;
        // TheRangeIsTypedAndCompletedByKeys covers that with real keys and a real click.
        w->ddlb_1->of_selectitem(1);
        w->em_min->setText(start);
        w->em_max->setText(end);
        w->cb_1_clicked();
    }
    // "number status taker history" of every ticket, in number order.
    QStringList tickets()
    {
        // The history figure counts only NSELF lines, so a release, which logs FANG, would not
        // raise it. A ticket without a taker gives an empty third part and therefore two blanks in
        // a row, as in "00001006 I  0". The list is in number order, so t[k] is ticket 00001000 +
        // k.
        QStringList out;
        rt::Cursor c = tr().declareCursor(
            QStringLiteral("SELECT t.tkt_no, t.tkt_status, t.emp_no_take, (SELECT count(*) FROM tkt_status_log l WHERE "
                           "l.tkt_id = t.tkt_id "
                           "AND l.tkt_sub_type = 'NSELF') FROM ticket t ORDER BY t.tkt_no"));
        EXPECT_EQ(c.open(), 0);
        std::vector<rt::Value> r;
        while (c.fetch(r) == 0)
            out << QStringLiteral("%1 %2 %3 %4")
                       .arg(r[0].toString(), r[1].toString(), r[2].toString(), r[3].toString());
        c.close();
        // The rollback ends the reading transaction, so a later call starts afresh and sees what
        // others have committed since. It also drops anything uncommitted on tr(), so a test must
        // commit its own changes before it calls this.
        tr().rollback();
        return out;
    }
    // The state an issue must leave alone: the stock rows, the lists.
    QString untouched()
    {
        // Joins stock, list sizes and the buffered history rows into one string, so that one
        // comparison before and after an action catches a change in any of them and a failure
        // prints both states.
        return tickets().join(QLatin1Char('|'))
               + QStringLiteral(" list %1 issued %2 log %3")
                     .arg(w->dw_1->rowCount())
                     .arg(w->dw_2->rowCount())
                     .arg(w->ids_tkt_status_log->rowCount());
    }
    // Calling back() on an empty list is undefined, so no message yields an empty text, which
    // equals none of the texts the tests expect.
    QString lastMessage() const { return messages().empty() ? QString() : messages().back().text; }

    // A QPointer turns null when the sheet is destroyed, so a test that closes the sheet and opens
    // another never holds a dangling pointer.
    QPointer<w_tkt_out> w;
};

TEST_F(TicketIssue, OpensEmptyWithItsListsAndLaysItselfOut)
{
    EXPECT_EQ(w->dw_1->rowCount(), 0);
    EXPECT_FALSE(w->cb_1->isEnabled());
    EXPECT_FALSE(w->cb_2->isEnabled());
    EXPECT_FALSE(w->cb_3->isEnabled());
    EXPECT_FALSE(w->cb_del->isEnabled());
    EXPECT_TRUE(w->cb_cono->isEnabled());
    // setUpFixture adds only D02, so the other of the two departments comes from the base fixture.
    // List items are counted from 1, which makes D02 item 2 and the customer T01 item 1 of its own
    // list.
    EXPECT_EQ(w->ids_dept->rowCount(), 2);
    EXPECT_EQ(w->ids_co_no_th->rowCount(), 1);
    EXPECT_EQ(w->ddlb_3->itemText(2), QStringLiteral("D02-销售部"));
    EXPECT_EQ(w->ddlb_5->itemText(1), QStringLiteral("T01-同行一"));
    QStringList takers;
    for (int i = 1; i <= w->ddlb_4->totalItems(); ++i)
        takers << w->ddlb_4->itemText(i);
    EXPECT_TRUE(takers.contains(QStringLiteral("E01-张三"))) << takers.join(QLatin1Char(',')).toStdString();
    // The faults are joined and compared with an empty text instead of being counted, so a failing
    // run prints which parts are misplaced.
    EXPECT_EQ(testsupport::layoutFaults(w).join(QLatin1Char('\n')).toStdString(), "");
    w->setSize(3300, 1300);  // shorter: the lists keep their shares
    EXPECT_EQ(testsupport::layoutFaults(w).join(QLatin1Char('\n')).toStdString(), "");
}

TEST_F(TicketIssue, SplittersKeepTheirSharesAndNeverDivideByZero)
{
    // The columns left of tkt_i_d stay in view.
    EXPECT_EQ(w->dw_1->describe(QStringLiteral("DataWindow.HorizontalScrollSplit")),
              w->dw_1->describe(QStringLiteral("tkt_i_d.x")));
    EXPECT_EQ(w->dw_2->describe(QStringLiteral("DataWindow.HorizontalScrollSplit")),
              w->dw_2->describe(QStringLiteral("tkt_i_d.x")));
    const int h = w->workSpaceHeight();
    // Puts the bar a quarter of the way down the height the lists share. With h = 1272 that is
    // (1272 - 472) / 4 = 200, so the bar goes to 610, the share becomes 0.25 and dw_1 is 200 high.
    // Integer division and pixel rounding account for the tolerances.
    w->st_1->setY(410 + (h - 472) / 4);
    w->st_1_qarn_mouseup(0, 0, 0);
    EXPECT_NEAR(w->id_bl1.toDouble(), 0.25, 0.01);
    EXPECT_NEAR(w->dw_1->height(), (h - 472) / 4, 2);
    // The same for the upright bar: a workspace 2036 wide gives 10 + 2000 / 4 = 510, a share of
    // 0.25, and dw_2 starts at about 526. The release handler is called by hand because setX alone
    // does not stand for a finished drag.
    w->st_vert->setX(10 + (w->workSpaceWidth() - 36) / 4);
    w->st_vert_qarn_mouseup(0, 0, 0);
    EXPECT_NEAR(w->id_bl_v.toDouble(), 0.25, 0.01);
    EXPECT_NEAR(w->dw_2->x(), w->st_vert->x() + 16, 4);  // whole pixels apart
    // Taller: the upper lists keep their share of the height.
    w->setSize(w->width(), w->height() + 400);
    // The workspace height is read again because h dates from before the resize. If only pixels
    // were kept and not the share, dw_1 would stay at its old height and miss this value.
    EXPECT_NEAR(w->dw_1->height(), (w->workSpaceHeight() - 472) / 4, 2);
    EXPECT_EQ(testsupport::layoutFaults(w).join(QLatin1Char('\n')).toStdString(), "");
    // A sheet lower and narrower than its fixed parts: the releases keep the shares.
    w->setSize(300, 300);
    w->st_1_qarn_mouseup(0, 0, 0);
    w->st_vert_qarn_mouseup(0, 0, 0);
    // At a height of 300 the sheet is lower than the 472 taken off for the fixed parts, so the
    // room to share is negative. The share must still stay within 0 to 1 and no list may get a
    // negative height.
    EXPECT_GE(w->id_bl1.toDouble(), 0.0);
    EXPECT_LE(w->id_bl1.toDouble(), 1.0);
    EXPECT_GE(w->dw_1->height(), 0);
    EXPECT_GE(w->dw_3->height(), 0);
}

TEST_F(TicketIssue, IssuesTheListedTicketsWithOneHistoryLineEach)
{
    listRange(QStringLiteral("00001000"), QStringLiteral("00001004"));
    ASSERT_EQ(w->dw_1->rowCount(), 5);
    ASSERT_NO_FATAL_FAILURE(chooseOperatorAsTaker(w));
    ASSERT_TRUE(w->cb_2->isEnabled());
    w->mle_cmt_f->setText(QStringLiteral("备注"));
    w->cb_2_clicked();
    // Two boxes appear, the question and then the success note, so the question is the last but
    // one. No answer is scripted here; the test relies on the default answer letting the issue go
    // on.
    ASSERT_GE(messages().size(), 2u);
    EXPECT_EQ(messages()[messages().size() - 2].text,
              QStringLiteral("机票张数：5\r\n票号起止：\r\n999-00001000 -- 999-00001004\r\n是否确定领票？"));
    EXPECT_EQ(lastMessage(), QStringLiteral("自用发放成功！"));
    EXPECT_EQ(w->dw_1->rowCount(), 0);
    EXPECT_EQ(w->dw_2->rowCount(), 5);
    const QStringList t = tickets();
    // Each issued ticket is now N, has taker E01 and exactly one NSELF line. Ticket 00001006 lay
    // outside the range and must stay in stock without taker or history.
    EXPECT_EQ(t[0], QStringLiteral("00001000 N E01 1"));
    EXPECT_EQ(t[4], QStringLiteral("00001004 N E01 1"));
    EXPECT_EQ(t[6], QStringLiteral("00001006 I  0"));
}

// Another code picked after the listing: each action's question names the
// tickets listed, which are those it changes (the issue answered 取消, the
// release 确定); the return, whose list that choice empties, asks nothing.
TEST_F(TicketIssue, TheQuestionNamesTheListedTicketsAfterAnotherCodeIsPicked)
{
    // Ctrl+A selects the old text first, so the typed key replaces "999-国航" instead of being added
    // to it; the single 7 is then completed to "781-东航". The ASSERTs leave only the lambda, hence
    // the ASSERT_NO_FATAL_FAILURE around each call.
    const auto pickCode = [](u_ddlb* list, const QString& key) {
        QLineEdit* code = list->lineEdit();
        ASSERT_NE(code, nullptr);
        ASSERT_NO_FATAL_FAILURE(giveFocus(code));
        testsupport::keyClick(code, Qt::Key_A, Qt::ControlModifier);
        keyClicks(code, key);
        ASSERT_EQ(code->text(), QStringLiteral("781-东航"));
    };
    // The text keeps code 999 although 781 is picked by the time it is asked, and it runs from the
    // lowest to the highest number although the list is sorted downwards. One text serves both the
    // issue and the release.
    const QString asked = QStringLiteral("机票张数：4\r\n票号起止：\r\n999-00001001 -- 999-00001004\r\n是否确定领票？");
    listRange(QStringLiteral("00001001"), QStringLiteral("00001004"));
    ASSERT_NO_FATAL_FAILURE(chooseOperatorAsTaker(w));
    w->ddlb_5->of_selectitem(1);
    w->ddlb_5_selectionchanged(1);
    ASSERT_NO_FATAL_FAILURE(pickCode(w->ddlb_1, QStringLiteral("7")));
    // Listed in a shuffled order: the range is still the lowest to the highest.
    w->dw_1->setSort(QStringLiteral("tkt_no D"));
    w->dw_1->sort();

    // Answer 2 is 取消, and the list must keep its four rows, because the release below works on the
    // same listing. Answer 1 is 确定.
    answerWith({2});
    testsupport::mouseClick(w->cb_2->widget());
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].text, asked);
    EXPECT_EQ(w->dw_1->rowCount(), 4);

    clearMessages();
    answerWith({1});
    testsupport::mouseClick(w->cb_3->widget());
    ASSERT_EQ(messages().size(), 2u);
    EXPECT_EQ(messages()[0].text, asked);
    EXPECT_EQ(lastMessage(), QStringLiteral("放票成功！"));
    // Reads code, number and status of the whole stock: only the four listed tickets became N.
    // Ticket 00001000 just below the range and the sold 00001005 just above it are unchanged.
    EXPECT_EQ(stored(QStringLiteral("ticket"), QStringLiteral("air_code3 || '-' || tkt_no || ' ' || tkt_status")),
              QStringList({"999-00001000 I", "999-00001001 N", "999-00001002 N", "999-00001003 N", "999-00001004 N",
                           "999-00001005 S", "999-00001006 I", "999-00001007 I", "999-00001008 I", "999-00001009 I"}));

    // The return list, emptied by picking another code: nothing to ask,
    // and the button says there is nothing to return.
    w->ddlb_2->of_selectitem(1);
    w->em_tick_no_s->setText(QStringLiteral("00001001"));
    w->em_tick_no_e->setText(QStringLiteral("00001004"));
    w->cb_check_clicked();
    ASSERT_EQ(w->dw_3->rowCount(), 4);
    ASSERT_NO_FATAL_FAILURE(pickCode(w->ddlb_2, QStringLiteral("7")));
    ASSERT_EQ(w->dw_3->rowCount(), 0);
    clearMessages();
    testsupport::mouseClick(w->cb_del->widget());
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].title, QStringLiteral("提示信息"));
    EXPECT_EQ(messages()[0].text, QStringLiteral("列表中没有要返回的空白机票，请先检索！！"));
    // Four FANG lines, one for each released ticket: the cancelled issue before and the empty
    // return after have added none.
    EXPECT_EQ(stored(QStringLiteral("tkt_status_log"), QStringLiteral("tkt_sub_type")), QStringList(4, "FANG"));
}

// One way an issue can be stopped. A null sql or prune skips that step, so the last case runs on
// an unchanged stock and list.
struct IssueRefusal {
    const char* what;
    const char* sql;  // run on the stock before listing
    // Runs after listing and gets the waiting list dw_1 and its twin dw_take_update, which lets a
    // case make the two disagree.
    std::function<void(u_dw* list, u_dw* twin)> prune;
    const char* message;  // empty: the question, answered 取消
};

// Anything but an in-stock status is refused, NULL and the empty text included, and the message
// names the ticket concerned. In the twin case deleteRow(3) removes the third row of 00001000 ..
// 00001004, so the refusal names 00001002.
const IssueRefusal kIssueRefusals[] = {
    {"the third of five sold", "UPDATE ticket SET tkt_status = 'N' WHERE tkt_no = '00001002'", nullptr,
     "票号：999-00001002状态错！！"},
    {"a null status", "UPDATE ticket SET tkt_status = NULL WHERE tkt_no = '00001001'", nullptr,
     "票号：999-00001001状态错！！"},
    {"an empty status", "UPDATE ticket SET tkt_status = '' WHERE tkt_no = '00001004'", nullptr,
     "票号：999-00001004状态错！！"},
    {"a listed ticket missing from its twin", nullptr, [](u_dw*, u_dw* twin) { twin->deleteRow(3); },
     "票号：999-00001002状态错！！"},
    {"the question answered 取消", nullptr, nullptr, ""},
};

TEST_F(TicketIssue, RefusalsNameTheFirstTicketAndChangeNothing)
{
    for (const IssueRefusal& c : kIssueRefusals) {
        SCOPED_TRACE(c.what);
        // Every case commits its change, so the stock is first put back to I. The condition tests
        // the number and not the status, so a row whose status the case before set to NULL is
        // restored as well.
        exec(QStringLiteral("UPDATE ticket SET tkt_status = 'I' WHERE tkt_no <> '00001005'"));
        if (c.sql)
            exec(QString::fromUtf8(c.sql));
        ASSERT_COMMITS(tr());
        // Listing comes after the status change and still has to give five rows: the range query
        // does not leave out tickets that cannot be issued, it is the issue that refuses them.
        listRange(QStringLiteral("00001000"), QStringLiteral("00001004"));
        ASSERT_NO_FATAL_FAILURE(chooseOperatorAsTaker(w));
        if (c.prune)
            c.prune(w->dw_1, w->dw_take_update);
        clearMessages();
        answerWith({2});
        // Taken after prune, so the row removed on purpose is not counted as a change made by the
        // issue.
        const QString before = untouched();
        w->cb_2_clicked();
        // Exactly one box: a refusal takes the place of the question and does not follow it. In
        // the case with the empty message that one box is the question itself, recognised by its
        // answer 2.
        ASSERT_EQ(messages().size(), 1u);
        if (*c.message)
            EXPECT_EQ(lastMessage(), QString::fromUtf8(c.message));
        else
            EXPECT_EQ(messages().back().answer, 2);
        EXPECT_EQ(untouched(), before);
        EXPECT_EQ(w->dw_1->rowCount(), 5);
    }
}

TEST_F(TicketIssue, LowerCaseInStockIsIssued)
{
    // The status check must accept a small i as in stock, and the issue then stores a capital N as
    // for the other tickets.
    exec(QStringLiteral("UPDATE ticket SET tkt_status = 'i' WHERE tkt_no = '00001000'"));
    ASSERT_COMMITS(tr());
    listRange(QStringLiteral("00001000"), QStringLiteral("00001001"));
    ASSERT_NO_FATAL_FAILURE(chooseOperatorAsTaker(w));
    w->cb_2_clicked();
    EXPECT_EQ(lastMessage(), QStringLiteral("自用发放成功！"));
    EXPECT_EQ(tickets()[0], QStringLiteral("00001000 N E01 1"));
}

TEST_F(TicketIssue, APrunedListIssuesOnlyWhatItShowsInItsOrder)
{
    // The prunings below touch dw_1 only; the twin keeps its five rows in number order. Row
    // numbers therefore no longer agree: 00001004 ends up first in dw_1 but is fifth in the twin,
    // so rows have to be matched by ticket number.
    listRange(QStringLiteral("00001000"), QStringLiteral("00001004"));
    ASSERT_NO_FATAL_FAILURE(chooseOperatorAsTaker(w));
    w->dw_1->deleteRow(2);  // 00001001
    w->dw_1->setFilter(QStringLiteral("tkt_no <> '00001003'"));
    w->dw_1->filter();
    w->dw_1->setSort(QStringLiteral("tkt_no D"));
    w->dw_1->sort();
    w->cb_2_clicked();
    // Five listed, less one deleted and one filtered out, leaves 3. section() takes the first line
    // of the question only.
    EXPECT_EQ(messages()[messages().size() - 2].text.section(QStringLiteral("\r\n"), 0, 0),
              QStringLiteral("机票张数：3"));
    EXPECT_EQ(lastMessage(), QStringLiteral("自用发放成功！"));
    QStringList shown;
    // dw_2 follows the downward order of the waiting list, not the order of the numbers.
    for (long r = 1; r <= w->dw_2->rowCount(); ++r)
        shown << w->dw_2->getItemString(r, QStringLiteral("tkt_no"))
                     + w->dw_2->getItemString(r, QStringLiteral("tkt_status"));
    EXPECT_EQ(shown,
              QStringList({QStringLiteral("00001004N"), QStringLiteral("00001002N"), QStringLiteral("00001000N")}));
    const QStringList t = tickets();
    // Deleting a row from the list takes it out of the issue, not out of the stock: 00001001 is
    // still in the table with status I, as is the filtered 00001003.
    EXPECT_EQ(t.mid(0, 5), QStringList({QStringLiteral("00001000 N E01 1"), QStringLiteral("00001001 I  0"),
                                        QStringLiteral("00001002 N E01 1"), QStringLiteral("00001003 I  0"),
                                        QStringLiteral("00001004 N E01 1")}));
}

TEST_F(TicketIssue, ATicketSoldMeanwhileFailsTheWholeIssueAndReloadsTheTwin)
{
    listRange(QStringLiteral("00001000"), QStringLiteral("00001004"));
    ASSERT_NO_FATAL_FAILURE(chooseOperatorAsTaker(w));
    ASSERT_NO_FATAL_FAILURE(sellMeanwhile(QStringLiteral("00001003")));
    clearMessages();
    w->cb_2_clicked();
    EXPECT_GE(messages().size(), 2u);  // the question, then the failure reported
    for (const auto& m : messages())
        EXPECT_NE(m.text, QStringLiteral("自用发放成功！"));
    const QStringList t = tickets();
    // The other four could have been issued, but it is all or nothing: they stay in stock without
    // history, and 00001003 keeps the other clerk's S.
    for (int k : {0, 1, 2, 4})
        EXPECT_TRUE(t[k].endsWith(QStringLiteral(" I  0"))) << t[k].toStdString();
    EXPECT_EQ(t[3], QStringLiteral("00001003 S  0"));
    EXPECT_EQ(stored(QStringLiteral("tkt_status_log"), QStringLiteral("tkt_id")), QStringList());
    // The twin reads the database again; the issued list shows the listed rows as they were.
    EXPECT_EQ(w->dw_take_update->getItemString(4, QStringLiteral("tkt_status")), QStringLiteral("S"));
    // No pending changes may stay in the twin, or a later save could write the failed run to the
    // database.
    EXPECT_EQ(w->dw_take_update->modifiedCount(), 0);
    EXPECT_EQ(w->dw_1->rowCount(), 5);
    ASSERT_EQ(w->dw_2->rowCount(), 5);
    EXPECT_EQ(w->dw_2->getItemString(1, QStringLiteral("tkt_status")), QStringLiteral("I"));
}

// The taken list dw_2 is filled by copying rows, never retrieved: it shows
// the names of the taker, the department and the releasing operator as the
// waiting list does, after an issue and after a refused one that refills it
// on a sheet that never issued anything.
TEST_F(TicketIssue, TheTakenListShowsNamesAfterAnIssueAndAfterARefusedOne)
{
    // "taker/department/operator" as shown, row by row.
    const auto names = [](u_dw* dw) {
        QStringList out;
        for (long r = 1; r <= dw->rowCount(); ++r)
            out << testsupport::shownText(dw, r, QStringLiteral("emp_no_take")) + QLatin1Char('/')
                       + testsupport::shownText(dw, r, QStringLiteral("dept_code")) + QLatin1Char('/')
                       + testsupport::shownText(dw, r, QStringLiteral("emp_no_fang"));
        return out.join(QLatin1Char(' ')).toStdString();
    };
    listRange(QStringLiteral("00001000"), QStringLiteral("00001001"));
    ASSERT_NO_FATAL_FAILURE(chooseOperatorAsTaker(w));
    w->cb_2_clicked();
    ASSERT_EQ(lastMessage(), QStringLiteral("自用发放成功！"));
    // No department was picked in this test, so 业务部 comes with the chosen taker.
    EXPECT_EQ(names(w->dw_2), "张三/业务部/张三 张三/业务部/张三");

    // Two tickets in stock that keep a taker from before; a fresh sheet
    // whose issue fails (one of them sold meanwhile) shows them as listed.
    exec(QStringLiteral("UPDATE ticket SET emp_no_take = 'E01', dept_code = 'D02', emp_no_fang = 'E01' "
                        "WHERE tkt_no IN ('00001002', '00001003')"));
    ASSERT_COMMITS(tr());
    w->close();
    w = openSheet<w_tkt_out>();
    ASSERT_NE(w, nullptr);
    listRange(QStringLiteral("00001002"), QStringLiteral("00001003"));
    ASSERT_NO_FATAL_FAILURE(chooseOperatorAsTaker(w));
    ASSERT_NO_FATAL_FAILURE(sellMeanwhile(QStringLiteral("00001003")));
    clearMessages();
    w->cb_2_clicked();
    ASSERT_NE(lastMessage(), QStringLiteral("自用发放成功！"));
    ASSERT_EQ(w->dw_2->rowCount(), 2);
    EXPECT_EQ(names(w->dw_2), "张三/销售部/张三 张三/销售部/张三");
    EXPECT_EQ(names(w->dw_2), names(w->dw_1));
}

TEST_F(TicketIssue, TheButtonChecksItsRuleWhenClicked)
{
    listRange(QStringLiteral("00001000"), QStringLiteral("00001004"));
    ASSERT_NO_FATAL_FAILURE(chooseOperatorAsTaker(w));
    ASSERT_TRUE(w->cb_2->isEnabled());
    // Only the item is changed and no selection handler is called, so the button is still enabled
    // from before. The click handler has to test the rule again itself: it issues nothing, shows
    // no box and disables the button.
    w->ddlb_4->of_selectitem(0);  // the taker's text no longer matches an item
    clearMessages();
    w->cb_2_clicked();
    EXPECT_TRUE(messages().empty());
    EXPECT_FALSE(w->cb_2->isEnabled());
    EXPECT_EQ(tickets()[0], QStringLiteral("00001000 I  0"));
}

TEST_F(TicketIssue, TheRangeIsTypedAndCompletedByKeys)
{
    QLineEdit* code = w->ddlb_1->lineEdit();
    ASSERT_NE(code, nullptr);
    ASSERT_NO_FATAL_FAILURE(giveFocus(code));
    // A single 9 is completed to the whole item, and the range takes only the part before the dash
    // as its code.
    keyClicks(code, QStringLiteral("9"));
    EXPECT_EQ(code->text(), QStringLiteral("999-国航"));
    EXPECT_EQ(w->irg_issue.code().toString(), QStringLiteral("999"));
    ASSERT_NO_FATAL_FAILURE(giveFocus(w->em_min->lineEdit()));
    keyClicks(w->em_min->lineEdit(), QStringLiteral("00001000"));
    // With only the start number typed, listing stays barred; the button comes on as soon as the
    // end number is complete, before the field is left.
    EXPECT_FALSE(w->cb_1->isEnabled());
    ASSERT_NO_FATAL_FAILURE(giveFocus(w->em_max->lineEdit()));
    keyClicks(w->em_max->lineEdit(), QStringLiteral("00001009"));
    EXPECT_TRUE(w->cb_1->isEnabled());
    testsupport::mouseClick(w->cb_1->widget());
    // Ten rows, the sold 00001005 among them, and as many in the twin.
    EXPECT_EQ(w->dw_1->rowCount(), 10);
    EXPECT_EQ(w->dw_take_update->rowCount(), 10);
    // Leaving a number edited empties the list.
    ASSERT_NO_FATAL_FAILURE(giveFocus(w->em_max->lineEdit()));
    // Turns 00001009 into 00001008. Return ends the edit, and the ten listed rows no longer match
    // the range on show, so they must go.
    testsupport::keyClick(w->em_max->lineEdit(), Qt::Key_End);
    testsupport::keyClick(w->em_max->lineEdit(), Qt::Key_Backspace);
    keyClicks(w->em_max->lineEdit(), QStringLiteral("8"));
    testsupport::keyClick(w->em_max->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(w->dw_1->rowCount(), 0);
}

TEST_F(TicketIssue, TheReturnListNarrowsItsRangeToWhatItFound)
{
    w->ddlb_2->of_selectitem(1);
    w->em_tick_no_s->setText(QStringLiteral("00000001"));
    w->em_tick_no_e->setText(QStringLiteral("00009999"));
    w->cb_check_clicked();
    EXPECT_EQ(w->dw_3->rowCount(), 10);
    EXPECT_EQ(w->dw_take_back_update->rowCount(), 10);
    // The wide range 00000001 .. 00009999 shrinks to the lowest and highest ticket found. Both
    // fields are rewritten with their leading zeros.
    EXPECT_EQ(w->em_tick_no_s->text(), QStringLiteral("00001000"));
    EXPECT_EQ(w->em_tick_no_e->text(), QStringLiteral("00001009"));
    EXPECT_TRUE(w->cb_del->isEnabled());
}


TEST_F(TicketIssue, EachTicketGetsTheColumnsOfTheRunWithOneServerTime)
{
    int readings = 0;
    const QDateTime at = rt::datetime(QDate(2026, 3, 5), QTime(6, 7, 8));
    // Stands in for the server clock while the object lives, counting each call and returning a
    // fixed time. The lambda holds references, so readings and at are declared before it and
    // outlive it.
    testsupport::ProcedureStandIn clock(QStringLiteral("get_sysdatetime"), [&](rt::ProcedureCall& c) {
        ++readings;
        c.setOutput(QStringLiteral("sysdatetime"), rt::Value(at));
        return true;
    });
    listRange(QStringLiteral("00001000"), QStringLiteral("00001002"));
    w->ddlb_3->of_selectitem(2);  // D02
    w->ddlb_3_selectionchanged(2);
    ASSERT_NO_FATAL_FAILURE(chooseOperatorAsTaker(w));
    // The department is picked again because choosing a taker brings in the taker's own
    // department, which would replace the D02 picked before.
    w->ddlb_3->of_selectitem(2);
    w->ddlb_3_selectionchanged(2);
    w->mle_cmt_f->setText(QStringLiteral(" 领票 "));
    w->cb_2_clicked();
    ASSERT_EQ(lastMessage(), QStringLiteral("自用发放成功！"));
    // One reading for three tickets: a clock read for each ticket could give the rows of one run
    // different times.
    EXPECT_EQ(readings, 1);
    rt::Cursor c = tr().declareCursor(QStringLiteral(
        "SELECT tkt_status, dept_code, emp_no_take, emp_no_fang, dt_take, tkt_live_cmt, cplb FROM ticket "
        "WHERE tkt_no <= '00001002' ORDER BY tkt_no"));
    ASSERT_EQ(c.open(), 0);
    std::vector<rt::Value> r;
    int rows = 0;
    while (c.fetch(r) == 0) {
        ++rows;
        QStringList got;
        for (const rt::Value& v : r)
            got << v.toString().trimmed();
        // The values are trimmed so that padding in the columns does not matter, which is why the
        // remark is compared once more below with its blanks.
        EXPECT_EQ(got.join(QLatin1Char('|')),
                  QStringLiteral("N|D02|E01|E01|") + rt::Value(at).toString() + QStringLiteral("|领票|S"));
        EXPECT_EQ(r[5].toString(), QStringLiteral(" 领票 "));  // the remark as typed
    }
    c.close();
    tr().rollback();
    EXPECT_EQ(rows, 3);
    // The issued list shows the run's values without the remark.
    EXPECT_EQ(w->dw_2->getItemString(1, QStringLiteral("dept_code")), QStringLiteral("D02"));
    EXPECT_TRUE(w->dw_2->getItemString(1, QStringLiteral("tkt_live_cmt")).isEmpty());
}

TEST_F(TicketIssue, AFailedHistoryLineLeavesNothingIssued)
{
    listRange(QStringLiteral("00001000"), QStringLiteral("00001004"));
    ASSERT_NO_FATAL_FAILURE(chooseOperatorAsTaker(w));
    int calls = 0;
    {
        testsupport::ProcedureStandIn log(QStringLiteral("ap_tkt_status_log"), [&calls](rt::ProcedureCall& c) {
            return ++calls == 3 ? c.fail(QStringLiteral("probe")) : sk_ap_tkt_status_log(c);
        });
        clearMessages();
        w->cb_2_clicked();
    }
    ASSERT_EQ(messages().size(), 2u);
    EXPECT_TRUE(messages()[1].text.startsWith(QStringLiteral("写入票证历史失败"))) << messages()[1].text.toStdString();
    for (const QString& t : tickets().mid(0, 5))
        EXPECT_TRUE(t.endsWith(QStringLiteral(" I  0"))) << t.toStdString();
    // The two lines written before the failure are gone as well, so history and ticket changes
    // share one transaction.
    EXPECT_EQ(stored(QStringLiteral("tkt_status_log"), QStringLiteral("tkt_id")), QStringList());
    EXPECT_EQ(w->dw_take_update->modifiedCount(), 0);
    EXPECT_EQ(w->dw_take_update->getItemString(1, QStringLiteral("tkt_status")), QStringLiteral("I"));
    EXPECT_EQ(w->dw_2->getItemString(1, QStringLiteral("tkt_status")), QStringLiteral("I"));
    EXPECT_EQ(w->dw_1->rowCount(), 5);
}

TEST_F(TicketIssue, BothListsFilledAsTheDocumentationShowsThem)
{
    listRange(QStringLiteral("00001000"), QStringLiteral("00001004"));
    ASSERT_NO_FATAL_FAILURE(chooseOperatorAsTaker(w));
    w->mle_cmt_f->setText(QStringLiteral("三月份领票"));
    w->cb_2_clicked();
    ASSERT_EQ(lastMessage(), QStringLiteral("自用发放成功！"));
    // Fills the waiting list with the second half of the stock, the sold 00001005 included, while
    // the return list below gets the five tickets just issued, which is why its first row has
    // taker E01.
    listRange(QStringLiteral("00001005"), QStringLiteral("00001009"));
    w->ddlb_2->of_selectitem(1);
    w->em_tick_no_s->setText(QStringLiteral("00001000"));
    w->em_tick_no_e->setText(QStringLiteral("00001004"));
    w->cb_check_clicked();
    w->irg_issue.applyRule();
    w->irg_return.applyRule();
    EXPECT_EQ(w->dw_1->rowCount(), 5);
    EXPECT_EQ(w->dw_3->rowCount(), 5);
    EXPECT_EQ(w->dw_3->getItemString(1, QStringLiteral("emp_no_take")), QStringLiteral("E01"));
    EXPECT_EQ(testsupport::layoutFaults(w).join(QLatin1Char('\n')).toStdString(), "");
    testsupport::screenshot(w, QStringLiteral("w_tkt_out.png"));
}

}  // namespace
