/*
 * Runs the single-line, multi-line and masked text fields on top of Qt's edits. A change by the
 * user reaches validateInput through the validator in a line edit, and PlainTextRules::changed
 * after the fact in a multi-line one; both let takeChange find the inserted piece and cut it to
 * the limits. ChangeOrigin notes beforehand whether the change was typed or brought in, which
 * decides whether the user is told of a cut. The controls keep a reference text and raise modified
 * when the text left behind differs from it. Positions and lengths passed in are in bytes, counted
 * from 1.
 */
#include "runtime/ui/edits.h"

#include "runtime/ui/edits_p.h"
#include "runtime/ui/editmask_p.h"
#include "runtime/ui/messagebox.h"

#include "runtime/datetime.h"
#include "runtime/format.h"
#include "runtime/strings.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QValidator>

#include <cmath>
#include <functional>

namespace rt::ui {

using namespace internal;

internal::ChangeOrigin::ChangeOrigin(QWidget* field) : QObject(field)
{
    field->installEventFilter(this);
    // A scroll area receives its mouse and drop events on the viewport and its keys on itself, so
    // both are watched.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(field))
        area->viewport()->installEventFilter(this);
}

// Only takes note and passes the event on. A filter runs before the field handles the event, so
// typed_ is already right when the resulting change is checked.
bool internal::ChangeOrigin::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    // Any key but the paste shortcut counts as typing, which also ends the effect of an earlier
    // drop or context menu.
    case QEvent::KeyPress: typed_ = !static_cast<QKeyEvent*>(event)->matches(QKeySequence::Paste); break;
    case QEvent::InputMethod: typed_ = true; break;
    case QEvent::Drop:
    case QEvent::ContextMenu: typed_ = false; break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
        // On some platforms the middle button pastes the current selection.
        if (static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton)
            typed_ = false;
        break;
    default: break;
    }
    return QObject::eventFilter(watched, event);
}

// Cuts the inserted piece in place and moves the caret behind what is left of it. From "abcd" to
// "abXYcd" with the caret at 4, head is 2 and tail is 2, so "XY" was inserted; if only "X" is
// kept, input becomes "abXcd" and position 3.
std::optional<rt::PasteKept> internal::takeChange(const QString& previous, QString& input, int& position,
                                                  const rt::TextField& field)
{
    // The change: what input holds between what it shares with previous at
    // its start and, up to the caret, at its end.
    const qsizetype caret = qBound(qsizetype(0), qsizetype(position), input.size());
    const qsizetype most = qMin(previous.size(), input.size());
    qsizetype head = 0;
    while (head < most && previous.at(head) == input.at(head))
        ++head;
    // Two characters can share their high half. Stepping back makes the pair count as inserted
    // whole instead of being split.
    if (head > 0 && head < input.size() && input.at(head).isLowSurrogate())
        --head;
    qsizetype tail = 0;
    // most - head keeps the two shared parts from overlapping in the shorter text, and the caret
    // bounds the tail because an insertion ends there.
    while (tail < most - head && tail < input.size() - caret
           && previous.at(previous.size() - 1 - tail) == input.at(input.size() - 1 - tail))
        ++tail;
    // The same at the other end: a tail must not begin with the low half of a pair.
    if (tail > 0 && tail < input.size() - head && input.at(input.size() - tail).isLowSurrogate())
        --tail;
    const QStringView inserted = QStringView(input).mid(head, input.size() - head - tail);
    // Input and position stay as they are, so characters can be removed even from a text that is
    // over its limit.
    if (inserted.isEmpty())
        return std::nullopt;  // only removed
    const QString rest = input.left(head) + input.right(tail);
    // The room is judged by what surrounds the insertion, so a paste over a selection can use the
    // room the selection gives up.
    rt::PasteKept kept = rt::keptOfPaste(inserted, rest, field);
    input = input.left(head) + kept.text + input.right(tail);
    position = int(head + kept.text.size());
    return kept;
}

QString internal::applyCase(const QString& text, TextCase c)
{
    switch (c) {
    case TextCase::Upper: return rt::upper(text);
    case TextCase::Lower: return rt::lower(text);
    default: return text;
    }
}

void internal::dropControlCharacters(QString& text, int& position, bool lines)
{
    dropHalfPairs(text, position);
    // Going from the end, a removal leaves the indexes still to visit unchanged. Each one before
    // the caret pulls the caret back, so it stays at the same character.
    for (qsizetype i = text.size(); i-- > 0;) {
        const QChar c = text[i];
        if (isControlCharacter(c) && !(lines && (c == u'\t' || c == u'\n'))) {
            text.remove(i, 1);
            if (i < position)
                --position;
        }
    }
}

// Going backwards meets the low half of a pair first, where its partner can be checked and
// skipped. A high half reached by itself therefore has no partner and goes.
void internal::dropHalfPairs(QString& text, int& position)
{
    for (qsizetype i = text.size(); i-- > 0;) {
        const QChar c = text[i];
        if (!c.isSurrogate())
            continue;
        if (c.isLowSurrogate() && i > 0 && text[i - 1].isHighSurrogate()) {
            --i;  // a pair
            continue;
        }
        text.remove(i, 1);
        if (i < position)
            --position;
    }
}

void internal::tellPasteCut(QObject* context, const QString& caption, const rt::PasteKept& kept)
{
    if (!kept.cut || !context)
        return;
    // Queued, because the callers are still in the middle of checking or applying a change. The
    // text is built now and captured, so kept need not outlive this call, and Qt drops the call if
    // context is destroyed first.
    QMetaObject::invokeMethod(
        context,
        [text = rt::pasteCutText(caption, kept)] {
            messageBox(QStringLiteral("提示"), text, rt::Icon::Exclamation, rt::Button::OK);
        },
        Qt::QueuedConnection);
}

// The validator of the line edits: hands each edit to its control.
class EditValidator : public QValidator {
public:
    explicit EditValidator(SingleLineEdit* owner) : QValidator(owner), owner_(owner) {}
    // Both arguments go in and out: what the control writes into them becomes the edit's text and
    // caret.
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
    // Measured again from the character indexes, so the result counts whole characters even if
    // length ended inside one.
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
    // Without a selection the caret's place is given.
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
    origin_ = new ChangeOrigin(e);
    setPeer(e, Qt::StrongFocus);
    setSize(400, 80);
    setBorderStyle(borderStyle_);
    // textEdited is not emitted for setText, so a text set by code raises no editchanged.
    connect(e, &QLineEdit::textEdited, this, [this] { raise(QStringLiteral("editchanged")); });
    // Follows changes by hand and by code alike: validateInput compares the next input with this
    // text to find what was inserted.
    connect(e, &QLineEdit::textChanged, this, [this](const QString& text) { shown_ = text; });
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
    // The validator runs inside the setText below and reads this flag; the rollback resets it on
    // leaving.
    const QScopedValueRollback<bool> byCode(settingText_, true);
    if (QLineEdit* e = lineEdit())
        e->setText(text);
    // The text set by code becomes the reference, so leaving the field afterwards raises no
    // modified.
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
    QLineEdit* e = lineEdit();
    if (!e)
        return;
    e->setReadOnly(v);
    // A display-only box shows its text on the window's colour, as the
    // platform's read-only edits do, not on the white of an input: a label
    // that runs to its edge stays readable. A colour of the box's own stays.
    QPalette pal = e->palette();
    const QPalette app = QApplication::palette(e);
    // This is the base colour the opposite state would have left. Only a box that still has it is
    // switched over.
    const QColor from = app.color(v ? QPalette::Base : QPalette::Window);
    if (pal.color(QPalette::Base) == from) {
        pal.setColor(QPalette::Base, app.color(v ? QPalette::Window : QPalette::Base));
        e->setPalette(pal);
    }
}

// Leaves the text in the box alone: the limit takes effect at the next insertion.
void SingleLineEdit::setLimit(int bytes)
{
    limit_ = qMax(0, bytes);
}

void SingleLineEdit::setCharacterLimit(int characters) { characterLimit_ = qMax(0, characters); }

// The text keeps its case until the next edit, when validateInput converts all of it and not just
// the new characters.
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
    // Takes the place of the selection, if there is one. The result counts the bytes of the text
    // passed in.
    e->insert(text);
    return int(gbkLength(text));
}

int SingleLineEdit::cut()
{
    QLineEdit* e = lineEdit();
    if (!e)
        return -1;
    // Counted first, since the selection is gone after the cut.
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
    // Must come before the paste: validateInput runs within it and asks origin_ whether the change
    // was typed.
    origin_->bring();
    e->paste();
    // The growth of the text and not the size of the pasted piece: 3 bytes pasted over 5 selected
    // ones give 0.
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
    // Comes before the check for text set by code, so that text is converted as well.
    input = applyCase(input, textCase_);
    // Text set by code stands whole, past a limit too. Acceptable, not
    // Invalid: the line edit undoes a refused change only when the text
    // before it was acceptable, so a key typed beside an over-long text
    // would otherwise stay.
    if (settingText_)
        return QValidator::Acceptable;
    const bool typed = origin_->typed();
    const std::optional<rt::PasteKept> kept = takeChange(shown_, input, position, {false, limit_, characterLimit_});
    // Someone typing sees the field stop at its limit; a shortened paste or drop could go
    // unnoticed, so it is told. The const_cast is needed because QValidator::validate is const.
    if (kept && !typed)
        tellPasteCut(const_cast<SingleLineEdit*>(this), fieldCaption_, *kept);
    // Refused only when something was inserted and none of it fits. A removal has no kept part and
    // passes, and a partly kept insertion passes in the shortened form already written to input.
    return kept && kept->text.isEmpty() ? QValidator::Invalid : QValidator::Acceptable;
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
    // Moved before the event is raised, so a handler that leads back here, for instance by
    // shifting the focus, does not raise modified again for the same text.
    reference_ = now;
    raise(QStringLiteral("modified"));
}

bool SingleLineEdit::keyPressed(QKeyEvent* event)
{
    // The key then goes on to the window (its default button), unless the
    // modified handler moved the focus (Control::eventFilter).
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        commit();
    return false;
}

void SingleLineEdit::focusLost()
{
    // The modified handler may destroy this control, so that is checked before the base class is
    // called.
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
    // Each '\r' before the index is one character the plain text lacks: in "a\r\nb" the b is at 3,
    // in "a\nb" at 2.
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
    // The reverse way: index 2 in "a\nb" becomes 3, as the '\n' before it gains a '\r'.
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

QString internal::plainEditText(const QPlainTextEdit* edit)
{
    return edit ? toPlatform(edit->toPlainText()) : QString();
}

int internal::selectPlainText(QPlainTextEdit* edit, int start, int length)
{
    if (!edit)
        return -1;
    const QString t = plainEditText(edit);
    const int from = charIndexOfByte(t, qMax(1, start));
    // A length of 0 or less makes both ends equal, which places the caret and selects nothing.
    const int to = length > 0 ? charIndexOfByte(t, qMax(1, start) + length) : from;
    QTextCursor c = edit->textCursor();
    c.setPosition(plainIndex(t, from));
    c.setPosition(plainIndex(t, to), QTextCursor::KeepAnchor);
    edit->setTextCursor(c);
    return byteOfCharIndex(t, to) - byteOfCharIndex(t, from);
}

QString internal::selectedPlainText(const QPlainTextEdit* edit)
{
    if (!edit)
        return {};
    // QTextCursor separates the paragraphs of a selection with U+2029, not with a newline.
    QString s = edit->textCursor().selectedText();
    s.replace(QChar::ParagraphSeparator, QLatin1String("\r\n"));
    return s;
}

int internal::selectedPlainStart(const QPlainTextEdit* edit)
{
    if (!edit)
        return 0;
    const QString plain = edit->toPlainText();
    // Positions given to code refer to the "\r\n" text, so the plain caret index is converted
    // before its bytes are counted.
    return byteOfCharIndex(toPlatform(plain), platformIndex(plain, edit->textCursor().selectionStart()));
}

int internal::selectedPlainLength(const QPlainTextEdit* edit)
{
    return int(gbkLength(selectedPlainText(edit)));
}

PlainTextRules::PlainTextRules(QPlainTextEdit* edit, std::function<void()> edited)
    : QObject(edit), edit_(edit), origin_(new ChangeOrigin(edit)), edited_(std::move(edited))
{
    connect(edit, &QPlainTextEdit::textChanged, this, &PlainTextRules::changed);
    // The document reports contentsChange before the edit emits textChanged, so changed() finds
    // the place of the current change here and can put the caret back there when it refuses it.
    connect(edit->document(), &QTextDocument::contentsChange, this, [this](int position, int, int) {
        if (!programmatic_)
            previousCursor_ = position;
    });
}

void PlainTextRules::setText(const QString& text)
{
    QString plain = text;
    plain.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    // Keeps changed() out, so a text set by code stands whole, past the limits too, and raises no
    // editchanged.
    programmatic_ = true;
    edit_->setPlainText(plain);
    programmatic_ = false;
    // Read back from the edit, so that it matches what toPlainText gives at the next change and
    // only real insertions show up as different.
    previous_ = edit_->toPlainText();
}

// setPlainText moves the caret to the start and clears the undo history. That is why the caret is
// set again, and why changed() calls this only when the shown text has to be replaced.
void PlainTextRules::show(const QString& text, int cursor)
{
    programmatic_ = true;
    edit_->setPlainText(text);
    QTextCursor c = edit_->textCursor();
    c.setPosition(qMin<int>(cursor, int(text.size())));
    edit_->setTextCursor(c);
    programmatic_ = false;
}

// The edit has already taken the change when this runs. It is therefore corrected by showing
// another text, where a line edit's validator can refuse it beforehand.
void PlainTextRules::changed()
{
    if (programmatic_)
        return;
    const QString now = edit_->toPlainText();
    QString text = applyCase(now, textCase);
    int position = edit_->textCursor().position();
    const bool typed = origin_->typed();
    const std::optional<rt::PasteKept> kept = takeChange(previous_, text, position, {true, limit, width});
    const bool told = kept && kept->cut && !typed && pasteCut;
    // With room for 3 characters, a paste of 5 leaves 3. A typed change that is too long also
    // leaves what fits if typingKeepsWhatFits is set, and otherwise goes entirely. The text before
    // it then comes back and edited_ is not called.
    if (kept && (kept->text.isEmpty() || (kept->cut && typed && !typingKeepsWhatFits))) {
        // None of it stands (or a typed change this edit refuses whole).
        show(previous_, previousCursor_);
        if (told)
            pasteCut(*kept);
        return;
    }
    dropControlCharacters(text, position, true);
    if (text != now)
        show(text, position);
    // Set before the callbacks, so that a change they make is compared with the text now shown.
    previous_ = text;
    if (told)
        pasteCut(*kept);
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
    // The mouse events of a scroll area arrive at its viewport, not at the edit.
    watchMouse(e->viewport());
    setSize(500, 200);
    setVScrollBar(false);
    setHScrollBar(false);
    rules_ = new PlainTextRules(e, [this] { raise(QStringLiteral("editchanged")); });
    // An input method can commit several characters at once; those that fit then stay.
    rules_->typingKeepsWhatFits = true;
    rules_->pasteCut = [this](const rt::PasteKept& kept) { tellPasteCut(this, fieldCaption_, kept); };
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
    // Read back through text(), so that focusLost compares two texts with the same "\r\n" line
    // ends.
    reference_ = this->text();
}

void MultiLineEdit::setLimit(int bytes)
{
    limit_ = qMax(0, bytes);
    rules_->limit = limit_;
}

void MultiLineEdit::setCharacterLimit(int characters)
{
    characterLimit_ = qMax(0, characters);
    rules_->width = characterLimit_;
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
        // Lines must run on for a horizontal bar to be of use, so wrapping is on exactly when the
        // bar is off. layOutLines reads this mode for its width.
        e->setLineWrapMode(v ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
    }
}

void MultiLineEdit::setAlignment(int code)
{
    alignment_ = code;
    if (QPlainTextEdit* e = textEdit()) {
        // Works on a copy of the present option, so its wrapping and flags survive. Vertical
        // alignment bits are masked off.
        QTextOption option = e->document()->defaultTextOption();
        option.setAlignment(alignmentOf(code) & Qt::AlignHorizontal_Mask);
        e->document()->setDefaultTextOption(option);
    }
}

void MultiLineEdit::setBorder(bool v)
{
    border_ = v;
    // The style is kept while the border is off, so turning the border on again brings it back.
    applyBorder(textEdit(), v ? borderStyle_ : 0, v);
}

void MultiLineEdit::setBorderStyle(int style)
{
    borderStyle_ = style;
    applyBorder(textEdit(), border_ ? style : 0, border_);
}

namespace {

// The lines of each paragraph of a plain text edit as it lays them out at
// its width: `paragraph` is called with each paragraph's lines' total
// height and their count. The lines are broken as the edit breaks them (its
// document's text option: a word longer than a line is broken anywhere), in
// the document's font, at the width its document layout gives the lines.
void layOutLines(const QPlainTextEdit* e, const std::function<void(qreal height, int lines)>& paragraph)
{
    const QTextDocument* doc = e->document();
    const QTextOption option = doc->defaultTextOption();
    // Before the edit was first shown its viewport has not been laid out
    // yet: the area inside the frame stands in for it.
    const bool laidOut = e->isVisible() && !e->testAttribute(Qt::WA_PendingResizeEvent);
    const int viewWidth = laidOut ? e->viewport()->width() : e->contentsRect().width();
    qreal extra = 0;
    // The edit leaves room for a line break sign under this flag, so its lines break that much
    // earlier.
    if (option.flags() & QTextOption::AddSpaceForLineAndParagraphSeparators)
        extra = QFontMetricsF(doc->defaultFont()).horizontalAdvance(QChar(0x21B5));
    // Without wrapping the huge width keeps a paragraph on one line. Otherwise the margin goes off
    // on both sides: a 200 pixel viewport with a margin of 4 leaves 192.
    const qreal width = e->lineWrapMode() == QPlainTextEdit::NoWrap
                            ? 1e9
                            : qMax<qreal>(1, viewWidth - 2 * doc->documentMargin() - extra);
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        QTextLayout layout(b.text(), doc->defaultFont());
        layout.setTextOption(option);
        layout.beginLayout();
        int n = 0;
        qreal height = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLeadingIncluded(true);
            line.setLineWidth(width);
            height += line.height();
            if (line.leading() < 0)  // as the edit sets its lines
                height += std::ceil(line.leading());
            ++n;
        }
        layout.endLayout();
        // An empty paragraph still counts as one line.
        paragraph(height, qMax(1, n));
    }
}

}  // namespace

int MultiLineEdit::lineCount() const
{
    QPlainTextEdit* e = textEdit();
    if (!e)
        return 0;
    int lines = 0;
    // Counts lines as wrapped, so one long paragraph can add several.
    layOutLines(e, [&lines](qreal, int n) { lines += n; });
    return lines;
}

int MultiLineEdit::textHeight() const
{
    QPlainTextEdit* e = textEdit();
    if (!e)
        return 0;
    // Each paragraph takes whole pixels; the margin above the first line
    // and below the last, and the pixel the edit keeps free at the foot
    // before it scrolls.
    const qreal margin = e->document()->documentMargin();
    int height = 0;
    layOutLines(e, [&height](qreal h, int) { height += int(h); });
    // Two paragraphs 17.6 high count 17 each; with a margin of 4 that makes 34 + 8 + 1 = 43.
    return height + int(std::ceil(2 * margin)) + 1;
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
    // Not marked as programmatic, so changed() applies the limits and reports the edit as it does
    // for a change by hand.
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
    // As in the single-line edit, the handler of modified may destroy the control, and the base
    // class must not run on it then.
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

bool MultiLineEdit::eventFilter(QObject* watched, QEvent* event)
{
    // On showing, the edit has its size and its lines are laid out at its
    // width: the scroll bar is decided again there.
    if (event->type() == QEvent::Show && watched == widget())
        settleScrollBar();
    return Control::eventFilter(watched, event);
}

void MultiLineEdit::settleScrollBar()
{
    // Qt shows the scroll bar "as needed" from the lines as last laid out.
    // A text laid out before the edit had its size (at the little width a
    // widget has before it is first shown, so very tall) kept the bar once
    // the edit had its size: laid out at the narrower width beside the bar
    // it may need a line more than the area holds, though at the full width
    // it fits. With the bar off the text is laid out at the full width;
    // "as needed" then shows the bar only when the text needs it there.
    QPlainTextEdit* e = textEdit();
    // isVisibleTo asks about the bar in relation to the edit alone, whatever the state of the
    // windows around it.
    if (!e || !vScrollBar_ || !e->verticalScrollBar()->isVisibleTo(e))
        return;
    e->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    e->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

// EditMask -----------------------------------------------------------------------------

EditMask::EditMask(QObject* parent) : SingleLineEdit(parent), spec_(std::make_unique<EditMaskSpec>())
{
    // The entry helper holds its own copy of the spec, so applyMask has to pass on each new one.
    // It is not installed as a filter here: eventFilter calls its handle() at the right moment.
    if (QLineEdit* e = lineEdit())
        entry_ = new MaskEntry(e, *spec_);
}

// Defined here because unique_ptr needs the complete EditMaskSpec to delete it.
EditMask::~EditMask() = default;

QString EditMask::mask() const { return spec_->mask; }

EditMask::MaskType EditMask::maskType() const { return spec_->kind; }

void EditMask::setMaskText(const QString& mask)
{
    setMask(mask, EditMaskSpec::inferKind(mask));
}

void EditMask::setMask(const QString& mask, MaskType type)
{
    // The value is read under the old mask and written under the new one, since the text itself
    // carries the old literals. A value the new kind cannot take leaves the field empty.
    const Value before = data();
    applyMask(mask, type);
    setData(before);
}

void EditMask::applyMask(const QString& mask, MaskType type)
{
    *spec_ = EditMaskSpec::of(mask, type);
    if (entry_)
        entry_->setSpec(*spec_);
    if (QLineEdit* e = lineEdit()) {
        // The new input mask is not set yet: a blank field goes without it until setText or
        // focusGained puts it in place.
        e->setInputMask(QString());
        e->clear();
    }
    markUnmodified();
}

bool EditMask::isBlank() const
{
    return spec_->isBlank(lineEdit());
}

QString EditMask::text() const
{
    return spec_->shownText(lineEdit());
}

void EditMask::setText(const QString& text)
{
    const QScopedValueRollback<bool> byCode(settingText_, true);
    QLineEdit* e = lineEdit();
    if (!e)
        return;
    // A focused field shows the bare number for editing, any other the formatted one: "1234.5"
    // against "1,234.50" for "#,##0.00".
    if (spec_->kind == MaskType::Number) {
        const QString canonical = canonicalNumber(text);
        if (canonical.isEmpty())
            e->clear();
        else if (hasFocus())
            e->setText(canonical);
        else
            e->setText(formatNumber(*Decimal::parse(canonical), spec_->mask));
    } else if (spec_->hasInputMask()) {
        if (text.trimmed().isEmpty()) {
            // An empty field without the focus would otherwise show the bare literals of its mask.
            e->setInputMask(hasFocus() ? spec_->inputMask : QString());
            e->clear();
        } else {
            // The mask goes in before the text, since Qt fits a text to its places as it is set.
            e->setInputMask(spec_->inputMask);
            e->setText(text);
        }
    } else {
        e->setText(text);
    }
    markUnmodified();
}

Value EditMask::data() const
{
    switch (spec_->kind) {
    case MaskType::String:
        // Includes the literals of the mask. A blank field gives an empty string here, while the
        // other kinds give a null.
        return Value(text());
    case MaskType::Number: {
        const QString canonical = canonicalNumber(text());
        if (canonical.isEmpty())
            return Value::null(Type::Decimal);
        // A non-empty canonical text was written by Decimal itself, so it is parsed again without
        // a check.
        return Value(*Decimal::parse(canonical));
    }
    default:
        return spec_->temporalValue(text());
    }
}

int EditMask::setData(const Value& value)
{
    if (value.isNull()) {
        setText(QString());
        return 1;
    }
    // Each kind converts and checks before it calls setText, so a result of -1 leaves the field as
    // it was.
    switch (spec_->kind) {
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
        setText(formatDate(d, spec_->mask));
        return 1;
    }
    case MaskType::Time: {
        const QTime t = value.toTime();
        if (!t.isValid())
            return -1;
        setText(formatTime(t, spec_->mask));
        return 1;
    }
    case MaskType::DateTime: {
        const QDateTime dt = value.toDateTime();
        if (!dt.isValid())
            return -1;
        setText(formatDateTime(dt, spec_->mask));
        return 1;
    }
    }
    return -1;
}

QString EditMask::committedText() const
{
    // Compares numbers by value: "1,234.50" and "1234.5" are the same here, so putting the format
    // on or taking it off does not raise modified.
    if (spec_->kind == MaskType::Number)
        return canonicalNumber(text());
    return text();
}

int EditMask::validateInput(QString& input, int& position) const
{
    if (spec_->kind == MaskType::Number)
        return spec_->validateNumber(input);
    // Length limits and letter case of the base class apply only without a mask; an input mask
    // already admits nothing beyond its places.
    return spec_->hasInputMask() ? QValidator::Acceptable : SingleLineEdit::validateInput(input, position);
}

void EditMask::focusGained()
{
    QLineEdit* e = lineEdit();
    if (e && spec_->kind == MaskType::Number) {
        const QString canonical = canonicalNumber(e->text());
        // Set only when it differs, because setText clears the undo history and the selection.
        if (canonical != e->text())
            e->setText(canonical);
    } else if (e && spec_->hasInputMask() && e->inputMask().isEmpty()) {
        // Brings back the mask that a blank field goes without while it is not focused.
        e->setInputMask(spec_->inputMask);
    }
    SingleLineEdit::focusGained();
}

void EditMask::focusLost()
{
    QLineEdit* e = lineEdit();
    if (e && spec_->kind == MaskType::Number) {
        const QString canonical = canonicalNumber(e->text());
        // Done before the base class commits, so a modified handler already reads the formatted
        // text. A text that holds no number is cleared.
        e->setText(canonical.isEmpty() ? QString() : formatNumber(*Decimal::parse(canonical), spec_->mask));
    } else if (e && spec_->hasInputMask() && isBlank()) {
        e->setInputMask(QString());
        e->clear();
    }
    SingleLineEdit::focusLost();
}

bool EditMask::eventFilter(QObject* watched, QEvent* event)
{
    // The control's events (getfocus, mousedown ...) first, then the caret
    // of the entry, after the edit's own handling.
    const bool entering = watched == widget() && entry_
                          && (event->type() == QEvent::FocusIn || event->type() == QEvent::MouseButtonPress
                              || event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::KeyPress
                              || event->type() == QEvent::FocusOut);
    if (!entering)
        return SingleLineEdit::eventFilter(watched, event);
    QPointer<EditMask> self(this);
    // The handlers raised by the base class may have destroyed this control or replaced its edit.
    // The event is then reported as handled, so nothing more is delivered for it.
    if (SingleLineEdit::eventFilter(watched, event) || !self || !rt::isValid(self) || watched != widget())
        return true;
    // False for what the entry rule leaves alone, and the edit then handles the event in the usual
    // way.
    return entry_->handle(event);
}

}  // namespace rt::ui
