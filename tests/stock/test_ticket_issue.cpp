// The ticket issue sheet: its lists and the self-use issue.
#include "support/businessfixture.h"
#include "support/layoutcheck.h"

#include "stock/w_tkt_out.h"

#include <gtest/gtest.h>

namespace {

class TicketIssue : public testsupport::BusinessTest {
protected:
    void SetUp() override
    {
        BusinessTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        addAirline(QStringLiteral("CA"), QStringLiteral("国航"), QStringLiteral("999"), QStringLiteral("AIR CHINA"));
        addAirline(QStringLiteral("MU"), QStringLiteral("东航"), QStringLiteral("781"));
        addDepartment(QStringLiteral("D02"), QStringLiteral("销售部"));
        addCustomer(QStringLiteral("T01"), QStringLiteral("同行一"), QStringLiteral("Y"));
        // Ten tickets 999-00001000 .. 00001009, in stock; 1005 sold.
        for (int k = 0; k < 10; ++k)
            exec(QStringLiteral("INSERT INTO ticket (tkt_id, air_code3, tkt_no, tkt_status, cplb, tkt_i_d, tkt_type, "
                                "jpls) VALUES (?, '999', ?, ?, 'S', 'D', 'P', 2)"),
                 {qint32(k + 1), QStringLiteral("0000%1").arg(1000 + k), k == 5 ? QStringLiteral("S") : QStringLiteral("I")});
        ASSERT_EQ(tr().commit(), 0);
        w = openSheet<w_tkt_out>();
        ASSERT_NE(w, nullptr);
    }

    // Lists a range of code 999 (item 1) in the waiting list.
    void listRange(const QString& start, const QString& end)
    {
        w->ddlb_1->of_selectitem(1);
        w->em_min->setText(start);
        w->em_max->setText(end);
        w->cb_1_clicked();
    }
    void chooseTaker()
    {
        w->ddlb_3->of_selectitem(1);
        w->ddlb_3_selectionchanged(1);
        int e01 = 0;  // the operator's item
        for (long r = 1; r <= w->ids_emp->rowCount(); ++r)
            if (w->ids_emp->getItemString(r, QStringLiteral("emp_no")).trimmed() == QLatin1String("E01"))
                e01 = int(r);
        ASSERT_GT(e01, 0);
        w->ddlb_4->of_selectitem(e01);
        w->ddlb_4_selectionchanged(e01);
    }
    // "number status taker history" of every ticket, in number order.
    QStringList tickets()
    {
        QStringList out;
        rt::Cursor c = tr().declareCursor(QStringLiteral(
            "SELECT t.tkt_no, t.tkt_status, t.emp_no_take, (SELECT count(*) FROM tkt_status_log l WHERE l.tkt_id = t.tkt_id "
            "AND l.tkt_sub_type = 'NSELF') FROM ticket t ORDER BY t.tkt_no"));
        EXPECT_EQ(c.open(), 0);
        std::vector<rt::Value> r;
        while (c.fetch(r) == 0)
            out << QStringLiteral("%1 %2 %3 %4").arg(r[0].toString(), r[1].toString(), r[2].toString(), r[3].toString());
        c.close();
        tr().rollback();
        return out;
    }
    QString lastMessage() const { return messages().empty() ? QString() : messages().back().text; }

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
    EXPECT_EQ(w->ids_dept->rowCount(), 2);
    EXPECT_EQ(w->ids_co_no_th->rowCount(), 1);
    EXPECT_EQ(testsupport::layoutFaults(w).join(QLatin1Char('\n')).toStdString(), "");
    w->setSize(3300, 1300);  // shorter: the lists keep their shares
    EXPECT_EQ(testsupport::layoutFaults(w).join(QLatin1Char('\n')).toStdString(), "");
}

TEST_F(TicketIssue, IssuesTheListedTicketsWithOneHistoryLineEach)
{
    listRange(QStringLiteral("00001000"), QStringLiteral("00001004"));
    ASSERT_EQ(w->dw_1->rowCount(), 5);
    ASSERT_NO_FATAL_FAILURE(chooseTaker());
    ASSERT_TRUE(w->cb_2->isEnabled());
    w->mle_cmt_f->setText(QStringLiteral("备注"));
    w->cb_2_clicked();
    ASSERT_GE(messages().size(), 2u);
    EXPECT_EQ(messages()[messages().size() - 2].text,
              QStringLiteral("机票张数：5\r\n票号起止：\r\n999-00001000 -- 999-00001004\r\n是否确定领票？"));
    EXPECT_EQ(lastMessage(), QStringLiteral("自用发放成功！"));
    EXPECT_EQ(w->dw_1->rowCount(), 0);
    EXPECT_EQ(w->dw_2->rowCount(), 5);
    const QStringList t = tickets();
    EXPECT_EQ(t[0], QStringLiteral("00001000 N E01 1"));
    EXPECT_EQ(t[4], QStringLiteral("00001004 N E01 1"));
    EXPECT_EQ(t[6], QStringLiteral("00001006 I  0"));
}

}  // namespace
