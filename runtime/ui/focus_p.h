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
// A request for the very field just left is carried out: a field check that
// refuses the text and puts the caret back wins over the click, and the
// control clicked then takes no part of that press (refusedClickOn: the
// grid neither moves to the cell nor takes the focus back). Every request
// answers whether it was carried out (Visual::setFocus: 1, or -1 for one
// let go).
//
// A key is answered once. Its handlers (keydown, and what the control does
// with the key before the widget sees it: an edit's or a list's modified on
// Enter, the grid's itemchanged) may move the focus on; a key whose handlers
// moved it goes no further: not to the widget it was sent to, nor on to the
// window, which would click the button the focus landed on (KeyAnswer).
#pragma once

#include <QApplication>
#include <QPointer>
#include <QWidget>

class QFocusEvent;

namespace rt::ui::internal {

class ClickedAway {
public:
    // What becomes of a program's request to give a widget the focus.
    enum class Request {
        Carried,  // carried out: the focus goes there
        Holds,    // already answered: the clicked widget, inside it, keeps it
        LetGo,    // not carried out: the clicked widget keeps the focus
    };

    // `left`: the peer the focus-out was sent to. Holds nothing unless the
    // event's reason is a click and a widget holds the focus now.
    ClickedAway(QWidget* left, const QFocusEvent* event);
    ~ClickedAway();
    ClickedAway(const ClickedAway&) = delete;
    ClickedAway& operator=(const ClickedAway&) = delete;

    // What becomes of a program's request to give `target` the focus while
    // the focus-out handlers of a click run.
    static Request requestFor(const QWidget* target);
    // Whether the press `widget` (or one inside it) is given now is of a
    // click whose focus the field left took back.
    static bool refusedClickOn(const QWidget* widget);

private:
    QPointer<QWidget> left_;
    QPointer<QWidget> clicked_;
    ClickedAway* outer_ = nullptr;
    bool held_ = false;
};

// Whether `w` or a widget inside it holds the focus. A focus-out whose
// handlers gave the focus back to the widget it left (a refused text) is
// not delivered to that widget: it holds the focus again, and the stale
// focus-out would take its caret and selection.
inline bool holdsFocus(const QWidget* w)
{
    const QWidget* now = QApplication::focusWidget();
    return w && now && (now == w || w->isAncestorOf(now));
}

// Held while a key's handlers run: whether they moved the focus, which
// answered the key.
class KeyAnswer {
public:
    KeyAnswer();
    bool movedFocus() const;

private:
    QPointer<QWidget> before_;
    bool hadFocus_ = false;
};

}  // namespace rt::ui::internal
