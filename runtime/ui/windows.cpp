#include "runtime/ui/windows.h"

#include "runtime/sysobjects.h"
#include "runtime/ui/controls.h"
#include "runtime/ui/datawindow.h"
#include "runtime/ui/datawindow_paint.h"
#include "runtime/ui/inputclock.h"
#include "runtime/ui/tabs.h"
#include "runtime/units.h"

#include <QApplication>
#include <QEventLoop>
#include <QLayout>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <memory>

namespace rt::ui {

namespace {

QList<QPointer<Window>>& openList()
{
    static QList<QPointer<Window>> list;
    return list;
}

// Puts a parameter into the message object by its type.
void setParm(const Value& parm)
{
    Message* m = rt::message();
    switch (parm.type()) {
    case Type::String:
        m->setStringParm(parm.toString());
        break;
    case Type::Object:
        m->setPowerObjectParm(parm.toObject());
        break;
    case Type::Integer:
    case Type::UInt:
    case Type::Long:
    case Type::ULong:
    case Type::Real:
    case Type::Double:
    case Type::Decimal:
        m->setDoubleParm(parm.toDouble());
        break;
    default:
        break;
    }
}

Window* createWindow(const QString& className)
{
    const QMetaObject* meta = rt::findClass(className);
    if (!meta)
        return nullptr;
    // Check the class before building it: a non-window class must not run
    // its creation events here.
    bool isWindow = false;
    for (const QMetaObject* m = meta; m; m = m->superClass()) {
        if (m == &Window::staticMetaObject) {
            isWindow = true;
            break;
        }
    }
    if (!isWindow)
        return nullptr;
    return qobject_cast<Window*>(rt::createObject(meta));
}

// Idle: restarts a single-shot timer at each input event.
class IdleWatcher : public QObject {
public:
    IdleWatcher()
    {
        timer_.setSingleShot(true);
        connect(&timer_, &QTimer::timeout, this, [this] {
            if (callback_)
                callback_();
        });
        qApp->installEventFilter(this);
    }
    void set(int seconds, std::function<void()> callback)
    {
        seconds_ = seconds > 0 ? seconds : 0;
        callback_ = seconds_ ? std::move(callback) : std::function<void()>();
        if (seconds_)
            timer_.start(seconds_ * 1000);
        else
            timer_.stop();
    }
    int seconds() const { return seconds_; }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (!seconds_)
            return false;
        if (isOperatorInput(event->type()))
            timer_.start(seconds_ * 1000);
        return false;
    }

private:
    QTimer timer_;
    int seconds_ = 0;
    std::function<void()> callback_;
};

// The control of `parent` that a window opening gives the focus: the first
// in the Tab order (TabOrder above 0, placement order among equals) that is
// shown and enabled; null when none.
QWidget* firstInTabOrder(Visual* parent)
{
    Control* first = nullptr;
    for (Visual* v : parent->controls()) {
        auto* c = qobject_cast<Control*>(v);
        if (c && c->tabOrder() > 0 && c->widget() && c->widget()->isVisible() && c->widget()->isEnabled()
            && (!first || c->tabOrder() < first->tabOrder()))
            first = c;
    }
    return first ? first->widget() : nullptr;
}

// A sheet takes the keys as it opens, as a window opened does: its first
// control in the Tab order, else the sheet itself; never the frame's own
// controls, nor nothing after a sheet closed before. A sheet whose open
// event put the focus into it keeps it there.
void focusSheet(Window* sheet, QMdiSubWindow* sub)
{
    QWidget* now = QApplication::focusWidget();
    if (now && (now == sub || sub->isAncestorOf(now)))
        return;
    if (QWidget* first = firstInTabOrder(sheet))
        first->setFocus(Qt::OtherFocusReason);
    else
        sub->setFocus(Qt::OtherFocusReason);
}

IdleWatcher* idleWatcher()
{
    static QPointer<IdleWatcher> watcher;
    if (!watcher && qApp) {
        watcher = new IdleWatcher;
        watcher->setParent(qApp);
    }
    return watcher.data();
}

// The most the fields of the forms inside `v` lack, across and down.
QSize formShortfall(const Visual* v)
{
    QSize lack(0, 0);
    for (const UnseenField& field : unseenFields(v))
        lack = lack.expandedTo(field.lack);
    return lack;
}

}  // namespace

QList<UnseenField> unseenFields(const Visual* v)
{
    QList<UnseenField> unseen;
    for (Visual* c : v->controls()) {
        if (!c->widget() || c->widget()->isHidden())
            continue;
        if (auto* dw = qobject_cast<DataWindow*>(c); dw && dw->view()) {
            DwPainter* p = dw->painter();
            p->sync();
            const QSize room = dw->view()->viewport()->size();
            const bool record = !p->isGrid()
                                && p->presentation().compare(QLatin1String("tabular"), Qt::CaseInsensitive) != 0;
            const long row = dw->rowCount() > 0 ? 1 : 0;
            for (const DwItem& it : p->items()) {
                // A record's every field; a list's columns that take input.
                const bool field = record ? (it.kind == rt::dw::ObjectKind::Column
                                             || it.kind == rt::dw::ObjectKind::Compute)
                                                && it.band == BandKind::Detail
                                          : it.isEditColumn() && !p->isProtected(it, row);
                if (!field || it.neverShown() || it.rect.isEmpty() || (row > 0 && !p->isVisible(it, row)))
                    continue;
                const QSize lack(
                    it.rect.x() + it.rect.width() - room.width(),
                    record ? p->bandHeight(BandKind::Header) + it.rect.y() + it.rect.height() - room.height() : 0);
                if (lack.width() > 0 || lack.height() > 0)
                    unseen.append({c->objectName() + QLatin1Char('.') + it.name, lack});
            }
        }
        if (auto* tab = qobject_cast<Tab*>(c)) {
            if (tab->selectedTab() > 0 && tab->page(tab->selectedTab()))
                unseen += unseenFields(tab->page(tab->selectedTab()));
            continue;
        }
        unseen += unseenFields(c);
    }
    return unseen;
}

// The opening and closing steps, with access to the windows' internals.
class WindowManager {
public:
    static void show(Window* w)
    {
        QWidget* outer = w->outerWidget();
        if (!outer || !w->isVisible())
            return;
        switch (w->requestedState_) {
        case WindowState::Minimized: outer->showMinimized(); break;
        case WindowState::Maximized: outer->showMaximized(); break;
        case WindowState::Normal: outer->show(); break;
        }
        if (w->requestedState_ != WindowState::Minimized && !w->isSheet()) {
            if (QGuiApplication::platformName() != QLatin1String("offscreen"))
                outer->raise();   // the offscreen platform only warns
            outer->activateWindow();
        }
    }

    static int open(Window* w, Window* parent)
    {
        if (!w || !rt::isValid(w) || !w->mainWindow())
            return -1;
        if (w->open_) {
            w->setFocus();
            return 1;
        }
        if (w->isSheet())
            return -1;
        if (parent && (parent == w || !rt::isValid(parent) || !parent->open_))
            parent = nullptr;
        if (!parent)
            parent = activeWindow();
        if (parent == w)
            parent = nullptr;
        w->parentWindow_ = parent;
        w->applyFrameFlags();
        if (w->center_)
            centerWindow(w);
        w->open_ = true;
        w->closing_ = false;
        openList().append(w);

        QPointer<Window> guard(w);
        w->triggerEvent(QStringLiteral("open"));
        if (!guard || !rt::isValid(w) || !w->open_)
            return 1;   // closed or destroyed by its own open event
        show(w);
        w->ready_ = true;
        w->raiseResize(true);
        if (!guard || !w->open_)
            return 1;
        emit w->opened();
        if (guard && w->open_ && w->type_ == WindowType::Response) {
            QEventLoop loop;
            w->modalLoop_ = &loop;
            loop.exec(QEventLoop::DialogExec);
        }
        return 1;
    }

    static int openSheet(Window* sheet, Window* frame, int position, ArrangeOpen arrange)
    {
        if (!sheet || !rt::isValid(sheet) || !sheet->mainWindow() || !frame || !rt::isValid(frame)
            || !frame->isMdiFrame() || !frame->open_ || !frame->mdiClient_)
            return -1;
        if (sheet->open_) {
            sheet->setFocus();
            return 1;
        }
        if (sheet->isMdiFrame() || sheet->type_ == WindowType::Response || sheet->type_ == WindowType::Child)
            return -1;
        frame->setSheetListPosition(position);
        sheet->frame_ = frame;
        sheet->parentWindow_ = frame;

        QMdiArea* area = frame->mdiClient_->area();
        // The place the sheet asks for, as adding it may move its peer.
        const QRect asked(sheet->x(), sheet->y(), sheet->width(), sheet->height());
        Qt::WindowFlags flags = Qt::SubWindow | Qt::CustomizeWindowHint;
        if (sheet->titleBar_)
            flags |= Qt::WindowTitleHint;
        if (sheet->controlMenu_)
            flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if (sheet->minBox_)
            flags |= Qt::WindowMinimizeButtonHint;
        if (sheet->maxBox_)
            flags |= Qt::WindowMaximizeButtonHint;
        QMdiSubWindow* sub = area->addSubWindow(sheet->mainWindow(), flags);
        sub->setAttribute(Qt::WA_DeleteOnClose, false);
        sub->setWindowTitle(sheet->title_);
        // A maximised sheet's icon in the frame's menu bar answers a right
        // press as the sheet's title bar does (Window::sheetIconRightClick).
        if (QWidget* bar = frame->mainWindow()->menuWidget())
            bar->installEventFilter(frame);
        sheet->subWindow_ = sub;
        // A sheet whose peer held the focus takes it back as it is added,
        // and the area may then have made it active, and maximised it after
        // a maximised sheet, before its place is set: the place is set as
        // its normal one (where 还原 brings it), and the state the area gave
        // it is given back after.
        const Qt::WindowStates taken = sub->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized);
        if (taken)
            sub->setWindowState(sub->windowState() & ~taken);
        sheet->setGeometryUnits(asked.x(), asked.y(), asked.width(), asked.height());
        switch (arrange) {
        case ArrangeOpen::Original:
            sheet->applyGeometry();
            break;
        case ArrangeOpen::Cascaded: {
            const int step = sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, sub);
            const int n = int(frame->sheets().size());
            sub->setGeometry(n * step, n * step, unitsToPixelsX(sheet->width()), unitsToPixelsY(sheet->height()));
            break;
        }
        case ArrangeOpen::Layered:
            sub->setGeometry(area->viewport()->rect());
            break;
        }
        if (taken)
            sub->setWindowState(sub->windowState() | taken);
        sub->installEventFilter(sheet);
        sheet->syncGeometryFromPeer();
        sheet->open_ = true;
        sheet->closing_ = false;
        openList().append(sheet);

        QPointer<Window> guard(sheet);
        sheet->triggerEvent(QStringLiteral("open"));
        if (!guard || !rt::isValid(sheet) || !sheet->open_)
            return 1;
        show(sheet);
        sheet->ready_ = true;
        area->setActiveSubWindow(sub);
        if (guard && sheet->open_)
            focusSheet(sheet, sub);
        if (guard && sheet->open_ && frame->activeSheet() != sheet)
            frame->noteSheetActivated(sheet);
        if (guard)
            sheet->raiseResize(true);
        if (guard && sheet->open_) {
            if (sheet->windowState() == WindowState::Normal)
                fitToForms(sheet, sub, area);
            else
                fitWhenRestored(sheet, sub, area);
        }
        if (guard && sheet->open_) {
            emit frame->sheetsChanged();
            emit sheet->opened();
        }
        return 1;
    }

    // A sheet opened in its normal state grows by what the fields of its
    // forms lack (as it lays them out on its resize), up to the client area, moving up and
    // left where it would reach past it: it scrolls only where a form is
    // larger than the client area. A sheet that shares its height between
    // forms gives each a part of what it grows: it grows again while that
    // brings its forms what they lack, and a step that brings nothing is
    // taken back.
    static void fitToForms(Window* sheet, QMdiSubWindow* sub, QMdiArea* area)
    {
        QPointer<Window> guard(sheet);
        // A few pixels more than lacking, for the rounding of the units the
        // sheet lays its forms out in.
        constexpr int kSlack = 4;
        QSize lack = formShortfall(sheet);
        for (int step = 0; step < 12 && guard && sheet->open_ && sheet->windowState() == WindowState::Normal
                           && (lack.width() > 0 || lack.height() > 0);
             ++step) {
            const QSize client = area->viewport()->size();
            const QRect before = sub->geometry();
            const QSize size(
                std::max(before.width(),
                         std::min(client.width(), before.width() + (lack.width() > 0 ? lack.width() + kSlack : 0))),
                std::max(
                    before.height(),
                    std::min(client.height(), before.height() + (lack.height() > 0 ? lack.height() + kSlack : 0))));
            if (size == before.size())
                return;
            const QPoint at(std::max(0, std::min(before.x(), client.width() - size.width())),
                            std::max(0, std::min(before.y(), client.height() - size.height())));
            placeSheet(sheet, sub, QRect(at, size));
            if (!guard)
                return;
            const QSize left = formShortfall(sheet);
            if (left.width() >= lack.width() && left.height() >= lack.height()) {
                placeSheet(sheet, sub, before);
                return;
            }
            lack = left;
        }
    }

    // A sheet opened maximised or minimised fits its forms the first time
    // it is shown in its normal state (its resize raised there first).
    static void fitWhenRestored(Window* sheet, QMdiSubWindow* sub, QMdiArea* area)
    {
        auto once = std::make_shared<QMetaObject::Connection>();
        *once = QObject::connect(
            sub, &QMdiSubWindow::windowStateChanged, sheet,
            [sheet, sub, area, once](Qt::WindowStates, Qt::WindowStates now) {
                if (now & (Qt::WindowMinimized | Qt::WindowMaximized))
                    return;
                QObject::disconnect(*once);
                QPointer<Window> guard(sheet);
                sheet->raiseResize(false);
                if (guard && sheet->open_)
                    fitToForms(sheet, sub, area);
            },
            Qt::QueuedConnection);
    }

    // The sheet at `place` (pixels of the client area), its controls laid
    // out there by its resize event.
    static void placeSheet(Window* sheet, QMdiSubWindow* sub, const QRect& place)
    {
        sheet->setGeometryUnits(pixelsToUnitsX(place.x()), pixelsToUnitsY(place.y()), pixelsToUnitsX(place.width()),
                                pixelsToUnitsY(place.height()));
        sheet->applyGeometry();
        QPointer<Window> guard(sheet);
        if (QLayout* layout = sub->layout())
            layout->activate();
        if (guard)
            sheet->raiseResize(false);
    }

    static int close(Window* w)
    {
        if (!w || !rt::isValid(w) || !w->open_ || w->closing_)
            return -1;
        QPointer<Window> guard(w);
        w->closing_ = true;
        const std::optional<Value> q = w->triggerEvent(QStringLiteral("closequery"));
        if (!guard)
            return 1;
        if (q && q->toLong() == 1) {
            w->closing_ = false;
            return -1;
        }
        // A frame's sheets close first; one that refuses keeps the frame.
        if (w->isMdiFrame()) {
            for (Window* s : w->sheets()) {
                if (WindowManager::close(s) != 1 && rt::isValid(s) && s->open_) {
                    if (guard)
                        w->closing_ = false;
                    return -1;
                }
            }
        }
        // Popup and child windows opened from it go with it.
        for (const QPointer<Window>& o : QList<QPointer<Window>>(openList())) {
            if (o && o != w && o->parentWindow_ == w
                && (o->type_ == WindowType::Popup || o->type_ == WindowType::Child))
                WindowManager::close(o);
        }
        if (!guard)
            return 1;
        w->triggerEvent(QStringLiteral("close"));
        if (!guard)
            return 1;
        w->setTimer(0);
        w->ready_ = false;
        w->open_ = false;
        if (QWidget* outer = w->outerWidget())
            outer->hide();
        openList().removeAll(QPointer<Window>(w));
        openList().removeAll(QPointer<Window>());
        if (Window* f = w->frame_.data())
            f->removeSheet(w);
        if (w->modalLoop_)
            w->modalLoop_->quit();
        emit w->closed();
        if (guard)
            rt::destroy(w);
        return 1;
    }
};

// Opening and closing --------------------------------------------------------------

int open(Window* window, Window* parent) { return WindowManager::open(window, parent); }

Window* open(const QString& className, Window* parent)
{
    Window* w = createWindow(className);
    if (!w)
        return nullptr;
    if (WindowManager::open(w, parent) != 1) {
        rt::destroy(w);
        return nullptr;
    }
    return w;
}

int openWithParm(Window* window, const Value& parm, Window* parent)
{
    if (!window || !rt::isValid(window))
        return -1;
    setParm(parm);
    return WindowManager::open(window, parent);
}

Window* openWithParm(const QString& className, const Value& parm, Window* parent)
{
    Window* w = createWindow(className);
    if (!w)
        return nullptr;
    setParm(parm);
    if (WindowManager::open(w, parent) != 1) {
        rt::destroy(w);
        return nullptr;
    }
    return w;
}

int openSheet(Window* sheet, Window* frame, int position, ArrangeOpen arrange)
{
    return WindowManager::openSheet(sheet, frame, position, arrange);
}

Window* openSheet(const QString& className, Window* frame, int position, ArrangeOpen arrange)
{
    if (!frame || !rt::isValid(frame) || !frame->isMdiFrame() || !frame->isOpen())
        return nullptr;
    Window* w = createWindow(className);
    if (!w)
        return nullptr;
    if (WindowManager::openSheet(w, frame, position, arrange) != 1) {
        rt::destroy(w);
        return nullptr;
    }
    return w;
}

int openSheetWithParm(Window* sheet, const Value& parm, Window* frame, int position, ArrangeOpen arrange)
{
    if (!sheet || !rt::isValid(sheet))
        return -1;
    setParm(parm);
    return WindowManager::openSheet(sheet, frame, position, arrange);
}

Window* openSheetWithParm(const QString& className, const Value& parm, Window* frame, int position,
                          ArrangeOpen arrange)
{
    if (!frame || !rt::isValid(frame) || !frame->isMdiFrame() || !frame->isOpen())
        return nullptr;
    Window* w = createWindow(className);
    if (!w)
        return nullptr;
    setParm(parm);
    if (WindowManager::openSheet(w, frame, position, arrange) != 1) {
        rt::destroy(w);
        return nullptr;
    }
    return w;
}

int close(Window* window) { return WindowManager::close(window); }

int closeWithReturn(Window* window, const Value& answer)
{
    if (WindowManager::close(window) != 1)
        return -1;
    // Set after the closing events, so nothing they do can overwrite it.
    setParm(answer);
    return 1;
}

// Sheets -----------------------------------------------------------------------

Window* getFirstSheet(Window* frame)
{
    if (!frame || !rt::isValid(frame))
        return nullptr;
    const QList<Window*> all = frame->sheets();
    return all.isEmpty() ? nullptr : all.first();
}

Window* getNextSheet(Window* frame, Window* sheet)
{
    if (!frame || !rt::isValid(frame))
        return nullptr;
    const QList<Window*> all = frame->sheets();
    const qsizetype i = all.indexOf(sheet);
    return i >= 0 && i + 1 < all.size() ? all.at(i + 1) : nullptr;
}

Window* getActiveSheet(Window* frame)
{
    return frame && rt::isValid(frame) ? frame->activeSheet() : nullptr;
}

int arrangeSheets(Window* frame, ArrangeTypes how)
{
    if (!frame || !rt::isValid(frame) || !frame->isMdiFrame() || !frame->mdiClient())
        return -1;
    QMdiArea* area = frame->mdiClient()->area();
    const QList<Window*> sheets = frame->sheets();   // most recently active first
    auto subOf = [](Window* s) { return qobject_cast<QMdiSubWindow*>(s->widget()->parentWidget()); };
    QList<QMdiSubWindow*> shown;
    QList<QMdiSubWindow*> minimized;
    for (Window* s : sheets) {
        QMdiSubWindow* sub = s->widget() ? subOf(s) : nullptr;
        if (!sub || sub->isHidden())
            continue;
        (sub->isMinimized() ? minimized : shown).append(sub);
    }
    const QRect client = area->viewport()->rect();
    switch (how) {
    case ArrangeTypes::Cascade:
        area->cascadeSubWindows();
        break;
    case ArrangeTypes::Tile:
        area->tileSubWindows();
        break;
    case ArrangeTypes::Layer:
        for (qsizetype i = shown.size() - 1; i >= 0; --i) {   // the active one ends on top
            QMdiSubWindow* sub = shown.at(i);
            if (sub->isMaximized())
                sub->showNormal();
            sub->setGeometry(client);
            sub->raise();
        }
        break;
    case ArrangeTypes::TileHorizontal: {
        const int n = int(shown.size());
        for (int i = 0; i < n; ++i) {
            QMdiSubWindow* sub = shown.at(i);
            if (sub->isMaximized())
                sub->showNormal();
            const int top = client.height() * i / n;
            const int bottom = client.height() * (i + 1) / n;
            sub->setGeometry(0, top, client.width(), bottom - top);
        }
        break;
    }
    case ArrangeTypes::Icons: {
        int x = 0;
        for (QMdiSubWindow* sub : minimized) {
            const QSize s = sub->size();
            sub->move(x, client.height() - s.height());
            x += s.width();
        }
        break;
    }
    }
    return 1;
}

// Open windows and the screen -------------------------------------------------------

QList<Window*> openWindows()
{
    QList<Window*> out;
    for (const QPointer<Window>& w : openList()) {
        if (w && rt::isValid(w) && w->isOpen())
            out.append(w);
    }
    return out;
}

Window* findOpenWindow(const QString& className)
{
    for (Window* w : openWindows()) {
        if (w->isA(className))
            return w;
    }
    return nullptr;
}

Window* activeWindow()
{
    QWidget* active = QApplication::activeWindow();
    if (!active)
        return nullptr;
    for (Window* w : openWindows()) {
        if (!w->isSheet() && w->widget() && w->widget()->window() == active)
            return w;
    }
    return nullptr;
}

int screenWidth()
{
    const QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->size().width() : 0;
}

int screenHeight()
{
    const QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->size().height() : 0;
}

void centerWindow(Window* window)
{
    if (!window || !rt::isValid(window))
        return;
    const int x = (pixelsToUnitsX(screenWidth()) - window->width()) / 2;    // truncates towards zero
    const int y = (pixelsToUnitsY(screenHeight()) - window->height()) / 2;
    window->move(x, y);
}

int frameHeightOnDesktop()
{
    const QStyle* style = QApplication::style();
    int height = style->pixelMetric(QStyle::PM_TitleBarHeight) + 2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth);
    // Windows on screen (a window not mapped yet has no frame to tell; under
    // X11, asked then, Qt would keep "no frame" as its frame).
    for (const QWidget* w : QApplication::topLevelWidgets()) {
        const QWindow* handle = w->windowHandle();
        if (w->isVisible() && !w->isMinimized() && handle && handle->isExposed())  // a pop-up, a tip: nothing added
            height = std::max(height, w->frameGeometry().height() - w->height());
    }
    return height;
}

int setIdle(int seconds, std::function<void()> callback)
{
    IdleWatcher* w = idleWatcher();
    if (!w)
        return -1;
    w->set(seconds, std::move(callback));
    return 1;
}

int idleSeconds()
{
    IdleWatcher* w = idleWatcher();
    return w ? w->seconds() : 0;
}

RT_REGISTER_CLASS(Window)

}  // namespace rt::ui
