// Profile (INI) files: exact round trip of values, case-insensitive names,
// preserved comments, encodings, and write failures.
#include "support/tempfolder.h"
#include "runtime/files.h"
#include "runtime/paths.h"
#include "runtime/profile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class ProfileTest : public TempFolderTest {
protected:
    // The application folder is set through a free function and outlives the test object. Without
    // this reset, the temporary folder set by one test would still be in force for the next.
    void TearDown() override { rt::setAppFolder(QString()); }
};

TEST_F(ProfileTest, ValuesRoundTripExactly)
{
    // Many of these hold something the format could take for its own: blanks that trimming would
    // eat, quotes, a leading ";" or "[", breaks that would split the entry. "C:\new\table" is the
    // counterpart of the real breaks: its backslash before "n" or "t" must come back as a
    // backslash, not as a break or a tab.
    const QStringList values = {
        QString(),
        "plain",
        " leading blank",
        "trailing blank ",
        "  both  ",
        "\"quoted\"",
        "\"",
        "\"\"",
        "a\"b",
        "ends in quote\"",
        "x=y=z",
        "a;b",
        "; looks like a comment",
        "[looks like a section]",
        "中文 值",
        "tab\tinside",
        "\ttab at start",
        "line\nbreak\r\nand more",
        "back\\slash \\n not a break",
        "\" \\\" mixed \\ \"",
        "C:\\new\\table",
        "d_ticket_1=Modify(\" x='1' \")",
    };
    // The values share one section as key_0 to key_21 and are written one call at a time, so a
    // later write also has to carry over what the earlier ones stored.
    const QString file = path("u1.dwp");
    for (int i = 0; i < values.size(); ++i)
        ASSERT_EQ(rt::setProfileString(file, "w_main", QStringLiteral("key_%1").arg(i), values[i]), 1) << i;

    // Read back through the file functions, and through a fresh parse of the
    // bytes on disk.
    const rt::IniDocument doc = rt::IniDocument::parse(get(file));
    for (int i = 0; i < values.size(); ++i) {
        const QString key = QStringLiteral("key_%1").arg(i);
        EXPECT_EQ(rt::profileString(file, "w_main", key, "<default>"), values[i]) << i;
        EXPECT_EQ(doc.value("w_main", key).value_or("<none>"), values[i]) << i;
    }
    // Rewriting a value with its own text changes nothing in the file.
    const QByteArray before = get(file);
    for (int i = 0; i < values.size(); ++i)
        rt::setProfileString(file, "w_main", QStringLiteral("key_%1").arg(i), values[i]);
    EXPECT_EQ(get(file), before);
}

TEST_F(ProfileTest, HandWrittenFilesReadLikeProfileFiles)
{
    const QString file = path("connect.ini");
    // A name ends at the first "=", so dbparm keeps the second one inside "DSN=x", and its outer
    // quotes are taken off. Blanks around name and value go. The line without "=" does not keep
    // [config] after it from being read.
    put(file, "; made by hand\n"
              "top=ignored before any section\n"
              "[Database]\n"
              "  Database =  ticketry  \n"
              "dbparm=\"ConnectString='DSN=x'\"\n"
              "comment = a;b\n"
              "dbms=first\n"
              "DBMS=second\n"
              "no equals sign here\n"
              "[config]\n"
              "sorc=s\n"
              "[DATABASE]\n"
              "userid=from the second section\n");
    struct Case {
        const char* section;
        const char* key;
        const char* expected;
    };
    const Case cases[] = {
        {"database", "DATABASE", "ticketry"},
        {"Database", "dbparm", "ConnectString='DSN=x'"},
        {"Database", "comment", "a;b"},
        {"Database", "dbms", "first"}, // the first of a name counts
        {"Config", "SORC", "s"},
        {"database", "userid", ""},    // only the first section of a name counts
        {"", "top", ""},
        {"missing", "x", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rt::profileString(file, c.section, c.key, ""), QString::fromUtf8(c.expected))
            << c.section << "/" << c.key;
}

TEST_F(ProfileTest, NamesCompareWithoutCaseAndRewritesKeepOtherLines)
{
    const QString file = path("layout.ini");
    const QByteArray original = "; layouts\r\n"
                                "[W_Main]\r\n"
                                "D_List_no=2 ; not a comment\r\n"
                                "\r\n"
                                "; before the next section\r\n"
                                "[other]\r\n"
                                "x=1\r\n";
    put(file, original);

    // The line is found without regard to case but keeps the file's spelling, "D_List_no". All
    // that follows the "=" is the value, so "2 ; not a comment" is replaced as a whole.
    ASSERT_EQ(rt::setProfileString(file, "w_main", "d_list_NO", "3"), 1);
    // A new key goes behind the last key of its section and ahead of the blank line, so the
    // comment before [other] stays next to it.
    ASSERT_EQ(rt::setProfileString(file, "W_MAIN", "d_list_sort", "id A"), 1);
    // A section not found is added at the end after a blank line, and its lines end in "\r\n" like
    // the rest of the file.
    ASSERT_EQ(rt::setProfileString(file, "new section", "k", "v"), 1);
    EXPECT_EQ(get(file), "; layouts\r\n"
                         "[W_Main]\r\n"
                         "D_List_no=3\r\n"
                         "d_list_sort=id A\r\n"
                         "\r\n"
                         "; before the next section\r\n"
                         "[other]\r\n"
                         "x=1\r\n"
                         "\r\n"
                         "[new section]\r\n"
                         "k=v\r\n");
    EXPECT_EQ(rt::profileString(file, "w_main", "D_LIST_NO", ""), "3");

    rt::IniDocument doc;
    ASSERT_TRUE(rt::IniDocument::load(file, doc));
    EXPECT_EQ(doc.sections(), (QStringList{"W_Main", "other", "new section"}));
    EXPECT_EQ(doc.keys("w_main"), (QStringList{"D_List_no", "d_list_sort"}));
    // The removals match names without case and change the document in memory; the file is not
    // written again here. The second removal of "other" returns false because the first already
    // took the section out.
    EXPECT_TRUE(doc.removeKey("W_MAIN", "D_LIST_SORT"));
    EXPECT_TRUE(doc.removeSection("OTHER"));
    EXPECT_FALSE(doc.removeSection("other"));
    EXPECT_EQ(doc.sections(), (QStringList{"W_Main", "new section"}));
}

TEST_F(ProfileTest, GbkFileIsReadAndRewrittenAsUtf8)
{
    const QString file = path("old.ini");
    // "[数据]\r\n名称=中文\r\n" in GBK.
    put(file, "[\xCA\xFD\xBE\xDD]\r\n\xC3\xFB\xB3\xC6=\xD6\xD0\xCE\xC4\r\n");
    EXPECT_EQ(rt::profileString(file, "数据", "名称", ""), "中文");

    // One write converts the whole file, not just the added line: 中 goes from D6 D0 to E4 B8 AD.
    // Were the old lines left in GBK beside a UTF-8 one, no single decoding would read both.
    ASSERT_EQ(rt::setProfileString(file, "数据", "新", "值"), 1);
    EXPECT_EQ(QString::fromUtf8(get(file)), "[数据]\r\n名称=中文\r\n新=值\r\n");
    EXPECT_EQ(rt::profileString(file, "数据", "名称", ""), "中文");

    // UTF-8 with a byte-order mark.
    put(file, "\xEF\xBB\xBF[s]\nk=\xE4\xB8\xAD\n");
    // The mark has to be dropped before the lines are parsed; otherwise the first line would not
    // begin with "[" and `k` would belong to no section.
    EXPECT_EQ(rt::profileString(file, "s", "k", ""), "中");
}

TEST_F(ProfileTest, ProfileIntTable)
{
    const QString file = path("n.ini");
    put(file, "[n]\na=42\nb= -7 \nc=abc\nd=99999999999\ne=\nf=+5\n");
    struct Case {
        const char* key;
        int expected;
    };
    // 11 is not in the file, so getting it shows that the fallback was used. 99999999999 is beyond
    // the 2147483647 a 32-bit int holds and gives the fallback, not a clipped or wrapped number.
    // Blanks around -7 and the sign of +5 are accepted.
    for (const Case& c : {Case{"a", 42}, Case{"b", -7}, Case{"c", 11}, Case{"d", 11}, Case{"e", 11}, Case{"f", 5},
                          Case{"missing", 11}})
        EXPECT_EQ(rt::profileInt(file, "N", c.key, 11), c.expected) << c.key;
    // A missing file gives the fallback just as a missing key does.
    EXPECT_EQ(rt::profileInt(path("nofile.ini"), "n", "a", 11), 11);
}

TEST_F(ProfileTest, WritesCreateTheFileAndReportFailures)
{
    const QString file = path("fresh.ini");
    EXPECT_EQ(rt::profileString(file, "s", "k", "dflt"), "dflt");
    // Asking for a value must not leave an empty file behind.
    EXPECT_FALSE(rt::fileExists(file));
    ASSERT_EQ(rt::setProfileString(file, "s", "k", "v"), 1);
    // In a new file the first section comes without a blank line before it, and lines end in "\n".
    EXPECT_EQ(get(file), "[s]\nk=v\n");

    // Names the format cannot hold.
    EXPECT_EQ(rt::setProfileString(file, "s", "a=b", "v"), -1);
    // Once written, "a=b" would read back as key "a" with the value "b=v", "; x" would be a
    // comment, and "s\nt" would split its header over two lines. The refusal comes without
    // touching the file, as the comparison after these calls shows.
    EXPECT_EQ(rt::setProfileString(file, "s", "", "v"), -1);
    EXPECT_EQ(rt::setProfileString(file, "s", "; x", "v"), -1);
    EXPECT_EQ(rt::setProfileString(file, "s\nt", "k", "v"), -1);
    EXPECT_EQ(get(file), "[s]\nk=v\n");

    // A read-only file and an impossible place.
    ASSERT_TRUE(rt::setReadOnly(file, true));
    EXPECT_EQ(rt::setProfileString(file, "s", "k", "other"), -1);
    // The failed write must leave the old value readable.
    EXPECT_EQ(rt::profileString(file, "s", "k", ""), "v");
    EXPECT_EQ(rt::setProfileString("/dev/null/x.ini", "s", "k", "v"), -1);
    // Missing folders are not created on the way to the file. In the next call the path is itself
    // a folder, so it cannot be written as a file.
    EXPECT_EQ(rt::setProfileString(path("no/folder/x.ini"), "s", "k", "v"), -1);
    EXPECT_EQ(rt::setProfileString(dir_.path(), "s", "k", "v"), -1);
}

// Text UTF-8 cannot hold would be written as something else: refused, and
// the file stays as it was.
TEST_F(ProfileTest, LoneSurrogatesAreRefusedNotChanged)
{
    const QString file = path("s.ini");
    ASSERT_EQ(rt::setProfileString(file, "s", "k", "v"), 1);
    const QByteArray before = get(file);
    // The two are halves of one pair, D83D DE00 for U+1F600. Each is refused alone, and at the end
    // of the test the same two are accepted together.
    const QString high(QChar(0xD83D));
    const QString low(QChar(0xDE00));
    struct Case {
        QString file, section, key, value;
    };
    // Half a pair is tried in the value, at its end and in its middle, then in the key, the
    // section and the file name, since each of these would have to be encoded.
    const Case cases[] = {
        {file, "s", "k", high},
        {file, "s", "k", "a" + low + "b"},
        {file, "s", "k" + high, "v"},
        {file, "s" + low, "k", "v"},
        {path("x" + high + ".ini"), "s", "k", "v"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rt::setProfileString(c.file, c.section, c.key, c.value), -1) << c.value.size();
    EXPECT_EQ(get(file), before);
    // The single name shows that the refused calls created nothing, neither the file with half a
    // pair in its name nor a leftover beside s.ini.
    EXPECT_EQ(rt::listDirectory(dir_.path()), QStringList{"s.ini"});
    // A whole pair is a character like any other.
    ASSERT_EQ(rt::setProfileString(file, "s", "k", high + low), 1);
    EXPECT_EQ(rt::profileString(file, "s", "k", ""), high + low);
}

// Each line keeps its own end through rewrites, however the file mixes them.
TEST_F(ProfileTest, RewritesKeepEveryLineEndByteForByte)
{
    const QString file = path("ends.ini");
    // A line's end is at most the last "\r\n"; a "\r" before that belongs to the text, which is
    // why `a` reads as "1\r" below. The last line has no end at all.
    const QByteArray original = "[s]\n"
                                "a=1\r\r\n"
                                "b=2\r\n"
                                "; note\r\r\r\n"
                                "c=3";
    put(file, original);
    // Adding `k` must first end the line "c=3", which gets "\n". The second call replaces the
    // value in place, and the third keeps the "\r\n" of the line of `b`. Each call reads what the
    // one before wrote, so an end changed in passing would add up.
    ASSERT_EQ(rt::setProfileString(file, "s", "k", "1"), 1);
    ASSERT_EQ(rt::setProfileString(file, "s", "k", "2"), 1);
    ASSERT_EQ(rt::setProfileString(file, "s", "b", "3"), 1);
    EXPECT_EQ(get(file), "[s]\n"
                         "a=1\r\r\n"
                         "b=3\r\n"
                         "; note\r\r\r\n"
                         "c=3\n"
                         "k=2\n");
    EXPECT_EQ(rt::profileString(file, "s", "a", ""), "1\r");
}

TEST_F(ProfileTest, BareNameLivesInTheApplicationFolder)
{
    rt::setAppFolder(dir_.path());
    // Writing and reading a bare name both go to the application folder, so they meet in the same
    // file whatever the working directory is.
    ASSERT_EQ(rt::setProfileString("connect.ini", "config", "sorc", "s"), 1);
    EXPECT_EQ(get(path("connect.ini")), "[config]\nsorc=s\n");
    EXPECT_EQ(rt::profileString("connect.ini", "CONFIG", "sorc", ""), "s");
    // Folder and name are joined with nothing between them, so appFolder() has to end in a
    // separator.
    EXPECT_EQ(rt::profilePath("connect.ini"), rt::appFolder() + "connect.ini");
    // The "./" is enough to make the name a path, which is then used as it stands.
    EXPECT_EQ(rt::profilePath("./connect.ini"), "./connect.ini");
}

} // namespace
