// Control: the base of every control placed in a window, and the simplest
// controls (static text, group box, picture, user object, scroll bars).
//
// A Control adds to Visual what all controls share: the font (face name,
// text size, weight, italic, underline; default "宋体" 9 pt), the mouse
// pointer, the tab order, an accelerator key, and these events, raised on
// the object by name:
//
//   getfocus, losefocus            the control (or a widget inside it) got or
//                                  lost the keyboard focus; not raised while
//                                  the focus only visits the control's own
//                                  drop-down list. The handlers of a focus
//                                  lost to a click (losefocus, an edit's
//                                  modified) leave the focus where the click
//                                  put it (runtime/ui/focus_p.h)
//   keydown(keycode, keyflags)     a key was pressed while the control has the
//                                  focus, before the control handles it
//                                  (codes in visual.h); a result of 1 vetoes
//                                  the key: the control never sees it. A key
//                                  whose handlers (keydown, an edit's or a
//                                  list's modified on Enter) moved the focus
//                                  was answered there: it goes no further,
//                                  to the control or the window
//                                  (runtime/ui/focus_p.h)
//   mousedown / mouseup / mousemove / rbuttondown (flags, xpos, ypos)
//                                  the left button went down or up, the
//                                  pointer moved, the right button went down;
//                                  flags as mouseFlagsOf(), position relative
//                                  to the control in units
//   resize(sizetype, newwidth, newheight)   the control's size changed (by
//                                  code or by its container's layout), in
//                                  units; sizetype is 0
//
// Tab order: controls with a TabOrder above 0 are visited by Tab in
// ascending TabOrder (equal values in placement order) among the controls of
// the same parent; TabOrder 0 takes a control out of the Tab sequence (it
// still takes the focus when clicked). Focusable controls start at 10.
//
// Accelerators: buttons, check boxes, radio buttons and group boxes take
// "&X" in their text as Alt+X; a static text whose text has "&X" hands Alt+X
// to the next focusable control placed after it; any control can also be
// given an Accelerator key code of its own (Alt + that key focuses it).
//
// Event handlers may destroy the control; the control checks that it is
// still alive after each event it raises.
#pragma once

#include "runtime/export.h"
#include "runtime/ui/visual.h"

#include <QFrame>
#include <optional>

class QLabel;
class QGroupBox;
class QScrollBar;
class QShortcut;

namespace rt {
struct Progress;
}

namespace rt::ui {

// Byte positions of the GBK text (the platform's text positions, 1-based)
// and character indexes (0-based) of a QString.
RT_EXPORT int charIndexOfByte(const QString& text, int bytePosition);  // position 1 is index 0; past the end: length
RT_EXPORT int byteOfCharIndex(const QString& text, int charIndex);     // index 0 is position 1

// Whether an event result asks for the action to be refused (the value 1).
RT_EXPORT bool isVeto(const std::optional<Value>& result);

class RT_EXPORT Control : public Visual {
    Q_OBJECT
    Q_PROPERTY(QString FaceName READ faceName WRITE setFaceName)
    Q_PROPERTY(int TextSize READ textSize WRITE setTextSize)
    Q_PROPERTY(int Weight READ weight WRITE setWeight)
    Q_PROPERTY(bool Italic READ italic WRITE setItalic)
    Q_PROPERTY(bool Underline READ underline WRITE setUnderline)
    Q_PROPERTY(QString Pointer READ pointer WRITE setPointer)
    Q_PROPERTY(int TabOrder READ tabOrder WRITE setTabOrder)
    Q_PROPERTY(int Accelerator READ accelerator WRITE setAccelerator)
public:
    explicit Control(QObject* parent = nullptr);
    ~Control() override;

    QString faceName() const { return faceName_; }
    void setFaceName(const QString& face);
    int textSize() const { return textSize_; }   // negative: points
    void setTextSize(int size);
    int weight() const { return weight_; }
    void setWeight(int weight);
    bool italic() const { return italic_; }
    void setItalic(bool v);
    bool underline() const { return underline_; }
    void setUnderline(bool v);
    // All font settings at once.
    void setFont(const QString& face, int textSize, int weight = 400, bool italic = false, bool underline = false);

    QString pointer() const { return pointer_; }
    void setPointer(const QString& name);

    int tabOrder() const { return tabOrder_; }
    void setTabOrder(int order);
    int accelerator() const { return accelerator_; }   // a key code, 0 for none
    void setAccelerator(int keyCode);

    void setParentVisual(Visual* parent) override;

protected:
    // Hands the peer over (Visual::setWidget) and applies font, pointer and
    // focus policy; `focus` is the policy the control has while in the Tab
    // sequence (Qt::NoFocus for controls that never take the focus).
    void setPeer(QWidget* peer, Qt::FocusPolicy focus);
    // An inner widget whose mouse events count as the control's (a list's
    // viewport, a tab bar).
    void watchMouse(QWidget* inner);
    bool eventFilter(QObject* watched, QEvent* event) override;
    // For controls that report clicks: a left-button release raises clicked
    // (unless the control's own mouse handling took it) and a double click
    // doubleclicked. True when `event` was one of the two.
    bool raiseClicks(QObject* watched, QEvent* event);

    // Hooks for subclasses. keyPressed runs after an unvetoed keydown: true
    // consumes the key. focusGained/focusLost raise getfocus/losefocus.
    virtual bool keyPressed(QKeyEvent* event) { return false; }
    virtual void focusGained();
    virtual void focusLost();
    virtual void placed() {}   // after the control was placed into a parent

    // Raises an event; false when the handler destroyed the control.
    bool raise(const QString& event, const Args& args = {}, std::optional<Value>* result = nullptr);
    // Mouse event arguments relative to the peer.
    Args mouseArgs(QWidget* from, const QPointF& position, Qt::MouseButtons buttons,
                   Qt::KeyboardModifiers modifiers) const;

    static void reorderTabChain(Visual* parent);

private:
    void applyFont();
    void applyFocusPolicy();

    QString faceName_;
    int textSize_;
    int weight_ = 400;
    bool italic_ = false;
    bool underline_ = false;
    QString pointer_;
    int tabOrder_ = 0;
    int accelerator_ = 0;
    Qt::FocusPolicy focusPolicy_ = Qt::NoFocus;
    bool focused_ = false;
    QShortcut* shortcut_ = nullptr;
    QList<QPointer<QWidget>> mouseWidgets_;
};

// Border styles of static texts, pictures and the like.
enum class BorderStyle { None = 0, ShadowBox = 1, Box = 2, Raised = 6, Lowered = 5 };
RT_EXPORT void applyBorder(QFrame* frame, int borderStyle, bool border = true);

// Alignment codes of texts: 0 left, 1 right, 2 centre, 3 justified.
RT_EXPORT Qt::Alignment alignmentOf(int code);

// StaticText: a label. Events: clicked, doubleclicked (besides Control's).
class RT_EXPORT StaticText : public Control {
    Q_OBJECT
    Q_PROPERTY(int Alignment READ alignment WRITE setAlignment)
    Q_PROPERTY(int BorderStyle READ borderStyle WRITE setBorderStyle)
    Q_PROPERTY(bool Border READ border WRITE setBorder)
public:
    explicit StaticText(QObject* parent = nullptr);
    QLabel* label() const;

    QString text() const override { return caption_; }
    void setText(const QString& text) override;
    int alignment() const { return alignment_; }
    void setAlignment(int code);
    int borderStyle() const { return borderStyle_; }
    void setBorderStyle(int style);
    bool border() const { return border_; }
    void setBorder(bool v);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updateLabel();
    QString caption_;
    int alignment_ = 0;
    int borderStyle_ = 0;
    bool border_ = false;
};

// showProgress(line, doing, p): long work's progress (runtime/progress.h)
// on a static text, as the operator reads it (rt::progressText with
// `doing`), drawn at once, the window kept alive meanwhile (the events it is
// sent, but the operator's input, are handled); the run's end, or a report
// before its first step, hides the line. A splash's observer, or a dialog's
// while its work runs.
RT_EXPORT void showProgress(StaticText* line, const QString& doing, const Progress& progress);

// GroupBox: a framed caption around other controls. Controls may be placed
// into it (setParentVisual) or only lie inside its rectangle; radio buttons
// form one group per group box either way. A group box never takes the
// mouse from the controls it frames: placed, it goes beneath every other
// control of its parent, whether they were created before it or after.
class RT_EXPORT GroupBox : public Control {
    Q_OBJECT
public:
    explicit GroupBox(QObject* parent = nullptr);
    QGroupBox* groupBox() const;
    QString text() const override;
    void setText(const QString& text) override;

protected:
    void placed() override;
};

// Picture: shows a picture file or stock picture, scaled to the control
// unless OriginalSize is set (the control then takes the picture's size).
// Events: clicked, doubleclicked.
class RT_EXPORT Picture : public Control {
    Q_OBJECT
    Q_PROPERTY(QString PictureName READ pictureName WRITE setPictureName)
    Q_PROPERTY(bool OriginalSize READ originalSize WRITE setOriginalSize)
    Q_PROPERTY(int BorderStyle READ borderStyle WRITE setBorderStyle)
public:
    explicit Picture(QObject* parent = nullptr);
    QString pictureName() const { return pictureName_; }
    int setPictureName(const QString& name);   // 1, or -1 when it cannot be read
    bool originalSize() const { return originalSize_; }
    void setOriginalSize(bool v);
    int borderStyle() const { return borderStyle_; }
    void setBorderStyle(int style);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updatePixmap();
    QString pictureName_;
    bool originalSize_ = false;
    int borderStyle_ = 0;
};

// UserObject: a plain container for other controls (custom visual objects,
// tab pages).
class RT_EXPORT UserObject : public Control {
    Q_OBJECT
public:
    explicit UserObject(QObject* parent = nullptr);
};

// ScrollBar: a stand-alone scroll bar. Events: lineup, linedown, pageup,
// pagedown (no arguments), moved(scrollpos) while the thumb is dragged.
class RT_EXPORT ScrollBar : public Control {
    Q_OBJECT
    Q_PROPERTY(int Position READ position WRITE setPosition)
    Q_PROPERTY(int MinPosition READ minPosition WRITE setMinPosition)
    Q_PROPERTY(int MaxPosition READ maxPosition WRITE setMaxPosition)
public:
    explicit ScrollBar(Qt::Orientation orientation, QObject* parent = nullptr);
    QScrollBar* scrollBar() const;
    int position() const;
    void setPosition(int v);
    int minPosition() const;
    void setMinPosition(int v);
    int maxPosition() const;
    void setMaxPosition(int v);
};

class RT_EXPORT VScrollBar : public ScrollBar {
    Q_OBJECT
public:
    explicit VScrollBar(QObject* parent = nullptr) : ScrollBar(Qt::Vertical, parent) {}
};

class RT_EXPORT HScrollBar : public ScrollBar {
    Q_OBJECT
public:
    explicit HScrollBar(QObject* parent = nullptr) : ScrollBar(Qt::Horizontal, parent) {}
};

}  // namespace rt::ui
