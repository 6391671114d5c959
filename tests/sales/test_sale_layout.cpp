// The sale entry's layout: work-area sizes to the places of its controls in
// layout units, the split bars' limits, and the bars dragged on the sheet.
#include "sales_fixture.h"
#include "support/layoutcheck.h"
#include "support/mouse.h"
#include "support/uidriver.h"

#include "sales/tktinputlayout.h"

#include "runtime/units.h"

#include <gtest/gtest.h>

namespace {

const TktInputShares kDefaults{rt::Decimal::fromParts(25, 2), rt::Decimal::fromParts(5, 1), 340, 110};

QString rect(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}
QString point(const QPoint& p) { return QStringLiteral("%1,%2").arg(p.x()).arg(p.y()); }

// The design's work area of 3600 x 2202 with the opening shares, every place.
TEST(SaleLayout, PlacesInAWorkArea)
{
    const TktInputLayout l = tkt_input_layout(3600, 2202, kDefaults);
    EXPECT_EQ(rect(l.dw_pass), QStringLiteral("10,115 3240x405"));
    EXPECT_EQ(point(l.st_pass), QStringLiteral("10,35"));
    EXPECT_EQ(point(l.cb_co_no), QStringLiteral("673,20"));
    EXPECT_EQ(point(l.sle_co_no), QStringLiteral("1045,20"));
    EXPECT_EQ(point(l.cb_co_no_fill), QStringLiteral("1540,20"));
    EXPECT_EQ(rect(l.st_horz), QStringLiteral("10,520 3256x16"));
    EXPECT_EQ(rect(l.tab_face), QStringLiteral("10,536 3596x1020"));
    EXPECT_EQ(rect(l.st_horz2), QStringLiteral("10,1556 3596x16"));
    EXPECT_EQ(rect(l.dw_seg), QStringLiteral("10,1572 3596x510"));
    EXPECT_EQ(QStringList({point(l.cb_seg_i), point(l.cb_seg_d), point(l.cb_reset), point(l.cb_bws),
                           point(l.cb_tkt_type), point(l.cb_save)}),
              QStringList({"100,2112", "487,2112", "874,2112", "1261,2112", "1648,2112", "3206,2112"}));
    EXPECT_EQ(QStringList({point(l.cb_pnr), point(l.cb_pass_i), point(l.cb_pass_d), point(l.cb_wkp)}),
              QStringList({"3270,53", "3270,197", "3270,287", "3270,387"}));
    EXPECT_EQ(QList<int>({l.horzTop, l.horzBottom, l.horz2Top, l.horz2Bottom}), QList<int>({430, 1492, 1092, 1892}));
}

// Any work area, down to none: no size below zero, each bar's limits inside
// the stacked area, top not below bottom, never 0 (no limit), and the upper
// bar's range above the lower bar's place.
TEST(SaleLayout, BoundsForAnyWorkArea)
{
    const QSize areas[] = {{3600, 2202}, {1200, 900}, {800, 710}, {360, 582}, {200, 162}, {0, 0}, {5000, 400}};
    for (const QSize& a : areas) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(a.width()).arg(a.height()).toStdString());
        const TktInputLayout l = tkt_input_layout(a.width(), a.height(), kDefaults);
        for (const QRect& r : {l.dw_pass, l.st_horz, l.tab_face, l.st_horz2, l.dw_seg}) {
            EXPECT_GE(r.width(), 0);
            EXPECT_GE(r.height(), 0);
        }
        EXPECT_LE(l.horzTop, l.horzBottom);
        EXPECT_LE(l.horz2Top, l.horz2Bottom);
        EXPECT_GT(l.horzBottom, 0);
        EXPECT_GT(l.horz2Bottom, 0);
        EXPECT_LE(l.horzBottom, std::max(10, l.st_horz2.y() - 16));
        EXPECT_GE(l.horz2Top, std::min(l.horz2Bottom, l.st_horz.y() + 16));
        EXPECT_LE(l.horz2Bottom, std::max(10, l.dw_seg.y() + l.dw_seg.height() - 16));
    }
}

// A release takes the shares from where the bars stand, moving the lower bar
// to 300 below the upper one when it stands closer or above it; shares stay
// within 0..1 and without height to share they stay as they were.
TEST(SaleLayout, ReleaseGivesShares)
{
    const struct {
        int h, upper, lower;
        double blH, blH2;
        int lowerAfter;
    } cases[] = {
        {2202, 1030, 1556, 0.5, 0.25, 1556},
        {2202, 520, 1556, 0.25, 0.5, 1556},
        {2202, 1300, 1556, 1290.0 / 2040, 284.0 / 2040, 1600},
        {2202, 520, 400, 0.25, 284.0 / 2040, 820},
        {2202, 3000, 3400, 1, 0, 3400},
        {162, 100, 130, 0.25, 0.5, 400},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.upper);
        const TktInputRelease r = tkt_input_release(c.h, c.upper, c.lower, kDefaults);
        EXPECT_NEAR(r.blH.toDouble(), c.blH, 1e-15);
        EXPECT_NEAR(r.blH2.toDouble(), c.blH2, 1e-15);
        EXPECT_EQ(r.lowerY, c.lowerAfter);
    }
}

class SaleSheetLayout : public salestest::SaleSheetTest {
protected:
    void drag(rt::ui::Visual* bar, int dy)
    {
        QWidget* peer = bar->widget();
        const QPoint grip(peer->width() / 2, peer->height() / 2);
        testsupport::mousePress(peer, grip);
        const QPoint to = grip + QPoint(0, rt::unitsToPixelsY(dy));
        testsupport::mouseMove(peer, to);
        testsupport::mouseRelease(peer, to);
        testsupport::settle();
    }
    TktInputLayout expected() const
    {
        return tkt_input_layout(w->workSpaceWidth(), w->workSpaceHeight(),
                                {w->id_bl_h, w->id_bl_h2, w->id_dis_right, w->id_dis_bottom});
    }
    // A control where the layout puts it: place and width exact, the height
    // within one pixel (sizes are cut so that neighbours meet on screen).
    static void expectAt(const rt::ui::Visual* c, const QRect& r)
    {
        EXPECT_EQ(point(QPoint(c->x(), c->y())), point(r.topLeft())) << qPrintable(c->objectName());
        EXPECT_EQ(c->width(), r.width()) << qPrintable(c->objectName());
        EXPECT_NEAR(c->height(), r.height(), 4) << qPrintable(c->objectName());
    }
};

// The sheet lays itself out by that arithmetic, maximised, with nothing cut
// or overlapping; a bar dragged past its limit stops there, and its release
// lays the areas out by the new shares, which a resize keeps.
TEST_F(SaleSheetLayout, SheetFollowsItsBars)
{
    testsupport::settle();
    EXPECT_EQ(w->windowState(), rt::ui::WindowState::Maximized);
    expectAt(w->dw_pass, expected().dw_pass);
    expectAt(w->tab_face, expected().tab_face);
    expectAt(w->dw_seg, expected().dw_seg);
    EXPECT_EQ(testsupport::layoutFaults(w).join(QLatin1Char('\n')).toStdString(), "");

    const TktInputLayout before = expected();
    drag(w->st_horz, -5000);
    EXPECT_NEAR(w->st_horz->y(), before.horzTop, 4);
    expectAt(w->dw_pass, expected().dw_pass);
    EXPECT_NEAR(w->dw_pass->y() + w->dw_pass->height(), w->st_horz->y(), 4);
    drag(w->st_horz2, 5000);
    EXPECT_EQ(w->st_horz2->y(), expected().st_horz2.y());
    EXPECT_LE(w->st_horz2->y(), before.horz2Bottom);
    drag(w->st_horz, 8000);
    EXPECT_GE(w->st_horz2->y(), w->st_horz->y() + 16);
    const rt::Decimal share = w->id_bl_h;
    w->setWindowState(rt::ui::WindowState::Normal);
    w->setSize(3000, 2000);
    testsupport::settle();
    EXPECT_EQ(w->id_bl_h, share);
    expectAt(w->tab_face, expected().tab_face);
    EXPECT_EQ(testsupport::layoutFaults(w).join(QLatin1Char('\n')).toStdString(), "");
}

}  // namespace
