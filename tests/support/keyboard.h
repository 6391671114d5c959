// The operator's keyboard. Each key goes to the window system's window that
// has the keys (the active window; an open pop-up menu, which holds the keys
// while it shows) and reaches what a real keyboard's key reaches there: the
// widget holding the focus, a shortcut of the window, nothing while a modal
// window blocks it. Never deliver a key event straight to a chosen widget in
// a test: use these (scripts/check-test-events.sh keys fails the suite naming
// any other key event a test makes).
//
//     testsupport::keyClick(Qt::Key_Return);                   // where the keys go now
//     testsupport::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
//     testsupport::keyClicks(w->sle_no->widget(), "PEK");       // typed, starting in the field
//     testsupport::commitText(edit, "北京");                     // what an input method commits
//
// Before each key the events waiting run (what the last act posted: a focus
// moved, a window activated, and every event the window system sent before
// the key: windowsystemtime.h), then the key goes where the focus is. The
// widget named first (`holder`) is where the test expects the keys to go:
// that widget or one inside it holds the focus. The kit waits for it to do
// so (a window the platform is still activating, a focus a handler posted),
// and fails the test naming where the keys go instead, sending nothing,
// when it does not; once the test has failed it waits no more. Without a
// holder the key goes wherever the keys go, and the test fails when no
// window has them. keyClicks checks the holder for its first key only: the
// others follow the focus as typing does (a full field that moves on).
// Characters past ASCII come as the text of an unnamed key, as an input
// method delivers them; commitText delivers an input method's commit to the
// holder's focus widget. A key's events carry the window system's time of
// the key (QInputEvent::timestamp()), off one clock with the mouse's that
// goes on in real time from the latest input and never back: keys sent one
// after another come milliseconds apart, as a quick clerk's do (a test whose
// clerk pauses waits for the time to pass). keyClickAt stamps its press and
// its release with the times given instead, as for a clerk typing at that
// pace, for a handler that reads when keys came. Each key runs what it causes before the next one is
// sent; a modal loop a key opens runs inside the call (drive it with
// UiDriver).
#pragma once

#include <QString>
#include <QtGlobal>
#include <Qt>

#include <string>

class QWidget;

namespace testsupport {

void keyClick(Qt::Key key, Qt::KeyboardModifiers modifiers = {});
void keyClick(QWidget* holder, Qt::Key key, Qt::KeyboardModifiers modifiers = {});
void keyClick(QWidget* holder, char key, Qt::KeyboardModifiers modifiers = {});
void keyClicks(const QString& text);
void keyClicks(QWidget* holder, const QString& text);
// A key held down (autoRepeat: the repeats a held key sends) and let go.
void keyPress(Qt::Key key, Qt::KeyboardModifiers modifiers = {}, bool autoRepeat = false);
void keyPress(QWidget* holder, Qt::Key key, Qt::KeyboardModifiers modifiers = {}, bool autoRepeat = false);
void keyRelease(Qt::Key key, Qt::KeyboardModifiers modifiers = {});
void keyRelease(QWidget* holder, Qt::Key key, Qt::KeyboardModifiers modifiers = {});
// A key pressed at the window system's time `pressedAt` and let go at
// `releasedAt` (its clock's milliseconds), wherever the keys go.
void keyClickAt(quint64 pressedAt, quint64 releasedAt, Qt::Key key, Qt::KeyboardModifiers modifiers = {});
void commitText(QWidget* holder, const QString& text);

// How long the kit waits for the keys to arrive where a test expects them
// (30 s, a bound that only ends a test that would hang); the kit's own
// tests shorten it to see it fail. Answers the bound it replaces.
int setKeysWaitMs(int ms);

// The widget the next key would reach now, or null when no window has the
// keys.
QWidget* keyReceiver();
// The name of the control a widget belongs to ("" for none): the failure
// messages' words for where the keys go.
std::string controlNameOf(const QWidget* w);

}  // namespace testsupport
