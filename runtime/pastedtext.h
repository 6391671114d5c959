// What a paste brings into a text field: the one rule for every way text
// comes in at the operator's hand (Ctrl+V or Shift+Insert, a menu's paste,
// paste() called by code, a drop, the X11 selection by the middle button),
// into a DataWindow cell, a plain edit and the edit field of a drop-down
// list (the control's and a cell's) alike, and the sentence that tells the
// operator when some of it was left out.
//
// keptOfPaste(text, rest, field): what of `text` goes in at the caret of
// `field`, which holds `rest` besides (its text less the selection the
// paste replaces; in a field of several lines its breaks as "\n"):
//  - control characters (rt::isControlCharacter: C0, DEL and C1) are
//    dropped, and so is half a surrogate pair, which is no character (a
//    database column would store it as "?", a file name as another);
//  - a line break is LF, CR LF, a lone CR, or the line and paragraph
//    separators U+2028 and U+2029: in a field of one line a tab and a line
//    break each become one blank; in a field of several lines every line
//    break becomes "\n", and tabs stay;
//  - then the longest head of that which fits beside `rest`, whole
//    characters (a surrogate pair one): the byte limit counts GBK bytes
//    (rt::gbkLength: a Chinese character two), the character limit counts
//    characters as a database column counts them (rt::characterCount), and
//    in a field of several lines a line break counts as the CR LF it is
//    stored as, two of each; a field already past a limit takes nothing.
// The answer: the text kept, whether anything was left out for want of
// room (`cut`; what the first two steps drop or change is no cut), whether
// the byte limit stopped it (`byBytes`, else the character limit) and what
// that limit holds (`holds`). The rule is idempotent: what it keeps, taken
// through it again beside the same rest, is kept whole.
//
// pasteCutText(caption, kept): the operator's sentence for a paste that was
// cut, "粘贴的内容太长，数据项“<caption>”最多<n>个字符，超出的部分已截去！", with
// "（一个汉字算两个）" after "<n>个字符" when the byte limit stopped it; a field
// without a caption reads "粘贴的内容太长，最多<n>个字符，超出的部分已截去！". ""
// when nothing was cut.
#pragma once

#include "runtime/export.h"

#include <QString>
#include <QStringView>

namespace rt {

struct RT_EXPORT TextField {
    bool lines = false;      // several lines
    int byteLimit = 0;       // GBK bytes; 0 none
    int characterLimit = 0;  // characters (rt::characterCount); 0 none
};

struct RT_EXPORT PasteKept {
    QString text;
    bool cut = false;
    bool byBytes = false;
    int holds = 0;
};

RT_EXPORT PasteKept keptOfPaste(QStringView text, QStringView rest, const TextField& field);
RT_EXPORT QString pasteCutText(const QString& caption, const PasteKept& kept);

}  // namespace rt
