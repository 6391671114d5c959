// The framework's command button: the framework's constants and
// message-box family, and its own key handling while it has the focus:
// Enter clicks it (the click runs from the event queue, after the key
// event), the left and up arrows move the focus backwards and the right and
// down arrows forwards along the window's tab order, by sending Shift+Tab or
// Tab through the user32 wrapper of gnv_app. The wrapper is switched on at
// the first arrow key and left on. Without a valid gnv_app the arrows are
// left to the plain button.
#pragma once

#include "framework/base/qarn_base.h"
#include "runtime/ui/buttons.h"

class qarn_u_cb : public rt::ui::CommandButton, public qarn_base {
    Q_OBJECT
public:
    explicit qarn_u_cb(QObject* parent = nullptr);

    // The key-down event: key is the key code (13 Enter, 37-40 the arrows),
    // keyflags the modifiers (not looked at). 1 when the key was handled,
    // else the message object's ReturnValue (the key then goes on to the
    // button).
    Q_INVOKABLE qint32 qarn_keydown(int key, quint32 keyflags);

protected:
    bool keyPressed(QKeyEvent* event) override;
};
