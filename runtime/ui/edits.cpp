#include "runtime/ui/edits.h"

#include "runtime/ui/edits_p.h"

#include "runtime/datetime.h"
#include "runtime/format.h"
#include "runtime/strings.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QValidator>

namespace rt::ui {

namespace {

QString applyCase(const QString& text, TextCase c)
{
    switch (c) {
    case TextCase::Upper: return rt::upper(text);
    case TextCase::Lower: return rt::lower(text);
    default: return text;
    }
}

}  // namespace

// The validator of the line edits: hands each edit to its control.
class EditValidator : public QValidator {
public:
    explicit EditValidator(SingleLineEdit* owner) : QValidator(owner), owner_(owner) {}
    State validate(QString& input, int& position) const override
    {
        return State(owner_->validateInput(input, position));
    }

private:
    SingleLineEdit* owner_;
};

// Selection helpers --------------------------------------------------------------

int selectLineText(QLineEdit* edit, int start, int length)
{
    if (!edit)
        return -1;
    const QString t = edit->text();
    const int from = charIndexOfByte(t, qMax(1, start));
    if (length <= 0) {
        edit->setCursorPosition(from);
        return 0;
    }
    const int to = charIndexOfByte(t, qMax(1, start) + length);
    edit->setSelection(from, to - from);
    return byteOfCharIndex(t, to) - byteOfCharIndex(t, from);
}

QString selectedLineText(const QLineEdit* edit)
{
    return edit ? edit->selectedText() : QString();
}

int selectedLineStart(const QLineEdit* edit)
{
    if (!edit)
        return 0;
    const int index = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
    return byteOfCharIndex(edit->text(), index);
}

int selectedLineLength(const QLineEdit* edit)
{
    return edit ? int(gbkLength(edit->selectedText())) : 0;
}

// SingleLineEdit -------------------------------------------------------------------

SingleLineEdit::SingleLineEdit(QObject* parent) : Control(parent)
{
    auto* e = new QLineEdit;
    validator_ = new EditValidator(this);
    e->setValidator(validator_);
    setPeer(e, Qt::StrongFocus);
    setSize(400, 80);
    setBorderStyle(borderStyle_);
    connect(e, &QLineEdit::textEdited, this, [this] { raise(QStringLiteral("editchanged")); });
}

QLineEdit* SingleLineEdit::lineEdit() const
{
    return qobject_cast<QLineEdit*>(widget());
}

QString SingleLineEdit::text() const
{
    return lineEdit() ? lineEdit()->text() : QString();
}

QString SingleLineEdit::hint() const
{
    return lineEdit() ? lineEdit()->placeholderText() : QString();
}

void SingleLineEdit::setHint(const QString& hint)
{
    if (QLineEdit* e = lineEdit())
        e->setPlaceholderText(hint);
}

void SingleLineEdit::setText(const QString& text)
{
    if (QLineEdit* e = lineEdit())
        e->setText(text);
    markUnmodified();
}

void SingleLineEdit::setPassword(bool v)
{
    password_ = v;
    if (QLineEdit* e = lineEdit())
        e->setEchoMode(v ? QLineEdit::Password : QLineEdit::Normal);
}

void SingleLineEdit::setDisplayOnly(bool v)
{
    displayOnly_ = v;
    if (QLineEdit* e = lineEdit())
        e->setReadOnly(v);
}

void SingleLineEdit::setLimit(int bytes)
{
    limit_ = qMax(0, bytes);
}

void SingleLineEdit::setTextCase(TextCase c)
{
    textCase_ = c;
}

void SingleLineEdit::setAlignment(int code)
{
    alignment_ = code;
    if (QLineEdit* e = lineEdit())
        e->setAlignment(alignmentOf(code));
}

void SingleLineEdit::setBorderStyle(int style)
{
    borderStyle_ = style;
    if (QLineEdit* e = lineEdit())
        e->setFrame(style != 0);
}

int SingleLineEdit::selectText(int start, int length)
{
    return selectLineText(lineEdit(), start, length);
}

QString SingleLineEdit::selectedText() const
{
    return selectedLineText(lineEdit());
}

int SingleLineEdit::selectedStart() const
{
    return selectedLineStart(lineEdit());
}

int SingleLineEdit::selectedLength() const
{
    return selectedLineLength(lineEdit());
}

int SingleLineEdit::replaceText(const QString& text)
{
    QLineEdit* e = lineEdit();
    if (!e)
        return -1;
    e->insert(text);
    return int(gbkLength(text));
}

int SingleLineEdit::cut()
{
    QLineEdit* e = lineEdit();
    if (!e)
        return -1;
    const int n = selectedLength();
    e->cut();
    return n;
}

int SingleLineEdit::copy()
{
    QLineEdit* e = lineEdit();
    if (!e)
        return -1;
    e->copy();
    return selectedLength();
}

int SingleLineEdit::paste()
{
    QLineEdit* e = lineEdit();
    if (!e)
        return -1;
    const qsizetype before = gbkLength(e->text());
    e->paste();
    return int(qMax<qsizetype>(0, gbkLength(e->text()) - before));
}

int SingleLineEdit::clear()
{
    QLineEdit* e = lineEdit();
    if (!e)
        return -1;
    const int n = selectedLength();
    e->del();
    return n;
}

int SingleLineEdit::undo()
{
    QLineEdit* e = lineEdit();
    if (!e || !e->isUndoAvailable())
        return -1;
    e->undo();
    return 1;
}

bool SingleLineEdit::canUndo() const
{
    return lineEdit() && lineEdit()->isUndoAvailable();
}

QString SingleLineEdit::committedText() const
{
    return text();
}

int SingleLineEdit::validateInput(QString& input, int& position) const
{
    input = applyCase(input, textCase_);
    if (limit_ > 0 && gbkLength(input) > limit_)
        return QValidator::Invalid;
    return QValidator::Acceptable;
}

void SingleLineEdit::markUnmodified()
{
    reference_ = committedText();
}

void SingleLineEdit::commit()
{
    const QString now = committedText();
    if (now == reference_)
        return;
    reference_ = now;
    raise(QStringLiteral("modified"));
}

bool SingleLineEdit::keyPressed(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return false;
    // The key then goes on to the window (its default button), unless the
    // modified handler moved the focus: that answered the key.
    const QPointer<QWidget> before = QApplication::focusWidget();
    commit();
    return QApplication::focusWidget() != before;
}

void SingleLineEdit::focusLost()
{
    QPointer<SingleLineEdit> self(this);
    commit();
    if (self && rt::isValid(self))
        Control::focusLost();
}

// Plain-text edits ------------------------------------------------------------------

namespace {

// A character index of the "\r\n" text as an index of the plain text.
int plainIndex(const QString& platformText, int index)
{
    int crs = 0;
    for (int i = 0; i < index && i < platformText.size(); ++i) {
        if (platformText.at(i) == QLatin1Char('\r'))
            ++crs;
    }
    return index - crs;
}

// A plain-text index as an index of the "\r\n" text.
int platformIndex(const QString& plainText, int index)
{
    int lfs = 0;
    for (int i = 0; i < index && i < plainText.size(); ++i) {
        if (plainText.at(i) == QLatin1Char('\n'))
            ++lfs;
    }
    return index + lfs;
}

QString toPlatform(QString plain)
{
    return plain.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
}

}  // namespace

QString plainEditText(const QPlainTextEdit* edit)
{
    return edit ? toPlatform(edit->toPlainText()) : QString();
}

int selectPlainText(QPlainTextEdit* edit, int start, int length)
{
    if (!edit)
        return -1;
    const QString t = plainEditText(edit);
    const int from = charIndexOfByte(t, qMax(1, start));
    const int to = length > 0 ? charIndexOfByte(t, qMax(1, start) + length) : from;
    QTextCursor c = edit->textCursor();
    c.setPosition(plainIndex(t, from));
    c.setPosition(plainIndex(t, to), QTextCursor::KeepAnchor);
    edit->setTextCursor(c);
    return byteOfCharIndex(t, to) - byteOfCharIndex(t, from);
}

QString selectedPlainText(const QPlainTextEdit* edit)
{
    if (!edit)
        return {};
    QString s = edit->textCursor().selectedText();
    s.replace(QChar::ParagraphSeparator, QLatin1String("\r\n"));
    return s;
}

int selectedPlainStart(const QPlainTextEdit* edit)
{
    if (!edit)
        return 0;
    const QString plain = edit->toPlainText();
    return byteOfCharIndex(toPlatform(plain), platformIndex(plain, edit->textCursor().selectionStart()));
}

int selectedPlainLength(const QPlainTextEdit* edit)
{
    return int(gbkLength(selectedPlainText(edit)));
}

PlainTextRules::PlainTextRules(QPlainTextEdit* edit, std::function<void()> edited)
    : QObject(edit), edit_(edit), edited_(std::move(edited))
{
    connect(edit, &QPlainTextEdit::textChanged, this, &PlainTextRules::changed);
    connect(edit->document(), &QTextDocument::contentsChange, this, [this](int position, int, int) {
        if (!programmatic_)
            previousCursor_ = position;
    });
}

void PlainTextRules::setText(const QString& text)
{
    QString plain = text;
    plain.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    programmatic_ = true;
    edit_->setPlainText(plain);
    programmatic_ = false;
    previous_ = edit_->toPlainText();
}

void PlainTextRules::changed()
{
    if (programmatic_)
        return;
    const QString now = edit_->toPlainText();
    const QString cased = applyCase(now, textCase);
    if (limit > 0 && gbkLength(toPlatform(cased)) > limit) {
        // Over the limit: the edit is refused.
        programmatic_ = true;
        edit_->setPlainText(previous_);
        QTextCursor c = edit_->textCursor();
        c.setPosition(qMin<int>(previousCursor_, int(previous_.size())));
        edit_->setTextCursor(c);
        programmatic_ = false;
        return;
    }
    if (cased != now) {
        const int pos = edit_->textCursor().position();
        programmatic_ = true;
        edit_->setPlainText(cased);
        QTextCursor c = edit_->textCursor();
        c.setPosition(qMin<int>(pos, int(cased.size())));
        edit_->setTextCursor(c);
        programmatic_ = false;
    }
    previous_ = cased;
    if (edited_)
        edited_();
}

// MultiLineEdit ----------------------------------------------------------------------

MultiLineEdit::MultiLineEdit(QObject* parent) : Control(parent)
{
    auto* e = new QPlainTextEdit;
    e->setTabChangesFocus(true);
    e->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setPeer(e, Qt::StrongFocus);
    watchMouse(e->viewport());
    setSize(500, 200);
    setVScrollBar(false);
    setHScrollBar(false);
    rules_ = new PlainTextRules(e, [this] { raise(QStringLiteral("editchanged")); });
}

QPlainTextEdit* MultiLineEdit::textEdit() const
{
    return qobject_cast<QPlainTextEdit*>(widget());
}

QString MultiLineEdit::text() const
{
    return plainEditText(textEdit());
}

void MultiLineEdit::setText(const QString& text)
{
    if (textEdit())
        rules_->setText(text);
    reference_ = this->text();
}

void MultiLineEdit::setLimit(int bytes)
{
    limit_ = qMax(0, bytes);
    rules_->limit = limit_;
}

void MultiLineEdit::setTextCase(TextCase c)
{
    textCase_ = c;
    rules_->textCase = c;
}

void MultiLineEdit::setDisplayOnly(bool v)
{
    displayOnly_ = v;
    if (QPlainTextEdit* e = textEdit())
        e->setReadOnly(v);
}

void MultiLineEdit::setVScrollBar(bool v)
{
    vScrollBar_ = v;
    if (QPlainTextEdit* e = textEdit())
        e->setVerticalScrollBarPolicy(v ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

void MultiLineEdit::setHScrollBar(bool v)
{
    hScrollBar_ = v;
    if (QPlainTextEdit* e = textEdit()) {
        e->setHorizontalScrollBarPolicy(v ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        e->setLineWrapMode(v ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
    }
}

void MultiLineEdit::setAlignment(int code)
{
    alignment_ = code;
    if (QPlainTextEdit* e = textEdit()) {
        QTextOption option = e->document()->defaultTextOption();
        option.setAlignment(alignmentOf(code) & Qt::AlignHorizontal_Mask);
        e->document()->setDefaultTextOption(option);
    }
}

void MultiLineEdit::setBorder(bool v)
{
    border_ = v;
    applyBorder(textEdit(), v ? borderStyle_ : 0, v);
}

void MultiLineEdit::setBorderStyle(int style)
{
    borderStyle_ = style;
    applyBorder(textEdit(), border_ ? style : 0, border_);
}

int MultiLineEdit::lineCount() const
{
    QPlainTextEdit* e = textEdit();
    if (!e)
        return 0;
    // Before the edit was first shown its viewport has not been laid out
    // yet: the area inside the frame stands in for it.
    const bool laidOut = e->isVisible() && !e->testAttribute(Qt::WA_PendingResizeEvent);
    const int viewWidth = laidOut ? e->viewport()->width() : e->contentsRect().width();
    const qreal width = e->lineWrapMode() == QPlainTextEdit::NoWrap
        ? 1e9
        : qMax<qreal>(1, viewWidth - 2 * e->document()->documentMargin());
    int lines = 0;
    for (QTextBlock b = e->document()->begin(); b.isValid(); b = b.next()) {
        QTextLayout layout(b.text(), e->font());
        layout.beginLayout();
        int n = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            ++n;
        }
        layout.endLayout();
        lines += qMax(1, n);
    }
    return lines;
}

int MultiLineEdit::selectText(int start, int length)
{
    return selectPlainText(textEdit(), start, length);
}

QString MultiLineEdit::selectedText() const
{
    return selectedPlainText(textEdit());
}

int MultiLineEdit::copy()
{
    QPlainTextEdit* e = textEdit();
    if (!e)
        return -1;
    e->copy();
    return int(gbkLength(selectedText()));
}

int MultiLineEdit::replaceText(const QString& text)
{
    QPlainTextEdit* e = textEdit();
    if (!e)
        return -1;
    QString plain = text;
    plain.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    e->insertPlainText(plain);
    return int(gbkLength(text));
}

int MultiLineEdit::scrollToEnd()
{
    QPlainTextEdit* e = textEdit();
    if (!e)
        return -1;
    e->verticalScrollBar()->setValue(e->verticalScrollBar()->maximum());
    return 1;
}

void MultiLineEdit::focusLost()
{
    QPointer<MultiLineEdit> self(this);
    const QString now = text();
    if (now != reference_) {
        reference_ = now;
        if (!raise(QStringLiteral("modified")))
            return;
    }
    if (self && rt::isValid(self))
        Control::focusLost();
}

// EditMask -----------------------------------------------------------------------------

namespace {

bool isTemporal(EditMask::MaskType t)
{
    return t == EditMask::MaskType::Date || t == EditMask::MaskType::DateTime || t == EditMask::MaskType::Time;
}

EditMask::MaskType inferType(const QString& mask)
{
    const QString m = mask.toLower();
    const bool date = m.contains(QLatin1String("yy")) || m.contains(QLatin1String("dd"));
    const bool time = m.contains(QLatin1String("hh")) || m.contains(QLatin1String("ss"));
    if (date && time)
        return EditMask::MaskType::DateTime;
    if (date)
        return EditMask::MaskType::Date;
    if (time)
        return EditMask::MaskType::Time;
    if (m.contains(QLatin1Char('#')) || m.contains(QLatin1Char('0'))) {
        if (m.contains(QLatin1Char('0')) || m.contains(QLatin1Char(',')) || m.contains(QLatin1Char('.')))
            return EditMask::MaskType::Number;
    }
    return EditMask::MaskType::String;
}

// The parts of a date or time read from the field by the mask's places.
struct TemporalParts {
    int year = -1, month = -1, day = -1, hour = -1, minute = -1, second = -1;
    bool ok = true;
};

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
        if (QStringLiteral("ymdhs").contains(c)) {
            bool ok = false;
            const int v = shown.mid(i, run).trimmed().toInt(&ok);
            if (!ok || shown.mid(i, run).trimmed().size() != run)
                parts.ok = false;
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
                while (j < m.size() && !QStringLiteral("ymdhs").contains(m.at(j)))
                    ++j;
                const bool minutes = previous == QLatin1Char('h') || (j < m.size() && m.at(j) == QLatin1Char('s'));
                (minutes ? parts.minute : parts.month) = v;
            }
            previous = c;
        }
        i += run;
    }
    return parts;
}

QString canonicalNumber(const QString& shown)
{
    QString digits;
    for (const QChar c : shown) {
        if (c.isDigit() || c == QLatin1Char('.') || c == QLatin1Char('-'))
            digits.append(c);
    }
    if (digits.isEmpty())
        return {};
    const std::optional<Decimal> d = Decimal::parse(digits);
    return d ? d->normalized().toString() : QString();
}

}  // namespace

EditMask::EditMask(QObject* parent) : SingleLineEdit(parent) {}

void EditMask::setMaskText(const QString& mask)
{
    setMask(mask, inferType(mask));
}

void EditMask::setMask(const QString& mask, MaskType type)
{
    const Value before = data();
    mask_ = mask;
    type_ = type;
    applyMask();
    setData(before);
}

void EditMask::applyMask()
{
    QLineEdit* e = lineEdit();
    qtMask_.clear();
    wholeDigits_ = decimals_ = 0;
    allowSign_ = false;
    if (type_ == MaskType::Number) {
        const QString section = mask_.section(QLatin1Char(';'), 0, 0);
        const qsizetype point = section.indexOf(QLatin1Char('.'));
        for (qsizetype i = 0; i < section.size(); ++i) {
            const QChar c = section.at(i);
            if (c == QLatin1Char('#') || c == QLatin1Char('0'))
                (point >= 0 && i > point ? decimals_ : wholeDigits_)++;
        }
        allowSign_ = mask_.contains(QLatin1Char('-')) || mask_.contains(QLatin1Char('('));
    } else if (!mask_.isEmpty()) {
        static const QString special = QStringLiteral("AaNnXx90Dd#HhBb><!;[]{}\\");
        enum { Off, Up, Low } mode = Off;
        auto setMode = [&](int m) {
            if (m != mode) {
                qtMask_ += m == Up ? QLatin1Char('>') : m == Low ? QLatin1Char('<') : QLatin1Char('!');
                mode = decltype(mode)(m);
            }
        };
        for (const QChar c : mask_) {
            const QChar l = c.toLower();
            if (isTemporal(type_) && QStringLiteral("ymdhs").contains(l)) {
                setMode(Off);
                qtMask_ += QLatin1Char('0');
            } else if (!isTemporal(type_) && c == QLatin1Char('#')) {
                setMode(Off);
                qtMask_ += QLatin1Char('0');
            } else if (!isTemporal(type_) && c == QLatin1Char('!')) {
                setMode(Up);
                qtMask_ += QLatin1Char('x');
            } else if (!isTemporal(type_) && c == QLatin1Char('^')) {
                setMode(Low);
                qtMask_ += QLatin1Char('x');
            } else if (!isTemporal(type_) && l == QLatin1Char('a')) {
                setMode(Off);
                qtMask_ += QLatin1Char('n');
            } else if (!isTemporal(type_) && l == QLatin1Char('x')) {
                setMode(Off);
                qtMask_ += QLatin1Char('x');
            } else {
                if (special.contains(c))
                    qtMask_ += QLatin1Char('\\');
                qtMask_ += c;
            }
        }
        qtMask_ += QLatin1String("; ");
    }
    if (e) {
        e->setInputMask(QString());
        e->clear();
    }
    markUnmodified();
}

bool EditMask::isBlank() const
{
    QLineEdit* e = lineEdit();
    if (!e)
        return true;
    if (type_ == MaskType::Number || qtMask_.isEmpty() || e->inputMask().isEmpty())
        return e->text().trimmed().isEmpty();
    // Literals only: nothing at the places.
    const QString shown = e->displayText();
    const QString m = mask_;
    for (int i = 0; i < shown.size() && i < m.size(); ++i) {
        const QChar c = m.at(i);
        const QChar l = c.toLower();
        const bool place = isTemporal(type_) ? QStringLiteral("ymdhs").contains(l)
                                             : QStringLiteral("#!^ax").contains(l);
        if (place && shown.at(i) != QLatin1Char(' '))
            return false;
    }
    return true;
}

QString EditMask::text() const
{
    QLineEdit* e = lineEdit();
    if (!e || isBlank())
        return {};
    if (type_ == MaskType::Number || qtMask_.isEmpty())
        return e->text();
    return rt::rightTrim(e->displayText());
}

void EditMask::setText(const QString& text)
{
    QLineEdit* e = lineEdit();
    if (!e)
        return;
    if (type_ == MaskType::Number) {
        const QString canonical = canonicalNumber(text);
        if (canonical.isEmpty())
            e->clear();
        else if (hasFocus())
            e->setText(canonical);
        else
            e->setText(formatNumber(*Decimal::parse(canonical), mask_));
    } else if (!qtMask_.isEmpty()) {
        if (text.trimmed().isEmpty()) {
            e->setInputMask(hasFocus() ? qtMask_ : QString());
            e->clear();
        } else {
            e->setInputMask(qtMask_);
            e->setText(text);
        }
    } else {
        e->setText(text);
    }
    markUnmodified();
}

Value EditMask::data() const
{
    switch (type_) {
    case MaskType::String:
        return Value(text());
    case MaskType::Number: {
        const QString canonical = canonicalNumber(text());
        if (canonical.isEmpty())
            return Value::null(Type::Decimal);
        return Value(*Decimal::parse(canonical));
    }
    default: break;
    }
    const Type t = type_ == MaskType::Date ? Type::Date : type_ == MaskType::Time ? Type::Time : Type::DateTime;
    if (isBlank())
        return Value::null(t);
    const TemporalParts p = readTemporal(lineEdit()->displayText(), mask_);
    if (!p.ok)
        return Value::null(t);
    const QDate d = type_ == MaskType::Time ? QDate() : rt::date(p.year, p.month, p.day);
    const QTime tm = rt::time(qMax(0, p.hour), qMax(0, p.minute), qMax(0, p.second));
    if (t == Type::Date)
        return d.isValid() ? Value(d) : Value::null(t);
    if (t == Type::Time)
        return tm.isValid() ? Value(tm) : Value::null(t);
    return d.isValid() && tm.isValid() ? Value(rt::datetime(d, tm)) : Value::null(t);
}

int EditMask::setData(const Value& value)
{
    if (value.isNull()) {
        setText(QString());
        return 1;
    }
    switch (type_) {
    case MaskType::String:
        setText(value.toString());
        return 1;
    case MaskType::Number: {
        bool ok = false;
        const Decimal d = value.toDecimal(&ok);
        if (!ok)
            return -1;
        setText(d.toString());
        return 1;
    }
    case MaskType::Date: {
        const QDate d = value.toDate();
        if (!d.isValid())
            return -1;
        setText(formatDate(d, mask_));
        return 1;
    }
    case MaskType::Time: {
        const QTime t = value.toTime();
        if (!t.isValid())
            return -1;
        setText(formatTime(t, mask_));
        return 1;
    }
    case MaskType::DateTime: {
        const QDateTime dt = value.toDateTime();
        if (!dt.isValid())
            return -1;
        setText(formatDateTime(dt, mask_));
        return 1;
    }
    }
    return -1;
}

QString EditMask::committedText() const
{
    if (type_ == MaskType::Number)
        return canonicalNumber(text());
    return text();
}

int EditMask::validateInput(QString& input, int& position) const
{
    if (type_ != MaskType::Number)
        return qtMask_.isEmpty() ? SingleLineEdit::validateInput(input, position) : QValidator::Acceptable;
    int whole = 0, decimals = 0;
    bool point = false;
    for (int i = 0; i < input.size(); ++i) {
        const QChar c = input.at(i);
        if (c.isDigit())
            (point ? decimals : whole)++;
        else if (c == QLatin1Char('.') && decimals_ > 0 && !point)
            point = true;
        else if (c == QLatin1Char('-') && allowSign_ && i == 0)
            continue;
        else if (c != QLatin1Char(','))
            return QValidator::Invalid;
    }
    if ((wholeDigits_ > 0 && whole > wholeDigits_) || decimals > decimals_)
        return QValidator::Invalid;
    return QValidator::Acceptable;
}

void EditMask::focusGained()
{
    QLineEdit* e = lineEdit();
    if (e && type_ == MaskType::Number) {
        const QString canonical = canonicalNumber(e->text());
        if (canonical != e->text())
            e->setText(canonical);
    } else if (e && !qtMask_.isEmpty() && e->inputMask().isEmpty()) {
        e->setInputMask(qtMask_);
        e->setCursorPosition(0);
    }
    SingleLineEdit::focusGained();
}

void EditMask::focusLost()
{
    QLineEdit* e = lineEdit();
    if (e && type_ == MaskType::Number) {
        const QString canonical = canonicalNumber(e->text());
        e->setText(canonical.isEmpty() ? QString() : formatNumber(*Decimal::parse(canonical), mask_));
    } else if (e && !qtMask_.isEmpty() && isBlank()) {
        e->setInputMask(QString());
        e->clear();
    }
    SingleLineEdit::focusLost();
}

}  // namespace rt::ui
