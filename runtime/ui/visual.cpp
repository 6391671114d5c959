/*
 * Holds what a visual object is (place in layout units, text, colours, visibility, enabled state)
 * in its own fields and shows it through a peer widget. The setters store first and touch the peer
 * only if there is one; setWidget() replays the stored state onto a new peer, and eventFilter()
 * takes moves and sizes made from outside back into units. Around this stand the conversions of
 * colours, keys and mouse states to numbers and an application-wide record of the keys held down.
 * ClickedAway objects, chained while a click takes the focus from a field, decide what setFocus()
 * may do in the meantime.
 */
#include "runtime/ui/visual.h"

#include "runtime/ui/controls.h"
#include "runtime/ui/focus_p.h"
#include "runtime/ui/window.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QPalette>
#include <QSet>
#include <QTimer>
#include <utility>

namespace rt::ui {

namespace {

// The property of a peer that names its Visual.
constexpr char kPeerOf[] = "rtPeerOf";

}  // namespace

// Colours ----------------------------------------------------------------------

QColor colorFromNumber(qint64 number)
{
    // Red is the lowest byte and blue the highest: 255 is pure red, 65280 pure green, 16711680
    // pure blue.
    if (number >= 0 && number <= 0xFFFFFF)
        return QColor(int(number & 0xFF), int((number >> 8) & 0xFF), int((number >> 16) & 0xFF));
    // Numbers outside that range name system colours, taken from the palette of the moment. One
    // that is not listed gives the button colour.
    const QPalette pal = QApplication::palette();
    switch (number) {
    case colors::Transparent:
        // An invalid colour stands for transparent; numberFromColor() and setBackColor() both rely
        // on this.
        return QColor();
    case colors::WindowText:
        return pal.color(QPalette::WindowText);
    case colors::WindowBackground:
    case colors::WindowBackground2:
    case colors::WindowBackground3:
        return pal.color(QPalette::Base);
    case colors::AppWorkspace:
        return pal.color(QPalette::Dark);
    default:
        return pal.color(QPalette::Button);
    }
}

// The reverse for plain colours: red 255, green 128, blue 0 gives 255 + 256 * 128 = 33023. Alpha
// is dropped, and a colour that came from the palette gives its plain number, not the system one.
qint64 numberFromColor(const QColor& color)
{
    if (!color.isValid())
        return colors::Transparent;
    return qint64(color.red()) + 256 * qint64(color.green()) + 65536 * qint64(color.blue());
}

// Keys -------------------------------------------------------------------------

int keyCodeFromQt(int key, Qt::KeyboardModifiers modifiers)
{
    // Letters have one code whatever the shift state: Key_C gives 65 + 2 = 67.
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return 65 + (key - Qt::Key_A);
    // The keypad has codes of its own: a 5 gives 101 there and 53 on the main row.
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return (modifiers & Qt::KeypadModifier) ? 96 + (key - Qt::Key_0) : 48 + (key - Qt::Key_0);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return 112 + (key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Backspace: return keys::Backspace;
    // Qt reports Shift+Tab as Backtab; both are the same key here.
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return keys::Tab;
    case Qt::Key_Return:
    case Qt::Key_Enter: return keys::Enter;
    case Qt::Key_Shift: return keys::Shift;
    case Qt::Key_Control: return keys::Control;
    case Qt::Key_Alt: return keys::Alt;
    case Qt::Key_Pause: return 19;
    case Qt::Key_CapsLock: return 20;
    case Qt::Key_Escape: return keys::Escape;
    case Qt::Key_Space: return keys::Space;
    case Qt::Key_PageUp: return keys::PageUp;
    case Qt::Key_PageDown: return keys::PageDown;
    case Qt::Key_End: return keys::End;
    case Qt::Key_Home: return keys::Home;
    case Qt::Key_Left: return keys::Left;
    case Qt::Key_Up: return keys::Up;
    case Qt::Key_Right: return keys::Right;
    case Qt::Key_Down: return keys::Down;
    case Qt::Key_Insert: return keys::Insert;
    case Qt::Key_Delete: return keys::Delete;
    // Off the keypad an asterisk has no code, unlike the plus and minus signs below.
    case Qt::Key_Asterisk: return (modifiers & Qt::KeypadModifier) ? 106 : 0;
    case Qt::Key_Plus: return (modifiers & Qt::KeypadModifier) ? 107 : 187;
    case Qt::Key_Minus: return (modifiers & Qt::KeypadModifier) ? 109 : 189;
    case Qt::Key_Period: return (modifiers & Qt::KeypadModifier) ? 110 : 190;
    case Qt::Key_Slash: return (modifiers & Qt::KeypadModifier) ? 111 : 191;
    case Qt::Key_NumLock: return 144;
    case Qt::Key_ScrollLock: return 145;
    case Qt::Key_Semicolon: return 186;
    case Qt::Key_Equal: return 187;
    case Qt::Key_Comma: return 188;
    case Qt::Key_QuoteLeft: return 192;
    case Qt::Key_BracketLeft: return 219;
    case Qt::Key_Backslash: return 220;
    case Qt::Key_BracketRight: return 221;
    case Qt::Key_Apostrophe: return 222;
    // 0 means that the key has no code; KeyTracker leaves such keys out.
    default: return 0;
    }
}

int keyCodeOf(const QKeyEvent* event)
{
    return event ? keyCodeFromQt(event->key(), event->modifiers()) : 0;
}

// The flags add up: Shift and Control together give 3.
int keyFlagsOf(Qt::KeyboardModifiers modifiers)
{
    return ((modifiers & Qt::ShiftModifier) ? 1 : 0) | ((modifiers & Qt::ControlModifier) ? 2 : 0);
}

// Flags for buttons and modifiers in one number: the left button with Control gives 1 + 8 = 9.
int mouseFlagsOf(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    return ((buttons & Qt::LeftButton) ? 1 : 0) | ((buttons & Qt::RightButton) ? 2 : 0)
        | ((modifiers & Qt::ShiftModifier) ? 4 : 0) | ((modifiers & Qt::ControlModifier) ? 8 : 0)
        | ((buttons & Qt::MiddleButton) ? 16 : 0);
}

namespace {

// Tracks which keys are down, application-wide.
class KeyTracker : public QObject {
public:
    // Holds the codes of keyCodeFromQt(). As a set it takes no harm when one key event passes the
    // application's filter several times on its way up the widgets.
    QSet<int> down;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
            auto* ke = static_cast<QKeyEvent*>(event);
            // A held key repeats as releases and presses, and counting those releases would make
            // it look let go for a moment.
            if (ke->isAutoRepeat())
                return false;
            const int code = keyCodeOf(ke);
            if (code) {
                if (event->type() == QEvent::KeyPress)
                    down.insert(code);
                else
                    down.remove(code);
            }
        } else if (event->type() == QEvent::ApplicationDeactivate) {
            // Once the application is inactive the releases go elsewhere, and a key held at that
            // moment would stay down in the set.
            down.clear();
        }
        return false;
    }
};

// Made on the first call that finds an application object. Before that it gives null, and a later
// call tries again.
KeyTracker* keyTracker()
{
    static KeyTracker* tracker = nullptr;
    if (!tracker && QCoreApplication::instance()) {
        tracker = new KeyTracker;
        tracker->setParent(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(tracker);
    }
    return tracker;
}

}  // namespace

bool keyDown(int code)
{
    KeyTracker* t = keyTracker();
    if (!t)
        return false;
    // Modifier keys are read from the current state: their releases may
    // happen outside our windows.
    const Qt::KeyboardModifiers mods = QApplication::queryKeyboardModifiers();
    if (code == keys::Shift)
        return mods & Qt::ShiftModifier;
    if (code == keys::Control)
        return mods & Qt::ControlModifier;
    if (code == keys::Alt)
        return mods & Qt::AltModifier;
    return t->down.contains(code);
}

// Visual -------------------------------------------------------------------------

Visual::Visual(QObject* parent) : rt::Object(parent)
{
    // Installs the filter with the first Visual, so that keys pressed before the first keyDown()
    // are known as well.
    keyTracker();
}

Visual::~Visual()
{
    // The controls go first, while the peer that their own widgets may lie in still exists.
    destroyControls();
    // The peer may be emitting the signal whose handler destroyed us: it is
    // hidden now and deleted once control is back in the event loop.
    if (widget_) {
        widget_->removeEventFilter(this);
        widget_->setProperty(kPeerOf, QVariant());   // it names no Visual while it waits for its deletion
        widget_->hide();
        widget_->deleteLater();
    }
}

void Visual::destroyControls()
{
    // Controls go with their holder: each gets its destruction events. One
    // that is still inside its own event is deleted by that event's end, so
    // it is detached here rather than deleted beneath it.
    const auto children = controls_;
    // Works on a copy with the list already emptied, since destruction handlers may change
    // controls_ during the loop.
    controls_.clear();
    for (const QPointer<Visual>& c : children) {
        // An earlier control's handler may have destroyed this one.
        if (!c)
            continue;
        if (rt::isValid(c))
            rt::destroy(c);
        // After the destruction the control may be gone or have another parent; only one that
        // still hangs here needs more.
        if (c && c->parent() == this) {
            if (rt::isValid(c))
                delete c.data();   // its destructor event failed: go anyway
            else
                c->setParent(nullptr);
        }
    }
}

// Replaces the peer and brings the new one to the stored state. The old peer is deleted later, not
// at once, and passing null only drops it.
void Visual::setWidget(QWidget* w)
{
    if (widget_ == w)
        return;
    if (widget_) {
        widget_->removeEventFilter(this);
        widget_->deleteLater();
    }
    widget_ = w;
    if (!w)
        return;
    // Stored as a plain QObject pointer because onInnerVisual() reads it back as that type.
    w->setProperty(kPeerOf, QVariant::fromValue(static_cast<QObject*>(this)));
    w->installEventFilter(this);
    if (!text_.isEmpty())
        setText(text_);
    w->setEnabled(enabled_);
    // A widget without a parent would open as a window of its own when shown, so placing and
    // showing wait for setParentVisual().
    if (w->parentWidget()) {
        applyGeometry();
        w->setVisible(visible_);
    }
    // A colour is passed on only if it was ever set; otherwise the peer keeps its own palette.
    if (backColorSet_)
        setBackColor(backColor_);
    if (textColorSet_)
        setTextColor(textColor_);
}

// Tells whether a press at pos falls on an enabled control or window inside the widget. The walk
// starts at the deepest child and climbs, so a press on an unnamed inner part still finds the peer
// around it.
bool Visual::onInnerVisual(const QWidget* from, const QPoint& pos)
{
    if (!from)
        return false;
    for (const QWidget* w = from->childAt(pos); w && w != from; w = w->parentWidget()) {
        // A group box only frames the controls: a press inside it is the
        // surface's beneath.
        const QObject* v = w->property(kPeerOf).value<QObject*>();
        if (w->isEnabled() && !qobject_cast<const GroupBox*>(v)
            && (qobject_cast<const Control*>(v) || qobject_cast<const Window*>(v)))
            return true;
    }
    return false;
}

Visual* Visual::parentVisual() const
{
    return qobject_cast<Visual*>(parent());
}

Window* Visual::window() const
{
    // Starts with the object itself, so a Window is its own window.
    for (QObject* o = const_cast<Visual*>(this); o; o = o->parent()) {
        if (auto* w = qobject_cast<Window*>(o))
            return w;
    }
    return nullptr;
}

// Moves the object between the two control lists as well as between parents, and its widget into
// the new container.
void Visual::setParentVisual(Visual* parent)
{
    if (Visual* old = parentVisual())
        old->controls_.removeAll(QPointer<Visual>(this));
    setParent(parent);
    if (!parent)
        return;
    parent->controls_.append(this);
    if (QWidget* w = widget()) {
        QWidget* host = parent->containerWidget();
        if (host && w->parentWidget() != host)
            w->setParent(host);
        applyGeometry();
        // Needed after the change of host, as QWidget::setParent() hides the widget.
        w->setVisible(visible_);
    }
}

// Leaves out controls that are gone or already being destroyed.
QList<Visual*> Visual::controls() const
{
    QList<Visual*> out;
    for (const QPointer<Visual>& c : controls_) {
        if (c && rt::isValid(c))
            out.append(c);
    }
    return out;
}

int Visual::move(int x, int y)
{
    x_ = x;
    y_ = y;
    applyGeometry();
    return 1;
}

int Visual::setSize(int width, int height)
{
    // Negative sizes are stored as 0.
    width_ = qMax(0, width);
    height_ = qMax(0, height);
    applyGeometry();
    return 1;
}

// Only stores the values; the peer follows at the next applyGeometry().
void Visual::setGeometryUnits(int x, int y, int width, int height)
{
    x_ = x;
    y_ = y;
    width_ = qMax(0, width);
    height_ = qMax(0, height);
}

void Visual::applyGeometry()
{
    QWidget* w = widget();
    if (!w)
        return;
    const Visual* parent = parentVisual();
    // The parent's origin is in pixels, so it is added after the units have been converted.
    const QPoint origin = parent ? parent->childOrigin() : QPoint();
    const QRect r(unitsToPixelsX(x_) + origin.x(), unitsToPixelsY(y_) + origin.y(), unitsToPixelsX(width_),
                  unitsToPixelsY(height_));
    // Units that map to the pixels it has already (a bar grown by a unit
    // per row) leave a placed widget as it is.
    if (w->geometry() == r && w->testAttribute(Qt::WA_Resized) && w->testAttribute(Qt::WA_Moved))
        return;
    // setGeometry() on a visible widget sends its move and resize events at once; the flag keeps
    // eventFilter() from taking them for changes from outside.
    applying_ = true;
    w->setGeometry(r);
    applying_ = false;
}

bool Visual::eventFilter(QObject* watched, QEvent* event)
{
    // Windows are left out: a Window's own moves and sizes are not adopted here.
    if (watched == widget_ && !applying_ && !qobject_cast<Window*>(this)) {
        // A peer moved or sized from outside: adopt the new pixels, keeping
        // unit values that still map to them.
        QWidget* w = widget_;
        if (event->type() == QEvent::Move) {
            const Visual* parent = parentVisual();
            const QPoint origin = parent ? parent->childOrigin() : QPoint();
            const QPoint at = w->pos() - origin;
            // Several unit values can fall on one pixel. The stored one is replaced only if it no
            // longer matches, so rounding does not wear it away; this also covers events that a
            // hidden widget gets later, on being shown.
            if (unitsToPixelsX(x_) != at.x())
                x_ = pixelsToUnitsX(at.x());
            if (unitsToPixelsY(y_) != at.y())
                y_ = pixelsToUnitsY(at.y());
        } else if (event->type() == QEvent::Resize) {
            if (unitsToPixelsX(width_) != w->width())
                width_ = pixelsToUnitsX(w->width());
            if (unitsToPixelsY(height_) != w->height())
                height_ = pixelsToUnitsY(w->height());
        }
    }
    return rt::Object::eventFilter(watched, event);
}

// Without a parent widget the wish is only stored, and setParentVisual() carries it out.
void Visual::setVisible(bool visible)
{
    visible_ = visible;
    if (QWidget* w = widget(); w && w->parentWidget())
        w->setVisible(visible);
}

void Visual::setEnabled(bool enabled)
{
    enabled_ = enabled;
    if (QWidget* w = widget())
        w->setEnabled(enabled);
}

void Visual::setText(const QString& text)
{
    text_ = text;
}

void Visual::setBackColor(qint64 color)
{
    backColor_ = color;
    backColorSet_ = true;
    QWidget* w = widget();
    if (!w)
        return;
    const QColor c = colorFromNumber(color);
    // Transparent only stops the filling, so whatever lies beneath shows through.
    if (!c.isValid()) {
        w->setAutoFillBackground(false);
        return;
    }
    QPalette pal = w->palette();
    pal.setColor(w->backgroundRole(), c);
    // A text box paints its text area with the base colour.
    if (w->inherits("QPlainTextEdit") || w->inherits("QTextEdit"))
        pal.setColor(QPalette::Base, c);
    w->setPalette(pal);
    // A widget does not paint its palette's background by itself unless it is told to fill it.
    w->setAutoFillBackground(true);
}

void Visual::setTextColor(qint64 color)
{
    textColor_ = color;
    textColorSet_ = true;
    QWidget* w = widget();
    if (!w)
        return;
    const QColor c = colorFromNumber(color);
    // A text cannot be transparent: the peer keeps the text colour it has.
    if (!c.isValid())
        return;
    QPalette pal = w->palette();
    // Widgets paint their text with different palette roles, so all three are set.
    pal.setColor(w->foregroundRole(), c);
    pal.setColor(QPalette::Text, c);
    pal.setColor(QPalette::ButtonText, c);
    w->setPalette(pal);
}

// Gives 1 if the focus was requested for the peer or the click already put it there, -1 if the
// peer cannot take it or the request gives way to the click.
int Visual::setFocus()
{
    QWidget* w = widget();
    if (!w || !w->isEnabled() || w->focusPolicy() == Qt::NoFocus)
        return -1;
    switch (internal::ClickedAway::requestFor(w)) {
    case internal::ClickedAway::Request::Carried: w->setFocus(Qt::OtherFocusReason); return 1;
    case internal::ClickedAway::Request::Holds: return 1;
    case internal::ClickedAway::Request::LetGo: return -1;
    }
    return -1;
}

// The focus left for a click ------------------------------------------------------

namespace internal {

namespace {

// The innermost ClickedAway in force; each one links to the one around it through outer_.
ClickedAway* clickedAwayHeld = nullptr;
QPointer<QWidget> refusedClick;  // the widget whose click a refusal won over

// The window a widget lies in as the operator sees it: its sheet (the MDI
// sub-window), else its top-level window.
const QWidget* operatorWindowOf(const QWidget* w)
{
    for (const QWidget* p = w; p; p = p->parentWidget()) {
        if (p->isWindow() || qobject_cast<const QMdiSubWindow*>(p))
            return p;
    }
    return nullptr;
}

}  // namespace

// Takes hold only if the focus left through the mouse and another widget has it now, which is then
// the clicked one. In any other case the object stays out of the chain and its destructor does
// nothing.
ClickedAway::ClickedAway(QWidget* left, const QFocusEvent* event) : left_(left)
{
    QWidget* now = QApplication::focusWidget();
    if (!event || event->reason() != Qt::MouseFocusReason || !now || now == left)
        return;
    clicked_ = now;
    outer_ = std::exchange(clickedAwayHeld, this);
    held_ = true;
}

ClickedAway::~ClickedAway()
{
    if (!held_)
        return;
    // Restores the outer one, so nested objects must end in the reverse order of their making.
    clickedAwayHeld = outer_;
    // The field left took the focus back: the press that follows at once,
    // within this turn of the event loop, is not the clicked control's.
    const QWidget* now = QApplication::focusWidget();
    if (clicked_ && left_ && now && (now == left_ || left_->isAncestorOf(now))) {
        refusedClick = clicked_;
        // The mark lasts until the event loop comes round again; a press after that is a new
        // click.
        QTimer::singleShot(0, qApp, [] { refusedClick = nullptr; });
    }
}

// True for the refused widget and for any widget that contains it, as a click often lands on an
// inner part.
bool ClickedAway::refusedClickOn(const QWidget* widget)
{
    return widget && refusedClick && (refusedClick == widget || widget->isAncestorOf(refusedClick));
}

// Decides about a focus request made while a click takes the focus from field A to field B. A
// request for B is already met (Holds), one for A goes through (Carried), and one for a third
// field C in the window of A or B gives way to the click (LetGo). Without a click under way, or
// for a field in another window, it is Carried.
ClickedAway::Request ClickedAway::requestFor(const QWidget* target)
{
    if (!target)
        return Request::Carried;
    for (const ClickedAway* c = clickedAwayHeld; c; c = c->outer_) {
        const QWidget* clicked = c->clicked_;
        // The focus has moved on since that click, so it no longer has a say; an outer one still
        // may.
        if (!clicked || QApplication::focusWidget() != clicked)
            continue;
        if (target == clicked || target->isAncestorOf(clicked))
            return Request::Holds;
        if (target == c->left_)
            return Request::Carried;  // the field left takes the caret back
        const QWidget* home = operatorWindowOf(target);
        if (home == operatorWindowOf(clicked) || (c->left_ && home == operatorWindowOf(c->left_)))
            return Request::LetGo;
    }
    return Request::Carried;
}

// Remembers the focus widget and, separately, that there was one. hadFocus_ is read from before_,
// so before_ has to be initialised first.
KeyAnswer::KeyAnswer() : before_(QApplication::focusWidget()), hadFocus_(before_) {}

// The second test covers a focus widget that was destroyed: before_ and the focus may then both be
// null and look equal, yet the focus has moved.
bool KeyAnswer::movedFocus() const { return QApplication::focusWidget() != before_ || (hadFocus_ && !before_); }

}  // namespace internal

// Counts the focus of an inner widget too, since a compound peer often passes it to a part of
// itself.
bool Visual::hasFocus() const
{
    QWidget* w = widget();
    QWidget* f = QApplication::focusWidget();
    return w && f && (f == w || w->isAncestorOf(f));
}

void Visual::bringToTop()
{
    if (QWidget* w = widget())
        w->raise();
}

// The pointer's place within the container widget, in layout units. It is negative to the left of
// it, and 0 when there is no container.
int Visual::pointerX() const
{
    QWidget* c = containerWidget();
    return c ? pixelsToUnitsX(c->mapFromGlobal(QCursor::pos()).x()) : 0;
}

int Visual::pointerY() const
{
    QWidget* c = containerWidget();
    return c ? pixelsToUnitsY(c->mapFromGlobal(QCursor::pos()).y()) : 0;
}

}  // namespace rt::ui
