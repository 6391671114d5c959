// Private helpers of the text edits, shared by the edit controls and the
// DataWindow control's editor: the text and rules of the plain-text
// (multi-line) edits, and the paste rule (runtime/pastedtext.h) at work in
// every edit's changes, with the box that tells of a cut.
//
// Their text is the platform's: lines end in "\r\n" when read; "\r\n" and
// "\n" are both accepted when set. Positions and lengths count bytes of that
// text in GBK, from 1, as the line-edit helpers in edits.h do.
#pragma once

#include "runtime/pastedtext.h"
#include "runtime/ui/edits.h"

#include <QObject>
#include <functional>
#include <optional>

class QPlainTextEdit;

#pragma GCC visibility push(hidden)

namespace rt::ui::internal {

QString plainEditText(const QPlainTextEdit* edit);                 // "" for nullptr
int selectPlainText(QPlainTextEdit* edit, int start, int length);   // the length selected, in bytes; -1 for nullptr
QString selectedPlainText(const QPlainTextEdit* edit);
int selectedPlainStart(const QPlainTextEdit* edit);                 // the caret when nothing is selected
int selectedPlainLength(const QPlainTextEdit* edit);

// Where the operator's next change of a text field comes from: typed (a
// key, an input method's text) or brought (a paste by a key or a menu, a
// drop, the X11 selection by the middle button; paste() called by code
// marks it with bring()). An event filter on the field's widget and, for a
// scroll area, its viewport, which only looks: the last such event before
// a change names it; typed until something is brought. Owned by the field.
class [[gnu::visibility("hidden")]] ChangeOrigin : public QObject {
public:
    explicit ChangeOrigin(QWidget* field);
    bool typed() const { return typed_; }
    void bring() { typed_ = false; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool typed_ = true;
};

// The operator's change of a field's text taken by the paste rule
// (runtime/pastedtext.h): the change turned `previous` into `input`, the
// caret after it at `position` (a character index). The text it inserted
// (what `input` holds between what it shares with `previous` at its start
// and, after the caret, at its end, never between the halves of a pair)
// goes through rt::keptOfPaste beside the rest of `input`; `input` becomes
// the rest with what was kept in its place, and `position` goes after it.
// Answers what was kept of the insertion; nothing for a change that only
// removes text, which stands as it is.
std::optional<rt::PasteKept> takeChange(const QString& previous, QString& input, int& position,
                                        const rt::TextField& field);

// The case of every edit and cell that keeps one: only the letters a-z
// (A-Z) change (rt::upper, rt::lower), every other character, Chinese,
// accented or "ß", stays as typed, so the text's length never changes.
QString applyCase(const QString& text, TextCase c);

// Drops the control characters (with `lines` a tab and a line break stay)
// and the halves of surrogate pairs that text set by code may hold;
// `position` (a character index) stays on the character it was on.
// dropHalfPairs drops only the halves.
void dropControlCharacters(QString& text, int& position, bool lines);
void dropHalfPairs(QString& text, int& position);

// Tells the operator that a paste into the field `caption` names was cut
// (rt::pasteCutText, in a box "提示"), once the event that brought it is
// done, while `context` lives. Nothing when nothing was cut.
void tellPasteCut(QObject* context, const QString& caption, const rt::PasteKept& kept);

// Keeps what the operator types into a plain-text edit in its case, within
// its byte limit and its width in characters (0: none; line ends count as
// "\r\n", two characters, as they are stored): what a change inserted is
// taken by the paste rule (takeChange()). A typed change that would pass
// either is undone and the caret put back, or, with typingKeepsWhatFits
// (the multi-line edit control's, edits.h), keeps what fits; a brought one (a
// drop, the selection, a menu's paste: ChangeOrigin) always keeps what
// fits, and when some of it was left out `pasteCut` is called with what
// was kept. A change none of which stands is undone. Control characters
// other than a tab and a line break are dropped as they come, typed,
// pasted or left by code. `edited` runs after each change of the
// operator's that stands; text set with setText() runs nothing. Owned by
// the edit.
// Hidden itself: a public header names it (before the pragma above).
class [[gnu::visibility("hidden")]] PlainTextRules : public QObject {
public:
    PlainTextRules(QPlainTextEdit* edit, std::function<void()> edited);

    int limit = 0;
    int width = 0;
    bool typingKeepsWhatFits = false;
    TextCase textCase = TextCase::Any;
    std::function<void(const rt::PasteKept&)> pasteCut;

    void setText(const QString& text);

private:
    void changed();
    // Puts `text` in the edit, the cursor at `cursor`, as no change of the
    // operator's.
    void show(const QString& text, int cursor);

    QPlainTextEdit* edit_;
    ChangeOrigin* origin_;
    std::function<void()> edited_;
    QString previous_;
    int previousCursor_ = 0;
    bool programmatic_ = false;
};

}  // namespace rt::ui::internal

#pragma GCC visibility pop
