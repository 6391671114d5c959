// Layout units: the one conversion to pixels, unit values kept as set, and
// centring on the screen in units.
#include "runtime/ui/visual.h"
#include "runtime/ui/windows.h"

#include <QPushButton>
#include <gtest/gtest.h>

using namespace rt::ui;

namespace {

class Box : public Visual {
public:
    Box() { setWidget(new QWidget); }
};

}  // namespace

TEST(Units, KnownValues)
{
    struct Case {
        int units, px, py;
    } cases[] = {
        {0, 0, 0}, {4, 1, 1}, {32, 7, 8}, {80, 18, 20}, {247, 54, 62}, {2016, 441, 504},
        {1208, 264, 302}, {-101, -22, -25}, {14, 3, 4},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(unitsToPixelsX(c.units), c.px) << c.units;
        EXPECT_EQ(unitsToPixelsY(c.units), c.py) << c.units;
    }
}

TEST(Units, PixelsSurviveTheRoundTripAndUnitsStayWithinHalfAPixel)
{
    for (int p = -300; p <= 3000; ++p) {
        ASSERT_EQ(unitsToPixelsX(pixelsToUnitsX(p)), p) << p;
        ASSERT_EQ(unitsToPixelsY(pixelsToUnitsY(p)), p) << p;
    }
    // A unit value comes back as the nearest unit value of its pixel: within
    // half a pixel, i.e. 3 units across and 2 down.
    for (int u = -1000; u <= 10000; ++u) {
        ASSERT_LE(std::abs(pixelsToUnitsX(unitsToPixelsX(u)) - u), 3) << u;
        ASSERT_LE(std::abs(pixelsToUnitsY(unitsToPixelsY(u)) - u), 2) << u;
    }
}

TEST(Units, ControlKeepsItsUnitsAndAdoptsOutsidePixelChanges)
{
    Window* w = rt::create<Window>();
    Box* box = w->createControl<Box>("st_1");
    ASSERT_EQ(open(w), 1);   // a hidden widget reports no outside changes
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->parentVisual(), w);
    EXPECT_EQ(box->window(), w);
    EXPECT_EQ(w->controls(), QList<Visual*>{box});

    box->move(571, 8);
    box->setSize(247, 81);
    EXPECT_EQ(box->x(), 571);
    EXPECT_EQ(box->width(), 247);
    EXPECT_EQ(box->height(), 81);   // kept, though 81 and 80 share a pixel row
    EXPECT_EQ(box->widget()->geometry(), QRect(125, 2, 54, 20));
    EXPECT_EQ(box->widget()->parentWidget(), w->containerWidget());

    box->widget()->resize(100, 30);   // from outside, e.g. a layout
    EXPECT_EQ(box->width(), pixelsToUnitsX(100));
    EXPECT_EQ(box->height(), 120);
    EXPECT_EQ(box->x(), 571);       // untouched values stay

    box->setProperty("Width", 494);   // through the object model
    EXPECT_EQ(box->width(), 494);
    EXPECT_EQ(box->widget()->width(), unitsToPixelsX(494));
    EXPECT_EQ(close(w), 1);
}

TEST(Units, CentringUsesTheScreenInUnits)
{
    const int sw = pixelsToUnitsX(screenWidth());
    const int sh = pixelsToUnitsY(screenHeight());
    ASSERT_GT(sw, 0);
    struct Case {
        int dw, dh, x, y;
    } cases[] = {{400, 300, 200, 150}, {401, 301, 200, 150}, {-101, -101, -50, -50}};
    for (const Case& c : cases) {
        Window* w = rt::create<Window>();
        w->setSize(sw - c.dw, sh - c.dh);
        centerWindow(w);
        EXPECT_EQ(w->x(), c.x) << c.dw;
        EXPECT_EQ(w->y(), c.y) << c.dh;
        rt::destroy(w);
    }
}
