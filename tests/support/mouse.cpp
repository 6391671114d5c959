#include "mouse.h"

#include <QTest>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

namespace testsupport {
namespace {

// The top-level window of `widget` and the point in it, or null (the test
// failed naming why).
QWindow* windowPoint(QWidget* widget, QPoint& at)
{
    if (!widget) {
        ADD_FAILURE() << "a mouse event for no widget";
        return nullptr;
    }
    if (at.isNull())
        at = widget->rect().center();
    if (!widget->isVisible()) {
        ADD_FAILURE() << "a mouse event on " << widget->metaObject()->className() << " \""
                      << widget->objectName().toStdString() << "\", which is not shown";
        return nullptr;
    }
    QWidget* top = widget->window();
    QWindow* window = top->windowHandle();
    if (!window) {
        ADD_FAILURE() << "a mouse event on a widget whose window has no window of the platform";
        return nullptr;
    }
    const QPoint inTop = widget->mapTo(top, at);
    if (!top->rect().contains(inTop)) {
        ADD_FAILURE() << "a mouse event at (" << at.x() << ", " << at.y() << ") of "
                      << widget->metaObject()->className() << ", outside its window";
        return nullptr;
    }
    at = window->mapFromGlobal(top->mapToGlobal(inTop));
    return window;
}

void send(QTest::MouseAction action, QWidget* widget, QPoint at, Qt::MouseButton button,
          Qt::KeyboardModifiers modifiers)
{
    if (QWindow* window = windowPoint(widget, at))
        QTest::mouseEvent(action, window, button, modifiers, at);
}

}  // namespace

void mouseClick(QWidget* widget, QPoint at, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    send(QTest::MouseClick, widget, at, button, modifiers);
}

void mouseDoubleClick(QWidget* widget, QPoint at, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    send(QTest::MouseDClick, widget, at, button, modifiers);
}

void mousePress(QWidget* widget, QPoint at, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    send(QTest::MousePress, widget, at, button, modifiers);
}

void mouseRelease(QWidget* widget, QPoint at, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    send(QTest::MouseRelease, widget, at, button, modifiers);
}

void mouseMove(QWidget* widget, QPoint at) { send(QTest::MouseMove, widget, at, Qt::NoButton, {}); }

QWidget* mouseWidgetAt(QWidget* widget, QPoint at)
{
    if (!widget)
        return nullptr;
    if (at.isNull())
        at = widget->rect().center();
    QWidget* top = widget->window();
    QWidget* under = top->childAt(widget->mapTo(top, at));
    return under ? under : top;
}

}  // namespace testsupport
