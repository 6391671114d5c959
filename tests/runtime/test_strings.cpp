#include "runtime/strings.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

QString u(const char* utf8) { return QString::fromUtf8(utf8); }

// "机票ABC退票": bytes 1-2 机, 3-4 票, 5 A, 6 B, 7 C, 8-9 退, 10-11 票.
const char* const Mixed = "机票ABC退票";

}  // namespace

TEST(Strings, GbkConversion)
{
    EXPECT_EQ(rt::toGbk(u("机票A")), QByteArray("\xbb\xfa\xc6\xb1" "A"));
    EXPECT_EQ(rt::fromGbk(QByteArray("\xbb\xfa\xc6\xb1" "A")), u("机票A"));
    EXPECT_EQ(rt::fromGbk(rt::toGbk(u("错 误 号：退票，ＡＢ"))), u("错 误 号：退票，ＡＢ"));
    EXPECT_EQ(rt::gbkLength(u("错 误 号：")), 10);   // full-width colon counts 2
    // Outside GBK: one byte, written as '?'.
    EXPECT_EQ(rt::toGbk(u("a😀b")), QByteArray("a?b"));
    EXPECT_EQ(rt::len(u("a😀b")), 3);
    // A lone lead byte at the end cannot be decoded.
    EXPECT_EQ(rt::fromGbk(QByteArray("A\xbb")), QStringLiteral("A") + QChar(QChar::ReplacementCharacter));
    EXPECT_EQ(rt::toGbk(QString()), QByteArray());
}

TEST(Strings, LengthCountsGbkBytes)
{
    EXPECT_EQ(rt::len(u(Mixed)), 11);
    EXPECT_EQ(rt::len(QStringLiteral("ABC")), 3);
    EXPECT_EQ(rt::len(QString()), 0);
    EXPECT_EQ(rt::len(u("\r\n")), 2);
}

TEST(Strings, CutsKeepWholeCharactersOnly)
{
    struct Case {
        QString got;
        const char* expected;
    };
    const QString s = u(Mixed);
    const Case cases[] = {
        {rt::left(s, 2), "机"},
        {rt::left(s, 3), "机"},            // half of 票 is dropped
        {rt::left(s, 5), "机票A"},
        {rt::left(s, 0), ""},
        {rt::left(s, -1), ""},
        {rt::left(s, 99), Mixed},
        {rt::right(s, 2), "票"},
        {rt::right(s, 3), "票"},           // the byte before is half of 退
        {rt::right(s, 5), "C退票"},
        {rt::right(s, 99), Mixed},
        {rt::mid(s, 5, 3), "ABC"},
        {rt::mid(s, 1, 4), "机票"},
        {rt::mid(s, 2, 4), "票A"},         // start on a trail byte: next whole character
        {rt::mid(s, 2, 2), ""},            // bytes 2-3 are halves of two characters
        {rt::mid(s, 7, 2), "C"},           // 退 would need bytes 8-9
        {rt::mid(s, 7), "C退票"},
        {rt::mid(s, 9), "票"},
        {rt::mid(s, 12), ""},
        {rt::mid(s, 0, 3), ""},
        {rt::mid(s, 1, 0), ""},
        {rt::mid(s, 10, 99), "票"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, u(c.expected)) << c.expected;
    // Empty results are empty, not null; a null input gives a null.
    EXPECT_FALSE(rt::mid(s, 2, 2).isNull());
    EXPECT_TRUE(rt::mid(QString(), 1, 2).isNull());
}

TEST(Strings, PositionsAreBytePositions)
{
    const QString s = u(Mixed);
    EXPECT_EQ(rt::pos(s, u("A")), 5);
    EXPECT_EQ(rt::pos(s, u("票")), 3);
    EXPECT_EQ(rt::pos(s, u("票"), 4), 10);       // start on the trail byte of 票 skips it
    EXPECT_EQ(rt::pos(s, u("票"), 11), 0);
    EXPECT_EQ(rt::pos(s, u("退票")), 8);
    EXPECT_EQ(rt::pos(s, u("x")), 0);
    EXPECT_EQ(rt::pos(s, QString()), 0);
    EXPECT_EQ(rt::pos(s, u("机"), 0), 1);        // a start below 1 counts as 1
    EXPECT_EQ(rt::pos(s, u("C"), 99), 0);
    EXPECT_EQ(rt::pos(u("abc"), u("A")), 0);     // case-sensitive
    // 机 is BB FA and 票 C6 B1: the byte 0x41 'A' never matches inside them,
    // and neither does a trail byte that happens to be an ASCII letter.
    EXPECT_EQ(rt::pos(u("襌"), u("R")), 0);      // 襌 is D2 52 (0x52 = R)
    EXPECT_EQ(rt::lastPos(u("aXbXc"), u("X")), 4);
    EXPECT_EQ(rt::lastPos(s, u("票")), 10);
    EXPECT_EQ(rt::lastPos(s, u("票"), 10), 3);   // must end within the first 10 bytes
    EXPECT_EQ(rt::lastPos(s, u("票"), 11), 10);
    EXPECT_EQ(rt::lastPos(u("aaaa"), u("aa")), 3);
}

TEST(Strings, ReplaceByPositionAndAll)
{
    const QString s = u(Mixed);
    EXPECT_EQ(rt::replace(s, 5, 3, u("xy")), u("机票xy退票"));
    EXPECT_EQ(rt::replace(s, 1, 2, u("飞")), u("飞票ABC退票"));
    EXPECT_EQ(rt::replace(s, 2, 2, u("-")), u("-ABC退票"));   // both cut characters go
    EXPECT_EQ(rt::replace(s, 12, 3, u("!")), u("机票ABC退票!"));
    EXPECT_EQ(rt::replace(s, 10, 99, u("款")), u("机票ABC退款"));
    EXPECT_EQ(rt::replace(u("abc"), 2, 0, u("X")), u("aXbc"));
    EXPECT_EQ(rt::replace(u("abc"), 0, 1, u("X")), u("abc"));

    EXPECT_EQ(rt::replaceAll(u("aaa"), u("a"), u("aa")), u("aaaaaa"));
    EXPECT_EQ(rt::replaceAll(u("aaaa"), u("aa"), QString()), u(""));
    EXPECT_EQ(rt::replaceAll(u("C:\\Program Files\\x"), u(" "), u("")), u("C:\\ProgramFiles\\x"));
    EXPECT_EQ(rt::replaceAll(u("abc"), QString(), u("x")), u("abc"));
}

TEST(Strings, TrimRemovesSpacesOnly)
{
    EXPECT_EQ(rt::trim(u("  机票 A  ")), u("机票 A"));
    EXPECT_EQ(rt::trim(u("\t x \r\n")), u("\t x \r\n"));
    EXPECT_EQ(rt::trim(u(" \r\nNM1 ")), u("\r\nNM1"));
    EXPECT_EQ(rt::leftTrim(u("  a  ")), u("a  "));
    EXPECT_EQ(rt::rightTrim(u("  a  ")), u("  a"));
    EXPECT_EQ(rt::trim(u("　x　")), u("　x　"));   // full-width blanks stay
    EXPECT_EQ(rt::trim(u("   ")), u(""));
}

TEST(Strings, CaseChangesAsciiOnly)
{
    EXPECT_EQ(rt::upper(u("zhang/san 张三 ａｂ")), u("ZHANG/SAN 张三 ａｂ"));
    EXPECT_EQ(rt::lower(u("ABC退票Ｘ")), u("abc退票Ｘ"));
    EXPECT_EQ(rt::lower(u("襌R")), u("襌r"));   // 襌 is D2 52: its trail byte is no letter
    EXPECT_TRUE(rt::upper(QString()).isNull());
}

TEST(Strings, FillAndSpace)
{
    EXPECT_EQ(rt::space(3), u("   "));
    EXPECT_EQ(rt::space(-1), u(""));
    EXPECT_EQ(rt::fill(u("ab"), 5), u("ababa"));
    EXPECT_EQ(rt::fill(u("票"), 5), u("票票"));   // the fifth byte would be half a character
    EXPECT_EQ(rt::fill(u("-"), 0), u(""));
    EXPECT_EQ(rt::fill(u(""), 3), u(""));
}

// Results past the platform's string limit are null, quickly and without
// an exception; the limit itself is only checked, never built.
TEST(Strings, SizesPastTheLimitGiveNull)
{
    constexpr qsizetype huge = std::numeric_limits<qsizetype>::max();
    EXPECT_TRUE(rt::space(rt::MaxTextBytes + 1).isNull());
    EXPECT_TRUE(rt::space(huge).isNull());
    EXPECT_TRUE(rt::fill(u("ab"), rt::MaxTextBytes + 1).isNull());
    EXPECT_TRUE(rt::fill(u("票"), huge).isNull());
    const QString many(1 << 20, u'a');
    EXPECT_TRUE(rt::replaceAll(many, u("a"), QString(4096, u'b')).isNull());   // 4 GB of result
    EXPECT_EQ(rt::replaceAll(many, u("a"), u("bb")).size(), 2 << 20);
    EXPECT_EQ(rt::replaceAll(many, u("aa"), u("b")).size(), 1 << 19);
}

TEST(Strings, MatchPatterns)
{
    struct Case {
        const char* text;
        const char* pattern;
        bool matches;
    };
    const Case cases[] = {
        {"ABC123", "^[A-Z]+[0-9]+$", true},
        {"ABC123x", "^[A-Z]+[0-9]+$", false},
        {"x1y", "[0-9]", true},
        {"abc", "^a.c$", true},
        {"ac", "^ab?c$", true},
        {"abbbc", "^ab*c$", true},
        {"ac", "^ab+c$", false},
        {"a(b)", "(b)", true},        // brackets and braces are plain characters
        {"ab", "(b)", false},
        {"a|b", "a|b", true},
        {"b", "a|b", false},
        {"a.b", "a\\.b", true},
        {"axb", "a\\.b", false},
        {"机票", "^..$", true},        // '.' is one character
        {"x-y", "[^a-z]", true},
        {"abc", "[^a-z]", false},
        {"abc", "[abc", false},       // invalid pattern
        {"", "^$", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rt::match(u(c.text), u(c.pattern)), c.matches) << c.text << " ~ " << c.pattern;
}

TEST(Strings, CharactersAndCodes)
{
    EXPECT_EQ(rt::charOf(65), u("A"));
    EXPECT_EQ(rt::charOf(13), u("\r"));
    EXPECT_EQ(rt::charOf(0xBBFA), u("机"));
    EXPECT_EQ(rt::charOf(200), u(""));
    EXPECT_EQ(rt::asc(u("A机")), 65);
    EXPECT_EQ(rt::asc(u("机")), 0xBB);
    EXPECT_EQ(rt::asc(u("")), 0);
}

TEST(Strings, NumbersFromText)
{
    struct Case {
        const char* text;
        int integer;
        const char* dec;
        bool isNumber;
    };
    const Case cases[] = {
        {"12", 12, "12", true},
        {" -7 ", -7, "-7", true},
        {"3.75", 3, "3.75", true},
        {"-3.75", -3, "-3.75", true},
        {"+.5", 0, "0.5", true},
        {"1e3", 1000, "1000", true},
        {"", 0, "0", false},
        {"  ", 0, "0", false},
        {"12abc", 0, "0", false},
        {"1,000", 0, "0", false},
        {"\t12", 0, "0", false},   // only blanks are allowed around
        {"70000", 0, "70000", true},   // out of 16 bits
        {"NM", 0, "0", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rt::toInteger(u(c.text)), c.integer) << c.text;
        EXPECT_EQ(rt::toDec(u(c.text)).toStdString(), c.dec) << c.text;
        EXPECT_EQ(rt::isNumber(u(c.text)), c.isNumber) << c.text;
    }
    EXPECT_EQ(rt::toLong(u("70000")), 70000);
    EXPECT_EQ(rt::toLong(u("3000000000")), 0);
    EXPECT_DOUBLE_EQ(rt::toDouble(u("1e300")), 1e300);
    EXPECT_TRUE(rt::isNumber(u("1e300")));
    EXPECT_FLOAT_EQ(rt::toReal(u("0.25")), 0.25f);
    EXPECT_TRUE(rt::isDate(u(" 2024/03/01 ")));
    EXPECT_FALSE(rt::isDate(u("2024/02/30")));
    EXPECT_TRUE(rt::isTime(u("23:59:59")));
    EXPECT_FALSE(rt::isTime(u("24:00:00")));
}
