// The allocation dialog's answer: "&O 确定" rebuilds the exchange datastore
// from the lists (passengers in list order, their tickets, the stock values
// of the numbers' rows, a blank or ticketless passenger returning nothing)
// and marks the sale entry "OK"; a ticket whose number's row is gone stops
// it with a message and changes nothing; "&C 取消" marks it "cancel" and
// leaves the datastore alone.
#include "mulit_support.h"

#include "sales/w_tkt_input.h"

#include "runtime/sysobjects.h"

namespace {

using mulittest::PassRow;

const std::vector<PassRow> kConfirmSale = {
    {"WANG", "999", "0000000001", "C001", 0, 1},
    {"WANG", "999", "0000000002", "C001", 1, 2},
    {"LI", "999", "0000000003", "C002", 0, 3, 4, "B", "I", "N", "W"},
    {"LI", "999", "0000000004", "C002", 1, 4},
    {"ZHAO", nullptr, nullptr, "C003", 0},
    {nullptr, "999", "0000000005", nullptr, 0, 5},
};

class MulitConfirm : public mulittest::MulitTest {
protected:
    void setUpFixture() override
    {
        MulitTest::setUpFixture();
        sheet = openSheet<w_tkt_input>();
        ASSERT_NE(sheet, nullptr);
        sheet->setTag(QStringLiteral("jump"));
    }

    // The datastore's rows as "xh pass co_no code number place tkt_id jpls
    // type kind status category", "-" for null.
    std::vector<std::string> stored() const
    {
        std::vector<std::string> out;
        for (long r = 1; r <= store()->rowCount(); ++r) {
            QStringList fields;
            for (const char* col : {"xh", "pass", "co_no", "air_code3", "tkt_no", "conj_id_sub", "tkt_id", "jpls",
                                    "tkt_type", "tkt_i_d", "tkt_status", "cplb"}) {
                const rt::Value v = store()->getItem(r, QString::fromLatin1(col));
                fields << (v.isNull() ? QStringLiteral("-") : v.toString());
            }
            out.push_back(fields.join(QLatin1Char(' ')).toStdString());
        }
        return out;
    }
    static long numberRow(const w_tkt_mulit_hd* dlg, const char* number)
    {
        for (long r = 1; r <= dlg->dw_3->rowCount(); ++r)
            if (dlg->dw_3->getItemString(r, QStringLiteral("tkt_no")) == QLatin1String(number))
                return r;
        return 0;
    }

    QPointer<w_tkt_input> sheet;
};

TEST_F(MulitConfirm, OkRebuildsTheDatastoreFromTheLists)
{
    bool closed = false;
    withDialog(kConfirmSale, [&](w_tkt_mulit_hd* dlg) {
        QPointer<w_tkt_mulit_hd> guard(dlg);
        // dw_1: LI, WANG, ZHAO. LI gives 0004 back and takes the free 0005,
        // which the stock row changed since (the list's values count); WANG
        // gets another customer number; ZHAO holds nothing.
        clickCell(dlg->dw_1, 1, QStringLiteral("pass"));
        ASSERT_EQ(column(dlg->dw_2, "tkt_no"), "0000000003 0000000004");
        doubleClickCell(dlg->dw_2, 2, QStringLiteral("tkt_no"));
        press(dlg->cb_del);
        EXPECT_EQ(mulittest::allocationFaults(dlg), "");
        const long free = numberRow(dlg, "0000000005");
        dlg->dw_3->setItem(free, QStringLiteral("tkt_status"), QStringLiteral("S"));
        doubleClickCell(dlg->dw_3, free, QStringLiteral("tkt_no"));
        press(dlg->cb_add);
        EXPECT_EQ(mulittest::allocationFaults(dlg), "");
        testsupport::typeIntoCell(dlg->dw_1, 2, QStringLiteral("co_no"), QStringLiteral("C009"));
        EXPECT_EQ(mulittest::allocationFaults(dlg), "");
        press(dlg->cb_ok);
        closed = !guard;
    });
    EXPECT_TRUE(closed);
    EXPECT_EQ(sheet->tag(), "OK");
    EXPECT_EQ(rt::message()->powerObjectParm(), store());
    EXPECT_EQ(stored(), (std::vector<std::string>{
                            "1 LI C002 999 0000000003 0 3 4 B I N W",
                            "2 LI C002 999 0000000005 1 5 2 P D S S",
                            "3 WANG C009 999 0000000001 0 1 2 P D N S",
                            "4 WANG C009 999 0000000002 1 2 2 P D N S",
                        }));
}

TEST_F(MulitConfirm, BlankPassengersAndEmptyAllocationsReturnNoRows)
{
    withDialog({{"   ", "999", "0000000001", "C001", 0, 1}, {"LI", nullptr, nullptr, "C002", 0}},
               [&](w_tkt_mulit_hd* dlg) {
                   // The number is given to the blank passenger: still nothing
                   // comes back.
                   ASSERT_EQ(dlg->dw_1->rowCount(), 1);
                   dlg->dw_1->setItem(1, QStringLiteral("pass"), QStringLiteral("  "));
                   doubleClickCell(dlg->dw_3, 1, QStringLiteral("tkt_no"));
                   press(dlg->cb_add);
                   EXPECT_EQ(dlg->dw_2->rowCount(), 1);
                   EXPECT_EQ(mulittest::allocationFaults(dlg), "");
                   press(dlg->cb_ok);
               });
    EXPECT_EQ(sheet->tag(), "OK");
    EXPECT_EQ(store()->rowCount(), 0);
}

TEST_F(MulitConfirm, ATicketWithoutItsNumberStopsTheConfirm)
{
    bool open = false;
    withDialog(kConfirmSale, [&](w_tkt_mulit_hd* dlg) {
        // The number of WANG's 第2张 vanishes from the list behind the
        // dialog's back (a delete there is refused while it is held).
        clickCell(dlg->dw_1, 2, QStringLiteral("pass"));
        dlg->dw_3->deleteRow(numberRow(dlg, "0000000002"));
        EXPECT_NE(mulittest::allocationFaults(dlg), "");
        press(dlg->cb_ok);
        open = rt::isValid(dlg);
        ASSERT_EQ(messages().size(), 1u);
        EXPECT_EQ(messages()[0].title, "错误信息");
        EXPECT_EQ(messages()[0].text, "乘客 WANG 的票号 999 0000000002\r\n在所有票号中找不到，请重新分配！");
        // The lists are as they were: WANG's tickets still shown.
        EXPECT_EQ(column(dlg->dw_2, "tkt_no"), "0000000001 0000000002");
    });
    EXPECT_TRUE(open);
    EXPECT_EQ(sheet->tag(), "jump");
    EXPECT_EQ(store()->rowCount(), 6);
}

TEST_F(MulitConfirm, CancelLeavesTheDatastoreAndEscDoesNotCancel)
{
    bool closed = false;
    std::vector<std::string> before;
    withDialog(kConfirmSale, [&](w_tkt_mulit_hd* dlg) {
        QPointer<w_tkt_mulit_hd> guard(dlg);
        before = stored();  // as the filling sorted it
        clickCell(dlg->dw_1, 2, QStringLiteral("pass"));
        doubleClickCell(dlg->dw_2, 1, QStringLiteral("tkt_no"));
        press(dlg->cb_del);
        testsupport::keyClick(dlg->widget(), Qt::Key_Escape);
        testsupport::settle();
        ASSERT_TRUE(guard);
        EXPECT_EQ(sheet->tag(), "jump");
        press(dlg->cb_cancel);
        closed = !guard;
    });
    EXPECT_TRUE(closed);
    EXPECT_EQ(sheet->tag(), "cancel");
    EXPECT_EQ(rt::message()->stringParm(), "cancel");
    EXPECT_EQ(stored(), before);
}

TEST_F(MulitConfirm, WithTheSaleEntryClosedTheButtonsStillClose)
{
    rt::ui::close(sheet);
    testsupport::settle();
    ASSERT_FALSE(sheet);
    bool closed = false;
    withDialog(kConfirmSale, [&](w_tkt_mulit_hd* dlg) {
        QPointer<w_tkt_mulit_hd> guard(dlg);
        press(dlg->cb_ok);
        closed = !guard;
    });
    EXPECT_TRUE(closed);
    EXPECT_EQ(store()->rowCount(), 4);
}

}  // namespace
