// A sale stored from the main window and found again in its history: a
// ticket stocked in and issued, "机票维护" with one passenger and two
// segments saved through "&S 保存" (the check answered 是), then
// "机票历史查询": the stock code typed into the list, the number typed,
// "票号检索" clicked; the pages show the sale, its "INS" entry and the
// entry's two segments.
#include "office_fixture.h"
#include "support/gridui.h"
#include "support/menubar.h"

#include "sales/faces_support.h"

#include "runtime/ui/datawindow_paint.h"
#include "sales/u_tkt_face.h"
#include "sales/w_tkt_history.h"
#include "sales/w_tkt_input.h"

#include <QLineEdit>

namespace {

using testsupport::settle;

class SaleHistoryRound : public testsupport::SaleRoundTest {};

TEST_F(SaleHistoryRound, AStoredSaleIsFoundByItsTicket)
{
    ASSERT_TRUE(openMain(QString::fromLatin1(kOperator)));
    // 999-23000021 stocked in and issued to 业务部 / 张三.
    ASSERT_NO_FATAL_FAILURE(stockAndIssue(QStringLiteral("23000021"), QStringLiteral("23000021")));

    // The sale: one passenger, the customer, the face and two segments.
    auto* w = openSaleEntry();
    ASSERT_TRUE(w);
    testsupport::click(w->cb_pass_i);
    testsupport::typeIntoCell(w->dw_pass, 1, QStringLiteral("pass"), QStringLiteral("zhang/san"));
    testsupport::typeIntoCell(w->dw_pass, 1, QStringLiteral("air_code3"), QStringLiteral("999"));
    testsupport::typeIntoCell(w->dw_pass, 1, QStringLiteral("tkt_no"), QStringLiteral("23000021"));
    ASSERT_EQ(w->dw_pass->getItemString(1, QStringLiteral("tkt_status")), QStringLiteral("N"));
    ASSERT_NO_FATAL_FAILURE(pickCustomer(w));
    ASSERT_NO_FATAL_FAILURE(typeJourney(w, QStringLiteral("PEK/CAN"), 2));
    clearMessages();
    answerWith({1});
    testsupport::click(w->cb_save);
    settle();
    ASSERT_EQ(lastText(), QStringLiteral("保存成功！"));
    EXPECT_EQ(rt::ui::close(w), 1);

    // Its history, found by code and number.
    testsupport::chooseFromMenu(ui, main, QStringLiteral("运行管理[&C]"), QStringLiteral("机票历史查询"));
    auto* h = sheet<w_tkt_history>();
    ASSERT_TRUE(h);
    settle();
    typeInto(h->ddlb_1->lineEdit(), QStringLiteral("9"));
    typeInto(h->em_tkt_no->lineEdit(), QStringLiteral("23000021"));
    ASSERT_TRUE(h->cb_check->isEnabled());
    testsupport::click(h->cb_check);
    settle();
    u_dw* dw_1 = h->tab_1->dw_1;
    u_dw* dw_2 = h->tab_1->dw_2;
    u_dw* dw_3 = h->tab_1->dw_3;
    ASSERT_EQ(dw_1->rowCount(), 1);
    EXPECT_EQ(dw_1->dataObject(), QStringLiteral("dw_tkt_saled_ask_flow_id"));
    EXPECT_EQ(dw_1->getItemString(1, QStringLiteral("tkt_no")).trimmed(), QStringLiteral("23000021"));
    EXPECT_EQ(dw_1->getItemString(1, QStringLiteral("co_no")).trimmed(), QStringLiteral("C001"));
    const QString flow = dw_1->getItemString(1, QStringLiteral("flow_id"));
    ASSERT_EQ(dw_2->rowCount(), 1);
    EXPECT_EQ(dw_2->getItemString(1, QStringLiteral("flow_id")), flow);
    EXPECT_EQ(dw_2->getItemString(1, QStringLiteral("sub_type")).trimmed(), QStringLiteral("INS"));
    dw_2->painter()->sync();
    const rt::ui::DwItem* type = dw_2->painter()->item(QStringLiteral("sub_type"));
    ASSERT_TRUE(type);
    EXPECT_EQ(dw_2->painter()->displayText(*type, 1), QStringLiteral("销售"));
    ASSERT_EQ(dw_3->rowCount(), 2);
    EXPECT_EQ(dw_3->getItemString(2, QStringLiteral("flight")).trimmed().toUpper(), QStringLiteral("CA1502"));
    EXPECT_FALSE(h->cb_check->isEnabled());
    EXPECT_EQ(rt::ui::close(h), 1);
}

}  // namespace
