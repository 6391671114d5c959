// The refund sheet as a window: its bands at two workspace sizes and after a
// splitter release, the search button's input rule, the clock of the amount
// row, and the picture of the sheet with a ticket loaded.
#include "refund_fixture.h"

#include "support/gridui.h"
#include "support/layoutcheck.h"

#include <QTest>

namespace {

using refundtest::RefundTest;
using RefundSheet = RefundTest;

// Sizes the sheet so that its workspace is w x h units.
void workspace(w_tkt_refund* sheet, int w, int h)
{
    sheet->setSize(sheet->width() + w - sheet->workSpaceWidth(), sheet->height() + h - sheet->workSpaceHeight());
    testsupport::settle();
}

QString geometry(const rt::ui::Visual* v)
{
    return QStringLiteral("%1,%2 %3x%4").arg(v->x()).arg(v->y()).arg(v->width()).arg(v->height());
}

// The four bands fill the workspace: search bar 140, the tab 0.75 of the
// pane, the bar 16, the amount band the rest; dw_1, gb_hd and cb_save fill
// the width, the boxes sit 50 into gb_hd with equal gaps. (gb_hd and the
// boxes are wider than the old 398 and 274 units so their captions show.)
TEST_F(RefundSheet, BandsFollowTheWorkspaceAndTheSplitter)
{
    auto* w = openRefund();
    ASSERT_TRUE(w && w->tab_1);
    const auto check = [&](double share) {
        const int W = w->workSpaceWidth(), H = w->workSpaceHeight();
        const int pane = H - 156;
        EXPECT_EQ(geometry(w->tab_1), QStringLiteral("0,140 %1x%2").arg(W).arg(qRound(pane * share)));
        EXPECT_EQ(geometry(w->st_horz), QStringLiteral("10,%1 %2x16").arg(140 + w->tab_1->height()).arg(W - 10));
        EXPECT_EQ(geometry(w->dw_1), QStringLiteral("10,%1 %2x%3")
                                         .arg(w->st_horz->y() + 16)
                                         .arg(W - 247 - 20 - w->gb_hd->width() - 20)
                                         .arg(qRound(pane * (1 - share))));
        EXPECT_NEAR(w->tab_1->height() + w->dw_1->height(), pane, 1) << "the bands fill the height";
        EXPECT_EQ(geometry(w->gb_hd), QStringLiteral("%1,%2 440x%3")
                                          .arg(w->dw_1->x() + w->dw_1->width() + 15)
                                          .arg(w->dw_1->y())
                                          .arg(w->dw_1->height()));
        EXPECT_EQ(w->cb_save->x() + w->cb_save->width(), W);
        EXPECT_EQ(w->cb_save->y(), w->dw_1->y() + 150);
        const double gap = (w->gb_hd->height() - 50 - 4 * 68) / 4.0;
        int n = 0;
        for (u_cbx* b : {w->cbx_1.data(), w->cbx_2.data(), w->cbx_3.data(), w->cbx_4.data()}) {
            EXPECT_EQ(b->x(), w->gb_hd->x() + 50);
            EXPECT_NEAR(b->y(), w->gb_hd->y() + 50 + n++ * (68 + gap), 1);
        }
    };
    for (const auto& [width, height] : {std::pair{2800, 1684}, std::pair{3200, 2000}}) {
        SCOPED_TRACE(width);
        workspace(w, width, height);
        check(0.75);
        EXPECT_EQ(testsupport::layoutFaults(w), QStringList()) << testsupport::layoutFaults(w).join("\n").toStdString();
    }
    // Released half-way down the pane: share 0.5, kept through a resize.
    workspace(w, 2800, 1684);
    w->st_horz->setY(140 + (w->workSpaceHeight() - 156) / 2);
    w->st_horz_qarn_mouseup(0, 0, 0);
    EXPECT_NEAR(w->id_bl_h.toString().toDouble(), 0.5, 0.001);
    check(w->id_bl_h.toString().toDouble());
    workspace(w, 3000, 1900);
    check(w->id_bl_h.toString().toDouble());
    // No room for the panes: the share is kept, no size below 0.
    const rt::Decimal kept = w->id_bl_h;
    workspace(w, 2800, 150);
    w->st_horz_qarn_mouseup(0, 0, 0);
    EXPECT_EQ(w->id_bl_h, kept);
    EXPECT_GE(w->dw_1->height(), 0);
    EXPECT_GE(w->tab_1->height(), 0);
}

// cb_ok is on exactly while a code is chosen and the number is not blank.
TEST_F(RefundSheet, SearchButtonNeedsCodeAndNumber)
{
    auto* w = openRefund();
    EXPECT_FALSE(w->cb_ok->isEnabled());
    w->em_tkt_no->setText(QStringLiteral("1000000001"));
    w->em_tkt_no_qarn_editchanged();
    EXPECT_FALSE(w->cb_ok->isEnabled()) << "no code chosen yet";
    w->ddlb_1->of_selectitem(1);
    w->ddlb_1_selectionchanged(1);
    EXPECT_TRUE(w->cb_ok->isEnabled());
    EXPECT_EQ(w->ticketCode(), QStringLiteral("999"));
    w->em_tkt_no->setText(QStringLiteral("   "));
    w->em_tkt_no_qarn_editchanged();
    EXPECT_FALSE(w->cb_ok->isEnabled()) << "blanks count as empty";
}

// Open: an empty face row and an amount row with the operator and the
// server time, which the timer keeps current.
TEST_F(RefundSheet, TheAmountRowKeepsTheServerTime)
{
    auto* w = openRefund();
    ASSERT_EQ(w->dw_1->rowCount(), 1);
    EXPECT_EQ(w->tab_1->dw_1->rowCount(), 1);
    EXPECT_EQ(w->dw_1->getItemString(1, QStringLiteral("emp_no")), QStringLiteral("E01"));
    EXPECT_EQ(w->dw_1->getItem(1, QStringLiteral("dt_do")).toDateTime(), rt::datetime("2026-03-10 15:20:00"));
    EXPECT_EQ(w->timerInterval(), 1.0);
    clock_.reset();
    clock_ = std::make_unique<testsupport::ProcedureStandIn>(
        QStringLiteral("get_sysdatetime"), [](rt::ProcedureCall& c) {
            c.setOutput(QStringLiteral("sysdatetime"), rt::Value(rt::datetime("2026-03-10 15:20:07")));
            return true;
        });
    w->triggerEvent(QStringLiteral("timer"));
    EXPECT_EQ(w->dw_1->getItem(1, QStringLiteral("dt_do")).toDateTime(), rt::datetime("2026-03-10 15:20:07"));
}

TEST_F(RefundSheet, Picture)
{
    addSale(11, 1, "1000000001", "1280.00", "30.00", 2);
    exec(QStringLiteral("UPDATE tick_saled SET tax = 50, bouns_co = 12.80, bouns_psn = 6.40, sale_fare = 1280, "
                        "passenger = '王小明', origin_des = 'PEK/SHA', face_fare = 1230"));
    exec(QStringLiteral("UPDATE tick_seg SET flight = 'CA1501', class = 'Y', status = 'OK', seg_face_fare = 615"));
    ASSERT_COMMITS(tr());
    auto* w = openRefund();
    // As large as the sheet opens in an office's main window: every field of
    // its forms whole.
    workspace(w, 5550, 2300);
    w->st_horz->setY(1340);
    w->st_horz_qarn_mouseup(0, 0, 0);
    lookUp(w, QStringLiteral("1000000001"));
    testsupport::typeIntoCell(w->dw_1, 1, QStringLiteral("refund_fare"), QStringLiteral("128"));
    w->cbx_1->setChecked(true);
    testsupport::settle();
    EXPECT_EQ(testsupport::layoutFaults(w), QStringList()) << testsupport::layoutFaults(w).join("\n").toStdString();
    testsupport::screenshot(w, QStringLiteral("w_tkt_refund.png"));
}

}  // namespace

namespace {

// The void sheet's tab is the same component under its second name.
TEST_F(RefundSheet, TheSecondNameIsTheSameTab)
{
    auto* w = openRefund();
    auto* twin = w->createControl<u_tkt_waste>(QStringLiteral("tab_twin"));
    ASSERT_TRUE(twin && twin->dw_1 && twin->dw_2 && twin->tabpage_2);
    EXPECT_STREQ(twin->metaObject()->className(), "u_tkt_waste");
    EXPECT_EQ(twin->dw_1->dataObject(), w->tab_1->dw_1->dataObject());
    EXPECT_EQ(twin->dw_2->dataObject(), QStringLiteral("dw_tkt_seg_view"));
    EXPECT_EQ(twin->tabpage_2->text(), QStringLiteral("航段信息"));
}

}  // namespace
