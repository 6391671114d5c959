// The blank-ticket return of the issue sheet: the return range narrowed by
// what was listed, the columns cleared with one "NBACK" line per ticket in
// the save's transaction, refused rows, and a ticket changed by another
// operator after the listing failing the whole run.
#include "support/businessfixture.h"
#include "support/procedurestandin.h"
#include "support/uidriver.h"

#include "stock/w_tkt_out.h"

namespace {

class StockReturn : public testsupport::BusinessTest {
protected:
    void setUpFixture() override
    {
        BusinessTest::setUpFixture();
        addAirline(QStringLiteral("CA"), QStringLiteral("国航"), QStringLiteral("999"));
        // Issued blank tickets 999-12345671..73 and a sold one after them.
        for (int i = 1; i <= 3; ++i)
            addIssued(i, QStringLiteral("1234567") + QString::number(i), QStringLiteral("N"));
        addIssued(4, QStringLiteral("12345674"), QStringLiteral("S"));
        w = openSheet<w_tkt_out>();
        ASSERT_NE(w, nullptr);
    }

    // A ticket issued to D01/E01 by E01, committed.
    void addIssued(int id, const QString& number, const QString& status, const QString& settleAir = "N",
                   const QString& settleTake = "N")
    {
        exec(
            QStringLiteral("INSERT INTO ticket (tkt_id, air_code3, tkt_no, tkt_status, cplb, if_settle_air, "
                           "if_settle_take, dept_code, emp_no_take, emp_no_fang, co_no_take, dt_take, tkt_live_cmt) "
                           "VALUES (?, '999', ?, ?, 'S', ?, ?, 'D01', 'E01', 'E01', 'C1', ?, 'issued')"),
            {qint32(id), number, status, settleAir, settleTake, rt::Value(QDateTime(QDate(2026, 3, 1), QTime(9, 30)))});
        ASSERT_COMMITS(tr());
    }
    // Lists the return range as the operator types it.
    void listBack(const QString& start, const QString& end)
    {
        w->ddlb_2->of_selectitem(1);
        w->em_tick_no_s->setText(start);
        w->em_tick_no_e->setText(end);
        w->cb_check_clicked();
    }
    // "id status cplb dept take fang co_no_take comment" of each ticket, by id.
    QStringList tickets()
    {
        QStringList out;
        rt::Cursor c = tr().declareCursor(
            QStringLiteral("SELECT tkt_id, tkt_status, cplb, dept_code, emp_no_take, emp_no_fang, co_no_take, "
                           "tkt_live_cmt, dt_take FROM ticket ORDER BY tkt_id"));
        EXPECT_EQ(c.open(), 0);
        std::vector<rt::Value> r;
        while (c.fetch(r) == 0) {
            QStringList f;
            for (const rt::Value& v : r)
                f << (v.isNull() ? QStringLiteral("~") : rt::trim(v.toString()));
            out << f.join(QLatin1Char(' '));
        }
        c.close();
        tr().rollback();
        return out;
    }
    QStringList history() { return stored(QStringLiteral("tkt_status_log"), QStringLiteral("tkt_sub_type")); }

    QPointer<w_tkt_out> w;
};

TEST_F(StockReturn, ReturnsTheListedTicketsWithTheTakerColumnsClearedAndOneLineEach)
{
    // A typed range wider than the stock: narrowed to the numbers found.
    listBack(QStringLiteral("12345600"), QStringLiteral("12345673"));
    ASSERT_EQ(w->dw_3->rowCount(), 3);
    EXPECT_EQ(w->em_tick_no_s->text(), QStringLiteral("12345671"));
    EXPECT_EQ(w->em_tick_no_e->text(), QStringLiteral("12345673"));
    EXPECT_TRUE(w->cb_del->isEnabled());

    w->sle_1->setText(QStringLiteral("  back"));
    answerWith({1});
    w->cb_del_clicked();
    ASSERT_EQ(messages().size(), 2u);
    EXPECT_EQ(messages()[0].text, QStringLiteral("机票张数：3\r\n票号起止：\r\n999-12345671 -- 999-12345673\r\n"
                                                 "是否确定机票返回？"));
    EXPECT_EQ(messages()[1].text, QStringLiteral("空票返回成功！"));
    const QString took = QStringLiteral("2026-03-01 09:30:00");
    EXPECT_EQ(tickets(),
              QStringList({QStringLiteral("1 I S ~ ~ ~ ~ back ") + took, QStringLiteral("2 I S ~ ~ ~ ~ back ") + took,
                           QStringLiteral("3 I S ~ ~ ~ ~ back ") + took,
                           QStringLiteral("4 S S D01 E01 E01 C1 issued ") + took}));
    EXPECT_EQ(history(), QStringList(3, QStringLiteral("NBACK")));
    EXPECT_EQ(stored(QStringLiteral("tkt_status_log"), QStringLiteral("emp_no")),
              QStringList(3, QStringLiteral("E01")));
    EXPECT_EQ(w->dw_3->rowCount(), 0);
    EXPECT_FALSE(w->cb_del->isEnabled());
}

TEST_F(StockReturn, RefusesTheFirstWrongRowAndReturnsOnlyWhatIsStillListed)
{
    // The sold ticket in the list, then the settlement flags of another.
    listBack(QStringLiteral("12345671"), QStringLiteral("12345674"));
    w->cb_del_clicked();
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].title, QStringLiteral("错误信息"));
    EXPECT_EQ(messages()[0].text, QStringLiteral("票号：999-12345674状态错！！"));
    EXPECT_EQ(history(), QStringList());
    EXPECT_EQ(w->dw_3->getItemString(1, QStringLiteral("tkt_status")), QStringLiteral("N"));

    // The sold row taken out of the list: the rest comes back, the sold
    // ticket and its twin stay as they are.
    w->dw_3->deleteRow(4);
    clearMessages();
    answerWith({1});
    w->cb_del_clicked();
    ASSERT_EQ(messages().size(), 2u);
    EXPECT_EQ(messages()[1].text, QStringLiteral("空票返回成功！"));
    EXPECT_EQ(stored(QStringLiteral("ticket"), QStringLiteral("tkt_status")),
              QStringList({QStringLiteral("I"), QStringLiteral("I"), QStringLiteral("I"), QStringLiteral("S")}));
    EXPECT_EQ(history().size(), 3);
}

TEST_F(StockReturn, ChecksEachListedRowsStatusFlagsAndTwin)
{
    // Ticket 2's values as listed: lower case passes, and a null settlement
    // flag; anything else names it, a null or empty status too; a ticket
    // missing from the twin is refused the same way.
    struct Case {
        const char* column;
        rt::Value value;
        bool refused;
    };
    const rt::Value none = rt::Value::null(rt::Type::String);
    const Case cases[] = {
        {"tkt_status", QStringLiteral("n"), false},
        {"tkt_status", none, true},
        {"tkt_status", QStringLiteral(""), true},
        {"if_settle_take", none, false},
        {"if_settle_air", none, false},
        {"if_settle_take", QStringLiteral("n"), false},
        {"tkt_status", QStringLiteral("I"), true},
        {"tkt_status", QStringLiteral(" "), true},
        {"if_settle_air", QStringLiteral("Y"), true},
        {"if_settle_take", QStringLiteral("Y"), true},
        {"if_settle_take", QStringLiteral(""), true},
        {nullptr, none, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column ? c.column : "no twin");
        listBack(QStringLiteral("12345671"), QStringLiteral("12345673"));
        if (c.column) {
            w->dw_3->setItem(2, QString::fromLatin1(c.column), c.value);
        } else {
            w->dw_take_back_update->rowsDiscard(2, 2, rt::dw::Buffer::Primary);
        }
        clearMessages();
        answerWith({2});  // 取消 when it gets that far
        w->cb_del_clicked();
        ASSERT_EQ(messages().size(), 1u);
        if (c.refused)
            EXPECT_EQ(messages()[0].text, QStringLiteral("票号：999-12345672状态错！！"));
        else
            EXPECT_EQ(messages()[0].title, QStringLiteral("提示信息"));
        EXPECT_EQ(w->dw_3->getItemString(1, QStringLiteral("tkt_status")), QStringLiteral("N"));
        EXPECT_EQ(w->dw_take_back_update->modifiedCount(), 0);
    }
    EXPECT_EQ(history(), QStringList());
}

TEST_F(StockReturn, ATicketChangedAfterTheListingFailsTheWholeRun)
{
    listBack(QStringLiteral("12345671"), QStringLiteral("12345673"));
    auto other = connectAnother();
    ASSERT_DB_OK(*other,
                 other->execute(QStringLiteral("UPDATE ticket SET tkt_status = 'S', flow_id = 7 WHERE tkt_id = 3")));
    ASSERT_COMMITS(*other);

    answerWith({1});
    w->cb_del_clicked();
    ASSERT_GE(messages().size(), 2u);
    EXPECT_EQ(messages().back().title, QStringLiteral("错误信息"));
    for (const auto& m : messages())
        EXPECT_NE(m.text, QStringLiteral("空票返回成功！"));
    EXPECT_EQ(stored(QStringLiteral("ticket"), QStringLiteral("tkt_status")),
              QStringList({QStringLiteral("N"), QStringLiteral("N"), QStringLiteral("S"), QStringLiteral("S")}));
    EXPECT_EQ(history(), QStringList());
    // Both lists show the stored rows again; the button stays enabled.
    ASSERT_EQ(w->dw_3->rowCount(), 3);
    EXPECT_EQ(w->dw_3->getItemString(3, QStringLiteral("tkt_status")), QStringLiteral("S"));
    EXPECT_EQ(w->dw_take_back_update->getItemString(3, QStringLiteral("tkt_status")), QStringLiteral("S"));
    EXPECT_EQ(w->dw_take_back_update->modifiedCount(), 0);
    EXPECT_TRUE(w->cb_del->isEnabled());
}

TEST_F(StockReturn, AFailedHistoryLineRollsTheReturnBack)
{
    // The history procedure refuses the second ticket.
    const QString name = QStringLiteral("ap_tkt_status_log");
    int calls = 0;
    const rt::ProcedureFunction builtIn = rt::findProcedure(name);
    testsupport::ProcedureStandIn refusing(name, [&](rt::ProcedureCall& c) {
        if (++calls == 2)
            return false;
        return builtIn(c);
    });
    listBack(QStringLiteral("12345671"), QStringLiteral("12345673"));
    answerWith({1});
    w->cb_del_clicked();
    EXPECT_EQ(calls, 2);
    ASSERT_EQ(messages().size(), 2u);
    EXPECT_EQ(messages()[1].title, QStringLiteral("错误信息")) << messages()[1].text.toStdString();
    for (const auto& m : messages())
        EXPECT_NE(m.text, QStringLiteral("空票返回成功！"));
    EXPECT_EQ(stored(QStringLiteral("ticket"), QStringLiteral("tkt_status")),
              QStringList({QStringLiteral("N"), QStringLiteral("N"), QStringLiteral("N"), QStringLiteral("S")}));
    EXPECT_EQ(history(), QStringList());
}

}  // namespace
