// Private: the edit masks of the line edits, shared by the EditMask control
// (edits.h) and the DataWindow control's editor of "editmask" columns.
//
// Translation (EditMaskSpec): string, date, datetime and time masks become a
// Qt input mask, one field position for each character of the mask: the
// places take what the operator types (a digit or letter place takes no
// blank), the literals ("-", "/", ":", " ", ",") stand fixed and typing
// passes over them, typed or not; Backspace and Delete blank a place and
// keep the literals. Unfilled places show as blanks. Number masks have no
// input mask: the text is a number, checked by validateNumber().
//
// Display (EditMaskSpec::shownValue): what a masked field or cell shows
// when it is not being edited, drawn or printed. A text through a string
// mask keeps every character it holds: the places take its characters as
// they are, whatever the place admits for typing ("######" shows "010020"
// as "010020", never as the number 10020); a number, date or time goes
// through its mask as through a display format (runtime/format.h).
//
// Entry (MaskEntry): when the operator or the program enters a masked edit
// (Tab, Shift+Tab, a click, setFocus, the DataWindow moving its editor on),
// a field with nothing entered gets the caret at its first place, and a
// field holding a value has its whole text selected, so that typing
// replaces it from the first place. A click that enters the field ends the
// same way wherever it landed, and so does a click into a blank field that
// holds the focus already. The focus coming back from another window or
// a pop-up leaves the caret where it was.
#pragma once

#include "runtime/ui/edits.h"

#include <QObject>
#include <QValidator>

class QLineEdit;

#pragma GCC visibility push(hidden)

namespace rt::ui::internal {

// Hidden itself: a public header names it (before the pragma above).
struct [[gnu::visibility("hidden")]] EditMaskSpec {
    using Kind = EditMask::MaskType;

    QString mask;
    Kind kind = Kind::String;
    QString inputMask;    // string and date kinds; "" for a number mask or no mask
    int wholeDigits = 0;  // number kind: the places before the point (0: any number)
    int decimals = 0;     // number kind: the places after it
    bool allowSign = false;

    // The kind a mask shows by itself: date parts give a date, datetime or
    // time mask; '0', ',' or '.' among '#' a number mask; else a string mask.
    static Kind inferKind(const QString& mask);
    static EditMaskSpec of(const QString& mask, Kind kind);

    bool isTemporal() const { return kind == Kind::Date || kind == Kind::DateTime || kind == Kind::Time; }
    bool hasInputMask() const { return !inputMask.isEmpty(); }
    bool isPlace(int index) const;  // a place (not a literal) at a character index of the mask
    int firstPlace() const;         // 0 without places

    // The value as the field shows it when not being edited. A text through
    // a string mask: each place takes the next character ('!' in capitals,
    // '^' in small letters), the literals stand between, places past the
    // text's end are blank and characters past the last place follow;
    // blanks at the end are dropped, as the field drops them ("###-###"
    // "0100" -> "010-0"). Any other value, or any value through a number or
    // date mask, is formatted with the mask as its display format. A null
    // is "".
    QString shownValue(const Value& value) const;

    // Nothing entered: no place filled (an input mask that is not set yet
    // counts by the edit's text).
    bool isBlank(const QLineEdit* edit) const;
    // The text as the field shows it, blanks at the end dropped; "" when blank.
    QString shownText(const QLineEdit* edit) const;
    // A QValidator::State for the text of a number mask: digits within the
    // places, ',' anywhere, one '.' when the mask has decimals, a leading
    // '-' when allowSign.
    int validateNumber(const QString& input) const;
    // The value a date or time field shows (a Date, DateTime or Time);
    // null when a part is missing or the parts make no such day or time.
    Value temporalValue(const QString& shown) const;
};

// The mask of a DataWindow column of `type`: the kind the mask shows, except
// that a mask of digit places alone ("######") on a number column is a
// number mask; on a string column it stays a string mask. A number column
// takes a leading minus whatever its mask.
EditMaskSpec columnMask(const QString& mask, Type type);

// The number "1,234.5" as "1234.5"; "" when the text holds no number.
QString canonicalNumber(const QString& shown);

// A number mask's check on a line edit of its own (the EditMask control
// checks through its own validator).
class MaskNumberValidator : public QValidator {
public:
    MaskNumberValidator(const EditMaskSpec& spec, QObject* parent) : QValidator(parent), spec_(spec) {}
    State validate(QString& input, int&) const override { return State(spec_.validateNumber(input)); }

private:
    EditMaskSpec spec_;
};

// Places the caret of a masked line edit as a new entry does (see above).
void enterMaskedEdit(QLineEdit* edit, const EditMaskSpec& spec);

// Applies the entry rule to a line edit on its focus and on the click that
// gave it the focus. The edit handles those events first, so this runs
// after the handlers of the owner: either as the edit's first installed
// event filter (it then runs last) or through handle() called from the
// owner's filter. Owned by the edit.
// Hidden itself: a public header names it (before the pragma above).
class [[gnu::visibility("hidden")]] MaskEntry : public QObject {
public:
    MaskEntry(QLineEdit* edit, const EditMaskSpec& spec);

    void setSpec(const EditMaskSpec& spec) { spec_ = spec; }
    // True when the event was delivered here and is done with.
    bool handle(QEvent* event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* edit_;
    EditMaskSpec spec_;
    bool focusByClick_ = false;   // focus by a click whose press is still to come
    bool pressEntering_ = false;  // that press came; its release enters
};

}  // namespace rt::ui::internal

#pragma GCC visibility pop
