/*
 * Joins the runtime's visual objects to Qt widgets and defines the plainer controls. A control
 * keeps its font, pointer, tab order and accelerator itself and applies them to its widget, the
 * peer, when setPeer installs it and again on each change. Qt events of the peer and of watched
 * inner widgets pass through eventFilter, which turns them into named events sent by raise. A
 * handler may destroy the control, so code after a raise has to check that it still exists before
 * touching members. Being given a parent rebuilds that parent's tab chain and then calls placed().
 */
#include "runtime/ui/controls.h"

#include "runtime/progress.h"
#include "runtime/strings.h"
#include "runtime/ui/appearance.h"
#include "runtime/ui/focus_p.h"

#include <QApplication>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QPainter>
#include <QScrollBar>
#include <QShortcut>
#include <algorithm>

namespace rt::ui {

// Text positions -------------------------------------------------------------------

int charIndexOfByte(const QString& text, int bytePosition)
{
    // Byte positions start at 1 and a Chinese character takes two. In "中a" position 3 gives index
    // 1, and so does position 2, the middle of "中": it moves on to the next character. Positions
    // of 1 or less give 0, those past the end the text's length.
    int bytes = 1;
    for (int i = 0; i < text.size(); ++i) {
        if (bytes >= bytePosition)
            return i;
        bytes += gbkWidth(text.at(i));
    }
    return int(text.size());
}

// The way back: in "中a" index 1 starts at byte 3. An index at or past the end gives the position
// just after the last byte, here 4; a negative one gives 1.
int byteOfCharIndex(const QString& text, int charIndex)
{
    int bytes = 1;
    for (int i = 0; i < charIndex && i < text.size(); ++i)
        bytes += gbkWidth(text.at(i));
    return bytes;
}

// Only the answer 1 vetoes; no handler, a null answer or another number lets the action go on.
bool isVeto(const std::optional<Value>& result)
{
    return result && !result->isNull() && result->toLong() == 1;
}

// Control ------------------------------------------------------------------------

Control::Control(QObject* parent)
    : Visual(parent), faceName_(QString::fromUtf8(kDefaultFaceName)), textSize_(kDefaultTextSize)
{
}

Control::~Control() = default;

// Like the other font setters, this stores the value even without a widget; setPeer applies it
// later.
void Control::setFaceName(const QString& face)
{
    faceName_ = face;
    applyFont();
}

void Control::setTextSize(int size)
{
    textSize_ = size;
    applyFont();
}

void Control::setWeight(int weight)
{
    weight_ = weight;
    applyFont();
}

void Control::setItalic(bool v)
{
    italic_ = v;
    applyFont();
}

void Control::setUnderline(bool v)
{
    underline_ = v;
    applyFont();
}

// Stores all five parts first, so the widget's font changes once and not five times.
void Control::setFont(const QString& face, int textSize, int weight, bool italic, bool underline)
{
    faceName_ = face;
    textSize_ = textSize;
    weight_ = weight;
    italic_ = italic;
    underline_ = underline;
    applyFont();
}

void Control::applyFont()
{
    if (QWidget* w = widget())
        w->setFont(controlFont(faceName_, textSize_, weight_, italic_, underline_));
}

void Control::setPointer(const QString& name)
{
    pointer_ = name;
    if (QWidget* w = widget()) {
        // With no name the widget goes back to its parent's cursor; pointerCursor would answer an
        // empty name with a fixed arrow.
        if (name.trimmed().isEmpty())
            w->unsetCursor();
        else
            w->setCursor(pointerCursor(name));
    }
}

// A negative order counts as 0, which takes the control out of the Tab chain.
void Control::setTabOrder(int order)
{
    tabOrder_ = qMax(0, order);
    applyFocusPolicy();
    if (Visual* p = parentVisual())
        reorderTabChain(p);
}

// With tab order 0 the control still takes the focus by a click, but not by Tab. One whose peer
// was set up with NoFocus is left alone.
void Control::applyFocusPolicy()
{
    QWidget* w = widget();
    if (!w || focusPolicy_ == Qt::NoFocus)
        return;
    w->setFocusPolicy(tabOrder_ > 0 ? focusPolicy_ : Qt::ClickFocus);
}

// Rebuilds the whole chain of the parent's focusable controls. The sort is stable, so equal
// orders, such as the 10 that setPeer gives by default, keep their place in controls(): orders 20,
// 10, 10 become the second, the third, then the first control.
void Control::reorderTabChain(Visual* parent)
{
    QList<Control*> chain;
    for (Visual* v : parent->controls()) {
        auto* c = qobject_cast<Control*>(v);
        if (c && c->widget() && c->tabOrder_ > 0 && c->focusPolicy_ != Qt::NoFocus)
            chain.append(c);
    }
    std::stable_sort(chain.begin(), chain.end(),
                     [](const Control* a, const Control* b) { return a->tabOrder_ < b->tabOrder_; });
    // Each call links one neighbour to the next, so the pairs must run from first to last for the
    // links to form one chain.
    for (int i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1]->widget(), chain[i]->widget());
}

// Replaces the earlier shortcut, so at most one is live; a code of 0 or less leaves none. Code 83,
// the letter S, gives Alt+S, which moves the focus here from anywhere in the window.
void Control::setAccelerator(int keyCode)
{
    accelerator_ = keyCode;
    delete shortcut_;
    shortcut_ = nullptr;
    QWidget* w = widget();
    if (!w || keyCode <= 0)
        return;
    // Letters and digits: the key codes are their ASCII codes.
    shortcut_ = new QShortcut(QKeySequence(QKeyCombination(Qt::AltModifier, Qt::Key(keyCode))), w);
    shortcut_->setContext(Qt::WindowShortcut);
    connect(shortcut_, &QShortcut::activated, this, [this] { setFocus(); });
}

// The parent is set first because reorderTabChain reads its controls and the placed() overrides
// look up the window or the siblings. placed() also runs when the parent is taken away.
void Control::setParentVisual(Visual* parent)
{
    Visual::setParentVisual(parent);
    if (parent)
        reorderTabChain(parent);
    placed();
}

// Installs the Qt widget and brings it up to date with what was set before. setWidget has to come
// before the apply calls, since they reach the peer through widget() and do nothing without it.
void Control::setPeer(QWidget* peer, Qt::FocusPolicy focus)
{
    focusPolicy_ = focus;
    // A control that can take the focus starts in the Tab chain; setTabOrder(0) afterwards takes
    // it out.
    if (focus != Qt::NoFocus && tabOrder_ == 0)
        tabOrder_ = 10;
    peer->setFocusPolicy(focus);
    setWidget(peer);
    applyFont();
    applyFocusPolicy();
    if (!pointer_.isEmpty())
        setPointer(pointer_);
    if (accelerator_)
        setAccelerator(accelerator_);
}

// For a widget inside the peer that receives the mouse in its place. Its mouse events are raised
// as the control's own; its focus, key and resize events are not.
void Control::watchMouse(QWidget* inner)
{
    if (!inner)
        return;
    mouseWidgets_.append(inner);
    inner->installEventFilter(this);
}

// Returns whether the control outlived its handlers; after false the caller must not touch its
// members. The answer is written to `result` in both cases. The guard pointer is taken before the
// call, as `this` may be gone after it.
bool Control::raise(const QString& event, const Args& args, std::optional<Value>* result)
{
    QPointer<Control> self(this);
    std::optional<Value> r = triggerEvent(event, args);
    if (result)
        *result = r;
    return self && rt::isValid(self);
}

Args Control::mouseArgs(QWidget* from, const QPointF& position, Qt::MouseButtons buttons,
                        Qt::KeyboardModifiers modifiers) const
{
    // Positions are reported relative to the peer: a point (5, 5) in an inner widget lying at (10,
    // 0) becomes (15, 5) before the change to units.
    QPoint p = position.toPoint();
    if (from && widget() && from != widget())
        p = from->mapTo(widget(), p);
    return {Value::ulong(quint32(mouseFlagsOf(buttons, modifiers))), Value::integer(qint16(pixelsToUnitsX(p.x()))),
            Value::integer(qint16(pixelsToUnitsY(p.y())))};
}

void Control::focusGained()
{
    raise(QStringLiteral("getfocus"));
}

void Control::focusLost()
{
    raise(QStringLiteral("losefocus"));
}

namespace {

// Whether a right press that reached `watched`, a widget of `control`, is
// the control's to answer: not one of a control placed inside it (which
// answered it and left it unaccepted), nor one on a disabled control or a
// group box, which the surface beneath answers (Visual::onInnerVisual).
bool ownPress(const Control* control, QObject* watched, const QMouseEvent* press)
{
    const auto* on = static_cast<const QWidget*>(watched);
    return on->isEnabled() && !qobject_cast<const GroupBox*>(control)
           && !Visual::onInnerVisual(on, press->position().toPoint());
}

}  // namespace

// Returning true keeps the event from the widget. That is done when a handler vetoed it, moved or
// took back the focus, or destroyed the control; otherwise the event goes on to Visual's filter.
bool Control::eventFilter(QObject* watched, QEvent* event)
{
    QWidget* peer = widget();
    const bool isPeer = watched == peer && peer;
    const bool isInner = !isPeer && mouseWidgets_.contains(QPointer<QWidget>(qobject_cast<QWidget*>(watched)));
    if (isPeer || isInner) {
        QPointer<Control> self(this);
        switch (event->type()) {
        case QEvent::FocusIn:
            // focused_ pairs the events: a getfocus is not repeated until a losefocus has been
            // raised.
            if (isPeer && !focused_) {
                focused_ = true;
                focusGained();
            }
            break;
        case QEvent::FocusOut:
            if (isPeer && focused_) {
                auto* fe = static_cast<QFocusEvent*>(event);
                QWidget* now = QApplication::focusWidget();
                // A popup opening, or the focus moving to a widget inside the peer, is not a loss.
                // focused_ stays true, so coming back raises no second getfocus.
                if (fe->reason() == Qt::PopupFocusReason || (now && (now == peer || peer->isAncestorOf(now))))
                    break;
                // Cleared before the handler runs, so that a handler giving the focus back counts
                // as a new gain.
                focused_ = false;
                {
                    const internal::ClickedAway clicked(peer, fe);
                    focusLost();
                }
                if (self && rt::isValid(self) && internal::holdsFocus(peer))
                    return true;  // given back by a handler: the widget keeps it
            }
            break;
        case QEvent::KeyPress:
            if (isPeer) {
                auto* ke = static_cast<QKeyEvent*>(event);
                // Made before the handlers run, so that movedFocus() can be asked about what they
                // did.
                const internal::KeyAnswer answer;
                std::optional<Value> r;
                const Args args{Value(keyCodeOf(ke)), Value::ulong(quint32(keyFlagsOf(ke->modifiers())))};
                // First the script's handler, then the control's own keyPressed, and last the
                // widget: each sees the key only if the one before let it pass.
                if (!raise(QStringLiteral("keydown"), args, &r) || isVeto(r))
                    return true;
                if (keyPressed(ke))
                    return true;
                if (!self || !rt::isValid(self) || answer.movedFocus())
                    return true;
            }
            break;
        case QEvent::Resize:
            if (isPeer) {
                Visual::eventFilter(watched, event);   // the unit size first
                const Args args{Value::ulong(0), Value::integer(qint16(width())), Value::integer(qint16(height()))};
                if (!raise(QStringLiteral("resize"), args))
                    return true;
                // Visual's filter has already run above; falling through to the end would run it a
                // second time for the same event.
                return false;
            }
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseMove: {
            // A press whose focus the field left took back is not the
            // control's: a button does not click, a list does not open.
            if (event->type() == QEvent::MouseButtonPress && internal::ClickedAway::refusedClickOn(peer))
                return true;
            auto* me = static_cast<QMouseEvent*>(event);
            const Args args = mouseArgs(qobject_cast<QWidget*>(watched), me->position(), me->buttons(),
                                        me->modifiers());
            // Stays empty for presses and releases that have no event here, such as the middle
            // button's or the release of the right one; these pass on unannounced.
            QString name;
            if (event->type() == QEvent::MouseMove)
                name = QStringLiteral("mousemove");
            else if (event->type() == QEvent::MouseButtonRelease)
                name = me->button() == Qt::LeftButton ? QStringLiteral("mouseup") : QString();
            else if (me->button() == Qt::RightButton && ownPress(this, watched, me))
                name = QStringLiteral("rbuttondown");
            else if (me->button() == Qt::LeftButton)
                name = QStringLiteral("mousedown");
            if (!name.isEmpty() && !raise(name, args))
                return true;
            break;
        }
        default:
            break;
        }
        // For the cases that leave the switch after a handler ran: Visual's filter must not be
        // called on a control that is gone.
        if (!self || !rt::isValid(self))
            return true;
    }
    return Visual::eventFilter(watched, event);
}

// Borders and alignment -------------------------------------------------------------

void applyBorder(QFrame* frame, int borderStyle, bool border)
{
    if (!frame)
        return;
    // An explicit style wins over the border flag, which counts only where the style names no
    // shape: style 0 with the flag set draws a plain box.
    if (!border && borderStyle == 0) {
        frame->setFrameStyle(QFrame::NoFrame);
        return;
    }
    // The light edge of a lowered or raised panel in the palette's middle
    // grey: the style's white would leave it open on two sides on a white
    // box or on the window's own light grey.
    if (borderStyle == int(BorderStyle::Lowered) || borderStyle == int(BorderStyle::Raised)) {
        QPalette pal = frame->palette();
        pal.setColor(QPalette::Light, QApplication::palette(frame).color(QPalette::Mid));
        frame->setPalette(pal);
    }
    switch (borderStyle) {
    case int(BorderStyle::Lowered): frame->setFrameStyle(QFrame::Panel | QFrame::Sunken); break;
    case int(BorderStyle::Raised): frame->setFrameStyle(QFrame::Panel | QFrame::Raised); break;
    case int(BorderStyle::ShadowBox): frame->setFrameStyle(QFrame::Box | QFrame::Raised); break;
    case int(BorderStyle::Box): frame->setFrameStyle(QFrame::Box | QFrame::Plain); break;
    default: frame->setFrameStyle(border ? (QFrame::Box | QFrame::Plain) : QFrame::NoFrame); break;
    }
}

// An unknown code aligns left; every code centres the text vertically.
Qt::Alignment alignmentOf(int code)
{
    switch (code) {
    case 1: return Qt::AlignRight | Qt::AlignVCenter;
    case 2: return Qt::AlignHCenter | Qt::AlignVCenter;
    case 3: return Qt::AlignJustify | Qt::AlignVCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

// StaticText -----------------------------------------------------------------------

namespace {

// "&X" marks the accelerator X; "&&" is a literal ampersand.
bool hasMnemonic(const QString& text)
{
    // Pairs are skipped as a unit: "A&&B" has no accelerator, "&&&X" has one, X. An ampersand at
    // the very end marks nothing.
    for (int i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('&')) {
            if (text.at(i + 1) != QLatin1Char('&'))
                return true;
            ++i;
        }
    }
    return false;
}

// Drops each marking ampersand and keeps the character after it: "&Save" gives "Save", "A&&B"
// gives "A&B". A lone one at the end stays.
QString withoutMnemonic(const QString& text)
{
    QString out;
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('&') && i + 1 < text.size())
            ++i;
        out.append(text.at(i));
    }
    return out;
}

}  // namespace

StaticText::StaticText(QObject* parent) : Control(parent)
{
    auto* l = new QLabel;
    // Otherwise QLabel would guess at rich text, and a caption that looks like markup would be
    // shown as such.
    l->setTextFormat(Qt::PlainText);
    setPeer(l, Qt::NoFocus);
    setSize(247, 64);
    updateLabel();
}

QLabel* StaticText::label() const
{
    return qobject_cast<QLabel*>(widget());
}

void StaticText::setText(const QString& text)
{
    // The caption is kept with its marks, because the label may show it without them and
    // updateLabel needs them each time.
    caption_ = text;
    updateLabel();
}

void StaticText::setAlignment(int code)
{
    alignment_ = code;
    updateLabel();
}

void StaticText::setBorderStyle(int style)
{
    borderStyle_ = style;
    updateLabel();
}

void StaticText::setBorder(bool v)
{
    border_ = v;
    updateLabel();
}

// Works out the label's whole look afresh: alignment, wrapping, border, buddy and text. It is
// cheap to call again, and has to be when the height, the font or the siblings may have changed.
void StaticText::updateLabel()
{
    QLabel* l = label();
    if (!l)
        return;
    l->setAlignment(alignmentOf(alignment_));
    // A text whose box holds two lines or more wraps at its width, as the
    // platform's static texts do.
    l->setWordWrap(l->height() >= 2 * QFontMetrics(l->font()).height());
    applyBorder(l, borderStyle_, border_);
    // The buddy: the next control placed after this one that takes the focus.
    QWidget* buddy = nullptr;
    if (hasMnemonic(caption_)) {
        if (Visual* p = parentVisual()) {
            const QList<Visual*> siblings = p->controls();
            // If this control is not among the siblings, indexOf gives -1 and i starts at 0; the
            // test i > 0 then skips the loop.
            for (qsizetype i = siblings.indexOf(this) + 1; i > 0 && i < siblings.size(); ++i) {
                auto* c = qobject_cast<Control*>(siblings[i]);
                if (c && c->widget() && c->widget()->focusPolicy() != Qt::NoFocus) {
                    buddy = c->widget();
                    break;
                }
            }
        }
    }
    l->setBuddy(buddy);
    // QLabel turns "&X" into an underlined letter only when it has a buddy; without one it would
    // show the ampersand, so the marks are removed.
    l->setText(buddy ? caption_ : withoutMnemonic(caption_));
}

// Raises the click events for widgets that have none of their own. A true answer means the event
// is fully dealt with, perhaps with the control destroyed, so the caller returns at once and must
// not run Control::eventFilter again.
bool Control::raiseClicks(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        // Raises mouseup first, and `clicked` only if the control survived it. The qualified call
        // matters: the virtual one would come back here through the subclass's filter without end.
        if (!Control::eventFilter(watched, event))
            raise(QStringLiteral("clicked"));
        return true;
    }
    if (event->type() == QEvent::MouseButtonDblClick) {
        raise(QStringLiteral("doubleclicked"));
        return true;
    }
    return false;
}

// Called from within a long job, while the event loop is not running. The line is painted at once
// by repaint, then waiting events are handled except the operator's input, so no click or key can
// start something in the middle of the job.
void showProgress(StaticText* line, const QString& doing, const Progress& p)
{
    if (!line)
        return;
    // Before the first step and after the end the line is hidden.
    if (p.finished || p.step == 0) {
        line->setVisible(false);
        return;
    }
    line->setText(progressText(doing, p));
    line->setVisible(true);
    if (QWidget* shown = line->widget())
        shown->repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

bool StaticText::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == widget()) {
        if (event->type() == QEvent::Resize) {
            // Only the height decides the wrap: a bar that grows by its
            // width (a progress bar, per row) costs nothing more.
            const auto* r = static_cast<QResizeEvent*>(event);
            if (r->oldSize().height() != r->size().height())
                updateLabel();
        } else if (event->type() == QEvent::Show || event->type() == QEvent::FontChange) {
            // On showing, siblings created after this label are there to be found as its buddy; a
            // new font changes the line height that decides the wrapping.
            updateLabel();
        } else if (raiseClicks(watched, event)) {
            return false;
        }
    }
    return Control::eventFilter(watched, event);
}

// GroupBox ----------------------------------------------------------------------------

namespace {

// A group box drawn as the layouts expect it: its title's characters at
// the top of the box, the frame starting level with their middle. The
// style's own title sits on the face's whole line, which is taller than the
// characters by half again for a CJK face (textlines.h), and pushes the
// title down over the first row the box frames.
class FramedGroupBox : public QGroupBox {
public:
    using QGroupBox::QGroupBox;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const QFontMetrics fm(font());
        const QString title = QGroupBox::title();
        // Measured on a full Chinese character and not on the title, so frames start at the same
        // height whatever their titles say. Ink 12 pixels high puts the frame at 6.
        const QRect ink = fm.tightBoundingRect(QStringLiteral("国"));
        const int frameTop = title.isEmpty() ? 0 : ink.height() / 2;
        // The frame drawn here: the style's own starts a whole line of the
        // face below the top when the box has a title.
        p.setPen(palette().color(QPalette::Mid));
        p.drawRect(QRect(0, frameTop, width() - 1, height() - frameTop - 1));
        if (title.isEmpty())
            return;
        const int flags = int(Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic);
        QRect text = fm.boundingRect(QRect(8, 0, width() - 16, fm.height()), flags, title);
        // ink.top() counts from the baseline and is negative above it. With an ascent of 14 and a
        // top of -11 the text box moves to -3, its baseline to 11, and the ink starts at 0.
        text.moveTop(-(fm.ascent() + ink.top()));  // the characters' ink from the top
        // Wipes the piece of frame behind the title, so it must come between drawing the frame and
        // the text. It stops just below the frame line: with the frame at 6 it covers rows 0 to 7.
        p.fillRect(text.adjusted(-2, 0, 2, 0).intersected(QRect(0, 0, width(), frameTop + 2)),
                   palette().brush(backgroundRole()));
        p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
        p.drawText(text, flags, title);
    }
};

}  // namespace

GroupBox::GroupBox(QObject* parent) : Control(parent)
{
    setPeer(new FramedGroupBox, Qt::NoFocus);
    setSize(494, 360);
}

QGroupBox* GroupBox::groupBox() const
{
    return qobject_cast<QGroupBox*>(widget());
}

QString GroupBox::text() const
{
    return groupBox() ? groupBox()->title() : QString();
}

void GroupBox::setText(const QString& text)
{
    if (QGroupBox* g = groupBox())
        g->setTitle(text);
}

void GroupBox::placed()
{
    // Beneath its siblings, so a control framed by a box created after it
    // still gets its clicks.
    if (QWidget* w = widget())
        w->lower();
}

// Picture -------------------------------------------------------------------------------

Picture::Picture(QObject* parent) : Control(parent)
{
    auto* l = new QLabel;
    l->setAlignment(Qt::AlignCenter);
    setPeer(l, Qt::NoFocus);
    setSize(146, 128);
}

// Answers 1 for success and -1 for a picture that cannot be read; an empty name clears the picture
// and counts as success.
int Picture::setPictureName(const QString& name)
{
    pictureName_ = name;
    updatePixmap();
    return name.isEmpty() || !picture(name, 16).isNull() ? 1 : -1;
}

void Picture::setOriginalSize(bool v)
{
    originalSize_ = v;
    updatePixmap();
}

void Picture::setBorderStyle(int style)
{
    borderStyle_ = style;
    applyBorder(qobject_cast<QLabel*>(widget()), style, style != int(BorderStyle::None));
}

void Picture::updatePixmap()
{
    auto* l = qobject_cast<QLabel*>(widget());
    if (!l)
        return;
    if (pictureName_.isEmpty()) {
        l->clear();
        return;
    }
    if (originalSize_) {
        // A file is loaded directly to keep its own size, which picture() would not. If that
        // fails, picture() is asked, as it also looks in the program folder and the resources.
        QPixmap pm = isStockPicture(pictureName_) ? picture(pictureName_, 32) : QPixmap(pictureName_);
        if (pm.isNull())
            pm = picture(pictureName_, 32);
        l->setPixmap(pm);
        // The control takes the picture's size. The resize this causes does not load it again,
        // because eventFilter skips updatePixmap while originalSize_ is set.
        setSize(pixelsToUnitsX(pm.width()), pixelsToUnitsY(pm.height()));
        return;
    }
    // A label with no size yet gets a 32 x 32 picture. Otherwise the picture is fetched for the
    // longer side and stretched to the box without keeping its proportions: a 40 x 20 box asks for
    // 40, then scales to 40 x 20.
    const QSize size = l->size().isEmpty() ? QSize(32, 32) : l->size();
    QPixmap pm = picture(pictureName_, qMax(size.width(), size.height()));
    l->setPixmap(pm.isNull() ? pm : pm.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

bool Picture::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == widget()) {
        if (event->type() == QEvent::Resize && !originalSize_) {
            updatePixmap();
        } else if (raiseClicks(watched, event)) {
            return false;
        }
    }
    return Control::eventFilter(watched, event);
}

// UserObject ----------------------------------------------------------------------------

UserObject::UserObject(QObject* parent) : Control(parent)
{
    setPeer(new QWidget, Qt::NoFocus);
    setSize(1152, 864);
}

// ScrollBar -----------------------------------------------------------------------------

ScrollBar::ScrollBar(Qt::Orientation orientation, QObject* parent) : Control(parent)
{
    auto* bar = new QScrollBar(orientation);
    bar->setRange(0, 100);
    setPeer(bar, Qt::NoFocus);
    if (orientation == Qt::Vertical)
        setSize(73, 360);
    else
        setSize(360, 64);
    // actionTriggered reports the operator's steps, not setPosition. It comes before the bar takes
    // its new value, so position() in these handlers still gives the old one.
    connect(bar, &QScrollBar::actionTriggered, this, [this](int action) {
        switch (action) {
        case QAbstractSlider::SliderSingleStepSub: raise(QStringLiteral("lineup")); break;
        case QAbstractSlider::SliderSingleStepAdd: raise(QStringLiteral("linedown")); break;
        case QAbstractSlider::SliderPageStepSub: raise(QStringLiteral("pageup")); break;
        case QAbstractSlider::SliderPageStepAdd: raise(QStringLiteral("pagedown")); break;
        default: break;
        }
    });
    // Dragging is reported here, with the new position as the argument; the bar's slider-move
    // action is passed over above so that it raises nothing more.
    connect(bar, &QScrollBar::sliderMoved, this,
            [this](int pos) { raise(QStringLiteral("moved"), {Value::integer(qint16(pos))}); });
}

QScrollBar* ScrollBar::scrollBar() const
{
    return qobject_cast<QScrollBar*>(widget());
}

int ScrollBar::position() const
{
    return scrollBar() ? scrollBar()->value() : 0;
}

// The bar keeps the value within its limits: 500 with the initial range of 0 to 100 becomes 100,
// so set the limits first.
void ScrollBar::setPosition(int v)
{
    if (QScrollBar* b = scrollBar())
        b->setValue(v);
}

int ScrollBar::minPosition() const
{
    return scrollBar() ? scrollBar()->minimum() : 0;
}

// A minimum above the maximum pulls the maximum up with it, and the position is moved into the new
// range.
void ScrollBar::setMinPosition(int v)
{
    if (QScrollBar* b = scrollBar())
        b->setMinimum(v);
}

int ScrollBar::maxPosition() const
{
    return scrollBar() ? scrollBar()->maximum() : 0;
}

void ScrollBar::setMaxPosition(int v)
{
    if (QScrollBar* b = scrollBar())
        b->setMaximum(v);
}

}  // namespace rt::ui
