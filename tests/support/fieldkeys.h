// A sheet's fields driven with real keys and read back as the operator sees
// them (the query and stock sheets' tests):
//
//     testsupport::giveFocus(w->em_min->lineEdit());        // window active, then the focus
//     testsupport::typeKeys(w->em_min->lineEdit(), "0001");  // a press and release per character
//     testsupport::columnValues(w->dw_1, "tkt_no");          // the column, trimmed, in row order
//     testsupport::shownText(w->dw_1, 1, "tkt_status");      // a cell as the grid paints it
//
// giveFocus fails the test when the window does not become active or the
// widget does not take the focus within two seconds. typeKeys sends Latin-1
// characters only.
#pragma once

#include "framework-ext/u_dw.h"
#include "runtime/ui/datawindow_paint.h"

#include <QApplication>
#include <QStringList>
#include <QTest>
#include <gtest/gtest.h>

namespace testsupport {

inline void giveFocus(QWidget* widget)
{
    QApplication::setActiveWindow(widget->window());
    ASSERT_TRUE(QTest::qWaitForWindowActive(widget->window()));
    widget->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return widget->hasFocus(); }, 2000));
}

inline void typeKeys(QWidget* into, const QString& keys)
{
    for (QChar ch : keys)
        QTest::keyClick(into, char(ch.unicode()));
}

inline QStringList columnValues(u_dw* dw, const QString& name)
{
    QStringList out;
    for (long r = 1; r <= dw->rowCount(); ++r)
        out << dw->getItemString(r, name).trimmed();
    return out;
}

inline QString shownText(u_dw* dw, long row, const QString& name)
{
    dw->painter()->sync();
    const rt::ui::DwItem* item = dw->painter()->item(name);
    EXPECT_TRUE(item) << qPrintable(name);
    return item ? dw->painter()->displayText(*item, row) : QString();
}

}  // namespace testsupport
