#include "runtime/ui/window.h"

#include "runtime/ui/focus_p.h"
#include "runtime/ui/windows.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QEventLoop>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QToolBar>

#include <optional>

namespace rt::ui {

// The peer: a QMainWindow (menu bar, toolbar slot, workspace as its central
// widget) that hands close requests, keys and state changes to its Window.
// Hidden, though nested in a public class: the library's own.
class [[gnu::visibility("hidden")]] Window::Peer : public QMainWindow {
public:
    explicit Peer(Window* owner) : owner_(owner) {}
    Window* owner() const { return owner_.data(); }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        Window* w = owner_.data();
        if (w && w->open_ && !w->closing_) {
            event->ignore();
            w->requestClose();
            return;
        }
        QMainWindow::closeEvent(event);
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        if (owner_ && owner_->handleKey(event)) {
            event->accept();
            return;
        }
        QMainWindow::keyPressEvent(event);
    }
    void changeEvent(QEvent* event) override
    {
        QMainWindow::changeEvent(event);
        Window* w = owner_.data();
        if (!w || !w->ready_ || w->isSheet())
            return;
        if (event->type() == QEvent::WindowStateChange) {
            // The program's own changes arrive at once; the desktop's
            // reports (spontaneous) may trail a newer change by the program.
            if (event->spontaneous())
                w->noteReportedState();
            else
                w->raiseResize(true);
        } else if (event->type() == QEvent::ActivationChange && isWindow()) {
            w->triggerEvent(isActiveWindow() ? QStringLiteral("activate") : QStringLiteral("deactivate"));
        }
    }

private:
    QPointer<Window> owner_;
};

namespace {

Window* ownerOfPeer(QWidget* widget)
{
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        if (auto* o = qobject_cast<Window*>(w->property("rt_window").value<QObject*>()))
            return o;
    }
    return nullptr;
}

bool clickButton(Visual* button)
{
    if (!button || !rt::isValid(button) || !button->isEnabled())
        return false;
    if (auto* b = qobject_cast<QAbstractButton*>(button->widget())) {
        if (!b->isEnabled())
            return false;
        b->click();   // through the button's own clicked signal and handler
        return true;
    }
    button->triggerEvent(QStringLiteral("clicked"));
    return true;
}

}  // namespace

// Window -------------------------------------------------------------------------

Window::Window(QObject* parent) : Visual(parent)
{
    peer_ = new Peer(this);
    peer_->setProperty("rt_window", QVariant::fromValue<QObject*>(this));
    peer_->setAttribute(Qt::WA_DeleteOnClose, false);
    workspace_ = new QWidget;
    workspace_->setMouseTracking(true);
    workspace_->installEventFilter(this);
    peer_->setCentralWidget(workspace_);
    peer_->setWindowTitle(title_);
    setGeometryUnits(0, 0, 2016, 1208);
    setWidget(peer_);
    applyGeometry();
}

Window::~Window()
{
    destroyControls();   // while window() still finds this window
    // The peer outlives this object until the event loop deletes it (and a
    // sheet's sub-window with it): meanwhile it must not name its window.
    if (QWidget* w = widget())
        w->setProperty("rt_window", QVariant());
    if (modalLoop_)
        modalLoop_->quit();
    if (Window* f = frame_.data())
        f->removeSheet(this);
    if (subWindow_) {
        subWindow_->hide();
        subWindow_->deleteLater();
    }
}

QMainWindow* Window::mainWindow() const { return peer_; }

QWidget* Window::containerWidget() const { return workspace_; }

QPoint Window::childOrigin() const
{
    if (!isMdiFrame() || !toolBar_ || !peer_ || !toolBar_->isVisibleTo(peer_)
        || peer_->toolBarArea(toolBar_) != Qt::TopToolBarArea)
        return {};
    if (!peer_->isVisible() && peer_->layout())
        peer_->layout()->activate();
    return {0, qMin(0, toolBar_->y() - workspace_->y())};
}

void Window::setMinBox(bool v)
{
    minBox_ = v;
    if (type_ != WindowType::Response)
        setFrameHint(Qt::WindowMinimizeButtonHint, v);
}

void Window::setMaxBox(bool v)
{
    maxBox_ = v;
    if (type_ != WindowType::Response && type_ != WindowType::Popup)
        setFrameHint(Qt::WindowMaximizeButtonHint, v);
}

// Before the window opens the flags are applied all at once; an open
// top-level frame changes the one hint (changing flags hides a window, so a
// shown one is shown again).
void Window::setFrameHint(Qt::WindowType hint, bool on)
{
    if (!open_ || !peer_ || !peer_->isWindow() || peer_->windowFlags().testFlag(hint) == on)
        return;
    const bool shown = peer_->isVisible();
    peer_->setWindowFlag(hint, on);
    if (shown)
        peer_->show();
}

void Window::reapplyChildGeometry()
{
    for (Visual* c : controls())
        c->move(c->x(), c->y());
}

QMenuBar* Window::menuBar() const { return peer_ ? peer_->menuBar() : nullptr; }

QToolBar* Window::toolBar()
{
    if (!toolBar_ && peer_) {
        toolBar_ = new QToolBar(peer_);
        toolBar_->setObjectName(QStringLiteral("toolbar"));
        toolBar_->setMovable(false);
        peer_->addToolBar(Qt::TopToolBarArea, toolBar_);
    }
    return toolBar_;
}

void Window::setToolBarVisible(bool visible)
{
    if (QToolBar* t = toolBar())
        t->setVisible(visible);
}

void Window::setToolBarArea(Qt::ToolBarArea area)
{
    QToolBar* t = toolBar();
    if (!t || peer_->toolBarArea(t) == area)
        return;
    const bool shown = !t->isHidden();
    peer_->removeToolBar(t);
    peer_->addToolBar(area, t);
    t->setVisible(shown);
}

void Window::setWindowType(WindowType type)
{
    type_ = type;
    if (isMdiFrame() && !mdiClient_) {
        mdiClient_ = new MdiClient;
        mdiClient_->setObjectName(QStringLiteral("mdi_1"));
        mdiClient_->setParentVisual(this);
        rt::completeCreate(mdiClient_);
        connect(mdiClient_->area(), &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* sub) {
            Window* sheet = sub ? ownerOfPeer(sub->widget()) : nullptr;
            if (sheet && sheet->frame() == this && sheet->open_)
                noteSheetActivated(sheet);
        });
    }
    if (type_ == WindowType::MdiHelp && !statusLine_) {
        statusLine_ = new QLabel(workspace_);
        statusLine_->setObjectName(QStringLiteral("microhelp"));
        statusLine_->setFrameShape(QFrame::StyledPanel);
        statusLine_->setFrameShadow(QFrame::Sunken);
        statusLine_->setContentsMargins(4, 0, 4, 0);
        statusLine_->setFixedHeight(statusLine_->fontMetrics().height() + 8);
        statusLine_->setText(QStringLiteral("Ready"));
        statusLine_->show();
    } else if (type_ != WindowType::MdiHelp && statusLine_) {
        delete statusLine_;
        statusLine_ = nullptr;
    }
    layoutWorkspace();
}

QString Window::text() const { return title_; }

void Window::setText(const QString& title)
{
    title_ = title;
    if (peer_)
        peer_->setWindowTitle(title);
    if (subWindow_)
        subWindow_->setWindowTitle(title);
    if (Window* f = frame_.data())
        emit f->sheetsChanged();
}

WindowState Window::windowState() const
{
    QWidget* outer = outerWidget();
    if (!open_ || !outer)
        return requestedState_;
    const Qt::WindowStates s = outer->windowState();
    if (s & Qt::WindowMinimized)
        return WindowState::Minimized;
    if (s & Qt::WindowMaximized)
        return WindowState::Maximized;
    return WindowState::Normal;
}

void Window::setWindowState(WindowState state)
{
    requestedState_ = state;
    QWidget* outer = outerWidget();
    // A window not on screen takes the state when it shows.
    if (!open_ || !outer || outer->isHidden())
        return;
    // The state alone, without the show() of showMinimized() and its kin:
    // a resize handler that hides the window (to a tray) keeps it hidden.
    Qt::WindowStates s = outer->windowState() & ~Qt::WindowFullScreen;
    switch (state) {
    case WindowState::Minimized: s = (s & ~Qt::WindowActive) | Qt::WindowMinimized; break;
    case WindowState::Maximized: s = (s & ~Qt::WindowMinimized) | Qt::WindowMaximized; break;
    case WindowState::Normal: s &= ~(Qt::WindowMinimized | Qt::WindowMaximized); break;
    }
    outer->setWindowState(s);
    if (isSheet())
        raiseResize(true);   // sub-windows send no state change to the peer
}

void Window::setTopMost(bool v)
{
    topMost_ = v;
    if (!open_ || isSheet() || type_ == WindowType::Child || !peer_)
        return;
    const bool shown = peer_->isVisible();
    peer_->setWindowFlag(Qt::WindowStaysOnTopHint, v);
    if (shown)
        peer_->show();
}

void Window::setVisible(bool visible)
{
    Visual::setVisible(visible);
    QWidget* outer = outerWidget();
    if (!open_ || !outer)
        return;
    if (!visible) {
        outer->hide();
        return;
    }
    // A window on screen stays as it is, minimised by the desktop included:
    // only a hidden one comes back, in the state last asked for.
    if (!outer->isHidden())
        return;
    switch (requestedState_) {
    case WindowState::Minimized: outer->showMinimized(); break;
    case WindowState::Maximized: outer->showMaximized(); break;
    case WindowState::Normal: outer->show(); break;
    }
}

int Window::setFocus()
{
    QWidget* outer = outerWidget();
    if (!open_ || !outer)
        return -1;
    switch (internal::ClickedAway::requestFor(outer)) {
    case internal::ClickedAway::Request::Carried: break;
    case internal::ClickedAway::Request::Holds: return 1;
    case internal::ClickedAway::Request::LetGo: return -1;  // the operator clicked elsewhere while a handler ran
    }
    if (subWindow_ && frame_ && frame_->mdiClient())
        frame_->mdiClient()->area()->setActiveSubWindow(subWindow_);
    else {
        outer->raise();
        outer->activateWindow();
    }
    return 1;
}

int Window::workSpaceWidth() const
{
    if (peer_ && peer_->layout() && !peer_->isVisible())
        peer_->layout()->activate();
    return workspace_ ? pixelsToUnitsX(workspace_->width()) : 0;
}

int Window::workSpaceHeight() const
{
    if (peer_ && peer_->layout() && !peer_->isVisible())
        peer_->layout()->activate();
    return workspace_ ? pixelsToUnitsY(workspace_->height()) : 0;
}

int Window::workSpaceX() const { return workspace_ ? pixelsToUnitsX(workspace_->x()) : 0; }
int Window::workSpaceY() const { return workspace_ ? pixelsToUnitsY(workspace_->y()) : 0; }

int Window::setTimer(double seconds)
{
    if (seconds <= 0 || !(seconds == seconds)) {
        if (timer_)
            timer_->stop();
        timerSeconds_ = 0;
        return 1;
    }
    if (!timer_) {
        timer_ = new QTimer(this);
        connect(timer_, &QTimer::timeout, this, [this] { triggerEvent(QStringLiteral("timer")); });
    }
    timerSeconds_ = seconds;
    timer_->start(qMax(1, int(seconds * 1000.0 + 0.5)));
    return 1;
}

int Window::setMicroHelp(const QString& text)
{
    if (!statusLine_)
        return -1;
    statusLine_->setText(text);
    return 1;
}

QString Window::microHelp() const { return statusLine_ ? statusLine_->text() : QString(); }

int Window::microHelpHeight() const
{
    return statusLine_ && !statusLine_->isHidden() ? pixelsToUnitsY(statusLine_->height()) : 0;
}

void Window::setSheetListPosition(int position)
{
    if (sheetListPosition_ == position)
        return;
    sheetListPosition_ = position;
    emit sheetsChanged();
}

QList<Window*> Window::sheets() const
{
    QList<Window*> out;
    for (const QPointer<Window>& s : sheetOrder_) {
        if (s && rt::isValid(s) && s->open_)
            out.append(s);
    }
    return out;
}

Window* Window::activeSheet() const
{
    const QList<Window*> all = sheets();
    return all.isEmpty() ? nullptr : all.first();
}

void Window::noteSheetActivated(Window* sheet)
{
    Window* previous = activeSheet();
    sheetOrder_.removeAll(QPointer<Window>(sheet));
    sheetOrder_.prepend(sheet);
    if (previous == sheet)
        return;
    QPointer<Window> guardSheet(sheet);
    if (previous && previous->ready_)
        previous->triggerEvent(QStringLiteral("deactivate"));
    if (guardSheet && guardSheet->ready_)
        guardSheet->triggerEvent(QStringLiteral("activate"));
    emit sheetsChanged();
}

void Window::removeSheet(Window* sheet)
{
    sheetOrder_.removeAll(QPointer<Window>(sheet));
    sheetOrder_.removeAll(QPointer<Window>());
    emit sheetsChanged();
}

QWidget* Window::outerWidget() const
{
    if (subWindow_)
        return subWindow_.data();
    return peer_;
}

void Window::applyGeometry()
{
    QWidget* outer = outerWidget();
    if (!outer)
        return;
    const QRect r(unitsToPixelsX(x()), unitsToPixelsY(y()), unitsToPixelsX(width()), unitsToPixelsY(height()));
    applyingGeometry_ = true;
    if (subWindow_ || !outer->isWindow()) {
        outer->setGeometry(r);
    } else {
        // A window of its own on the desktop, with a parent window (a
        // response or pop-up window opened over another) or without: a
        // window that cannot be resized is held at its size, so a size the
        // program sets is the size held from then on (else the size held
        // before would clamp it).
        if (open_ && !resizable_)
            outer->setFixedSize(r.size());
        outer->move(r.topLeft());
        outer->resize(r.size());
    }
    applyingGeometry_ = false;
}

void Window::syncGeometryFromPeer()
{
    QWidget* outer = outerWidget();
    if (!outer || applyingGeometry_)
        return;
    const QPoint p = outer->pos();
    const QSize s = outer->size();
    int ux = x(), uy = y(), uw = width(), uh = height();
    if (unitsToPixelsX(ux) != p.x())
        ux = pixelsToUnitsX(p.x());
    if (unitsToPixelsY(uy) != p.y())
        uy = pixelsToUnitsY(p.y());
    if (unitsToPixelsX(uw) != s.width())
        uw = pixelsToUnitsX(s.width());
    if (unitsToPixelsY(uh) != s.height())
        uh = pixelsToUnitsY(s.height());
    setGeometryUnits(ux, uy, uw, uh);
}

void Window::layoutWorkspace()
{
    if (!workspace_)
        return;
    const int w = workspace_->width();
    const int h = workspace_->height();
    int clientHeight = h;
    if (statusLine_) {
        const int sh = statusLine_->height();
        statusLine_->setGeometry(0, h - sh, w, sh);
        statusLine_->raise();
        clientHeight = h - sh;
    }
    if (mdiClient_) {
        const int top = -childOrigin().y();
        mdiClient_->move(0, pixelsToUnitsY(top));
        mdiClient_->setSize(pixelsToUnitsX(w), pixelsToUnitsY(qMax(0, clientHeight)));
    }
}

void Window::raiseResize(bool force)
{
    if (!ready_ || !workspace_)
        return;
    const QSize ws = workspace_->size();
    if (!force && ws == lastWorkspace_)
        return;
    lastWorkspace_ = ws;
    const WindowState st = windowState();
    lastRaisedState_ = st;
    triggerEvent(QStringLiteral("resize"),
                 {Value::ulong(quint32(st)), Value::integer(qint16(pixelsToUnitsX(ws.width()))),
                  Value::integer(qint16(pixelsToUnitsY(ws.height())))});
}

void Window::noteReportedState()
{
    // Reports queued together are taken together, after the last of them,
    // so a stale one (the echo of an earlier change) raises nothing.
    if (stateReportPending_)
        return;
    stateReportPending_ = true;
    QTimer::singleShot(0, this, [this] {
        stateReportPending_ = false;
        if (ready_ && windowState() != lastRaisedState_)
            raiseResize(true);
    });
}

bool Window::requestClose()
{
    // Without a control menu the window has no close box of its own; where
    // the desktop frames it with one all the same, a close request answers
    // as the window's cancel button does (Esc's), and is ignored where it
    // has none.
    if (!controlMenu_)
        return clickButton(cancelButton());
    return rt::ui::close(this) == 1;
}

bool Window::handleKey(QKeyEvent* event)
{
    const int code = keyCodeOf(event);
    if (event->key() == Qt::Key_F4 && (event->modifiers() & Qt::AltModifier)) {
        requestClose();
        return true;
    }
    QPointer<Window> guard(this);
    const internal::KeyAnswer answer;
    const std::optional<Value> r =
        triggerEvent(QStringLiteral("key"), {Value(code), Value::ulong(quint32(keyFlagsOf(event->modifiers())))});
    if (!guard || !open_)
        return true;
    if ((r && r->toLong() == 1) || answer.movedFocus())
        return true;
    if (code == keys::Escape && event->modifiers() == Qt::NoModifier)
        return clickButton(cancelButton());
    if (code == keys::Enter && !(event->modifiers() & ~Qt::KeypadModifier)) {
        // Enter clicks a focused command button; on a check box or a radio
        // button it is the default button's, as anywhere else.
        auto* focused = qobject_cast<QPushButton*>(QApplication::focusWidget());
        if (focused && peer_->isAncestorOf(focused) && focused->isEnabled()) {
            focused->click();
            return true;
        }
        return clickButton(defaultButton());
    }
    return false;
}

bool Window::offerShortcutKey(QKeyCombination key)
{
    QWidget* from = QApplication::focusWidget();
    if (!from)
        from = QApplication::activeWindow();
    // A sheet's frame in the MDI area holds the focus for a sheet none of
    // whose controls takes it: the key is that sheet's.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(from); sub && sub->widget())
        from = sub->widget();
    // The path a key press takes when the focused control ignores it: up the
    // widgets to the top-level window, each window's peer on the way.
    QKeyEvent event(QEvent::KeyPress, key.key(), key.keyboardModifiers());
    for (QWidget* w = from; w; w = w->parentWidget()) {
        if (auto* peer = dynamic_cast<Peer*>(w); peer && peer->owner() && peer->owner()->handleKey(&event))
            return true;
        if (w->isWindow())
            break;
    }
    return false;
}

void Window::applyFrameFlags()
{
    if (!peer_)
        return;
    Qt::WindowFlags flags = Qt::CustomizeWindowHint;
    if (titleBar_)
        flags |= Qt::WindowTitleHint;
    if (controlMenu_)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (minBox_ && type_ != WindowType::Response)
        flags |= Qt::WindowMinimizeButtonHint;
    if (maxBox_ && type_ != WindowType::Response && type_ != WindowType::Popup)
        flags |= Qt::WindowMaximizeButtonHint;
    if (!titleBar_)
        flags |= Qt::FramelessWindowHint;
    if (topMost_)
        flags |= Qt::WindowStaysOnTopHint;

    Window* parent = parentWindow_.data();
    QWidget* parentTop = parent && parent->outerWidget() ? parent->outerWidget()->window() : nullptr;
    switch (type_) {
    case WindowType::Child:
        if (parent && parent->workspace_) {
            peer_->setParent(parent->workspace_, Qt::Widget);
            break;
        }
        peer_->setParent(nullptr, flags | Qt::Window);
        break;
    case WindowType::Response:
        peer_->setParent(parentTop, flags | Qt::Dialog);
        peer_->setWindowModality(Qt::ApplicationModal);
        break;
    case WindowType::Popup:
        peer_->setParent(parentTop, flags | Qt::Window);
        break;
    default:
        peer_->setParent(nullptr, flags | Qt::Window);
        break;
    }
    applyGeometry();
    if (!resizable_ && !peer_->parentWidget())
        peer_->setFixedSize(peer_->size());
    else if (!resizable_ && type_ != WindowType::Child)
        peer_->setFixedSize(peer_->size());
}

bool Window::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == workspace_) {
        switch (event->type()) {
        case QEvent::Resize:
            // The toolbar showing or going changes where a frame's
            // controls lie.
            if (isMdiFrame())
                reapplyChildGeometry();
            layoutWorkspace();
            raiseResize(false);
            break;
        case QEvent::MouseMove:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick: {
            auto* me = static_cast<QMouseEvent*>(event);
            const QPoint p = me->position().toPoint() - childOrigin();
            const int flags = mouseFlagsOf(me->buttons() | me->button(), me->modifiers());
            const Args args{Value::ulong(quint32(flags)), Value::integer(qint16(pixelsToUnitsX(p.x()))),
                            Value::integer(qint16(pixelsToUnitsY(p.y())))};
            if (event->type() == QEvent::MouseButtonPress && me->button() == Qt::RightButton) {
                // One right press, one answer: a press on a control reaches
                // the workspace only because the control's peer left it
                // unaccepted, and it is the control's alone; a press on the
                // window's own surface is the window's. Neither goes on to a
                // window beneath (the frame of a sheet), whose menu would
                // follow this one's.
                const bool own = !onInnerVisual(workspace_, me->position().toPoint());
                me->accept();
                if (own)
                    triggerEvent(QStringLiteral("rbuttondown"), args);
                return true;
            }
            QString name;
            if (event->type() == QEvent::MouseMove)
                name = QStringLiteral("mousemove");
            else if (event->type() == QEvent::MouseButtonDblClick)
                name = QStringLiteral("doubleclicked");
            else if (event->type() == QEvent::MouseButtonPress)
                name = QStringLiteral("mousedown");   // a right press was answered above
            else
                name = QStringLiteral("mouseup");
            triggerEvent(name, args);
            break;
        }
        default:
            break;
        }
        return false;
    }
    if (subWindow_ && watched == subWindow_ && frameRightClick(event))
        return true;
    if (mdiClient_ && peer_ && watched == peer_->menuWidget() && sheetIconRightClick(event))
        return true;
    if (watched == outerWidget() && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
        syncGeometryFromPeer();
    } else if (watched == subWindow_ && event->type() == QEvent::WindowStateChange && ready_) {
        raiseResize(true);
    }
    return Visual::eventFilter(watched, event);
}

namespace {

// The point of a right press or of the context menu it brings, in the
// coordinates of the widget it was sent to; nothing for other events.
std::optional<QPoint> rightClickPoint(QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto* me = static_cast<QMouseEvent*>(event);
        if (me->button() != Qt::RightButton)
            return std::nullopt;
        return me->position().toPoint();
    }
    case QEvent::ContextMenu: return static_cast<QContextMenuEvent*>(event)->pos();
    default: return std::nullopt;
    }
}

}  // namespace

// A right press on the sheet's frame (its title bar, its borders): the
// sheet's own, raised as its rbuttondown; neither the frame beneath nor the
// sub-window's system menu answers it. Presses inside the sheet reach the
// sub-window only when the sheet left them, and go on as they came.
bool Window::frameRightClick(QEvent* event)
{
    const std::optional<QPoint> at = rightClickPoint(event);
    if (!at || !peer_ || (peer_->isVisibleTo(subWindow_) && peer_->geometry().contains(*at)))
        return false;   // inside the sheet (a minimised sheet is its title bar alone)
    event->accept();
    if (event->type() == QEvent::MouseButtonPress)
        raiseRightPressAt(static_cast<QMouseEvent*>(event));
    return true;
}

// A right press on the icon that a maximised sheet puts at the left of its
// frame's menu bar: the sheet's, as a press on its title bar.
bool Window::sheetIconRightClick(QEvent* event)
{
    const std::optional<QPoint> at = rightClickPoint(event);
    auto* bar = qobject_cast<QMenuBar*>(peer_->menuWidget());
    QWidget* icon = bar ? bar->cornerWidget(Qt::TopLeftCorner) : nullptr;
    if (!at || !icon || !icon->isVisible() || !icon->geometry().contains(*at))
        return false;
    QMdiSubWindow* sub = mdiClient_->area()->currentSubWindow();
    Window* sheet = sub && sub->isMaximized() ? ownerOfPeer(sub->widget()) : nullptr;
    if (!sheet || sheet->frame() != this || !sheet->open_)
        return false;
    event->accept();
    if (event->type() == QEvent::MouseButtonPress)
        sheet->raiseRightPressAt(static_cast<QMouseEvent*>(event));
    return true;
}

void Window::raiseRightPressAt(const QMouseEvent* press)
{
    if (!workspace_ || !ready_)
        return;
    const QPoint p = workspace_->mapFromGlobal(press->globalPosition().toPoint()) - childOrigin();
    const int flags = mouseFlagsOf(press->buttons() | press->button(), press->modifiers());
    triggerEvent(QStringLiteral("rbuttondown"),
                 {Value::ulong(quint32(flags)), Value::integer(qint16(pixelsToUnitsX(p.x()))),
                  Value::integer(qint16(pixelsToUnitsY(p.y())))});
}

// MdiClient ----------------------------------------------------------------------

MdiClient::MdiClient(QObject* parent) : Visual(parent)
{
    auto* area = new QMdiArea;
    area->setBackground(colorFromNumber(colors::AppWorkspace));
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setWidget(area);
}

QMdiArea* MdiClient::area() const { return static_cast<QMdiArea*>(widget()); }

int MdiClient::microHelpHeight() const
{
    Window* w = window();
    return w ? w->microHelpHeight() : 0;
}

// TrayIcon -------------------------------------------------------------------------

TrayIcon::TrayIcon(QObject* parent) : rt::Object(parent)
{
    tray_ = new QSystemTrayIcon(this);
    connect(tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        switch (reason) {
        case QSystemTrayIcon::Trigger: triggerEvent(QStringLiteral("clicked")); break;
        case QSystemTrayIcon::DoubleClick: triggerEvent(QStringLiteral("doubleclicked")); break;
        case QSystemTrayIcon::Context: triggerEvent(QStringLiteral("rbuttondown")); break;
        default: break;
        }
    });
}

TrayIcon::~TrayIcon()
{
    if (tray_)
        tray_->hide();
}

bool TrayIcon::trayExists() { return QSystemTrayIcon::isSystemTrayAvailable(); }

bool TrayIcon::add(const QString& iconPath, const QString& tip, Window* owner)
{
    owner_ = owner;
    QIcon icon;
    if (!iconPath.isEmpty())
        icon = QIcon(iconPath);
    if (icon.isNull())
        icon = QApplication::windowIcon();
    if (icon.isNull() && owner && owner->widget())
        icon = owner->widget()->windowIcon();
    tray_->setIcon(icon);
    tray_->setToolTip(tip);
    tray_->show();
    return trayExists();
}

void TrayIcon::remove() { tray_->hide(); }

bool TrayIcon::isShown() const { return tray_->isVisible(); }

void TrayIcon::setTip(const QString& tip) { tray_->setToolTip(tip); }

}  // namespace rt::ui
