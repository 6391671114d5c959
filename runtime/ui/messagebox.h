// The platform's plain message box: a title, a text, an icon and one of the
// six button sets, answering the number of the button pressed.
//
// Answers: 1, 2 or 3, the button pressed counted from the left. Button sets
// and captions, left to right:
//     OK                "确定"
//     OKCancel          "确定" "取消"
//     YesNo             "是(&Y)" "否(&N)"
//     YesNoCancel       "是(&Y)" "否(&N)" "取消"
//     RetryCancel       "重试(&R)" "取消"
//     AbortRetryIgnore  "中止(&A)" "重试(&R)" "忽略(&I)"
// The default button (1 to 3; out of range or beyond the set: 1) has the
// focus when the box opens and answers Enter. Tab moves the focus along the
// buttons, Space and Enter press the focused one, and the access key letter
// alone (Y, N, R, A, I) presses its button.
//
// Esc and the close box: with the single OK button they answer 1, with a
// Cancel button Cancel's number (OKCancel 2, YesNoCancel 3, RetryCancel 2).
// YesNo and AbortRetryIgnore have no close box and ignore Esc and a close
// request: only a button answers. Should the program end the box without a
// button, the answer is Esc's when the set has one, else the default button.
//
// Text: "\r\n", "\n" and a lone "\r" each break the line; the text is shown
// as plain text (no markup), a null text as empty. An empty title shows the
// application's name (QGuiApplication::applicationDisplayName()). Ctrl+C
// copies the title, text and captions to the clipboard.
//
// The box is at least as wide as its title needs in a desktop's title bar
// (the title in a bold face beside the window's icon and three buttons).
// The box is application-modal, opened over the active window and centred
// on it (on the screen when no window is active); its dialog is named
// "rt_messagebox" so tests find it among the top-level widgets.
#pragma once

#include "runtime/enums.h"
#include "runtime/export.h"

#include <QString>
#include <functional>

namespace rt::ui {

RT_EXPORT int messageBox(const QString& title, const QString& text, rt::Icon icon = rt::Icon::Information,
                         rt::Button buttons = rt::Button::OK, int defaultButton = 1);

// What the box would show: the title as shown (empty: the application's
// name), the text with its line breaks as "\n", the default button within
// the set.
struct RT_EXPORT MessageBoxRequest {
    QString title;
    QString text;
    rt::Icon icon = rt::Icon::Information;
    rt::Button buttons = rt::Button::OK;
    int defaultButton = 1;
};

// A stand-in for the box, for tests: while set, messageBox() hands the
// request to it in place of opening a window and answers what it returns,
// unchecked. An empty function restores the box.
using MessageBoxHook = std::function<int(const MessageBoxRequest& request)>;
RT_EXPORT void setMessageBoxHook(MessageBoxHook hook);

}  // namespace rt::ui
