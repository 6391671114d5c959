// The driver of what a test cannot reach from its own code while a modal
// loop runs: a response window's open, a message box, a Qt dialog, a pop-up
// menu. The test registers its steps, then makes the blocking call; each
// step runs once, from the event loop of whatever is open by then.
//
//     testsupport::UiDriver ui;
//     ui.onPopup([](QMenu* m) { testsupport::keyClick(m, Qt::Key_C); });
//     item->popMenu(0, 0);
//     EXPECT_EQ(ui.driven, 1);
//
// Everything belongs to the driver: a step that never came to run is
// dropped with it, so it cannot act in a later test. While it lives, the
// driver also ends what a failing test left open: a pop-up menu or modal
// window that stays on top for `safetyMs` fails the test, and everything
// still open above the test's own windows is closed (closeLeftOpen), so the
// blocking call returns and the run goes on. Keep it alive across the
// blocking call. The safety only ends a test that would hang: its default
// (two minutes) is far beyond what a step takes on a machine with every
// core busy many times over, so it never cuts a slow but working test short.
#pragma once

#include "keyboard.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QFileDialog;
class QMenu;
class QWidget;

namespace rt::ui {
class Visual;
class Window;
}

namespace testsupport {

// Lets the event loop run what is waiting: posted events, timers due,
// repaints (deferred deletes stay for the loop's next turn).
void settle();
// A left click in the middle of a control, as the operator's mouse gives it.
void click(rt::ui::Visual* control);
// The widget that has the keyboard focus, or null.
QWidget* focus();
// The file dialog on screen, or null.
QFileDialog* shownFileDialog();
// Waits until a file dialog's list shows a file of that name in its folder,
// which the dialog reads in the background; false, the test failed naming
// the file, when it does not (within 30 s). Wait for it before typing a name
// that begins a file there: the list of the files a name begins comes up as
// the name is typed once the folder is read.
bool waitForFileInDialog(QFileDialog* dialog, const QString& fileName);
// Presses Enter in a save dialog's name field once its Save button takes it
// (the folder read), as the clerk does: a list of the folder's files that
// the typed name brought up holds the keys, and a first Enter closes it; the
// name field is clicked into when it has not the focus. A dialog that stays
// open fails the test and is rejected.
void pressSave(QFileDialog* dialog);
// Whether a pop-up menu (or a cascade of one) shows and holds the keys: the
// platform's activation of it has arrived. Delivered once the menu has
// closed, that activation would make the closed menu the active window and
// the keys that follow would reach nothing.
bool popupReady(QWidget* menu);
// The newest open window of the class (or of a descendant) once it is
// ready for keys: shown, its top-level window active (shown.h) and the
// focus in it (when it has a control that takes the focus); else null.
rt::ui::Window* readyWindow(const QString& className);

// What an open pop-up menu shows, top to bottom: each visible entry's text,
// " (off)" after a disabled one, "-" for a separator.
QStringList shownEntries(QMenu* menu);
// The menu's entry with this text; nullptr when none has it.
QAction* menuEntry(QMenu* menu, const QString& text);

// The pop-up menus that open while it lives, as the operator sees them
// come: each showing of a menu window, with what it showed (shownEntries,
// joined by "|").
class MenusShown : public QObject {
public:
    MenusShown();
    ~MenusShown() override;
    int count() const { return int(shown_.size()); }
    const QStringList& shown() const { return shown_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QStringList shown_;
};

// Queues `call` as the next key press is dispatched, before any of the
// program sees it (the first of the application's event filters then): what
// the program's handling of that key posts runs after the call, what it
// does at once, before. Once only, while it lives.
class PostedAtNextKey : public QObject {
public:
    explicit PostedAtNextKey(std::function<void()> call);
    ~PostedAtNextKey() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> call_;
};

class UiDriver {
public:
    explicit UiDriver(int safetyMs = 120000);
    ~UiDriver();
    UiDriver(const UiDriver&) = delete;
    UiDriver& operator=(const UiDriver&) = delete;

    // Runs `action` once `ready` holds, looking every 10 ms.
    void when(std::function<bool()> ready, std::function<void()> action);
    // Runs `step` when the event loop next turns: inside the modal loop of
    // the response window that the next call opens.
    void soon(std::function<void()> step);
    // Runs `drive` on the next pop-up menu once it shows.
    void onPopup(std::function<void(QMenu*)> drive);
    // Runs `drive` on the next modal window (a Qt dialog or a response
    // window's peer) once it shows and is the active window (has the keys).
    void onModal(std::function<void(QWidget*)> drive);
    // Runs `drive` on the window of the class once it is ready for keys
    // (readyWindow).
    void onWindow(const QString& className, std::function<void(rt::ui::Window*)> drive);
    // Runs `drive` on the next file dialog once it shows and is the active
    // window.
    void onFileDialog(std::function<void(QFileDialog*)> drive);

    // Closes what is open above the test's own windows: pop-up menus, then
    // modal Qt dialogs (rejected) and response windows (closed, destroyed
    // when their closequery refuses), newest first.
    static void closeLeftOpen();

    int driven = 0;   // steps that ran
    // Steps given that have not run (yet): waiting for their moment.
    int waiting() const { return given_ - driven; }

private:
    QObject owner_;   // context of every step: they end with the driver
    int given_ = 0;   // steps given (when, soon and those made of them)
    std::vector<std::unique_ptr<QTimer>> timers_;
    QTimer safety_;
    QPointer<QWidget> onTop_;   // the pop-up or modal window seen on top, since onTopSince_
    QElapsedTimer onTopSince_;
};

}  // namespace testsupport
