// A stock clerk's round from the main window, with real keys and clicks: a
// range stocked in through "票证入库", listed on "票证领用", issued to a
// department and an employee, part of it listed back and returned. The
// stock history then holds one line per ticket and step.
#include "office_fixture.h"
#include "support/menubar.h"

#include "runtime/strings.h"
#include "stock/w_tkt_out.h"

#include <QLineEdit>

namespace {

using testsupport::settle;

class TicketIssueRound : public testsupport::OfficeTest {
protected:
    // "tkt_sub_type tkt_id" of each history line, sorted.
    QStringList history()
    {
        QStringList out;
        rt::Cursor c = tr().declareCursor(QStringLiteral("SELECT tkt_sub_type, tkt_id FROM tkt_status_log"));
        EXPECT_EQ(c.open(), 0);
        std::vector<rt::Value> r;
        while (c.fetch(r) == 0)
            out << rt::trim(r[0].toString()) + QLatin1Char(' ') + r[1].toString();
        c.close();
        tr().rollback();
        out.sort();
        return out;
    }
};

TEST_F(TicketIssueRound, StockInIssueAndReturnFromTheMainWindow)
{
    ASSERT_TRUE(openMain(QString::fromLatin1(kOperator)));

    // Stock-in of 999-12345670 .. 12345675.
    stockInFromMenu(QStringLiteral("12345670"), QStringLiteral("12345675"));
    ASSERT_EQ(stored(QStringLiteral("ticket"), QStringLiteral("tkt_status")), QStringList(6, QStringLiteral("I")))
        << qPrintable(lastText());

    // The issue sheet: the range listed, issued to 业务部 / 张三.
    clearMessages();
    auto* out = listOnTicketOut(QStringLiteral("12345670"), QStringLiteral("12345675"));
    ASSERT_TRUE(out);
    ASSERT_EQ(out->dw_1->rowCount(), 6) << qPrintable(lastText());
    typeInto(out->ddlb_3->lineEdit(), QStringLiteral("D"));
    typeInto(out->ddlb_4->lineEdit(), QStringLiteral("E"));
    settle();
    ASSERT_TRUE(out->cb_2->isEnabled());
    answerWith({1});
    testsupport::click(out->cb_2);
    settle();
    ASSERT_EQ(lastText(), QStringLiteral("自用发放成功！"));
    EXPECT_EQ(stored(QStringLiteral("ticket"), QStringLiteral("tkt_status")), QStringList(6, QStringLiteral("N")));
    EXPECT_EQ(stored(QStringLiteral("ticket"), QStringLiteral("emp_no_take")), QStringList(6, QStringLiteral("E01")));

    // 12345673 .. 12345675 listed back and returned.
    typeInto(out->ddlb_2->lineEdit(), QStringLiteral("9"));
    typeInto(out->em_tick_no_s->lineEdit(), QStringLiteral("12345673"));
    typeInto(out->em_tick_no_e->lineEdit(), QStringLiteral("12345675"));
    ASSERT_TRUE(out->cb_check->isEnabled());
    testsupport::click(out->cb_check);
    settle();
    ASSERT_EQ(out->dw_3->rowCount(), 3);
    typeInto(out->sle_1->widget(), QStringLiteral("back"));
    ASSERT_TRUE(out->cb_del->isEnabled());
    answerWith({1});
    testsupport::click(out->cb_del);
    settle();
    ASSERT_EQ(lastText(), QStringLiteral("空票返回成功！"));
    EXPECT_EQ(stored(QStringLiteral("ticket"), QStringLiteral("tkt_status")),
              QStringList({"I", "I", "I", "N", "N", "N"}));

    QStringList expected;
    for (int id = 1; id <= 6; ++id) {
        expected << QStringLiteral("INPUT %1").arg(id) << QStringLiteral("NSELF %1").arg(id);
        if (id >= 4)
            expected << QStringLiteral("NBACK %1").arg(id);
    }
    expected.sort();
    EXPECT_EQ(history(), expected);
    EXPECT_EQ(rt::ui::close(out), 1);
}

}  // namespace
