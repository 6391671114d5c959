// A sheet's fields driven with real keys and read back as the operator sees
// them (the query and stock sheets' tests):
//
//     testsupport::giveFocus(w->em_min->lineEdit());        // window active, then the focus
//     testsupport::clickInto(w->em_min->lineEdit());        // the focus as a click into it gives it
//     testsupport::typeKeys(w->em_min->lineEdit(), "0001");  // a press and release per character
//     testsupport::columnValues(w->dw_1, "tkt_no");          // the column, trimmed, in row order
//     testsupport::rowTexts(w->dw_1, {"tkt_no", "tkt_status"}); // "no status" per row, trimmed
//     testsupport::shownText(w->dw_1, 1, "tkt_status");      // a cell as the grid paints it
//
// giveFocus fails the test when the window does not become active or the
// widget does not take the focus within two seconds. clickInto gives the
// focus for a mouse click (Qt::MouseFocusReason): the window made active
// when it is not, then the focus asked for twice at most, as an operator
// clicks once more when leaving a changed field sent the focus on; it fails
// the test when the widget has no focus then. typeKeys sends Latin-1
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

inline void clickInto(QWidget* into)
{
    if (!into->window()->isActiveWindow()) {
        QApplication::setActiveWindow(into->window());
        (void)QTest::qWaitFor([&] { return into->window()->isActiveWindow(); }, 2000);
    }
    for (int click = 0; click < 2 && !into->hasFocus(); ++click) {
        into->setFocus(Qt::MouseFocusReason);
        (void)QTest::qWaitFor([&] { return into->hasFocus(); }, 500);
    }
    ASSERT_TRUE(into->hasFocus());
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

inline QStringList rowTexts(u_dw* dw, const QStringList& columns)
{
    QStringList out;
    for (long r = 1; r <= dw->rowCount(); ++r) {
        QStringList row;
        for (const QString& c : columns)
            row << dw->getItemString(r, c).trimmed();
        out << row.join(QLatin1Char(' '));
    }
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
