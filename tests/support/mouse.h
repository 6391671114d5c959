// The operator's mouse. Each press, release, double-click and move is handed
// to the window system at a point and reaches whatever widget lies under
// that point at that moment, as a real mouse's does: the cell editor that a
// first press opened on top of a grid takes the second press and the
// double-click, a pop-up menu open on top takes the click (and closes when
// it falls outside it), a window a modal one blocks takes nothing, a widget
// hidden behind another never sees it. Never deliver a mouse event straight
// to a chosen widget in a test: use these (scripts/check-test-events.sh mouse
// fails the suite naming any other mouse event a test makes).
//
//     testsupport::mouseClick(dw->view()->viewport(), cellPoint);
//     testsupport::mouseDoubleClick(dw->view()->viewport(), cellPoint);
//     testsupport::mouseClick(tabBar, tabRect.center(), Qt::RightButton);
//
// `at` is a point of `widget` (its centre when null); the widget names the
// place, not the receiver. The widget must be shown: a widget that is not,
// or a point outside its top-level window, fails the test and sends nothing
// (a move or release with a button held may leave the window: it goes to
// the widget that took the press, as a real drag's does). A press on a
// window that is not active makes it active first, as a click does under a
// window manager, and comes after every event the window system sent before
// it (windowsystemtime.h). Each event runs what it causes before the next one is
// sent, as the time between a real mouse's events lets the program run; a
// modal loop a press or release opens runs inside the call, as with any
// blocking click (drive it with UiDriver). The modifiers of a move are the
// keys held during it (none: the keys are let go). mouseWidgetAt answers
// which widget a press at that point would reach now.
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
void mouseMove(QWidget* widget, QPoint at = {}, Qt::KeyboardModifiers modifiers = {});
QWidget* mouseWidgetAt(QWidget* widget, QPoint at = {});

}  // namespace testsupport
