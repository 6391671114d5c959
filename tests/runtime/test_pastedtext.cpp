// The one rule for what a paste, a drop or the selection brings into a text
// field (runtime/pastedtext.h): control characters and halves of surrogate
// pairs dropped, a tab or line break (the line and paragraph separators
// too) one blank in one line and kept in several, then what fits the room beside the field's text, measured as
// the column measures it; and the sentence that tells of a cut.
#include "runtime/pastedtext.h"
#include "runtime/strings.h"

#include <gtest/gtest.h>

namespace {

QString s(const char16_t* text) { return QString::fromUtf16(text); }

// What the rule keeps of `text` beside `rest`, and what it says of a cut;
// taken through the rule again, what it kept is kept whole.
void expectKept(const char* what, const QString& text, const QString& rest, rt::TextField field, const QString& kept,
                bool cut = false, bool byBytes = false, int holds = 0)
{
    SCOPED_TRACE(what);
    const rt::PasteKept k = rt::keptOfPaste(text, rest, field);
    EXPECT_EQ(k.text, kept);
    EXPECT_EQ(k.cut, cut);
    EXPECT_EQ(k.byBytes, byBytes);
    EXPECT_EQ(k.holds, holds);
    const rt::PasteKept again = rt::keptOfPaste(k.text, rest, field);
    EXPECT_EQ(again.text, k.text) << "what it keeps it keeps whole";
    EXPECT_FALSE(again.cut);
}

TEST(PastedText, OneRuleKeepsWhatFitsAndDropsWhatNoFieldHolds)
{
    const rt::TextField line{false, 0, 0};
    const rt::TextField lines{true, 0, 0};
    const QChar high(0xd800), low(0xdc00);
    const QString smile = QString::fromUcs4(U"\U0001F600");
    expectKept("a line: tab, CR LF, CR and LF one blank each, NUL and DEL dropped",
               s(u"\tzhang") + QChar(0) + s(u"san\r\nwu\rliu\n\u007f"), {}, line, s(u" zhangsan wu liu "));
    expectKept("ESC, BEL, DEL, U+0085 dropped", s(u"a\u001bb\u0007c\u007fd\u0085e"), {}, line, s(u"abcde"));
    expectKept("several lines keep tabs and breaks, CR LF and CR one break", s(u"A\r\nB\rC\u0001\tD\u009b"), {}, lines,
               s(u"A\nB\nC\tD"));
    expectKept("a line: the line and paragraph separators one blank each", s(u"PEK\u2028SHA\u2029CAN\u2028\u2029"), {},
               line, s(u"PEK SHA CAN  "));
    expectKept("several lines: the separators a break each", s(u"A\u2028B\u2029C"), {}, lines, s(u"A\nB\nC"));
    expectKept("a separator in several lines counts as the CR LF it is stored as", s(u"AB\u2029C"), {}, {true, 0, 4},
               s(u"AB\n"), true, false, 4);
    expectKept("halves of pairs dropped, a pair kept",
               s(u"a") + high + s(u"b") + low + s(u"c") + low + high + s(u"d") + smile, {}, line, s(u"abcd") + smile);
    expectKept("only control characters: nothing, and no cut", s(u"\u0001\u0002\u001b"), {}, {false, 4, 4}, {});

    expectKept("characters of the width beside the rest", s(u"defgh"), s(u"abc"), {false, 0, 5}, s(u"de"), true, false,
               5);
    expectKept("Chinese characters count one character", QString(40, QChar(0x674e)), s(u"LI"), {false, 0, 30},
               QString(28, QChar(0x674e)), true, false, 30);
    expectKept("GBK bytes of the limit: a Chinese character two", s(u"张三李"), {}, {false, 5, 0}, s(u"张三"), true,
               true, 5);
    expectKept("the narrower bound stops it: bytes", s(u"张三李"), {}, {false, 5, 3}, s(u"张三"), true, true, 5);
    expectKept("the narrower bound stops it: characters", s(u"abcd"), {}, {false, 5, 3}, s(u"abc"), true, false, 3);
    expectKept("a pair is one character, one byte (\"?\")", smile + smile + s(u"x"), {}, {false, 2, 0}, smile + smile,
               true, true, 2);
    expectKept("a break in several lines counts two: whole or not at all", s(u"\nD"), s(u"A\nB\nC"), {true, 0, 8}, {},
               true, false, 8);
    expectKept("a tab counts one", s(u"\tD"), s(u"A\nB\nC"), {true, 0, 8}, s(u"\t"), true, false, 8);
    expectKept("a break in one line is a blank, one", s(u"\r\nD"), s(u"abcdef"), {false, 0, 8}, s(u" D"));
    expectKept("a field past its limit takes nothing", s(u"x"), QString(10, QLatin1Char('a')), {false, 0, 8}, {}, true,
               false, 8);
    expectKept("what fits exactly is no cut", s(u"abc"), s(u"de"), {false, 5, 5}, s(u"abc"));
}

// A column counts a pair one character and half a pair one too (the "?"
// it stores).
TEST(PastedText, HalfAPairCountsAsTheCharacterItIsStoredAs)
{
    EXPECT_EQ(rt::characterCount(s(u"a\xd83d\xde00"
                                   "b")),
              3);
    EXPECT_EQ(rt::characterCount(s(u"a\xdc00")), 2);
    EXPECT_EQ(rt::characterCount(s(u"\xdc00\xd800")), 2);
    EXPECT_EQ(rt::characterCount(s(u"\xd800\xd800\xdc00")), 2);
    EXPECT_EQ(rt::characterCount(QString(255, QLatin1Char('x')) + QChar(0xdc00)), 256);
}

TEST(PastedText, TheSentenceNamesTheFieldAndWhatItHolds)
{
    rt::PasteKept kept;
    EXPECT_EQ(rt::pasteCutText(QStringLiteral("备注"), kept), QString()) << "nothing cut, nothing said";
    kept.cut = true;
    kept.holds = 255;
    EXPECT_EQ(rt::pasteCutText(QStringLiteral("返回活动备注"), kept).toStdString(),
              "粘贴的内容太长，数据项“返回活动备注”最多255个字符，超出的部分已截去！");
    kept.byBytes = true;
    kept.holds = 10;
    EXPECT_EQ(rt::pasteCutText(QStringLiteral("body"), kept).toStdString(),
              "粘贴的内容太长，数据项“body”最多10个字符（一个汉字算两个），超出的部分已截去！");
    EXPECT_EQ(rt::pasteCutText(QString(), kept).toStdString(),
              "粘贴的内容太长，最多10个字符（一个汉字算两个），超出的部分已截去！");
}

}  // namespace
