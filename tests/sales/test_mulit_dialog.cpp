// The conjunction allocation dialog opened as the save opens it, on real
// widgets: its window, the filling of its three lists from the exchange
// datastore (passengers by exact name, each with its own customer number,
// numbers from place 0 in the datastore's order, blank names holding
// nothing), the empty datastore, a missing datastore, and the keys that do
// not close it.
#include "mulit_support.h"

#include "support/layoutcheck.h"

#include "runtime/sysobjects.h"
#include "runtime/ui/windows.h"

namespace {

using mulittest::PassRow;

class MulitDialog : public mulittest::MulitTest {};

TEST_F(MulitDialog, FillsPassengersTicketsAndNumbersFromTheDatastore)
{
    // Rows as the sale entry may hold them: out of order, a name in two
    // cases, a blank name, a row without number, a number without passenger.
    const std::vector<PassRow> rows = {
        {"ZHANG/SAN", "999", "1000000002", "C002", 1, 12, 2, "P", "D", "N", "S"},
        {"LI/SI", "999", "1000000003", "C001", 0, 13},
        {"ZHANG/SAN", "999", "1000000001", "C009", 0, 11, 4, "B", "I", "S", "W"},
        {"zhang/san", "781", "2000000001", "C003", 0, 21},
        {"   ", "999", "1000000009", "C004", 0, 19},
        {nullptr, "999", "1000000008", nullptr, 0, 18},
        {"WANG/WU", nullptr, "1000000007", "C005", 0},
    };
    withDialog(rows, [&](w_tkt_mulit_hd* dlg) {
        EXPECT_EQ(dlg->text(), "联程票号分配");
        EXPECT_FALSE(dlg->controlMenu());
        EXPECT_EQ(dlg->x(), (rt::ui::pixelsToUnitsX(rt::ui::screenWidth()) - dlg->width()) / 2);
        EXPECT_EQ(dlg->y(), (rt::ui::pixelsToUnitsY(rt::ui::screenHeight()) - dlg->height()) / 2);
        ASSERT_TRUE(dlg->ids_get_tkt_id);
        EXPECT_EQ(dlg->ids_get_tkt_id->dataObject(), "dw_get_tkt_id");
        EXPECT_EQ(dlg->ids_parent.data(), store());
        EXPECT_EQ(mulittest::allocationFaults(dlg), "");

        // Passengers in name order (the datastore sorted by name and place),
        // each with the customer number of its own first row.
        EXPECT_EQ(column(dlg->dw_1, "xh"), "1 2 3 4");
        EXPECT_EQ(column(dlg->dw_1, "pass"), "LI/SI WANG/WU ZHANG/SAN zhang/san");
        EXPECT_EQ(column(dlg->dw_1, "co_no"), "C001 C005 C009 C003");
        EXPECT_EQ(dlg->dw_1->getRow(), 4);

        // Numbers: one per row with code and number, held unless the row has
        // no passenger; the stock columns come with them.
        EXPECT_EQ(column(dlg->dw_3, "xh_tkt"), "1 2 3 4 5 6");
        EXPECT_EQ(pool(dlg), "1000000008:N 1000000009:N 1000000003:Y 1000000001:Y 1000000002:Y 2000000001:Y");
        EXPECT_EQ(column(dlg->dw_3, "conj_id_sub"), "0 0 0 0 0 0");
        EXPECT_EQ(column(dlg->dw_3, "tkt_id"), "18 19 13 11 12 21");
        EXPECT_EQ(column(dlg->dw_3, "co_no"), "- C004 C001 C009 C002 C003");
        EXPECT_EQ(dlg->dw_3->getItemString(4, QStringLiteral("tkt_type")), "B");
        EXPECT_EQ(dlg->dw_3->getItemString(4, QStringLiteral("tkt_i_d")), "I");
        EXPECT_EQ(dlg->dw_3->getItemString(4, QStringLiteral("tkt_status")), "S");
        EXPECT_EQ(dlg->dw_3->getItemString(4, QStringLiteral("cplb")), "W");
        EXPECT_EQ(dlg->dw_3->getItemNumber(4, QStringLiteral("jpls")), 4);
        EXPECT_EQ(dlg->dw_3->getRow(), 6);
        EXPECT_EQ(dlg->dw_3->getSelectedRow(0), 0);

        // dw_2 shows the last passenger's ticket; ZHANG/SAN's two lie
        // filtered, from place 0 in the datastore's place order.
        EXPECT_EQ(column(dlg->dw_2, "tkt_no"), "2000000001");
        testsupport::gridFocus(dlg->dw_1);
        clickCell(dlg->dw_1, 3, QStringLiteral("pass"));
        EXPECT_EQ(column(dlg->dw_2, "tkt_no"), "1000000001 1000000002");
        EXPECT_EQ(column(dlg->dw_2, "conj_id_sub"), "0 1");
        EXPECT_EQ(column(dlg->dw_2, "xh_tkt"), "4 5");
        testsupport::keyClick(Qt::Key_Up);
        testsupport::settle();
        EXPECT_EQ(dlg->dw_1->getRow(), 2);
        EXPECT_EQ(dlg->dw_2->rowCount(), 0);  // WANG/WU: a row without number holds nothing
        EXPECT_EQ(mulittest::allocationFaults(dlg), "");
        EXPECT_FALSE(dlg->cb_add->isEnabled());
        EXPECT_FALSE(dlg->cb_del->isEnabled());
    });
}

TEST_F(MulitDialog, AnEmptyDatastoreGivesOneEmptyPassenger)
{
    withDialog({}, [&](w_tkt_mulit_hd* dlg) {
        EXPECT_EQ(column(dlg->dw_1, "xh"), "1");
        EXPECT_EQ(column(dlg->dw_1, "pass"), "-");
        EXPECT_EQ(dlg->dw_2->rowCount() + dlg->dw_2->filteredCount(), 0);
        EXPECT_EQ(dlg->dw_3->rowCount(), 0);
        EXPECT_EQ(mulittest::allocationFaults(dlg), "");
    });
}

TEST_F(MulitDialog, NumbersWithoutPassengersStayFree)
{
    withDialog({{nullptr, "999", "1000000001"}, {"", "999", "1000000002"}}, [&](w_tkt_mulit_hd* dlg) {
        EXPECT_EQ(column(dlg->dw_1, "xh"), "1");
        EXPECT_EQ(pool(dlg), "1000000001:N 1000000002:N");
        EXPECT_EQ(dlg->dw_2->rowCount() + dlg->dw_2->filteredCount(), 0);
        EXPECT_EQ(mulittest::allocationFaults(dlg), "");
    });
}

TEST_F(MulitDialog, WithoutADatastoreItClosesAnsweringCancel)
{
    rt::message()->setStringParm(QStringLiteral("stale"));
    rt::ui::openWithParm(QStringLiteral("w_tkt_mulit_hd"), rt::Value());
    EXPECT_EQ(rt::message()->stringParm(), "cancel");
    EXPECT_EQ(rt::ui::findOpenWindow(QStringLiteral("w_tkt_mulit_hd")), nullptr);
    EXPECT_TRUE(messages().empty());
}

TEST_F(MulitDialog, EscAndAltF4DoNotCloseItAndItLaysOutCleanly)
{
    withDialog({{"LI/SI", "999", "1000000001"}}, [&](w_tkt_mulit_hd* dlg) {
        EXPECT_EQ(testsupport::layoutFaults(dlg), QStringList());
        testsupport::keyClick(dlg->widget(), Qt::Key_Escape);
        testsupport::keyClick(dlg->widget(), Qt::Key_F4, Qt::AltModifier);
        testsupport::settle();
        EXPECT_TRUE(rt::isValid(dlg));
        EXPECT_NE(rt::ui::findOpenWindow(QStringLiteral("w_tkt_mulit_hd")), nullptr);
    });
}

TEST_F(MulitDialog, Picture)
{
    // A sale of three tickets a passenger for two passengers: one holds
    // its three, the other two, one number is still free (in blue).
    withDialog({{"ZHANG/SAN", "999", "2345678901", "C001", 0},
                {"ZHANG/SAN", "999", "2345678902", "C001", 1},
                {"ZHANG/SAN", "999", "2345678903", "C001", 2},
                {"LI/XIAOMING", "999", "2345678904", "C001", 0},
                {"LI/XIAOMING", "999", "2345678905", "C001", 1},
                {nullptr, "999", "2345678906", "C001", 0}},
               [&](w_tkt_mulit_hd* dlg) {
                   clickCell(dlg->dw_1, 2, QStringLiteral("pass"));
                   EXPECT_EQ(mulittest::allocationFaults(dlg), "");
                   testsupport::screenshot(dlg, QStringLiteral("w_tkt_mulit_hd.png"));
               });
}

}  // namespace
