// Driving a sheet's grid as the operator does, with real mouse and key
// events (the business areas' tests of one-grid sheets):
//
//     testsupport::typeIntoCell(w->dw_1, 1, "ct_code3", "pek");   // replaces the text, then Tab
//     testsupport::typeIntoCell(w->dw_1, 1, "ct_code3", "");      // deletes it, then Tab
//     QStringList shown = testsupport::gridMenu(ui, w->dw_1, 1, "ct_code3", "保存");
//
// gridMenu right-clicks the cell, returns what the pop-up menu shows
// (testsupport::shownEntries, joined by "|") and clicks the entry `choose`
// when given, else closes the menu. A cell outside the view is scrolled to
// first. gridBlankMenu right-clicks the grid's blank foot (the middle of its
// viewport's bottom, below the rows) and clicks `choose`, which the menu
// must show enabled.
//
// faceObjectPoint gives where the middle of an object of a one-row form
// (a column or a button) lies in its viewport, the form scrolled so that it
// is in view (its window shown active first); clickFaceObject left-clicks
// there. boxFace is the colour drawn inside a column's box of a one-row
// form, in from its top right corner (where no value's text reaches; a
// plain edit's: a drop-down's arrow stands there), as on screen; shownValues what each column of a row shows, "name=text" for the
// ones that show anything.
#pragma once

#include "fieldkeys.h"
#include "mouse.h"
#include "shown.h"
#include "uidriver.h"

#include "framework-ext/u_dw.h"
#include "runtime/ui/datawindow_paint.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

namespace testsupport {

// The centre of a row's cell in the grid's viewport, in pixels, the grid
// scrolled to it first (down to its row, across to its column), as the
// operator scrolls to a cell out of sight.
inline QPoint gridCell(u_dw* dw, long row, const QString& column)
{
    dw->scrollToRow(row);
    QApplication::processEvents();
    dw->painter()->sync();
    const rt::ui::DwItem* item = dw->painter()->item(column);
    EXPECT_TRUE(item) << qPrintable(column);
    if (!item)
        return QPoint();
    QPoint at = dw->viewportPoint(row, item->rect.center());
    const int across = dw->view()->viewport()->width();
    if (at.x() < 0 || at.x() >= across) {
        QScrollBar* bar = dw->view()->horizontalScrollBar();
        bar->setValue(bar->value() + at.x() - across / 2);
        QApplication::processEvents();
        at = dw->viewportPoint(row, item->rect.center());
    }
    return at;
}

// Makes the cell the focus cell, replaces its text by typing `text`
// (nothing: deletes it with Delete), then leaves it with Tab (the value is
// accepted as the operator's Tab accepts it). The keys go to the cell's
// editor once it holds the focus.
inline void typeIntoCell(u_dw* dw, long row, const QString& column, const QString& text)
{
    QWidget* editor = focusCell(dw, row, column);
    ASSERT_TRUE(editor) << qPrintable(column);
    keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty())
        keyClick(Qt::Key_Delete);
    keyClicks(text);
    keyClick(Qt::Key_Tab);
    QApplication::processEvents();
}

inline std::string gridMenu(UiDriver& ui, u_dw* dw, long row, const QString& column, const QString& choose = {})
{
    QStringList shown;
    const int before = ui.driven;
    ui.onPopup([&](QMenu* menu) {
        shown = shownEntries(menu);
        QAction* entry = choose.isEmpty() ? nullptr : menuEntry(menu, choose);
        if (entry)
            mouseClick(menu, menu->actionGeometry(entry).center());
        else
            menu->close();
    });
    mouseClick(dw->view()->viewport(), gridCell(dw, row, column), Qt::RightButton);
    EXPECT_EQ(ui.driven, before + 1) << "no menu";
    QApplication::processEvents();
    return shown.join(QLatin1Char('|')).toStdString();
}

inline void gridBlankMenu(UiDriver& ui, u_dw* dw, const QString& choose)
{
    QWidget* view = dw->view()->viewport();
    ui.onPopup([choose](QMenu* menu) {
        QAction* entry = menuEntry(menu, choose);
        ASSERT_TRUE(entry && entry->isEnabled()) << qPrintable(choose);
        mouseClick(menu, menu->actionGeometry(entry).center());
    });
    mouseClick(view, QPoint(view->width() / 2, view->height() - 5), Qt::RightButton);
}

inline QPoint faceObjectPoint(u_dw* face, const QString& name)
{
    EXPECT_TRUE(makeActive(face->widget())) << "the window did not become active";
    QApplication::processEvents();
    face->painter()->sync();
    const rt::ui::DwItem* item = face->painter()->item(name);
    EXPECT_TRUE(item) << qPrintable(name);
    if (!item)
        return {};
    QWidget* viewport = face->view()->viewport();
    for (QScrollBar* bar : {face->view()->verticalScrollBar(), face->view()->horizontalScrollBar()}) {
        const QPoint at = face->viewportPoint(1, item->rect.center());
        const bool vertical = bar == face->view()->verticalScrollBar();
        const int pos = vertical ? at.y() : at.x();
        const int extent = vertical ? viewport->height() : viewport->width();
        if (pos < 0 || pos >= extent)
            bar->setValue(bar->value() + pos - extent / 2);
        QApplication::processEvents();
        face->painter()->sync();
    }
    const QPoint at = face->viewportPoint(1, item->rect.center());
    EXPECT_TRUE(viewport->rect().contains(at)) << qPrintable(name);
    return at;
}

inline void clickFaceObject(u_dw* face, const QString& name)
{
    const QPoint at = faceObjectPoint(face, name);
    mouseClick(face->view()->viewport(), at);
    QApplication::processEvents();
}

inline QColor boxFace(u_dw* face, const QString& name)
{
    faceObjectPoint(face, name);
    const rt::ui::DwItem* item = face->painter()->item(name);
    if (!item)
        return {};
    const QPoint at = face->viewportPoint(1, item->rect.topRight() + QPoint(-2, 2));
    return face->view()->viewport()->grab().toImage().pixelColor(at);
}

inline QStringList shownValues(u_dw* dw, long row)
{
    dw->painter()->sync();
    QStringList shown;
    for (const rt::ui::DwItem& item : dw->painter()->items())
        if (item.kind == rt::dw::ObjectKind::Column && !item.neverShown())
            if (const QString text = dw->painter()->displayText(item, row); !text.isEmpty())
                shown << item.name + QLatin1Char('=') + text;
    return shown;
}

}  // namespace testsupport
