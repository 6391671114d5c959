/*
 * Gives the control a lowered frame as its peer and routes invoke() to failCall().
 */
#include "runtime/ui/olecontrol.h"

#include "runtime/ui/window.h"

#include <QFrame>

namespace rt::ui {

OleControl::OleControl(QObject* parent) : Control(parent)
{
    auto* frame = new QFrame;
    applyBorder(frame, int(BorderStyle::Lowered));
    setPeer(frame, Qt::NoFocus);
    setSize(494, 360);
}

// The arguments are ignored; failCall() gets only the function and window class names.
Value OleControl::invoke(const QString& function, const Args&)
{
    const Window* w = window();
    return failCall(this, function, w ? w->className() : QString());
}

}  // namespace rt::ui
