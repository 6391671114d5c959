// Enumerations of the platform that the application passes around as values:
// the message-box icon and button sets.
#pragma once

namespace rt {

// Icon shown in a message box. The first value is the default.
enum class Icon { Information, StopSign, Exclamation, Question, None };

// Answer buttons of a message box, numbered 1, 2, 3 from the left.
enum class Button { OK, OKCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };

// Number of answer buttons of a style (1 to 3).
constexpr int buttonCount(Button b)
{
    switch (b) {
    case Button::OK: return 1;
    case Button::OKCancel:
    case Button::YesNo:
    case Button::RetryCancel: return 2;
    case Button::YesNoCancel:
    case Button::AbortRetryIgnore: return 3;
    }
    return 1;
}

}  // namespace rt
