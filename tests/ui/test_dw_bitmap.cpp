// A computed field "Bitmap(column)" draws the picture the row names,
// stretched over the field, on real widgets.
#include "runtime/dw/objectregistry.h"
#include "runtime/ui/datawindow.h"
#include "support/tempfolder.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace rt::ui;

TEST(DwBitmap, ComputedBitmapPaintsThePictureScaledToTheField)
{
    QTemporaryDir dir;
    ASSERT_TRUE(testsupport::madeFolder(dir));
    const QString red = dir.filePath(QStringLiteral("red.png"));
    QImage small(4, 4, QImage::Format_RGB32);
    small.fill(QColor(255, 0, 0));
    ASSERT_TRUE(small.save(red));

    // White background; the field is wide and flat, the picture square.
    rt::dw::registerObjectSource(QStringLiteral("d_ui_bitmap"), QStringLiteral(R"yaml(
name: d_ui_bitmap
presentation: freeform
datawindow: { color: 16777215, detail: { height: 120 } }
columns:
  - { name: pic, type: char(255), visible: no }
computes:
  - { name: f_pic, expression: "Bitmap( pic )", band: detail, x: 40, y: 8, width: 320, height: 80,
      background: { mode: 1, color: 536870912 } }
)yaml"));
    auto* dw = rt::create<DataWindow>();
    dw->setSize(1200, 800);
    ASSERT_EQ(dw->setDataObject(QStringLiteral("d_ui_bitmap")), 1);
    dw->setItem(dw->insertRow(0), QStringLiteral("pic"), rt::Value(red));
    dw->setItem(dw->insertRow(0), QStringLiteral("pic"), rt::Value(dir.filePath(QStringLiteral("none.png"))));
    dw->widget()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dw->widget()));

    DwPainter* painter = dw->painter();
    painter->sync();
    const QRect field = painter->item(QStringLiteral("f_pic"))->rect;
    const QImage shot = dw->view()->viewport()->grab().toImage();
    const auto colourAt = [&](long row, const QPoint& inBand) {
        return shot.pixelColor(dw->viewportPoint(row, inBand));
    };
    // Row 1: red over the whole field, corners included (stretched, not
    // kept square), the background around it.
    for (const QPoint& p : {field.center(), field.topLeft() + QPoint(1, 1), field.bottomRight() - QPoint(1, 1),
                            field.topRight() + QPoint(-1, 1), field.bottomLeft() + QPoint(1, -1)})
        EXPECT_EQ(colourAt(1, p), QColor(255, 0, 0)) << p.x() << "," << p.y();
    EXPECT_EQ(colourAt(1, field.bottomRight() + QPoint(4, 4)), QColor(255, 255, 255));
    // Row 2: a missing file draws nothing, not its name as text.
    bool blank = true;
    for (int x = field.left(); x <= field.right(); ++x)
        for (int y = field.top(); y <= field.bottom(); ++y)
            blank = blank && colourAt(2, QPoint(x, y)) == QColor(255, 255, 255);
    EXPECT_TRUE(blank);
    rt::destroy(dw);
}
