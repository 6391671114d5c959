// The operator's mouse. Each press, release, double-click and move is handed
// to the window system at a point and reaches whatever widget lies under
// that point at that moment, as a real mouse's does: the cell editor that a
// first press opened on top of a grid takes the second press and the
// double-click, a pop-up menu open on top takes the click, a widget hidden
// behind another never sees it. Never deliver a mouse event straight to a
// chosen widget in a test: use these.
//
//     testsupport::mouseClick(dw->view()->viewport(), cellPoint);
//     testsupport::mouseDoubleClick(dw->view()->viewport(), cellPoint);
//     testsupport::mouseClick(tabBar, tabRect.center(), Qt::RightButton);
//
// `at` is a point of `widget` (its centre when null); the widget names the
// place, not the receiver. The widget must be shown: a widget that is not,
// or a point outside its top-level window, fails the test and sends nothing.
// Each call runs the events it causes before it returns (a modal loop the
// press opens runs inside the call, as with any blocking click: drive it
// with UiDriver). mouseWidgetAt answers which widget a press at that point
// would reach now.
#pragma once

#include <QPoint>
#include <Qt>

class QWidget;

namespace testsupport {

void mouseClick(QWidget* widget, QPoint at = {}, Qt::MouseButton button = Qt::LeftButton,
                Qt::KeyboardModifiers modifiers = {});
void mouseDoubleClick(QWidget* widget, QPoint at = {}, Qt::MouseButton button = Qt::LeftButton,
                      Qt::KeyboardModifiers modifiers = {});
void mousePress(QWidget* widget, QPoint at = {}, Qt::MouseButton button = Qt::LeftButton,
                Qt::KeyboardModifiers modifiers = {});
void mouseRelease(QWidget* widget, QPoint at = {}, Qt::MouseButton button = Qt::LeftButton,
                  Qt::KeyboardModifiers modifiers = {});
void mouseMove(QWidget* widget, QPoint at = {});
QWidget* mouseWidgetAt(QWidget* widget, QPoint at = {});

}  // namespace testsupport
