// The company page's layout: the strip, the form, the bar and the three
// lists fill the page at every size without reaching outside it or over each
// other, and the splitters, dragged with the mouse, share the page anew
// without ever crossing.
#include "customertab_fixture.h"

#include "runtime/units.h"
#include "support/uidriver.h"

#include <QTest>

namespace {

class CustomerLayout : public testsupport::CustomerTabTest {
protected:
    // Drags the bar with the left button by (dx, dy) layout units.
    void drag(rt::ui::Visual* bar, int dx, int dy)
    {
        QWidget* peer = bar->widget();
        const QPoint grip(peer->width() / 2, peer->height() / 2);
        QTest::mousePress(peer, Qt::LeftButton, {}, grip);
        const QPoint to = grip + QPoint(rt::unitsToPixelsX(dx), rt::unitsToPixelsY(dy));
        QTest::mouseMove(peer, to);
        QTest::mouseRelease(peer, Qt::LeftButton, {}, to);
        testsupport::settle();
    }
    // What the page shows wrong, and the layout's own rules: the form, the
    // bar and the lists meet on screen, the lists side by side in order up
    // to the page's right edge, nothing negative.
    void expectLaidOut(const char* when)
    {
        SCOPED_TRACE(when);
        EXPECT_EQ(testsupport::layoutFaults(w).join(QStringLiteral("; ")).toStdString(), "");
        const auto px = [](rt::ui::Visual* v) { return v->widget()->geometry(); };
        EXPECT_EQ(tab->dw_1->y(), 160);
        EXPECT_EQ(px(tab->dw_1).bottom() + 1, px(tab->st_horz).top());
        EXPECT_EQ(px(tab->st_horz).bottom() + 1, px(tab->dw_2).top());
        EXPECT_LE(px(tab->dw_2).bottom(), px(tab->tabpage_1).height());
        EXPECT_EQ(tab->dw_2->x(), 0);
        const std::vector<rt::ui::Visual*> row{tab->dw_2, tab->st_vert1, tab->dw_5, tab->st_vert2, tab->dw_6};
        for (size_t i = 1; i < row.size(); ++i) {
            EXPECT_EQ(px(row[i - 1]).right() + 1, px(row[i]).left()) << qPrintable(row[i]->objectName());
            EXPECT_EQ(px(row[i]).top(), px(tab->dw_2).top());
            EXPECT_EQ(px(row[i]).height(), px(tab->dw_2).height());
        }
        EXPECT_EQ(tab->dw_5->x(), tab->st_vert1->x() + 16);
        EXPECT_EQ(tab->dw_6->x(), tab->st_vert2->x() + 16);
        EXPECT_EQ(px(tab->dw_6).right() + 1, px(tab->tabpage_1).width());
    }
};

TEST_F(CustomerLayout, TheCompanyPageFillsItsPageAtEverySize)
{
    ASSERT_TRUE(openTab());
    for (const QSize size : {QSize(3200, 2200), QSize(2600, 1500), QSize(4200, 2800), QSize(2500, 1100)}) {
        w->setSize(size.width(), size.height());
        testsupport::settle();
        const std::string label = std::to_string(size.width()) + "x" + std::to_string(size.height());
        expectLaidOut(label.c_str());
        // The form takes six tenths of the free height, the lists share the
        // width beside the bars as 75 : 40 : 20.
        const int free = tab->tabpage_1->height() - 176;
        const int lists = tab->tabpage_1->width() - 32;
        EXPECT_EQ(tab->st_horz->y(), 160 + free * 6 / 10);
        EXPECT_EQ(tab->st_vert1->x(), lists * 75 / 135);
        EXPECT_EQ(tab->st_vert2->x() - tab->dw_5->x(), lists * 40 / 135);
    }
}

TEST_F(CustomerLayout, SplittersShareThePageAnewAndNeverCross)
{
    ASSERT_TRUE(openTab());
    w->setSize(3200, 2200);
    testsupport::settle();
    const int height = tab->tabpage_1->height();
    const int width = tab->tabpage_1->width();

    // Up past its limit: the bar stops at 800 and the form gets what is
    // above it.
    drag(tab->st_horz, 0, -2000);
    EXPECT_EQ(tab->st_horz->y(), 800);
    EXPECT_EQ(tab->id_t1h, rt::Decimal(800 - 160) / rt::Decimal(height - 176));
    expectLaidOut("st_horz up");

    // st_vert2 dragged left stops where the payment methods vanish (or at
    // its own limit, whichever is further right); the telephones keep
    // their width.
    const int phonesEnd = tab->st_vert1->x();
    drag(tab->st_vert2, -3000, 0);
    EXPECT_EQ(tab->st_vert2->x(), std::max(1000, phonesEnd + 16));
    EXPECT_EQ(tab->id_t2w1, rt::Decimal(phonesEnd));
    EXPECT_EQ(tab->id_t2w2, rt::Decimal(0));
    EXPECT_EQ(tab->id_t2w3, rt::Decimal(width - tab->dw_6->x()));
    expectLaidOut("st_vert2 left");

    // st_vert1 cannot pass it to the right.
    drag(tab->st_vert1, 3000, 0);
    EXPECT_EQ(tab->st_vert1->x() + 16, tab->st_vert2->x());
    expectLaidOut("st_vert1 right");

    // st_vert1 left to its limit of 200: the payment methods grow, the
    // settlement days keep their place.
    const int days = tab->dw_6->x();
    drag(tab->st_vert1, -3000, 0);
    EXPECT_EQ(tab->st_vert1->x(), 200);
    EXPECT_EQ(tab->dw_6->x(), days);
    expectLaidOut("st_vert1 left");

    // Resized, the sheet keeps the proportions the drags made.
    const rt::Decimal phones = tab->id_t2w1;
    w->setSize(4000, 2600);
    testsupport::settle();
    EXPECT_EQ(tab->id_t2w1, phones);
    expectLaidOut("resized");
    EXPECT_GT(tab->tabpage_1->width(), width);
}

}  // namespace
