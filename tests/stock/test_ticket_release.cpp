// The issue sheet's release of listed tickets to a peer agency.
#include "support/businessfixture.h"
#include "support/layoutcheck.h"
#include "support/mouse.h"
#include "support/procedurestandin.h"

#include "runtime/datetime.h"
#include "runtime/procedures.h"
#include "sharedkit/ticketstock.h"
#include "stock/w_tkt_out.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

// Every test starts from the same committed stock: six tickets in status I, one direct customer
// and two peer agencies, with the issue sheet already open. A test lists a range with listFor,
// presses cb_3, then compares tickets(), the recorded messages and the sheet's data stores.
class TicketRelease : public testsupport::BusinessTest {
protected:
    void setUpFixture() override
    {
        // The base set-up comes first because it makes the database, the tables and the operator
        // E01 that the rows below and the sheet rely on.
        BusinessTest::setUpFixture();
        addAirline(QStringLiteral("CA"), QStringLiteral("国航"), QStringLiteral("999"), QStringLiteral("AIR CHINA"));
        addCustomer(QStringLiteral("C01"), QStringLiteral("客户一"));
        // Kind "Y" marks a peer agency. C01 keeps the default "N", so a count of two in
        // ids_co_no_th shows that direct customers are left out.
        addCustomer(QStringLiteral("T01"), QStringLiteral("同行一"), QStringLiteral("Y"));
        addCustomer(QStringLiteral("T02"), QStringLiteral("同行二"), QStringLiteral("Y"));
        // Six tickets 999-00002000 .. 00002005 in stock.
        for (int k = 0; k < 6; ++k)
            exec(QStringLiteral("INSERT INTO ticket (tkt_id, air_code3, tkt_no, tkt_status, cplb, tkt_i_d, tkt_type, "
                                "jpls) VALUES (?, '999', ?, 'I', 'S', 'D', 'P', 2)"),
                 {qint32(k + 1), QStringLiteral("0000%1").arg(2000 + k)});
        // exec() leaves the inserts uncommitted. Without this commit the rollback at the end of
        // tickets() would discard them, and a second connection would not see them.
        ASSERT_COMMITS(tr());
        w = openSheet<w_tkt_out>();
        ASSERT_NE(w, nullptr);
    }

    // Lists 999-start..end and chooses the peer agency of item `agency`.
    void listFor(const QString& start, const QString& end, int agency = 2)
    {
        w->ddlb_1->of_selectitem(1);
        w->em_min->setText(start);
        w->em_max->setText(end);
        // The range is read from em_min and em_max, so both are filled before the click that lists
        // the tickets.
        w->cb_1_clicked();
        w->ddlb_5->of_selectitem(agency);
        // The handler is called directly after the item is set, so the sheet reacts as it would to
        // a user's choice.
        w->ddlb_5_selectionchanged(agency);
    }
    // The row number in ids_co_no_th, counted from 1, serves as the item number of ddlb_5. The
    // answer is 0 when the agency is not there, which callers must check before using it.
    int agencyItem(const QString& coNo)
    {
        for (long r = 1; r <= w->ids_co_no_th->rowCount(); ++r)
            if (w->ids_co_no_th->getItemString(r, QStringLiteral("co_no")).trimmed() == coNo)
                return int(r);
        return 0;
    }
    // "number status cplb taker releaser FANG-lines" of every ticket.
    QStringList tickets()
    {
        QStringList out;
        // Sorting by number puts ticket 00002000 + k at index k, which the tests that pick single
        // entries rely on.
        rt::Cursor c = tr().declareCursor(QStringLiteral(
            "SELECT t.tkt_no, t.tkt_status, t.cplb, t.co_no_take, t.emp_no_fang, (SELECT count(*) FROM tkt_status_log "
            "l WHERE l.tkt_id = t.tkt_id AND l.tkt_sub_type = 'FANG') FROM ticket t ORDER BY t.tkt_no"));
        EXPECT_EQ(c.open(), 0);
        std::vector<rt::Value> r;
        while (c.fetch(r) == 0) {
            // A null column becomes empty text but keeps its separator. An untouched ticket
            // therefore reads "00002000 I S   0", with three blanks where the taker and the
            // releaser would stand.
            QStringList row;
            for (const rt::Value& v : r)
                row << v.toString().trimmed();
            out << row.join(QLatin1Char(' '));
        }
        c.close();
        // This ends the read transaction and also drops anything uncommitted on tr(), so callers
        // commit their changes before they call this.
        tr().rollback();
        return out;
    }
    QString lastMessage() const { return messages().empty() ? QString() : messages().back().text; }
    // All recorded messages are searched, not just the last, so a success notice followed by
    // another box would still be found.
    bool anySuccess() const
    {
        for (const auto& m : messages())
            if (m.text == QStringLiteral("放票成功！"))
                return true;
        return false;
    }
    // Expects four tickets to be listed beforehand. The ending " S   0" covers cplb, taker,
    // releaser and history count but not the status, so a test that changes a status can use this
    // too.
    void expectNothingReleased()
    {
        for (const QString& t : tickets())
            EXPECT_TRUE(t.endsWith(QStringLiteral(" S   0"))) << t.toStdString();
        EXPECT_EQ(stored(QStringLiteral("tkt_status_log"), QStringLiteral("tkt_id")), QStringList());
        EXPECT_EQ(w->dw_1->rowCount(), 4);
        EXPECT_EQ(w->dw_take_update->modifiedCount(), 0);
    }

    // A QPointer turns null by itself when the sheet is destroyed, so it never dangles.
    QPointer<w_tkt_out> w;
};


TEST_F(TicketRelease, ReleasesTheListedTicketsWithTheirColumnsAndOneFangLineEach)
{
    int readings = 0;
    const QDateTime at = rt::datetime(QDate(2026, 4, 1), QTime(9, 30, 0));
    // A fixed clock makes dt_take predictable. The counter shows that the four tickets share one
    // reading of the time instead of taking one each.
    testsupport::ProcedureStandIn clock(QStringLiteral("get_sysdatetime"), [&](rt::ProcedureCall& c) {
        ++readings;
        c.setOutput(QStringLiteral("sysdatetime"), rt::Value(at));
        return true;
    });
    const int t02 = agencyItem(QStringLiteral("T02"));
    ASSERT_GT(t02, 0);
    EXPECT_EQ(w->ids_co_no_th->rowCount(), 2) << "peer agencies only";
    listFor(QStringLiteral("00002001"), QStringLiteral("00002004"), t02);
    ASSERT_EQ(w->dw_1->rowCount(), 4);
    // A mouse click on a disabled button does nothing, so the state is checked before the real
    // click.
    ASSERT_TRUE(w->cb_3->isEnabled());
    // The blanks on both sides are deliberate: they show further down that the remark is stored
    // untrimmed.
    w->mle_cmt_f->setText(QStringLiteral(" 放给同行 "));
    testsupport::mouseClick(w->cb_3->widget());
    // Guards the index size() - 2 below, which would wrap round on an unsigned size smaller than
    // two.
    ASSERT_GE(messages().size(), 2u);
    EXPECT_EQ(messages()[messages().size() - 2].text,
              QStringLiteral("机票张数：4\r\n票号起止：\r\n999-00002001 -- 999-00002004\r\n是否确定领票？"));
    EXPECT_EQ(lastMessage(), QStringLiteral("放票成功！"));
    EXPECT_EQ(readings, 1);
    // The neighbours 00002000 and 00002005 lie just outside the range and must stay as they were,
    // which checks both ends of the selection.
    EXPECT_EQ(tickets(),
              QStringList({QStringLiteral("00002000 I S   0"), QStringLiteral("00002001 N T T02 E01 1"),
                           QStringLiteral("00002002 N T T02 E01 1"), QStringLiteral("00002003 N T T02 E01 1"),
                           QStringLiteral("00002004 N T T02 E01 1"), QStringLiteral("00002005 I S   0")}));
    rt::Cursor c = tr().declareCursor(
        QStringLiteral("SELECT dt_take, tkt_live_cmt FROM ticket WHERE tkt_no = '00002002'"));
    ASSERT_EQ(c.open(), 0);
    std::vector<rt::Value> r;
    ASSERT_EQ(c.fetch(r), 0);
    EXPECT_EQ(r[0].toString(), rt::Value(at).toString());
    EXPECT_EQ(r[1].toString(), QStringLiteral(" 放给同行 "));  // as typed
    c.close();
    tr().rollback();
    // The history: one line per ticket, in the listed order, by the operator.
    EXPECT_EQ(stored(QStringLiteral("tkt_status_log"), QStringLiteral("tkt_id")),
              QStringList({QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5")}));
    // Released rows leave dw_1 and are shown in dw_2, and no modified row is left waiting in
    // dw_take_update.
    EXPECT_EQ(w->dw_1->rowCount(), 0);
    ASSERT_EQ(w->dw_2->rowCount(), 4);
    EXPECT_EQ(w->dw_2->getItemString(4, QStringLiteral("co_no_take")).trimmed(), QStringLiteral("T02"));
    EXPECT_EQ(w->dw_2->getItemString(4, QStringLiteral("cplb")), QStringLiteral("T"));
    EXPECT_EQ(w->dw_take_update->modifiedCount(), 0);
}

TEST_F(TicketRelease, RefusalsChangeNothing)
{
    struct Case {
        const char* what;
        const char* sql;  // run before listing
        const char* message;
    };
    // An empty message marks the case where the release stops because of the answer, not because
    // of a ticket's status.
    const Case cases[] = {
        {"a ticket already issued", "UPDATE ticket SET tkt_status = 'N' WHERE tkt_no = '00002003'",
         "票号：999-00002003状态错！！"},
        {"a null status", "UPDATE ticket SET tkt_status = NULL WHERE tkt_no = '00002002'",
         "票号：999-00002002状态错！！"},
        {"the question answered 取消", nullptr, ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Undoes the previous case's change, so that just the one ticket named in this case is in
        // a wrong state.
        exec(QStringLiteral("UPDATE ticket SET tkt_status = 'I'"));
        if (k.sql)
            exec(QString::fromUtf8(k.sql));
        ASSERT_COMMITS(tr());
        listFor(QStringLiteral("00002001"), QStringLiteral("00002004"));
        // Taken after the case's own update, so the comparison below allows for the altered status
        // and catches only what the click changes.
        const QStringList before = tickets();
        clearMessages();
        answerWith({2});
        w->cb_3_clicked();
        // One message exactly: for a wrong status it is the refusal, so the question was not
        // asked, and for the last case it is the question itself.
        ASSERT_EQ(messages().size(), 1u);
        if (*k.message)
            EXPECT_EQ(lastMessage(), QString::fromUtf8(k.message));
        else
            EXPECT_EQ(messages().back().answer, 2);
        EXPECT_EQ(tickets(), before);
        EXPECT_EQ(w->dw_1->rowCount(), 4);
        EXPECT_EQ(w->dw_2->rowCount(), 0);
    }
    // A listed ticket missing from the twin is refused as well.
    exec(QStringLiteral("UPDATE ticket SET tkt_status = 'I'"));
    ASSERT_COMMITS(tr());
    listFor(QStringLiteral("00002001"), QStringLiteral("00002004"));
    // The list starts at 00002001, so row 2 is 00002002. It is gone from dw_take_update while dw_1
    // still lists it, and the message must name that ticket.
    w->dw_take_update->deleteRow(2);
    clearMessages();
    w->cb_3_clicked();
    EXPECT_EQ(lastMessage(), QStringLiteral("票号：999-00002002状态错！！"));
    expectNothingReleased();
}

TEST_F(TicketRelease, TheButtonChecksItsRuleWhenClicked)
{
    listFor(QStringLiteral("00002001"), QStringLiteral("00002004"));
    ASSERT_TRUE(w->cb_3->isEnabled());
    // Unlike in listFor, the selection handler is not called here, so it is the click itself that
    // has to test the rule again, disable the button and stay silent.
    w->ddlb_5->of_selectitem(0);  // no agency any more
    clearMessages();
    w->cb_3_clicked();
    EXPECT_TRUE(messages().empty());
    EXPECT_FALSE(w->cb_3->isEnabled());
    expectNothingReleased();
}

TEST_F(TicketRelease, ATicketSoldByAnotherSessionAfterListingFailsTheWholeRelease)
{
    listFor(QStringLiteral("00002001"), QStringLiteral("00002004"));
    {
        // The other session commits and is closed before the click, so the release meets a changed
        // row and not a lock.
        std::unique_ptr<rt::Transaction> other = connectAnother();
        ASSERT_DB_OK(*other,
                     other->execute(QStringLiteral("UPDATE ticket SET tkt_status = 'S' WHERE tkt_no = '00002003'")));
        ASSERT_COMMITS(*other);
    }
    clearMessages();
    w->cb_3_clicked();
    EXPECT_GE(messages().size(), 2u);  // the question, then the failure reported
    EXPECT_FALSE(anySuccess());
    const QStringList t = tickets();
    // Indexes 1, 2 and 4 are the listed tickets the other session left alone. section() from field
    // 1 drops the number: "00002001 I S   0" becomes "I S   0".
    for (int k : {1, 2, 4})
        EXPECT_EQ(t[k].section(QLatin1Char(' '), 1), QStringLiteral("I S   0")) << t[k].toStdString();
    // Only the status is compared; it must still be the S written by the other session.
    EXPECT_EQ(t[3].section(QLatin1Char(' '), 1, 1), QStringLiteral("S"));
    EXPECT_EQ(stored(QStringLiteral("tkt_status_log"), QStringLiteral("tkt_id")), QStringList());
    // The twin is read again; dw_2 shows the listed rows as they were.
    EXPECT_EQ(w->dw_take_update->getItemString(3, QStringLiteral("tkt_status")), QStringLiteral("S"));
    EXPECT_EQ(w->dw_take_update->modifiedCount(), 0);
    EXPECT_EQ(w->dw_1->rowCount(), 4);
    ASSERT_EQ(w->dw_2->rowCount(), 4);
    EXPECT_EQ(w->dw_2->getItemString(1, QStringLiteral("tkt_status")), QStringLiteral("I"));
}

TEST_F(TicketRelease, AFailedHistoryLineReleasesNothingAndShowsNoSuccess)
{
    listFor(QStringLiteral("00002001"), QStringLiteral("00002004"));
    int calls = 0;
    {
        testsupport::ProcedureStandIn log(QStringLiteral("ap_tkt_status_log"), [&calls](rt::ProcedureCall& c) {
            // The first two calls run the real procedure and the third fails. Two history lines
            // have been written by then, and the checks below expect them to be gone along with
            // the ticket changes.
            return ++calls == 3 ? c.fail(QStringLiteral("probe")) : sk_ap_tkt_status_log(c);
        });
        clearMessages();
        w->cb_3_clicked();
    }
    // The question comes first and the failure second, with nothing after it.
    ASSERT_EQ(messages().size(), 2u);
    EXPECT_TRUE(messages()[1].text.startsWith(QStringLiteral("写入票证历史失败"))) << messages()[1].text.toStdString();
    EXPECT_FALSE(anySuccess());
    expectNothingReleased();
    EXPECT_EQ(w->dw_2->getItemString(1, QStringLiteral("tkt_status")), QStringLiteral("I"));
}

TEST_F(TicketRelease, TheSheetAfterARelease)
{
    listFor(QStringLiteral("00002000"), QStringLiteral("00002003"));
    w->mle_cmt_f->setText(QStringLiteral("四月放票"));
    w->cb_3_clicked();
    ASSERT_EQ(lastMessage(), QStringLiteral("放票成功！"));
    EXPECT_EQ(w->dw_2->rowCount(), 4);
    // The rule is applied once more after the release, so the layout is checked in the state it
    // leaves. The faults are joined into one text so that a failure prints them.
    w->irg_issue.applyRule();
    EXPECT_EQ(testsupport::layoutFaults(w).join(QLatin1Char('\n')).toStdString(), "");
    testsupport::screenshot(w, QStringLiteral("w_tkt_out-release.png"));
}

}  // namespace
