// A saved sale loaded for change from the main window: "机票维护" opened
// from the menu, "&B 浏览修改" pressed, the proposed week taken as it is,
// the sold ticket double-clicked in the list and confirmed; the sheet then
// shows its face on the international BSP page, its segments and its
// passenger, with the customer-query buttons shown and the save enabled.
#include "office_fixture.h"
#include "support/gridui.h"
#include "support/menubar.h"
#include "support/mouse.h"

#include "framework/dialogs/qarn_w_getdate.h"
#include "sales/u_tkt_face.h"
#include "sales/w_tkt_input.h"
#include "sales/w_tkt_input_bws.h"

namespace {

using testsupport::settle;

class SaleBrowseRound : public testsupport::OfficeTest {
protected:
    void setUpFixture() override
    {
        OfficeTest::setUpFixture();
        addCustomer(QStringLiteral("C001"), QStringLiteral("东方公司"));
        exec(QStringLiteral("INSERT INTO ticket (tkt_id, air_code3, tkt_no, tkt_status, cplb, tkt_type, tkt_i_d, jpls, "
                            "if_valid, origin_type, emp_no, if_settle_air, if_settle_take) "
                            "VALUES (41, '999', '0023000041', 'S', 'S', 'B', 'I', 4, 'Y', 'A', 'E01', 'N', 'N')"));
        // The sale as the save leaves it: stamped by the database as it is stored.
        exec(QStringLiteral("INSERT INTO tick_saled (flow_id, tkt_id, air_code3, tkt_no, tkt_type, tkt_i_d, passenger, "
                            "co_no, emp_no_sales, origin_des, agent_rec, face_fare, bsp_curr_kind) "
                            "VALUES (501, 41, '999', '0023000041', 'B', 'I', 'WANG/FANG', 'C001', 'E01', 'BJS/LAX', "
                            "'HX7K2P', 5856.50, 'CNY')"));
        exec(QStringLiteral("INSERT INTO tick_seg (flow_id, seg_id, pfrom, pto, air_code2, flight) "
                            "VALUES (501, 1, 'PEK', 'LAX', 'CA', 'CA983')"));
        ASSERT_COMMITS(tr());
    }
};

TEST_F(SaleBrowseRound, ASavedSaleLoadedOnItsPageForChange)
{
    ASSERT_TRUE(openMain(QString::fromLatin1(kOperator)));
    auto* w = openSaleEntry();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->tab_face->uf_get_index(), 1);

    bool prompted = false;
    QStringList listed;
    ui.when([] { return rt::ui::findOpenWindow(QStringLiteral("w_get_date")) != nullptr; },
            [&] {
                auto* prompt = qobject_cast<qarn_w_getdate*>(rt::ui::findOpenWindow(QStringLiteral("w_get_date")));
                ASSERT_TRUE(prompt);
                prompted = true;
                testsupport::mouseClick(prompt->cb_ok->widget());
            });
    ui.when([] { return rt::ui::findOpenWindow(QStringLiteral("w_tkt_input_bws")) != nullptr; },
            [&] {
                auto* list = qobject_cast<w_tkt_input_bws*>(rt::ui::findOpenWindow(QStringLiteral("w_tkt_input_bws")));
                ASSERT_TRUE(list);
                testsupport::showActive(list->widget());
                for (long r = 1; r <= list->dw_1->rowCount(); ++r)
                    listed << list->dw_1->getItemString(r, QStringLiteral("passenger"));
                ASSERT_EQ(list->dw_1->rowCount(), 1);
                const QPoint at = testsupport::gridCell(list->dw_1, 1, QStringLiteral("passenger"));
                testsupport::mouseDoubleClick(list->dw_1->view()->viewport(), at);
                settle();
                ASSERT_TRUE(list->cb_ok->isEnabled());
                testsupport::mouseClick(list->cb_ok->widget());
            });
    testsupport::click(w->cb_bws);
    settle();

    EXPECT_TRUE(prompted);
    EXPECT_EQ(listed, QStringList{"WANG/FANG"});
    EXPECT_EQ(w->tab_face->uf_get_index(), 4);
    u_dw* face = w->tab_face->dw_i_bsp;
    ASSERT_EQ(face->rowCount(), 1);
    EXPECT_EQ(face->getItemString(1, QStringLiteral("origin_des")), QStringLiteral("BJS/LAX"));
    EXPECT_EQ(face->getItemString(1, QStringLiteral("agent_rec")), QStringLiteral("HX7K2P"));
    EXPECT_EQ(face->describe(QStringLiteral("check_co_no.Visible")), QStringLiteral("1"));
    ASSERT_EQ(w->dw_seg->rowCount(), 1);
    EXPECT_EQ(w->dw_seg->getItemString(1, QStringLiteral("flight")), QStringLiteral("CA983"));
    ASSERT_EQ(w->dw_pass->rowCount(), 1);
    EXPECT_EQ(w->dw_pass->getItemString(1, QStringLiteral("pass")), QStringLiteral("WANG/FANG"));
    EXPECT_EQ(w->dw_pass->getItemString(1, QStringLiteral("tkt_status")), QStringLiteral("S"));
    EXPECT_TRUE(w->ib_bro_save);
    EXPECT_EQ(w->il_tkt_id_old, 41);
    EXPECT_TRUE(w->cb_save->isEnabled());

    // The face is there to be changed.
    testsupport::typeIntoCell(face, 1, QStringLiteral("tour_code"), QStringLiteral("IT26CA"));
    EXPECT_EQ(face->getItemString(1, QStringLiteral("tour_code")), QStringLiteral("IT26CA"));
    EXPECT_TRUE(messages().empty()) << qPrintable(messages().empty() ? QString() : messages().back().text);
    answerWith({2});  // the change not saved: the save question, 否
    EXPECT_EQ(rt::ui::close(w), 1);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].text, QStringLiteral("数据已经修改！！\r\n\r\n是否保存?"));
}

}  // namespace
