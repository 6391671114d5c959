// A sheet's fields driven with real keys and read back as the operator sees
// them (the query and stock sheets' tests):
//
//     testsupport::giveFocus(w->em_min->lineEdit());        // window active, then the focus
//     testsupport::clickInto(w->em_min->lineEdit());        // the focus as a click into it gives it
//     testsupport::keyClicks(w->em_min->lineEdit(), "0001");  // a press and release per character
//     testsupport::retypeKeys(w->em_e->lineEdit(), "20250331235959");  // all replaced by keys
//     testsupport::clickAndType(w->sle_seg->lineEdit(), "X");  // a real click after its text, then keys
//     QWidget* cell = testsupport::focusCell(w->dw_1, 2, "tkt_no");  // the cell's editor, holding the focus
//     testsupport::columnValues(w->dw_1, "tkt_no");          // the column, trimmed, in row order
//     testsupport::rowTexts(w->dw_1, {"tkt_no", "tkt_status"}); // "no status" per row, trimmed
//     testsupport::shownText(w->dw_1, 1, "tkt_status");      // a cell as the grid paints it
//
// Keys go to a widget only once it holds the focus: its window active
// (shown.h) and the focus arrived, never after a pause. giveFocus fails the
// test when the window does not become active or the widget does not take
// the focus. clickInto gives the focus for a mouse click
// (Qt::MouseFocusReason): the window made active when it is not, then the
// focus asked for once, which the field left keeps to (its modified
// handler's chain is not followed); it fails the test when the widget has
// no focus then. gridFocus gives a grid the focus and returns the
// widget that takes its keys: the current cell's editor, or the grid itself
// when the cell has none (read-only, a check box); focusCell makes a cell
// the current one first. Both fail the test and give null when the focus
// does not arrive there.
// clickAndType is the operator's own mouse (mouse.h): a click near the
// field's right end (after a short text: the caret at its end), the test
// failing unless that field then holds the focus (a drop-down list's edit
// counts by its list), then the keys typed (keyboard.h).
#pragma once

#include <initializer_list>

#include "keyboard.h"
#include "mouse.h"
#include "shown.h"
#include "uidriver.h"

#include "framework-ext/u_dw.h"
#include "runtime/ui/datawindow_paint.h"

#include <QAbstractScrollArea>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QStringList>
#include <QTest>
#include <gtest/gtest.h>
#include <string>

namespace testsupport {

inline void giveFocus(QWidget* widget)
{
    ASSERT_TRUE(makeActive(widget)) << "the window did not become active";
    widget->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return widget->hasFocus(); }, 5000));
}

inline void clickInto(QWidget* into)
{
    ASSERT_TRUE(makeActive(into)) << "the window did not become active";
    into->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([&] { return into->hasFocus(); }, 5000))
        << "the focus given to " << controlNameOf(into) << " went to "
        << controlNameOf(QApplication::focusWidget());
}

// The widget holding the focus when it is the grid's own and where the grid
// puts it (in the cell's editor when one shows), else null.
inline QWidget* gridKeyTarget(rt::ui::DataWindow* dw)
{
    QWidget* focus = QApplication::focusWidget();
    QWidget* peer = dw->widget();
    if (!focus || !isActive(peer) || (focus != peer && !peer->isAncestorOf(focus)))
        return nullptr;
    // The editor is the rows' only widget; one being deleted is hidden.
    for (QWidget* editor : dw->view()->viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (editor->isVisible() && editor != focus && !editor->isAncestorOf(focus))
            return nullptr;
    return focus;
}

inline QWidget* gridFocus(rt::ui::DataWindow* dw)
{
    if (!makeActive(dw->widget())) {
        ADD_FAILURE() << "the window of " << dw->objectName().toStdString() << " did not become active";
        return nullptr;
    }
    if (!gridKeyTarget(dw))
        dw->setFocus();
    QWidget* target = nullptr;
    if (!QTest::qWaitFor([&] { return (target = gridKeyTarget(dw)) != nullptr; }, 5000))
        ADD_FAILURE() << dw->objectName().toStdString() << " did not take the focus";
    return target;
}

inline QWidget* focusCell(rt::ui::DataWindow* dw, long row, const QString& column)
{
    if (!gridFocus(dw))
        return nullptr;
    EXPECT_EQ(dw->setRow(row), 1) << row;
    EXPECT_EQ(dw->setColumn(column), 1) << column.toStdString();
    return gridFocus(dw);
}

// Replaces a field's text by keys as a clerk does: the focus as a click
// gives it (clickInto), everything selected and deleted, then the keys typed
// (a mask field fills from its first place: "20250331235959" types
// "2025/03/31 23:59:59").
inline void retypeKeys(QLineEdit* field, const QString& keys)
{
    clickInto(field);
    field->selectAll();
    keyClick(field, Qt::Key_Delete);
    keyClicks(field, keys);
}

// Whether `field` (or the drop-down list whose edit it is) holds the focus.
inline bool holdsFocus(QWidget* field)
{
    QWidget* f = QApplication::focusWidget();
    return f && (f == field || (qobject_cast<QComboBox*>(f) && f == field->parentWidget()));
}

inline void clickAndType(QLineEdit* field, const QString& keys)
{
    ASSERT_TRUE(field && field->isVisible()) << "no field shown to click";
    mouseClick(field, QPoint(field->width() - 4, field->height() / 2));
    ASSERT_TRUE(QTest::qWaitFor([field] { return holdsFocus(field); }, 5000))
        << "the click into " << controlNameOf(field) << " left the focus in "
        << controlNameOf(QApplication::focusWidget());
    keyClicks(keys);
}

// A clerk's run of clicks and keys: each step a click into a field, then
// what is typed there; a failure names the step's field.
struct ClickAndType {
    QLineEdit* field;
    const char* keys;
};

inline void clickAndTypeEach(std::initializer_list<ClickAndType> steps)
{
    for (const auto& s : steps) {
        SCOPED_TRACE(controlNameOf(s.field));
        ASSERT_NO_FATAL_FAILURE(clickAndType(s.field, QString::fromLatin1(s.keys)));
    }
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
