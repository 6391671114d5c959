// Edit masks of the line edits: their translation and the caret on entry.
#include "runtime/ui/editmask_p.h"

#include "runtime/datetime.h"
#include "runtime/decimal.h"
#include "runtime/format.h"
#include "runtime/strings.h"

#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <algorithm>

namespace rt::ui {

using namespace internal;

namespace {

// The letter m stands for months and for minutes; readTemporal tells them apart by the
// neighbouring parts.
bool isDatePart(QChar c)
{
    return QStringLiteral("ymdhs").contains(c.toLower());
}

// The parts of a date or time read from the field by the mask's places.
struct TemporalParts {
    // -1 marks a part the mask has no places for.
    int year = -1, month = -1, day = -1, hour = -1, minute = -1, second = -1;
    bool ok = true;
};

// Counts on the text having one character for each mask character, so a run of letters at index i
// of the mask is read from index i of the text. "2004-05-06" through "yyyy-mm-dd" has its runs at
// 0, 5 and 8.
TemporalParts readTemporal(const QString& shown, const QString& mask)
{
    TemporalParts parts;
    const QString m = mask.toLower();
    QChar previous;
    for (int i = 0; i < m.size();) {
        const QChar c = m.at(i);
        int run = 1;
        while (i + run < m.size() && m.at(i + run) == c)
            ++run;
        if (isDatePart(c)) {
            const QString digits = shown.mid(i, run).trimmed();
            bool ok = false;
            const int v = digits.toInt(&ok);
            // A half-filled part fails too: "5 " in an "mm" place converts to 5, but is one digit
            // short of the run.
            if (!ok || digits.size() != run)
                parts.ok = false;
            // One or two year places are windowed: 49 becomes 2049, 50 becomes 1950.
            if (c == QLatin1Char('y'))
                parts.year = run <= 2 ? (v < 50 ? 2000 + v : 1900 + v) : v;
            else if (c == QLatin1Char('d'))
                parts.day = v;
            else if (c == QLatin1Char('h'))
                parts.hour = v;
            else if (c == QLatin1Char('s'))
                parts.second = v;
            else {
                // m: minutes right after an hour or right before seconds.
                int j = i + run;
                // Passes over the literals to the next part. In "yyyy-mm-dd hh:mm" the first m run
                // has y before and d after it, so it is the month; the second follows h, so it is
                // the minute.
                while (j < m.size() && !isDatePart(m.at(j)))
                    ++j;
                const bool minutes = previous == QLatin1Char('h') || (j < m.size() && m.at(j) == QLatin1Char('s'));
                (minutes ? parts.minute : parts.month) = v;
            }
            // Literals leave previous alone, so the h of "hh:mm" still counts across the colon.
            previous = c;
        }
        i += run;
    }
    return parts;
}

}  // namespace

// Translation ---------------------------------------------------------------------------

EditMaskSpec::Kind EditMaskSpec::inferKind(const QString& mask)
{
    const QString m = mask.toLower();
    // Only a doubled letter counts. "mm" decides nothing by itself, since it may be months or
    // minutes.
    const bool date = m.contains(QLatin1String("yy")) || m.contains(QLatin1String("dd"));
    const bool time = m.contains(QLatin1String("hh")) || m.contains(QLatin1String("ss"));
    if (date && time)
        return Kind::DateTime;
    if (date)
        return Kind::Date;
    if (time)
        return Kind::Time;
    // '#' alone is not enough: "###-###" stays a string mask, while "#,##0" is a number mask.
    if ((m.contains(QLatin1Char('#')) || m.contains(QLatin1Char('0')))
        && (m.contains(QLatin1Char('0')) || m.contains(QLatin1Char(',')) || m.contains(QLatin1Char('.'))))
        return Kind::Number;
    return Kind::String;
}

EditMaskSpec EditMaskSpec::of(const QString& mask, Kind kind)
{
    EditMaskSpec s;
    s.mask = mask;
    s.kind = kind;
    if (kind == Kind::Number) {
        const QString section = mask.section(QLatin1Char(';'), 0, 0);
        const qsizetype point = section.indexOf(QLatin1Char('.'));
        // Only the section before the first ';' is counted: "#,##0.00" gives 4 whole digits and 2
        // decimals.
        for (qsizetype i = 0; i < section.size(); ++i) {
            const QChar c = section.at(i);
            if (c == QLatin1Char('#') || c == QLatin1Char('0'))
                (point >= 0 && i > point ? s.decimals : s.wholeDigits)++;
        }
        // Looked for in the whole mask, so a negative section as in "#,##0;(#,##0)" allows the
        // sign as well.
        s.allowSign = mask.contains(QLatin1Char('-')) || mask.contains(QLatin1Char('('));
        return s;
    }
    if (mask.isEmpty())
        return s;
    // These characters mean something in a Qt input mask, so as literals they need a backslash.
    static const QString special = QStringLiteral("AaNnXx90Dd#HhBb><!;[]{}\\");
    enum Mode { Off, Up, Low } mode = Off;
    QString& out = s.inputMask;
    // A case switch holds until the next one, so it is written only where the mode changes:
    // "!!-##" becomes ">xx-!99; ". Switches and backslashes take no position in the field, which
    // keeps mask and field indexes equal.
    auto setMode = [&](Mode m) {
        if (m != mode) {
            out += m == Up ? QLatin1Char('>') : m == Low ? QLatin1Char('<') : QLatin1Char('!');
            mode = m;
        }
    };
    const bool temporal = s.isTemporal();
    for (const QChar c : mask) {
        const QChar l = c.toLower();
        // Digit and letter places take no blank, so a typed blank (the
        // " " of "2004-05-06 11:22") passes over the literal.
        if (temporal && isDatePart(c)) {
            setMode(Off);
            out += QLatin1Char('9');
        } else if (!temporal && c == QLatin1Char('#')) {
            setMode(Off);
            out += QLatin1Char('9');
        } else if (!temporal && c == QLatin1Char('!')) {
            setMode(Up);
            out += QLatin1Char('x');
        } else if (!temporal && c == QLatin1Char('^')) {
            setMode(Low);
            out += QLatin1Char('x');
        } else if (!temporal && l == QLatin1Char('a')) {
            setMode(Off);
            out += QLatin1Char('N');
        } else if (!temporal && l == QLatin1Char('x')) {
            setMode(Off);
            out += QLatin1Char('x');
        } else {
            if (special.contains(c))
                out += QLatin1Char('\\');
            out += c;
        }
    }
    // What follows the ';' is Qt's blank character. Unfilled places therefore show as spaces,
    // which isBlank and readTemporal count on.
    out += QLatin1String("; ");
    return s;
}

EditMaskSpec internal::columnMask(const QString& mask, Type type)
{
    EditMaskSpec::Kind kind = EditMaskSpec::inferKind(mask);
    const bool letters = std::any_of(mask.begin(), mask.end(),
                                     [](QChar c) { return QStringLiteral("!^ax").contains(c.toLower()); });
    if (kind == EditMaskSpec::Kind::String && isNumericType(type) && mask.contains(QLatin1Char('#')) && !letters)
        kind = EditMaskSpec::Kind::Number;
    EditMaskSpec spec = EditMaskSpec::of(mask, kind);
    if (kind == EditMaskSpec::Kind::Number && isNumericType(type))
        spec.allowSign = true;
    return spec;
}

// Display ---------------------------------------------------------------------------

QString EditMaskSpec::shownValue(const Value& value) const
{
    if (value.isNull())
        return {};
    if (kind != Kind::String || value.type() != Type::String || !hasInputMask())
        return formatValue(value, mask);
    const QString text = value.toString();
    QString out;
    qsizetype next = 0;
    // Literals are written even past the end of the text, so "01" through "###-###" builds "01 -"
    // and trailing blanks, and rightTrim leaves "01 -".
    for (int i = 0; i < mask.size(); ++i) {
        const QChar c = mask.at(i);
        if (!isPlace(i)) {
            out += c;
        } else if (next >= text.size()) {
            out += QLatin1Char(' ');
        } else {
            // A surrogate pair is one character and fills one place, so both halves are taken
            // together.
            const qsizetype units = text.at(next).isHighSurrogate() && next + 1 < text.size() ? 2 : 1;
            const QString character = text.mid(next, units);
            next += units;
            out += c == QLatin1Char('!') ? character.toUpper()
                                         : (c == QLatin1Char('^') ? character.toLower() : character);
        }
    }
    out += text.mid(next);
    return rightTrim(out);
}

bool EditMaskSpec::isPlace(int index) const
{
    // A number mask has no input mask, so none of its characters is a place.
    if (!hasInputMask() || index < 0 || index >= mask.size())
        return false;
    const QChar c = mask.at(index);
    // Must accept the same characters that of() turns into places, or blanks and caret positions
    // would be looked for at literals.
    return isTemporal() ? isDatePart(c) : QStringLiteral("#!^ax").contains(c.toLower());
}

int EditMaskSpec::firstPlace() const
{
    for (int i = 0; i < mask.size(); ++i)
        if (isPlace(i))
            return i;
    return 0;
}

bool EditMaskSpec::isBlank(const QLineEdit* edit) const
{
    if (!edit)
        return true;
    // The edit may be without its input mask although the spec has one: EditMask takes it off
    // while a blank field is not focused.
    if (!hasInputMask() || edit->inputMask().isEmpty())
        return edit->text().trimmed().isEmpty();
    // displayText keeps a character for every position, whereas text() leaves the blanks out and
    // would shift the indexes.
    const QString shown = edit->displayText();
    for (int i = 0; i < shown.size(); ++i)
        if (isPlace(i) && shown.at(i) != QLatin1Char(' '))
            return false;
    return true;
}

QString EditMaskSpec::shownText(const QLineEdit* edit) const
{
    if (!edit || isBlank(edit))
        return {};
    if (!hasInputMask() || edit->inputMask().isEmpty())
        return edit->text();
    return rt::rightTrim(edit->displayText());
}

int EditMaskSpec::validateNumber(const QString& input) const
{
    int whole = 0, places = 0;
    bool point = false;
    for (int i = 0; i < input.size(); ++i) {
        const QChar c = input.at(i);
        if (c.isDigit())
            (point ? places : whole)++;
        else if (c == QLatin1Char('.') && decimals > 0 && !point)
            point = true;
        else if (c == QLatin1Char('-') && allowSign && i == 0)
            continue;
        else if (c != QLatin1Char(','))
            return QValidator::Invalid;
    }
    // With "#,##0.00", "1,234.5" counts 4 whole digits and 1 decimal and passes, while "12345" has
    // one whole digit too many. Empty input passes as well, so the field can be cleared.
    if ((wholeDigits > 0 && whole > wholeDigits) || places > decimals)
        return QValidator::Invalid;
    return QValidator::Acceptable;
}

Value EditMaskSpec::temporalValue(const QString& shown) const
{
    const Type t = kind == Kind::Date ? Type::Date : kind == Kind::Time ? Type::Time : Type::DateTime;
    const TemporalParts p = readTemporal(shown, mask);
    if (shown.trimmed().isEmpty() || !p.ok)
        return Value::null(t);
    const QDate d = kind == Kind::Time ? QDate() : rt::date(p.year, p.month, p.day);
    // Parts the mask lacks count as 0 here, so "hh:mm" gives a time with 0 seconds. Date parts get
    // no such default.
    const QTime tm = rt::time(qMax(0, p.hour), qMax(0, p.minute), qMax(0, p.second));
    if (t == Type::Date)
        return d.isValid() ? Value(d) : Value::null(t);
    if (t == Type::Time)
        return tm.isValid() ? Value(tm) : Value::null(t);
    return d.isValid() && tm.isValid() ? Value(rt::datetime(d, tm)) : Value::null(t);
}

QString internal::canonicalNumber(const QString& shown)
{
    QString digits;
    for (const QChar c : shown) {
        if (c.isDigit() || c == QLatin1Char('.') || c == QLatin1Char('-'))
            digits.append(c);
    }
    if (digits.isEmpty())
        return {};
    // Only digits, points and minus signs reach the parser. A text that does not parse gives the
    // same empty string as one without digits, so callers test for empty before they parse the
    // result again.
    const std::optional<Decimal> d = Decimal::parse(digits);
    return d ? d->normalized().toString() : QString();
}

// Entry ---------------------------------------------------------------------------------

void internal::enterMaskedEdit(QLineEdit* edit, const EditMaskSpec& spec)
{
    if (!edit)
        return;
    if (!spec.isBlank(edit))
        edit->selectAll();
    else if (spec.hasInputMask() && !edit->inputMask().isEmpty())
        edit->setCursorPosition(spec.firstPlace());
    else
        edit->setCursorPosition(0);
}

MaskEntry::MaskEntry(QLineEdit* edit, const EditMaskSpec& spec) : QObject(edit), edit_(edit), spec_(spec) {}

bool MaskEntry::eventFilter(QObject* watched, QEvent* event)
{
    return watched == edit_ && handle(event);
}

bool MaskEntry::handle(QEvent* event)
{
    switch (event->type()) {
    case QEvent::FocusIn: {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
            return false;
        // The edit's own handling first: it moves the caret on a Tab.
        static_cast<QObject*>(edit_)->event(event);
        enterMaskedEdit(edit_, spec_);
        // A focusing click arrives as focus, press and release. The two flags carry it from one
        // event to the next, since the caret can be settled only at the release.
        focusByClick_ = reason == Qt::MouseFocusReason;
        pressEntering_ = false;
        // The edit has handled the event already; true keeps Qt from delivering it a second time.
        return true;
    }
    case QEvent::MouseButtonPress:
        // A press without a new focus just before it clears the mark, so a later click into a
        // filled field places the caret as usual.
        pressEntering_ = focusByClick_;
        focusByClick_ = false;
        return false;
    case QEvent::MouseButtonRelease:
        if (!pressEntering_) {
            // A click into a blank field that holds the focus already (the
            // first field of a window just opened): typing fills it from its
            // first place all the same, wherever the click landed.
            if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton || !spec_.isBlank(edit_))
                return false;
            static_cast<QObject*>(edit_)->event(event);
            enterMaskedEdit(edit_, spec_);
            return true;
        }
        // By now the edit has put the caret where the click landed, and the entry rule replaces
        // that.
        pressEntering_ = false;
        static_cast<QObject*>(edit_)->event(event);
        enterMaskedEdit(edit_, spec_);
        return true;
    case QEvent::KeyPress:
    case QEvent::FocusOut:
        // Ends a pending entry, so that a later release does not select what has been typed
        // meanwhile.
        focusByClick_ = pressEntering_ = false;
        return false;
    default:
        return false;
    }
}

}  // namespace rt::ui
