// Where the keys go after the operator left a field by clicking another.
//
// Leaving a changed field raises its modified event (and every control's
// losefocus), whatever way it is left. A sheet's handler of it often sends
// the focus on to the next field of its chain, so that a query is run from
// the keyboard: Enter, Tab and Shift+Tab go on along the chain. A click is
// the operator choosing the place: the caret goes where the operator
// clicked, and what is typed next lands there, while the rest of the
// handler's work (a button enabled, a list's item picked) is done as ever.
//
// One place decides it for every control: a focus-out of a control whose
// reason is a click (Qt::MouseFocusReason, the clicked widget already the
// application's focus widget) holds a ClickedAway while the control's
// handlers run. While one is held, a focus request of the program
// (Visual::setFocus and its overrides) is not carried out when it would take
// the focus from the clicked widget, as long as that widget holds it:
//   - a request for the clicked widget, or for a control or window that
//     holds it, is already answered;
//   - a request for any other place in the window (the sheet, or the
//     top-level window) the operator left or the one clicked into is let go.
// A request for a window opened meanwhile (a dialog the handler opens, with
// its own fields) is carried out, and so is every request once the clicked
// widget no longer holds the focus (disabled, hidden, or a dialog on top).
// The clicked widget then gets its focus-in (getfocus) as usual.
#pragma once

#include <QPointer>
#include <QWidget>

class QFocusEvent;

namespace rt::ui::internal {

class ClickedAway {
public:
    // `left`: the peer the focus-out was sent to. Holds nothing unless the
    // event's reason is a click and a widget holds the focus now.
    ClickedAway(QWidget* left, const QFocusEvent* event);
    ~ClickedAway();
    ClickedAway(const ClickedAway&) = delete;
    ClickedAway& operator=(const ClickedAway&) = delete;

    // Whether a program's request to give `target` the focus is to be let
    // go (true) while the clicked widget keeps it.
    static bool keepsFocusFrom(const QWidget* target);

private:
    QPointer<QWidget> left_;
    QPointer<QWidget> clicked_;
    ClickedAway* outer_ = nullptr;
    bool held_ = false;
};

}  // namespace rt::ui::internal
