// The airline settlement from the main window, with real keys and clicks: a
// range stocked in through "票证入库", listed on "航空结算及后返", a face
// fare typed into the grid, a sub-range filled with a settle price and a
// rebate, saved; the sheet opened again lists the values, and the stock
// history holds one "ASET" line per saved ticket.
#include "office_fixture.h"

#include "support/fieldkeys.h"
#include "support/gridui.h"
#include "support/queryrows.h"

#include "finance/w_settle_air.h"

#include <QLineEdit>

namespace {

using testsupport::settle;

class SettleAirRound : public testsupport::OfficeTest {
protected:
    w_settle_air* openSettlement()
    {
        testsupport::chooseFromMenu(ui, main, QStringLiteral("财务结算[&F]"), QStringLiteral("航空结算及后返"));
        auto* w = sheet<w_settle_air>();
        settle();
        return w;
    }
    void listRange(w_settle_air* w)
    {
        typeInto(w->ddlb_1->lineEdit(), QStringLiteral("9"));
        typeInto(w->em_min->lineEdit(), QStringLiteral("12345678"));
        typeInto(w->em_max->lineEdit(), QStringLiteral("12345682"));
        ASSERT_TRUE(w->cb_check->isEnabled());
        testsupport::click(w->cb_check);
        settle();
    }
    // Each row as shown: number|face|price|settled|rebate|returned|remark.
    static QStringList rows(u_dw* dw)
    {
        QStringList out;
        for (long r = 1; r <= dw->rowCount(); ++r) {
            QStringList row;
            for (const char* c : {"tkt_no", "face_fare", "settle_fare", "if_settle_air", "tkt_bouns_back",
                                  "if_bouns_back", "tkt_live_cmt"})
                row << testsupport::shownText(dw, r, QString::fromLatin1(c)).trimmed();
            out << row.join(QLatin1Char('|'));
        }
        return out;
    }
};

TEST_F(SettleAirRound, ListEditFillSaveAndReopen)
{
    ASSERT_TRUE(openMain(QString::fromLatin1(kOperator)));
    stockInFromMenu(QStringLiteral("12345678"), QStringLiteral("12345682"));
    ASSERT_EQ(stored(QStringLiteral("ticket"), QStringLiteral("tkt_status")).size(), 5) << qPrintable(lastText());
    clearMessages();

    auto* w = openSettlement();
    ASSERT_TRUE(w);
    listRange(w);
    ASSERT_EQ(w->dw_1->rowCount(), 5) << qPrintable(lastText());
    EXPECT_TRUE(w->cb_save->isEnabled());

    // A face fare typed into the first row (no rate yet: nothing priced).
    testsupport::typeIntoCell(w->dw_1, 1, QStringLiteral("face_fare"), QStringLiteral("1280"));
    EXPECT_EQ(w->dw_1->getItemDecimal(1, QStringLiteral("face_fare")), rt::Decimal(1280));

    // The fill: its range typed over the one copied from the search, a
    // price, a rebate and a remark; 确定 to the question.
    typeInto(w->em_ts->lineEdit(), QString());
    QTest::keyClick(w->em_ts->lineEdit(), Qt::Key_A, Qt::ControlModifier);
    typeInto(w->em_ts->lineEdit(), QStringLiteral("12345679"));
    typeInto(w->em_te->lineEdit(), QString());
    QTest::keyClick(w->em_te->lineEdit(), Qt::Key_A, Qt::ControlModifier);
    typeInto(w->em_te->lineEdit(), QStringLiteral("12345680"));
    typeInto(w->em_settle_fare->lineEdit(), QString());
    QTest::keyClick(w->em_settle_fare->lineEdit(), Qt::Key_A, Qt::ControlModifier);
    typeInto(w->em_settle_fare->lineEdit(), QStringLiteral("1241.6"));
    typeInto(w->em_back->lineEdit(), QString());
    QTest::keyClick(w->em_back->lineEdit(), Qt::Key_A, Qt::ControlModifier);
    typeInto(w->em_back->lineEdit(), QStringLiteral("25.6"));
    typeInto(w->sle_cmt->lineEdit(), QStringLiteral("MARCH"));
    ASSERT_TRUE(w->cb_fill->isEnabled());
    answerWith({1});
    testsupport::click(w->cb_fill);
    settle();
    EXPECT_FALSE(w->cb_fill->isEnabled());

    // 保存: 是 to the save question.
    clearMessages();
    answerWith({1});
    testsupport::click(w->cb_save);
    settle();
    EXPECT_EQ(lastText(), QStringLiteral("保存成功！"));
    EXPECT_FALSE(w->cb_save->isEnabled());
    EXPECT_EQ(rt::ui::close(w), 1);

    // Opened again: the values stand; one history line per saved ticket.
    w = openSettlement();
    ASSERT_TRUE(w);
    listRange(w);
    EXPECT_EQ(rows(w->dw_1),
              QStringList({"12345678|1,280.00||未结|||", "12345679||1,241.60|已结|25.60|已返|MARCH",
                           "12345680||1,241.60|已结|25.60|已返|MARCH", "12345681|||未结|||", "12345682|||未结|||"}));
    EXPECT_EQ(testsupport::queryRows(tr(), QStringLiteral("SELECT t.tkt_no, l.tkt_sub_type, l.emp_no FROM "
                                                          "tkt_status_log l JOIN ticket t ON t.tkt_id = l.tkt_id "
                                                          "WHERE l.tkt_sub_type = 'ASET' ORDER BY t.tkt_no")),
              QStringList({"12345678|ASET|E01", "12345679|ASET|E01", "12345680|ASET|E01"}));
}

}  // namespace
