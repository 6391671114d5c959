// Window: an application window of any kind, and the MDI client and tray
// icon that windows use.
//
// Kinds (WindowType): main (a top-level window; opened with openSheet it is
// a sheet inside an MDI frame), mdi and mdihelp (an MDI frame; mdihelp has a
// status line for micro-help), child (lives inside its parent window),
// popup (a top-level window that stays above its parent), response (modal:
// open() returns only after it closed). A class fixes its kind and frame
// flags in its constructor; they take effect when the window opens.
//
// Events raised on the window, by name (return values as stated):
//   open                                   after creation, before the window shows
//   resize(sizetype, newwidth, newheight)  sizetype 0 normal, 1 minimized,
//                                          2 maximized; the workspace size in
//                                          units; also once right after open.
//                                          setWindowState raises it at once;
//                                          a change the desktop reports raises
//                                          it on the next turn of the event
//                                          loop, only when the state then
//                                          differs from the last one raised
//   closequery                             a result of 1 keeps the window open
//   close                                  the window is going; then destroyed
//   activate, deactivate
//   timer                                  at each interval of setTimer()
//   key(keycode, keyflags)                 keys the focused control left
//                                          unhandled (see visual.h for codes);
//                                          a result of 1 marks the key handled.
//                                          A key a menu item's shortcut would
//                                          take goes the same way first (the
//                                          focused window, then the windows
//                                          around it: a sheet, then its frame);
//                                          the item runs only when none of
//                                          them handled it
//   mousemove / mousedown / mouseup / rbuttondown / doubleclicked
//                                (flags, xpos, ypos)  on the workspace, units
// User events are plain triggerEvent()/postEvent() calls.
//
// Keyboard rules: Esc clicks the cancel button (through the button's own
// clicked signal) when one is set and enabled; Enter clicks the focused
// button, else the default button when one is set, unless the key event
// handled it or its handler moved the focus (that answered it); Alt+F4 asks
// the window to close, as does the close box. A window without a control
// menu has no close box of its own, but a desktop may frame it with one:
// there a close request (the close box, Alt+F4, the desktop's close) answers
// as Esc does, through the cancel button, and does nothing without one.
//
// Right-clicks on a sheet's frame: a right-click on its title bar, or on its
// icon in the frame's menu bar while it is maximised, raises the sheet's own
// rbuttondown, and no other menu follows (neither the frame's nor the
// sub-window's system menu).
//
// State: setWindowState changes a shown window's state without showing it
// again (a resize handler may hide it); a hidden window takes the state when
// it shows. setVisible(true) shows a hidden window in the state last asked
// for and leaves a shown one as it is (minimised by the desktop included).
//
// Geometry: X/Y/Width/Height are the outer frame in units; the workspace
// is the inner area below the menu bar and toolbar, where controls live. An
// mdihelp frame's status line lies inside its workspace, at the bottom, and
// microHelpHeight() gives its height.
#pragma once

#include "runtime/export.h"
#include "runtime/ui/visual.h"

#include <QPointer>
#include <functional>

class QEventLoop;
class QMainWindow;
class QMdiArea;
class QMdiSubWindow;
class QMouseEvent;
class QMenuBar;
class QStatusBar;
class QLabel;
class QSystemTrayIcon;
class QTimer;
class QToolBar;

namespace rt::ui {

class MdiClient;

enum class WindowType { Main = 0, Mdi = 1, MdiHelp = 2, Child = 3, Popup = 4, Response = 5 };
enum class WindowState { Normal = 0, Minimized = 1, Maximized = 2 };

class RT_EXPORT Window : public Visual {
    Q_OBJECT
    Q_PROPERTY(QString Title READ text WRITE setText)
    Q_PROPERTY(int WindowType READ windowTypeValue WRITE setWindowTypeValue)
    Q_PROPERTY(bool TitleBar READ titleBar WRITE setTitleBar)
    Q_PROPERTY(bool ControlMenu READ controlMenu WRITE setControlMenu)
    Q_PROPERTY(bool MinBox READ minBox WRITE setMinBox)
    Q_PROPERTY(bool MaxBox READ maxBox WRITE setMaxBox)
    Q_PROPERTY(bool Resizable READ resizable WRITE setResizable)
    Q_PROPERTY(bool TopMost READ topMost WRITE setTopMost)
    Q_PROPERTY(bool Center READ center WRITE setCenter)
    Q_PROPERTY(int WindowState READ windowStateValue WRITE setWindowStateValue)
public:
    explicit Window(QObject* parent = nullptr);
    ~Window() override;

    // Peer access for the menu, toolbar and status line builders.
    QMainWindow* mainWindow() const;       // the peer (same as widget())
    QWidget* containerWidget() const override;   // the workspace
    // An MDI frame's controls count from the top edge of its top toolbar,
    // which overlays the workspace: units (0, 0) lie that far above it.
    QPoint childOrigin() const override;
    QMenuBar* menuBar() const;             // created on first use
    QToolBar* toolBar();                   // the toolbar slot, created on first use
    void setToolBarVisible(bool visible);
    void setToolBarArea(Qt::ToolBarArea area);   // top, bottom, left, right

    // The menu object attached to the window (built by the menu runtime).
    rt::Object* menu() const { return menu_.data(); }
    void setMenu(rt::Object* menu) { menu_ = menu; }

    // Kind and frame, applied when the window opens.
    WindowType windowType() const { return type_; }
    void setWindowType(WindowType type);
    int windowTypeValue() const { return int(type_); }
    void setWindowTypeValue(int v)         // a WindowType number; others are ignored
    {
        if (v >= int(WindowType::Main) && v <= int(WindowType::Response))
            setWindowType(WindowType(v));
    }
    bool isMdiFrame() const { return type_ == WindowType::Mdi || type_ == WindowType::MdiHelp; }
    bool titleBar() const { return titleBar_; }
    void setTitleBar(bool v) { titleBar_ = v; }
    bool controlMenu() const { return controlMenu_; }
    void setControlMenu(bool v) { controlMenu_ = v; }
    bool minBox() const { return minBox_; }
    void setMinBox(bool v);                // also on an open top-level window
    bool maxBox() const { return maxBox_; }
    void setMaxBox(bool v);
    bool resizable() const { return resizable_; }
    void setResizable(bool v) { resizable_ = v; }
    bool center() const { return center_; }     // centre on the screen when opening
    void setCenter(bool v) { center_ = v; }

    QString text() const override;         // the title
    void setText(const QString& title) override;

    // State.
    bool isOpen() const { return open_; }
    // Its close has begun and not ended: closequery and close are running
    // (a DataWindow's refused edit does not hold it, datawindow.h).
    bool isClosing() const { return closing_; }
    bool isSheet() const { return frame_ != nullptr; }
    Window* frame() const { return frame_.data(); }      // a sheet's MDI frame
    Window* parentWindow() const { return parentWindow_.data(); }   // the opener given to open()
    WindowState windowState() const;
    void setWindowState(WindowState state);
    int windowStateValue() const { return int(windowState()); }
    void setWindowStateValue(int v) { setWindowState(WindowState(v)); }
    bool topMost() const { return topMost_; }
    void setTopMost(bool v);
    void setVisible(bool visible) override;
    int setFocus() override;               // activates the window

    // Workspace size in units.
    int workSpaceWidth() const;
    int workSpaceHeight() const;
    int workSpaceX() const;                // the workspace's offset inside the window, units
    int workSpaceY() const;

    // Timer: raises `timer` every `seconds` (fractions allowed); 0 or less stops.
    int setTimer(double seconds);
    double timerInterval() const { return timerSeconds_; }

    // Default and cancel buttons (set by the command buttons themselves).
    Visual* defaultButton() const { return defaultButton_.data(); }
    void setDefaultButton(Visual* button) { defaultButton_ = button; }
    Visual* cancelButton() const { return cancelButton_.data(); }
    void setCancelButton(Visual* button) { cancelButton_ = button; }

    // MDI frame only: the client area, the status line, the sheets.
    MdiClient* mdiClient() const { return mdiClient_; }   // null unless an MDI frame
    int setMicroHelp(const QString& text); // 1; -1 without a status line
    QString microHelp() const;
    int microHelpHeight() const;           // units; 0 without a status line
    // The menu position where the frame's menu lists the open sheets, as the
    // last openSheet() gave it (0: none). The menu runtime reads it on
    // sheetsChanged().
    int sheetListPosition() const { return sheetListPosition_; }
    void setSheetListPosition(int position);
    // Open sheets, most recently activated first (a new sheet counts as
    // activated when it opens).
    QList<Window*> sheets() const;
    Window* activeSheet() const;

    // A key that a menu item's shortcut is about to take, offered to the
    // windows from the focused control outwards as a key it left unhandled
    // (key event, then the keyboard rules above); true when one of them
    // handled it, and the item then does not run.
    static bool offerShortcutKey(QKeyCombination key);

signals:
    void sheetsChanged();                  // a sheet opened, closed, was activated or retitled
    void opened();
    void closed();

protected:
    void applyGeometry() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Overridable steps of the kinds.
    virtual void applyFrameFlags();

private:
    friend class WindowManager;
    friend class MdiClient;
    class Peer;
    void raiseResize(bool force);
    // A state change the desktop reported: raises resize on the next turn
    // of the event loop when the state then differs from the last raised.
    void noteReportedState();
    void syncGeometryFromPeer();
    bool requestClose();                   // a close box / Alt+F4 request
    // Right-clicks on a sheet's frame and on a maximised sheet's icon in the
    // frame's menu bar (true: taken, the event goes no further).
    bool frameRightClick(QEvent* event);
    bool sheetIconRightClick(QEvent* event);
    void raiseRightPressAt(const QMouseEvent* press);
    bool handleKey(QKeyEvent* event);
    void layoutWorkspace();
    void reapplyChildGeometry();
    void setFrameHint(Qt::WindowType hint, bool on);
    QWidget* outerWidget() const;          // the sub-window for a sheet, else the peer
    void noteSheetActivated(Window* sheet);
    void removeSheet(Window* sheet);

    Peer* peer_ = nullptr;
    QWidget* workspace_ = nullptr;
    QToolBar* toolBar_ = nullptr;
    QLabel* statusLine_ = nullptr;
    MdiClient* mdiClient_ = nullptr;
    QPointer<QMdiSubWindow> subWindow_;
    QPointer<QEventLoop> modalLoop_;       // a response window's loop while open() waits
    QPointer<Window> frame_;
    QPointer<Window> parentWindow_;
    QPointer<rt::Object> menu_;
    QPointer<Visual> defaultButton_;
    QPointer<Visual> cancelButton_;
    QList<QPointer<Window>> sheetOrder_;
    QTimer* timer_ = nullptr;
    double timerSeconds_ = 0;
    WindowType type_ = WindowType::Main;
    WindowState requestedState_ = WindowState::Normal;
    bool titleBar_ = true, controlMenu_ = true, minBox_ = true, maxBox_ = true, resizable_ = true;
    bool center_ = false;
    bool topMost_ = false;
    bool open_ = false;
    bool closing_ = false;
    bool ready_ = false;                  // shown after open: resize events go out
    bool applyingGeometry_ = false;
    bool stateReportPending_ = false;
    WindowState lastRaisedState_ = WindowState::Normal;
    int sheetListPosition_ = 0;
    QString title_ = QStringLiteral("Untitled");
    QSize lastWorkspace_;
};

// MdiClient: the area of an MDI frame in which sheets live (the frame's
// `mdi_1`). It fills the frame's workspace above the status line on each
// resize, before the frame's resize event runs; that event may place it
// anywhere else.
class RT_EXPORT MdiClient : public Visual {
    Q_OBJECT
public:
    explicit MdiClient(QObject* parent = nullptr);
    QMdiArea* area() const;
    int microHelpHeight() const;           // the frame's status line height, units
};

// TrayIcon: an icon in the notification area that belongs to a window.
// Events: clicked, doubleclicked, rbuttondown (no arguments).
class RT_EXPORT TrayIcon : public rt::Object {
    Q_OBJECT
public:
    explicit TrayIcon(QObject* parent = nullptr);
    ~TrayIcon() override;
    static bool trayExists();              // whether the desktop offers a notification area
    // Shows the icon; an empty icon path takes the application's icon.
    bool add(const QString& iconPath, const QString& tip, Window* owner = nullptr);
    void remove();
    bool isShown() const;
    void setTip(const QString& tip);
    Window* owner() const { return owner_.data(); }
    QSystemTrayIcon* peer() const { return tray_; }

private:
    QSystemTrayIcon* tray_ = nullptr;
    QPointer<Window> owner_;
};

}  // namespace rt::ui
