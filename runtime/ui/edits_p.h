// Private helpers of the plain-text (multi-line) edits, shared by the
// multi-line edit control and the DataWindow control's editor of multi-line
// columns.
//
// Their text is the platform's: lines end in "\r\n" when read; "\r\n" and
// "\n" are both accepted when set. Positions and lengths count bytes of that
// text in GBK, from 1, as the line-edit helpers in edits.h do.
#pragma once

#include "runtime/ui/edits.h"

#include <QObject>
#include <functional>

class QPlainTextEdit;

#pragma GCC visibility push(hidden)

namespace rt::ui::internal {

QString plainEditText(const QPlainTextEdit* edit);                 // "" for nullptr
int selectPlainText(QPlainTextEdit* edit, int start, int length);   // the length selected, in bytes; -1 for nullptr
QString selectedPlainText(const QPlainTextEdit* edit);
int selectedPlainStart(const QPlainTextEdit* edit);                 // the caret when nothing is selected
int selectedPlainLength(const QPlainTextEdit* edit);

// The length of the longest head of `text` that fits in `bytes` GBK bytes
// and `characters` characters (below 0: no bound), whole characters (a pair
// of surrogates one); with `lineEnds` each "\n" counts two of each, as the
// "\r\n" stored. *byBytes (when given): the byte bound stopped it.
qsizetype fittingHead(QStringView text, qsizetype bytes, qsizetype characters, bool lineEnds,
                      bool* byBytes = nullptr);

// A change of an edit's text from `previous` to `input` that passes the
// byte limit (GBK) or the character limit (rt::characterCount), 0 meaning
// none, cut to what fits: the text it inserted (what `input` holds between
// the text it shares with `previous` at its start and at its end) keeps its
// characters from the start while the whole fits, and `position` (a
// character index) goes after them. With `lineEnds` each "\n" counts as the
// "\r\n" stored. True with `input` as it stands when it fits, and for a
// change that only removes text; false when nothing it inserted fits (the
// change is to be refused).
bool keepWhatFits(const QString& previous, QString& input, int& position, int byteLimit, int characterLimit,
                  bool lineEnds);

// Keeps what the operator types into a plain-text edit in its case, within
// its byte limit and its width in characters (0: none; line ends count as
// "\r\n", two characters, as they are stored): a change that would pass
// either is undone and the caret put back, or, with keepWhatFits (the
// multi-line edit control's, edits.h), keeps what fits of the text it
// inserted (keepWhatFits() below) and is undone only when none of it fits.
// Control characters other than a tab and a line break are dropped as they
// come, typed or pasted. `edited` runs after each change of the operator's
// that stands; text set with setText() runs nothing. Owned by the edit.
// Hidden itself: a public header names it (before the pragma above).
class [[gnu::visibility("hidden")]] PlainTextRules : public QObject {
public:
    PlainTextRules(QPlainTextEdit* edit, std::function<void()> edited);

    int limit = 0;
    int width = 0;
    bool keepWhatFits = false;
    TextCase textCase = TextCase::Any;

    void setText(const QString& text);

private:
    void changed();
    // Puts `text` in the edit, the cursor at `cursor`, as no change of the
    // operator's.
    void show(const QString& text, int cursor);

    QPlainTextEdit* edit_;
    std::function<void()> edited_;
    QString previous_;
    int previousCursor_ = 0;
    bool programmatic_ = false;
};

}  // namespace rt::ui::internal

#pragma GCC visibility pop
