// A stock clerk's round from the main window, with real keys and clicks: a
// range stocked in through "票证入库", listed on "票证领用", issued to a
// department and an employee, part of it listed back and returned. The
// stock history then holds one line per ticket and step. The taker list
// reads in employee-number order whatever logins rewrote meanwhile.
#include "office_fixture.h"
#include "support/menubar.h"

#include "runtime/strings.h"
#include "runtime/sysobjects.h"
#include "shell/w_login.h"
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

// Two operators log in (each login rewrites his row with today's password
// record) before the clerk issues tickets: the taker list still reads in
// employee-number order, so the "E" typed picks E01 as it did before.
TEST_F(TicketIssueRound, TheTakerListKeepsItsOrderAfterLogins)
{
    addOperator(QStringLiteral("E02"), QStringLiteral("李四"), QStringLiteral("pw 2"));
    addOperator(QStringLiteral("E03"), QStringLiteral("王五"), QStringLiteral("pw 3"));
    const auto logIn = [&](const QString& number, const QString& password) {
        rt::message()->setStringParm(QStringLiteral("ok"));
        driveDialog<w_login>(QStringLiteral("w_login"), [&](w_login* d) {
            for (const auto& [field, text] : {std::pair{d->sle_ygbm, number}, std::pair{d->sle_pwd, password}}) {
                QWidget* widget = field->widget();
                ASSERT_TRUE(QTest::qWaitFor([widget] { return widget->hasFocus(); }, 5000));
                testsupport::keyClicks(text);
                testsupport::keyClick(widget, Qt::Key_Return);
                QApplication::processEvents();
            }
        });
        return rt::message()->stringParm();
    };
    const QString before = stored(QStringLiteral("employee"), QStringLiteral("pwd")).join(u'|');
    ASSERT_EQ(logIn(QString::fromLatin1(kOperator), QString::fromLatin1(kPassword)), QStringLiteral("ok"));
    ASSERT_EQ(logIn(QStringLiteral("E02"), QStringLiteral("pw 2")), QStringLiteral("ok"));
    ASSERT_NE(stored(QStringLiteral("employee"), QStringLiteral("pwd")).join(u'|'), before) << "rows rewritten";
    clearMessages();

    ASSERT_TRUE(openMain(QString::fromLatin1(kOperator)));
    stockInFromMenu(QStringLiteral("12345670"), QStringLiteral("12345671"));
    clearMessages();
    auto* out = listOnTicketOut(QStringLiteral("12345670"), QStringLiteral("12345671"));
    ASSERT_TRUE(out);
    ASSERT_EQ(out->dw_1->rowCount(), 2) << qPrintable(lastText());
    QStringList takers;
    for (int i = 1; i <= out->ddlb_4->totalItems(); ++i)
        takers << out->ddlb_4->itemText(i);
    EXPECT_EQ(takers, (QStringList{"E01-张三", "E02-李四", "E03-王五"}));
    typeInto(out->ddlb_3->lineEdit(), QStringLiteral("D"));
    typeInto(out->ddlb_4->lineEdit(), QStringLiteral("E"));
    settle();
    answerWith({1});
    testsupport::click(out->cb_2);
    settle();
    ASSERT_EQ(lastText(), QStringLiteral("自用发放成功！"));
    EXPECT_EQ(stored(QStringLiteral("ticket"), QStringLiteral("emp_no_take")), QStringList(2, QStringLiteral("E01")));
    EXPECT_EQ(rt::ui::close(out), 1);
}

}  // namespace
