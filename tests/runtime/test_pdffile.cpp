// Reading the printed PDFs without trusting them: a text map asking for
// codes no font has, or for a range that would never end, is refused; a
// file cut short, or whose cross-reference sections loop, is not whole.
#include "runtime/pdffile.h"

#include <QBuffer>
#include <gtest/gtest.h>

using namespace rt::pdf;

namespace {

// The frame announces one code space range, so `space` has to be a single pair such as "<00>
// <7F>". "endcmap" is joined directly to `sections`, which therefore has to end in a line break.
QByteArray textMap(const QByteArray& space, const QByteArray& sections)
{
    return "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n1 begincodespacerange\n" + space
           + "\nendcodespacerange\n" + sections + "endcmap\nend\nend\n";
}

// A small PDF as Qt writes one: its objects, the table, the trailer; with
// `update`, an incremental update giving object 3 anew, its /Prev pointing
// at `prev` (-1: the first table, as it should).
QByteArray pdfFile(const QByteArray& update = {}, qint64 prev = -1)
{
    const QByteArray map = textMap("<0000> <FFFF>", "1 beginbfchar\n<0001> <2F2F>\nendbfchar\n");
    const QList<QByteArray> objects = {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Font /ToUnicode 3 0 R >>",
                                       "<< /Length " + QByteArray::number(map.size()) + " >>\nstream\n" + map
                                           + "\nendstream"};
    QByteArray pdf = "%PDF-1.4\n";
    // Each offset is taken before its object is appended, so it names the first byte of "N 0 obj".
    // The header is nine bytes long, which puts object 1 at 9; the damaged copies further down
    // replace that "0000000009" entry.
    QList<qint64> at;
    for (qsizetype i = 0; i < objects.size(); ++i) {
        at << pdf.size();
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qint64 table = pdf.size();
    // Entry 0 heads the free list, so three objects make four entries. An entry is 20 bytes long,
    // the blank before the line break included.
    pdf += "xref\n0 4\n0000000000 65535 f \n";
    for (const qint64 offset : at)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<<\n/Size 4\n/Root 1 0 R\n>>\nstartxref\n" + QByteArray::number(table) + "\n%%EOF\n";
    if (update.isEmpty())
        return pdf;
    // The update goes behind the finished file, so no earlier byte moves and the offsets in the
    // first table stay right. The old object 3 stays in place too; the newer table has to win over
    // it.
    const qint64 object = pdf.size();
    pdf += "3 0 obj\n<< /Length " + QByteArray::number(update.size()) + " >>\nstream\n" + update
           + "\nendstream\nendobj\n";
    const qint64 second = pdf.size();
    // "3 1" lists one entry, starting at number 3, so objects 1 and 2 are found by following
    // /Prev. A `prev` of 0 is written as a real offset, since just a negative one means the
    // default.
    pdf += "xref\n3 1\n" + QByteArray::number(object).rightJustified(10, '0')
           + " 00000 n \ntrailer\n<</Size 4 /Root 1 0 R" + "/Prev " + QByteArray::number(prev < 0 ? table : prev)
           + "\n>>\nstartxref\n" + QByteArray::number(second) + "\n%%EOF\n";
    return pdf;
}

bool whole(const QByteArray& bytes)
{
    QBuffer file;
    file.setData(bytes);
    return file.open(QIODevice::ReadOnly) && isWholePdf(&file);
}

}  // namespace

TEST(PdfTextMap, ReadsTheMapsQtWritesAndWritesThemBack)
{
    // The first range counts up from one text: codes 3, 4 and 5 become U+0031, U+0032 and U+0033.
    // The second gives a text for each code. <D83DDE00> is a surrogate pair, so one code stands
    // for one character.
    const QByteArray cmap = textMap("<0000> <FFFF>", "2 beginbfrange\n<0003> <0005> <0031>\n"
                                                     "<0010> <0012> [<2F2F> <2F69> <2EDA>]\nendbfrange\n"
                                                     "2 beginbfchar\n<0020> <5DE5>\n<0021> <D83DDE00>\nendbfchar\n");
    TextMap map;
    ASSERT_TRUE(parseTextMap(cmap, &map));
    // The key is the code's length in bytes with its value, so <41> and <0041> are different
    // codes. U+2F2F and U+5DE5 look alike but are different characters, and both must come through
    // unchanged.
    const std::map<std::pair<int, quint32>, QString> expected = {
        {{2, 3}, QStringLiteral("1")},     {{2, 4}, QStringLiteral("2")},
        {{2, 5}, QStringLiteral("3")},     {{2, 0x10}, QStringLiteral("⼯")},
        {{2, 0x11}, QStringLiteral("⽩")}, {{2, 0x12}, QStringLiteral("⻚")},
        {{2, 0x20}, QStringLiteral("工")}, {{2, 0x21}, QString::fromUcs4(U"\U0001F600")},
    };
    EXPECT_EQ(map.codes, expected);
    const QByteArray written = writeTextMap(map);
    // The head, code space included, is written as it was read. The sections may change shape:
    // code 0x10 came from a range and is expected here on a line of its own, so the second parse
    // compares codes, not bytes.
    EXPECT_TRUE(written.startsWith(cmap.left(cmap.indexOf("2 beginbfrange")))) << written.toStdString();
    EXPECT_TRUE(written.endsWith("endcmap\nend\nend\n")) << written.toStdString();
    EXPECT_TRUE(written.contains("<0010> <2F2F>\n")) << written.toStdString();
    TextMap again;
    ASSERT_TRUE(parseTextMap(written, &again));
    EXPECT_EQ(again.codes, expected);

    // One-byte codes stay one byte long.
    ASSERT_TRUE(parseTextMap(textMap("<00> <7F>", "1 beginbfchar\n<41> <0041>\nendbfchar\n"), &map));
    EXPECT_TRUE(writeTextMap(map).contains("<41> <0041>"));
}

// Each map either reads with the codes it holds or is refused; none loops
// or asks for memory without end.
TEST(PdfTextMap, RefusesWhatNoFontHas)
{
    // 257 ranges of 256 codes make 65,792, which is 256 more than 16 bits can number. Each range
    // varies in its last byte alone, up to <00010000> <000100FF>, so it is the sum that is too
    // large.
    QByteArray manyRanges = "257 beginbfrange\n";
    for (int high = 0; high <= 256; ++high)
        manyRanges += "<" + QByteArray::number(high, 16).rightJustified(6, '0') + "00> <"
                      + QByteArray::number(high, 16).rightJustified(6, '0') + "FF> <0041>\n";
    manyRanges += "endbfrange\n";
    struct Case {
        const char* what;
        QByteArray space, sections;
        int codes;  // -1: refused
    };
    // The first case guards the end of the count: after FFFFFFFF a 32-bit code wraps to 0, and a
    // loop running while the code is not above the last would never stop. In the long text, 257
    // units of two bytes make 514 bytes, just over the limit.
    const Case cases[] = {
        {"a range to the last four-byte code ends there", "<00000000> <FFFFFFFF>",
         "1 beginbfrange\n<FFFFFFF0> <FFFFFFFF> <0041>\nendbfrange\n", 16},
        {"that range outside a two-byte code space", "<0000> <FFFF>",
         "1 beginbfrange\n<FFFFFFF0> <FFFFFFFF> <0041>\nendbfrange\n", -1},
        {"a 28-bit range", "<0000> <FFFF>", "1 beginbfrange\n<0000000> <FFFFFFF> <0041>\nendbfrange\n", -1},
        {"a range over more than its last byte", "<00000000> <FFFFFFFF>",
         "1 beginbfrange\n<00000000> <0FFFFFFF> <0041>\nendbfrange\n", -1},
        {"a range backwards", "<0000> <FFFF>", "1 beginbfrange\n<0010> <0005> <0041>\nendbfrange\n", -1},
        {"a code above the code space", "<00> <7F>", "1 beginbfchar\n<80> <0041>\nendbfchar\n", -1},
        {"a code of a length the space has not", "<00> <7F>", "1 beginbfchar\n<0041> <0041>\nendbfchar\n", -1},
        {"codes of five bytes", "<0000000000> <FFFFFFFFFF>", "1 beginbfchar\n<0000000041> <0041>\nendbfchar\n", -1},
        {"no code space", "", "1 beginbfchar\n<0041> <0041>\nendbfchar\n", -1},
        {"fewer texts than the range's codes", "<0000> <FFFF>",
         "1 beginbfrange\n<0001> <0003> [<0041> <0042>]\nendbfrange\n", -1},
        {"a text of more than 512 bytes", "<0000> <FFFF>",
         "1 beginbfchar\n<0001> <" + QByteArray("0041").repeated(257) + ">\nendbfchar\n", -1},
        {"a text of half a unit", "<0000> <FFFF>", "1 beginbfchar\n<0001> <41>\nendbfchar\n", -1},
        {"digits that are not hex", "<0000> <FFFF>", "1 beginbfchar\n<00G1> <0041>\nendbfchar\n", -1},
        {"more codes than a font has glyphs", "<00000000> <FFFFFFFF>", manyRanges, -1},
        {"something else between the sections", "<0000> <FFFF>",
         "1 beginbfchar\n<0001> <0041>\nendbfchar\n/Junk 1 def\n1 beginbfchar\n<0002> <0042>\nendbfchar\n", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray cmap = textMap(c.space, c.sections);
        // textMap writes a code space section even when given no range, so the case without one
        // needs a shorter map built by hand.
        if (c.space.isEmpty())
            cmap = "begincmap\n" + c.sections + "endcmap\n";
        TextMap map;
        EXPECT_EQ(parseTextMap(cmap, &map), c.codes >= 0);
        if (c.codes >= 0)
            EXPECT_EQ(map.codes.size(), size_t(c.codes));
    }
}

TEST(PdfFile, FindsEveryObjectThroughTheTableAndItsUpdates)
{
    const QByteArray pdf = pdfFile();
    QBuffer file;
    file.setData(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    CrossReference xref;
    ASSERT_TRUE(readCrossReference(&file, &xref));
    // The table has four entries, but the free entry 0 is no object.
    ASSERT_EQ(xref.objects.size(), 3u);
    for (const auto& [n, at] : xref.objects)
        EXPECT_TRUE(pdf.mid(at).startsWith(QByteArray::number(n) + " 0 obj")) << n;
    EXPECT_TRUE(xref.trailer.contains("/Root 1 0 R"));
    EXPECT_TRUE(whole(pdf));

    // An update: object 3 anew, the others from the first table.
    const QByteArray updated = pdfFile("1 beginbfchar\n<0001> <5DE5>\nendbfchar");
    QBuffer second;
    second.setData(updated);
    ASSERT_TRUE(second.open(QIODevice::ReadOnly));
    // `xref` still holds the first file's result, so its old offset for object 3 must give way to
    // the new one.
    ASSERT_TRUE(readCrossReference(&second, &xref));
    // The line break in front keeps the search off "startxref", which ends in the same letters;
    // the 1 added steps over that break to the table itself.
    EXPECT_EQ(xref.at, updated.lastIndexOf("\nxref\n") + 1);
    EXPECT_EQ(xref.objects.at(3), updated.lastIndexOf("3 0 obj"));
    // The first file is the unchanged beginning of the updated one, so object 1 is still at 9.
    EXPECT_EQ(xref.objects.at(1), pdf.indexOf("1 0 obj"));
    EXPECT_TRUE(whole(updated));
}

TEST(PdfFile, AFileCutShortOrLoopingIsNotWhole)
{
    // The longest piece tried below ends in "%%EO"; the one lacking just the closing line break is
    // not tried.
    const QByteArray pdf = pdfFile();
    // Cut anywhere before its last line break: not whole.
    for (qsizetype size = 0; size + 1 < pdf.size(); ++size)
        EXPECT_FALSE(whole(pdf.left(size))) << size;

    // Offset 10 lands on the blank after the "1" of "1 0 obj". The new entry is as long as the
    // old, so nothing else moves.
    QByteArray shifted = pdf;  // the table one byte off its objects
    shifted.replace("0000000009 00000 n", "0000000010 00000 n");
    // At 20 bytes an entry, 400,000,000 entries would take 8 GB. The longer count stands behind
    // the table's start, so startxref still points at the table.
    QByteArray counted = pdf;  // more entries than the file holds
    counted.replace("xref\n0 4\n", "xref\n0 400000000\n");
    QByteArray farAway = pdf;  // an object past the file's end
    farAway.replace("0000000009 00000 n", "9999999999 00000 n");
    // "/Info" is as long as "/Root", so the offsets hold and the missing root is the one
    // difference.
    QByteArray noRoot = pdf;
    noRoot.replace("/Root 1 0 R", "/Info 1 0 R");
    // With `prev` 0, /Prev leads to the "%PDF-1.4" header, where no table stands.
    for (const QByteArray& bad : {shifted, counted, farAway, noRoot, pdfFile("x", 0)}) {
        SCOPED_TRACE(bad.toStdString());
        EXPECT_FALSE(whole(bad));
    }
    // A /Prev naming the update's own table: a loop, refused.
    const QByteArray looping = pdfFile("x");
    const qint64 own = looping.lastIndexOf("\nxref\n") + 1;
    QByteArray loop = looping;
    // The replaced number stands behind the start of the update's table, so `own` stays right even
    // if it has more digits.
    loop.replace("/Prev " + QByteArray::number(pdf.lastIndexOf("\nxref\n") + 1), "/Prev " + QByteArray::number(own));
    // If the search text were not found, the file would have no loop, and the check below would be
    // testing something else.
    ASSERT_NE(loop, looping);
    QBuffer file;
    file.setData(loop);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    CrossReference xref;
    EXPECT_FALSE(readCrossReference(&file, &xref));
}
