/*
 * Wraps Qt's push button, check box and radio button as runtime controls. A Qt widget is handed to
 * setPeer and its clicked signal becomes the control's `clicked` event; captions and check states
 * live in that widget, so the accessors answer empty or false when there is none. Default and
 * Cancel are kept in the control instead, and passed to the window once there is one. A radio
 * button's group is not stored: it is worked out from the layout when a button becomes checked,
 * and the others are then unchecked.
 */
#include "runtime/ui/buttons.h"

#include "runtime/ui/appearance.h"
#include "runtime/ui/sharedstyle_p.h"
#include "runtime/ui/window.h"

#include <QApplication>
#include <QCheckBox>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>

namespace rt::ui {

using namespace internal;

namespace {

// Check boxes and radio buttons with the classic gap between the box and
// the caption: half the style's, so a caption fits the width its layout
// gives it for the classic face.
class ClassicGapStyle : public QProxyStyle {
public:
    // Built from the style's name, so the proxy gets a base style of its own; given the
    // application's style object, it would take ownership of it.
    ClassicGapStyle() : QProxyStyle(QApplication::style()->name()) {}

    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        const int value = QProxyStyle::pixelMetric(metric, option, widget);
        // Whole-number halving: a gap of 6 pixels becomes 3, one of 5 becomes 2.
        return metric == PM_CheckBoxLabelSpacing || metric == PM_RadioButtonLabelSpacing ? value / 2 : value;
    }
};

// The check box's click order: unchecked -> checked -> third -> unchecked.
// Like the radio button below, the whole control takes clicks.
class CheckPeer : public QCheckBox {
public:
    // setStyle does not take ownership, so the style has to outlive the widget.
    CheckPeer() { setStyle(sharedStyle<ClassicGapStyle>()); }
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
    void nextCheckState() override
    {
        if (!isTristate()) {
            setChecked(!isChecked());
            return;
        }
        // Qt's own order for three states is unchecked, third, checked; this puts checked before
        // third.
        switch (checkState()) {
        case Qt::Unchecked: setCheckState(Qt::Checked); break;
        case Qt::Checked: setCheckState(Qt::PartiallyChecked); break;
        default: setCheckState(Qt::Unchecked); break;
        }
    }
};

// A radio button that a click never unchecks; the group is kept by the
// control (Qt's own grouping is by parent widget only).
class RadioPeer : public QRadioButton {
public:
    RadioPeer()
    {
        // With Qt's exclusivity on, a checked button would ignore setChecked(false), which
        // uncheckMates depends on, and buttons in different group boxes of one parent would
        // uncheck each other.
        setAutoExclusive(false);
        setStyle(sharedStyle<ClassicGapStyle>());
    }
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
    void nextCheckState() override
    {
        if (!isChecked())
            setChecked(true);
    }
};

}  // namespace

// CommandButton ----------------------------------------------------------------

CommandButton::CommandButton(QObject* parent) : Control(parent)
{
    auto* b = new QPushButton;
    // Otherwise a dialog could make a focused button its default by itself; here setDefault
    // decides.
    b->setAutoDefault(false);
    setPeer(b, Qt::StrongFocus);
    setSize(247, 80);
    connect(b, &QPushButton::clicked, this, [this] { raise(QStringLiteral("clicked")); });
}

QPushButton* CommandButton::button() const
{
    return qobject_cast<QPushButton*>(widget());
}

QString CommandButton::text() const
{
    return button() ? button()->text() : QString();
}

void CommandButton::setText(const QString& text)
{
    if (QPushButton* b = button())
        b->setText(text);
}

// The flag is kept even with no window yet; placed() registers it later.
void CommandButton::setDefault(bool v)
{
    default_ = v;
    if (QPushButton* b = button())
        b->setDefault(v);
    registerWithWindow();
}

void CommandButton::setCancel(bool v)
{
    cancel_ = v;
    registerWithWindow();
}

// Control::setParentVisual calls this after the parent has been set, so window() can find the
// window by then.
void CommandButton::placed()
{
    registerWithWindow();
}

// Brings the window's default and cancel slots in line with the two flags. A slot is cleared only
// if it holds this button: when B is the default, setting A's Default to false leaves B in place.
void CommandButton::registerWithWindow()
{
    Window* w = window();
    if (!w)
        return;
    if (default_)
        w->setDefaultButton(this);
    else if (w->defaultButton() == this)
        w->setDefaultButton(nullptr);
    if (cancel_)
        w->setCancelButton(this);
    else if (w->cancelButton() == this)
        w->setCancelButton(nullptr);
}

// PictureButton ------------------------------------------------------------------

PictureButton::PictureButton(QObject* parent) : CommandButton(parent)
{
    setSize(247, 200);
}

void PictureButton::setPictureName(const QString& name)
{
    pictureName_ = name;
    updateIcon();
}

void PictureButton::setDisabledName(const QString& name)
{
    disabledName_ = name;
    updateIcon();
}

// Builds the icon afresh from both names, so they can be set in either order and clearing one
// leaves nothing of it behind.
void PictureButton::updateIcon()
{
    QPushButton* b = button();
    if (!b)
        return;
    QIcon icon = pictureIcon(pictureName_);
    if (!disabledName_.isEmpty()) {
        // An unreadable file gives null pixmaps, which QIcon ignores; the disabled look is then
        // derived from the normal picture, as it is with no disabled name.
        for (int size : {16, 24, 32})
            icon.addPixmap(picture(disabledName_, size), QIcon::Disabled);
    }
    b->setIcon(icon);
    b->setIconSize(QSize(32, 32));
}

// CheckBox ----------------------------------------------------------------------

CheckBox::CheckBox(QObject* parent) : Control(parent)
{
    auto* c = new CheckPeer;
    setPeer(c, Qt::StrongFocus);
    setSize(247, 72);
    // The widget emits clicked after its state has moved on, so a handler reads the new state;
    // setting the state from code raises nothing.
    connect(c, &QCheckBox::clicked, this, [this] { raise(QStringLiteral("clicked")); });
}

QCheckBox* CheckBox::checkBox() const
{
    return qobject_cast<QCheckBox*>(widget());
}

QString CheckBox::text() const
{
    return checkBox() ? checkBox()->text() : QString();
}

void CheckBox::setText(const QString& text)
{
    if (QCheckBox* c = checkBox())
        c->setText(text);
}

bool CheckBox::isChecked() const
{
    return checkBox() && checkBox()->checkState() == Qt::Checked;
}

void CheckBox::setChecked(bool v)
{
    if (QCheckBox* c = checkBox())
        c->setCheckState(v ? Qt::Checked : Qt::Unchecked);
}

bool CheckBox::threeState() const
{
    return checkBox() && checkBox()->isTristate();
}

void CheckBox::setThreeState(bool v)
{
    if (QCheckBox* c = checkBox()) {
        // The third state is dropped before the box becomes two-state, so it cannot stay in a
        // state that its clicks no longer reach.
        if (!v && c->checkState() == Qt::PartiallyChecked)
            c->setCheckState(Qt::Unchecked);
        c->setTristate(v);
    }
}

bool CheckBox::thirdState() const
{
    return checkBox() && checkBox()->checkState() == Qt::PartiallyChecked;
}

void CheckBox::setThirdState(bool v)
{
    QCheckBox* c = checkBox();
    if (!c)
        return;
    // Turning the third state on also turns ThreeState on. Turning it off unchecks a box that is
    // in the third state and leaves a checked one checked.
    if (v) {
        c->setTristate(true);
        c->setCheckState(Qt::PartiallyChecked);
    } else if (c->checkState() == Qt::PartiallyChecked) {
        c->setCheckState(Qt::Unchecked);
    }
}

bool CheckBox::leftText() const
{
    // The caption's side is held as the layout direction: right to left puts the box to the right
    // of its text.
    return checkBox() && checkBox()->layoutDirection() == Qt::RightToLeft;
}

void CheckBox::setLeftText(bool v)
{
    if (QCheckBox* c = checkBox())
        c->setLayoutDirection(v ? Qt::RightToLeft : Qt::LeftToRight);
}

// RadioButton ---------------------------------------------------------------------

RadioButton::RadioButton(QObject* parent) : Control(parent)
{
    auto* r = new RadioPeer;
    setPeer(r, Qt::StrongFocus);
    setSize(247, 72);
    // toggled also fires for changes made by code, and comes before clicked, so a click handler
    // finds the group already settled. The mates' own toggled(false) goes no further.
    connect(r, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            uncheckMates();
    });
    connect(r, &QRadioButton::clicked, this, [this] { raise(QStringLiteral("clicked")); });
}

QRadioButton* RadioButton::radioButton() const
{
    return qobject_cast<QRadioButton*>(widget());
}

QString RadioButton::text() const
{
    return radioButton() ? radioButton()->text() : QString();
}

void RadioButton::setText(const QString& text)
{
    if (QRadioButton* r = radioButton())
        r->setText(text);
}

bool RadioButton::isChecked() const
{
    return radioButton() && radioButton()->isChecked();
}

void RadioButton::setChecked(bool v)
{
    if (QRadioButton* r = radioButton())
        r->setChecked(v);
}

bool RadioButton::leftText() const
{
    return radioButton() && radioButton()->layoutDirection() == Qt::RightToLeft;
}

void RadioButton::setLeftText(bool v)
{
    if (QRadioButton* r = radioButton())
        r->setLayoutDirection(v ? Qt::RightToLeft : Qt::LeftToRight);
}

namespace {

// The smallest group box among the parent's controls that holds the button.
GroupBox* enclosingGroupBox(const Visual* control)
{
    const Visual* parent = control->parentVisual();
    if (!parent)
        return nullptr;
    const QRect r(control->x(), control->y(), control->width(), control->height());
    GroupBox* best = nullptr;
    qint64 bestArea = 0;
    // With a 1000 x 800 box around a 400 x 300 one that holds the button, the inner box wins by
    // its smaller area. A box that only partly covers the button does not count; of equal areas
    // the first is kept.
    for (Visual* v : parent->controls()) {
        auto* g = qobject_cast<GroupBox*>(v);
        if (!g)
            continue;
        const QRect box(g->x(), g->y(), g->width(), g->height());
        const qint64 area = qint64(box.width()) * box.height();
        if (box.contains(r) && (!best || area < bestArea)) {
            best = g;
            bestArea = area;
        }
    }
    return best;
}

}  // namespace

// Worked out on each call from the current positions, so moving a button or a box can change the
// group. Buttons in no box compare equal with a null box and form one group; an unplaced button
// has no mates.
QList<RadioButton*> RadioButton::groupMates() const
{
    QList<RadioButton*> mates;
    const Visual* parent = parentVisual();
    if (!parent)
        return mates;
    const GroupBox* box = enclosingGroupBox(this);
    for (Visual* v : parent->controls()) {
        auto* r = qobject_cast<RadioButton*>(v);
        if (r && r != this && enclosingGroupBox(r) == box)
            mates.append(r);
    }
    return mates;
}

void RadioButton::uncheckMates()
{
    for (RadioButton* r : groupMates()) {
        if (r->isChecked())
            r->setChecked(false);
    }
}

}  // namespace rt::ui
