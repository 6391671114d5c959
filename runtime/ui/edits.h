// Text entry controls: single-line edit, multi-line edit, edit mask.
//
// Events, besides those of Control (getfocus, losefocus, keydown, mouse):
//   editchanged   every change of the text the operator makes (each key,
//                 cut, paste, undo); never for text set by code
//   modified      the operator changed the text and then pressed Enter
//                 (single-line controls), pressed Tab or left the control; it
//                 fires only when the text differs from the text at the last
//                 `modified` or the last setText(), and before losefocus. A
//                 handler's setFocus moves the focus on after Enter, Tab or
//                 any leaving but a click, which keeps the field clicked
//                 unless the move is back to this very field (a refusal);
//                 an Enter whose handler moved the focus goes no further
//                 (runtime/ui/focus_p.h)
//
// Positions and lengths of SelectText and its friends count bytes of the
// text in GBK, from 1, like the platform's string functions; Limit counts
// GBK bytes too (a Chinese character is 2), 0 for no limit.
// CharacterLimit bounds the text in characters as a database text column
// counts them (rt::characterCount: code points; a multi-line edit's line
// break counts as the "\r\n" it reads as, two), 0 for none: an edit whose
// text is stored in a column takes at most what the column holds
// (framework/controls/qarn_editcolumn.h sets it from the column).
// What the operator types, pastes or drops is taken by the paste rule
// (runtime/pastedtext.h): control characters and halves of surrogate pairs
// are dropped, in a single-line edit a tab, a line break and CR LF each
// become one blank (a multi-line edit keeps tabs and line breaks), and past
// either limit it keeps what fits: the text inserted is cut to the room
// left, whole characters from its start, and the caret ends after what was
// kept; a key whose character does not fit changes nothing. When a paste,
// a drop or the selection (Ctrl+V, Shift+Insert, the menu's paste, paste(),
// the middle button) was cut, the operator is told once it is in, in a box
// "提示" (rt::pasteCutText, naming the edit by fieldCaption()). A change that
// only removes text is never refused. Text set by code (setText) is taken
// as it is, not cut.
//
// fieldCaption: the name the operator knows the edit by (its label), which
// the sentence of a cut paste names; "" for none (framework/controls/
// qarn_editcolumn.h sets it for an edit stored in a column).
#pragma once

#include "runtime/export.h"
#include "runtime/ui/controls.h"

#include <memory>

class QLineEdit;
class QPlainTextEdit;
class QValidator;

namespace rt::ui {

namespace internal {
class ChangeOrigin;
class PlainTextRules;
class MaskEntry;
struct EditMaskSpec;
}  // namespace internal

enum class TextCase { Any = 0, Upper = 1, Lower = 2 };

// Selection helpers shared by the line-edit based controls (byte positions).
RT_EXPORT int selectLineText(QLineEdit* edit, int start, int length);  // the length selected, in bytes
RT_EXPORT QString selectedLineText(const QLineEdit* edit);
RT_EXPORT int selectedLineStart(const QLineEdit* edit);  // the caret when nothing is selected
RT_EXPORT int selectedLineLength(const QLineEdit* edit);

// SingleLineEdit: one line of text. Hint: a text shown grey in the control
// while it holds no text (focused or not; a layout sets it with "Hint: ..."),
// never part of text(); "" for none. An EditMask shows it while nothing is
// entered; with a string or date mask only while it does not have the focus
// (the mask's places show then).
class RT_EXPORT SingleLineEdit : public Control {
    Q_OBJECT
    Q_PROPERTY(QString Hint READ hint WRITE setHint)
    Q_PROPERTY(bool Password READ password WRITE setPassword)
    Q_PROPERTY(bool DisplayOnly READ displayOnly WRITE setDisplayOnly)
    Q_PROPERTY(int Limit READ limit WRITE setLimit)
    Q_PROPERTY(int CharacterLimit READ characterLimit WRITE setCharacterLimit)
    Q_PROPERTY(int TextCase READ textCaseValue WRITE setTextCaseValue)
    Q_PROPERTY(bool AutoHScroll READ autoHScroll WRITE setAutoHScroll)
    Q_PROPERTY(int Alignment READ alignment WRITE setAlignment)
    Q_PROPERTY(int BorderStyle READ borderStyle WRITE setBorderStyle)
public:
    explicit SingleLineEdit(QObject* parent = nullptr);
    QLineEdit* lineEdit() const;

    QString text() const override;
    void setText(const QString& text) override;   // no editchanged; the new text counts as unmodified

    QString hint() const;
    void setHint(const QString& hint);
    bool password() const { return password_; }
    void setPassword(bool v);
    bool displayOnly() const { return displayOnly_; }
    void setDisplayOnly(bool v);
    int limit() const { return limit_; }
    void setLimit(int bytes);
    int characterLimit() const { return characterLimit_; }
    void setCharacterLimit(int characters);
    TextCase textCase() const { return textCase_; }
    void setTextCase(TextCase c);
    int textCaseValue() const { return int(textCase_); }
    void setTextCaseValue(int v) { setTextCase(TextCase(qBound(0, v, 2))); }
    bool autoHScroll() const { return autoHScroll_; }
    void setAutoHScroll(bool v) { autoHScroll_ = v; }
    QString fieldCaption() const { return fieldCaption_; }
    void setFieldCaption(const QString& caption) { fieldCaption_ = caption; }
    int alignment() const { return alignment_; }
    void setAlignment(int code);
    int borderStyle() const { return borderStyle_; }
    void setBorderStyle(int style);

    int selectText(int start, int length);
    QString selectedText() const;
    int selectedStart() const;
    int selectedLength() const;
    int position() const { return selectedStart(); }
    int replaceText(const QString& text);   // replaces the selection; the bytes inserted
    int cut();
    int copy();
    int paste();
    int clear();                            // deletes the selection
    int undo();
    bool canUndo() const;

protected:
    // What `modified` compares: the text as the operator sees it.
    virtual QString committedText() const;
    // Checks and adapts what the operator typed (case, limits: what does
    // not fit is cut); Invalid refuses the keystroke.
    virtual int validateInput(QString& input, int& position) const;
    void markUnmodified();                  // the current text becomes the reference
    void commit();                          // raises `modified` when the text changed
    bool keyPressed(QKeyEvent* event) override;
    void focusLost() override;
    // True while setText() (or a descendant's) sets the line edit's text:
    // text set by code is not cut to the limits.
    bool settingText_ = false;

private:
    friend class EditValidator;
    QValidator* validator_ = nullptr;
    internal::ChangeOrigin* origin_ = nullptr;  // typed or brought: a cut paste is told
    QString fieldCaption_;
    QString reference_;
    QString shown_;  // the line edit's text before the change validated
    bool password_ = false;
    bool displayOnly_ = false;
    int limit_ = 0;
    int characterLimit_ = 0;
    TextCase textCase_ = TextCase::Any;
    bool autoHScroll_ = true;
    int alignment_ = 0;
    int borderStyle_ = 5;
};

// MultiLineEdit: several lines; Enter starts a new line, so `modified` fires
// on Tab or leaving the control. Text reads with "\r\n" line ends; "\r\n" and
// "\n" are both accepted when set.
class RT_EXPORT MultiLineEdit : public Control {
    Q_OBJECT
    Q_PROPERTY(bool DisplayOnly READ displayOnly WRITE setDisplayOnly)
    Q_PROPERTY(int Limit READ limit WRITE setLimit)
    Q_PROPERTY(int CharacterLimit READ characterLimit WRITE setCharacterLimit)
    Q_PROPERTY(int TextCase READ textCaseValue WRITE setTextCaseValue)
    Q_PROPERTY(bool VScrollBar READ vScrollBar WRITE setVScrollBar)
    Q_PROPERTY(bool HScrollBar READ hScrollBar WRITE setHScrollBar)
    Q_PROPERTY(int Alignment READ alignment WRITE setAlignment)
    Q_PROPERTY(bool Border READ border WRITE setBorder)
    Q_PROPERTY(int BorderStyle READ borderStyle WRITE setBorderStyle)
public:
    explicit MultiLineEdit(QObject* parent = nullptr);
    QPlainTextEdit* textEdit() const;

    QString text() const override;
    void setText(const QString& text) override;

    bool displayOnly() const { return displayOnly_; }
    void setDisplayOnly(bool v);
    int limit() const { return limit_; }
    void setLimit(int bytes);
    int characterLimit() const { return characterLimit_; }
    void setCharacterLimit(int characters);
    TextCase textCase() const { return textCase_; }
    void setTextCase(TextCase c);
    int textCaseValue() const { return int(textCase_); }
    void setTextCaseValue(int v) { setTextCase(TextCase(qBound(0, v, 2))); }
    QString fieldCaption() const { return fieldCaption_; }
    void setFieldCaption(const QString& caption) { fieldCaption_ = caption; }
    bool vScrollBar() const { return vScrollBar_; }
    void setVScrollBar(bool v);
    bool hScrollBar() const { return hScrollBar_; }
    void setHScrollBar(bool v);
    int alignment() const { return alignment_; }
    void setAlignment(int code);
    // The frame: none without Border, else by BorderStyle (controls.h).
    bool border() const { return border_; }
    void setBorder(bool v);
    int borderStyle() const { return borderStyle_; }
    void setBorderStyle(int style);

    // Lines as the control shows them, long lines wrapped at its width.
    int lineCount() const;
    // The pixels of height its text area needs to show these lines whole,
    // as the edit lays them out and scrolls them (the text's margins
    // included); the frame comes on top.
    int textHeight() const;
    int selectText(int start, int length);
    QString selectedText() const;
    int copy();                             // the selection to the clipboard; the bytes copied
    int replaceText(const QString& text);
    int scrollToEnd();

protected:
    void focusLost() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Decides again, at the edit's full width, whether its scroll bar shows
    // (see eventFilter).
    void settleScrollBar();

    internal::PlainTextRules* rules_ = nullptr;     // case and limit of what the operator types
    QString reference_;
    QString fieldCaption_;
    bool displayOnly_ = false;
    int limit_ = 0;
    int characterLimit_ = 0;
    TextCase textCase_ = TextCase::Any;
    bool vScrollBar_ = false;
    bool hScrollBar_ = false;
    int alignment_ = 0;
    bool border_ = true;
    int borderStyle_ = 5;
};

// RichTextEdit: a multi-line edit standing in for the rich-text control.
class RT_EXPORT RichTextEdit : public MultiLineEdit {
    Q_OBJECT
public:
    explicit RichTextEdit(QObject* parent = nullptr) : MultiLineEdit(parent) {}
};

// EditMask: a single-line edit that takes its text through a mask.
//
// String masks: '#' a digit, '!' any character shown in upper case, '^' in
// lower case, 'a' a letter or digit, 'x' any character; every other
// character is shown as it stands ("####-##-##"). Text is what the field
// shows, literals included, with unfilled places dropped at the end.
// Number masks ("###,##0.00", "###0"): digits, a decimal point when the mask
// has decimals, a minus sign when the mask has '-' or '('; at most as many
// whole and decimal digits as the mask has places; shown formatted with the
// mask except while the operator types. Date, datetime and time masks
// ("yyyy-mm-dd", "yyyy/mm/dd", "yyyy-mm-dd hh:mm", "hh:mm:ss"): digits into
// the places of the date parts.
// A field with nothing entered shows nothing at all (no literals) while it
// does not have the focus, and its data is null.
// Entering the field (Tab, Shift+Tab, a click, setFocus) puts the caret on
// its first place when nothing is entered, else selects the whole text, so
// that typing fills the mask from its first place.
class RT_EXPORT EditMask : public SingleLineEdit {
    Q_OBJECT
    Q_PROPERTY(QString Mask READ mask WRITE setMaskText)
    Q_PROPERTY(int MaskDataType READ maskDataTypeValue WRITE setMaskDataTypeValue)
public:
    enum class MaskType { String = 0, Number = 1, Date = 2, DateTime = 3, Time = 4 };
    explicit EditMask(QObject* parent = nullptr);
    ~EditMask() override;

    QString mask() const;
    // Sets the mask; the kind follows from it (date parts: date, datetime or
    // time; '0', ',' or '.' among '#': number; else string).
    void setMaskText(const QString& mask);
    void setMask(const QString& mask, MaskType type);
    MaskType maskType() const;
    int maskDataTypeValue() const { return int(maskType()); }
    void setMaskDataTypeValue(int v) { setMask(mask(), MaskType(qBound(0, v, 4))); }

    QString text() const override;
    void setText(const QString& text) override;

    // The value: a String, a Decimal, a Date, a DateTime or a Time; null
    // when nothing is entered or (dates) the entry is no valid date.
    Value data() const;
    int setData(const Value& value);   // 1; -1 when the value does not fit the mask kind

protected:
    QString committedText() const override;
    int validateInput(QString& input, int& position) const override;
    void focusGained() override;
    void focusLost() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyMask(const QString& mask, MaskType type);
    bool isBlank() const;             // nothing entered
    std::unique_ptr<internal::EditMaskSpec> spec_;   // the mask, its kind and translation (editmask_p.h)
    internal::MaskEntry* entry_ = nullptr;           // the caret on entering; owned by the line edit
};

}  // namespace rt::ui
