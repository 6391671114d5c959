// A sheet closed as the clerk closes it from the sheet itself: a right-click
// on a spot of its surface that no control covers opens its window menu, and "关闭" is clicked
// there (the driver answers the pop-up inside its own loop; the close and
// any question it asks run before the click returns). A sheet without a
// free spot, or a menu that does not open, fails the test.
#pragma once

#include "support/mouse.h"
#include "support/uidriver.h"

#include "runtime/ui/window.h"

#include <QAction>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

namespace testsupport {

inline void closeFromWindowMenu(UiDriver& ui, rt::ui::Window* sheet)
{
    QWidget* surface = sheet->containerWidget();
    QPoint spot;
    const auto free = [&](QPoint at) {
        if (spot.isNull() && mouseWidgetAt(surface, at) == surface)
            spot = at;
    };
    for (int y = 4; y < surface->height(); y += 12)
        for (int x = 4; x < surface->width(); x += 12)
            free(QPoint(x, y));
    ASSERT_FALSE(spot.isNull()) << qPrintable(sheet->className()) << ": no spot of the sheet is free";
    ui.onPopup([](QMenu* menu) {
        QAction* close = menuEntry(menu, QStringLiteral("关闭"));
        ASSERT_TRUE(close) << qPrintable(shownEntries(menu).join(QLatin1Char('|')));
        mouseClick(menu, menu->actionGeometry(close).center());
    });
    const int before = ui.driven;
    mouseClick(surface, spot, Qt::RightButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ui.driven > before; }, 10000))
        << qPrintable(sheet->className()) << ": the window menu did not open";
}

}  // namespace testsupport
