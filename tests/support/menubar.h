// The main window's menu bar driven as the operator does: a click on a
// title, then on the entry of the menu it drops down (the driver answers the
// pop-up inside its own loop). A missing title or entry fails the test.
#pragma once

#include "support/mouse.h"
#include "support/uidriver.h"

#include "runtime/ui/window.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <gtest/gtest.h>

namespace testsupport {

inline void chooseFromMenu(UiDriver& ui, rt::ui::Window* main, const QString& title, const QString& entry)
{
    auto* frame = qobject_cast<QMainWindow*>(main->widget());
    ASSERT_TRUE(frame);
    QMenuBar* bar = frame->menuBar();
    QAction* menu = nullptr;
    for (QAction* a : bar->actions())
        if (a->text() == title)
            menu = a;
    ASSERT_TRUE(menu) << qPrintable(title);
    ui.onPopup([entry](QMenu* m) {
        QAction* a = menuEntry(m, entry);
        ASSERT_TRUE(a) << qPrintable(entry);
        mouseClick(m, m->actionGeometry(a).center());
    });
    const int before = ui.driven;
    mouseClick(bar, bar->actionGeometry(menu).center());
    EXPECT_TRUE(QTest::qWaitFor([&] { return ui.driven > before; }, 10000)) << qPrintable(entry);
}

}  // namespace testsupport
