// The booking-display parser's frame and names, its text routines, and
// both by name. Displays are invented; positions are GBK bytes.
#include "runtime/object.h"
#include "runtime/strings.h"
#include "sharedkit/pnrfunctions.h"
#include "sharedkit/pnrparser.h"
#include "sharedkit/pnrrecordstext.h"
#include "sharedkit/pnrtestenv.h"
#include "sharedkit/pnrtext.h"

#include <QDir>
#include <QFile>

#include <thread>

#include <gtest/gtest.h>

namespace {

const QString pnrSegment3 = QStringLiteral(" 3.  CA1501 Y   MO12JAN  PEKSHA HK2   0800 1010          E\r\n");
const QString pnrTail = QStringLiteral(
    " 4.BJS/T BJS/T 010-12345678/SKYWAY TRAVEL/LI MING ABCDEFG\r\n 5.TL/1200/10JAN/BJS123\r\n");

// 1-based GBK position of the first mark in text, 0 when none.
int32_t pnrMarkAt(const QString& text, const char* mark)
{
    const qsizetype at = rt::toGbk(text).indexOf(mark);
    const int32_t blanks = mark[0] == ' ' ? 1 : 0;  // a mark written with its leading blank
    return at < 0 ? 0 : int32_t(at) + 1 + blanks;
}

TEST(PnrText, DelMidFgf)
{
    struct Case {
        QString in, fgf, want;
    } cases[] = {
        {" abc/def ", "/", "ABC"},
        {"//abc", "/", "ABC"},
        {"abc", "/", "ABC"},
        {"a/b", "", "A/B"},
        {" /x/y", "/", "X"},                  // trimmed first, so the separator leads
        {"/ /x", "/", ""},                    // a blank stops the leading removal
        {"li/si\r\n 3.CA", "\n", "LI/SI\r"},  // only the line feed and what follows go
        {"ab", "b", "A"},                     // the separator is upper-cased too
        {"张三/li", "/", "张三"},
        {"癗M", "n", QString::fromUtf8("癗M")},  // 0x4E is 癗's second byte  // no match inside a character
        {"", "/", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(uf_del_mid_fgf(c.in, c.fgf), c.want) << qPrintable(c.in) << " / " << qPrintable(c.fgf);
    EXPECT_TRUE(uf_del_mid_fgf(QString(), "/").isNull());
}

TEST(PnrText, DelInvisibleEngChar)
{
    struct Case {
        QString in, want;
    } cases[] = {
        {"张AB三 1\r\n\t2", "AB 12"},
        {"", ""},
        {"癗", "N"},     // a second byte in the ASCII range stays
        {"a😀b", "a?b"},  // a character GBK lacks counts as one '?'
        {"\x7f~ ", "~ "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(uf_del_invisible_eng_char(c.in), c.want) << qPrintable(c.in);
}

TEST(PnrText, CutsAndSearchesKeepWholeCharacters)
{
    const pnr::GbkText t = pnr::GbkText::fromText(QStringLiteral("机票AB癗M"));  // bytes: 2+2+1+1+2+1
    EXPECT_EQ(t.len(), 9);
    struct Cut {
        int32_t start, n;
        QString want;
    } cuts[] = {
        {1, 3, "机"},  {2, 2, ""}, {2, 4, "票A"}, {5, 100, "AB癗M"}, {10, 1, ""},
        {1000, 5, ""}, {3, 0, ""}, {3, -4, ""},   {0, 2, "机"},      {-5, 2, "机"},
    };
    for (const Cut& c : cuts)
        EXPECT_EQ(rt::fromGbk(t.mid(c.start, c.n)), c.want) << c.start << "," << c.n;
    EXPECT_EQ(t.pos("NM"), 0);  // 'N' is the second byte of 癗
    EXPECT_EQ(t.pos("M"), 9);
    EXPECT_EQ(t.pos("B", 7), 0);
    EXPECT_EQ(t.pos("", 1), 0);
    EXPECT_EQ(rt::fromGbk(pnr::upper(rt::toGbk("ab癗m"))), QString::fromUtf8("AB癗M"));
}

// A line's mark ("12.") is found where a plain search of its bytes finds it,
// whatever the searches before it (a search starts from the last mark found).
TEST(PnrText, MarkSearchFindsWhatAPlainSearchFinds)
{
    pnr::GbkText t = pnr::GbkText::fromText(QStringLiteral("-1. 5.12345.Z9.1000.癗1.x 99999.0.7.票12.END"));
    for (const int32_t start : {40, 1, 9, -3, 2, 20, 5, 38})
        for (const int32_t n : {12, -1, 0, 1, 5, 9, 99, 345, 1000, 2345, 12345, 99999, 100000, 7})
            EXPECT_EQ(t.markPos(n, start), t.pos(QByteArray::number(n) + '.', start)) << n << " from " << start;
}

// The texts of a display share blocks of storage: each still behaves as a
// text of its own, before and after the store and its neighbours are gone.
TEST(PnrText, StoredTextsBehaveAsTextsOfTheirOwn)
{
    QStringList kept;
    QString last;
    {
        pnr::TextStore texts;
        for (int i = 0; i < 3000; ++i)  // several blocks
            kept.append(texts.latin1(QByteArray::number(i)));
        EXPECT_FALSE(texts.decode("").isNull());
        EXPECT_TRUE(texts.decode("").isEmpty());
        EXPECT_EQ(texts.decode(rt::toGbk(QStringLiteral("张三/li"))), QStringLiteral("张三/li"));
        EXPECT_EQ(texts.upper(pnr::GbkText::fromText(QStringLiteral("ab癗m")).view()), QStringLiteral("AB癗M"));
        const QByteArray longText(5000, 'x');
        EXPECT_EQ(texts.latin1(longText), QString(5000, QLatin1Char('x')));
        last = texts.latin1("END");
        // Short codes come from static storage: changing one changes no other.
        for (const char* code : {"Y", "NI", "3U", "880", "CNY"}) {
            QString text = texts.upper(pnr::GbkText::fromText(QString::fromLatin1(code).toLower()).view());
            EXPECT_EQ(text, QLatin1String(code));
            text += QLatin1Char('+');
            EXPECT_EQ(texts.latin1(code), QLatin1String(code));
        }
    }
    ASSERT_EQ(kept.size(), 3000);
    for (int i = 0; i < 3000; i += 999)
        EXPECT_EQ(kept[i], QString::number(i));
    // A change touches the changed text alone, also once it is the last of
    // its block.
    kept[1] += QStringLiteral("+");
    EXPECT_EQ(kept[1], "1+");
    EXPECT_EQ(kept[2], "2");
    kept.clear();
    last.append(QStringLiteral(" OF DISPLAY"));
    EXPECT_EQ(last, "END OF DISPLAY");
    EXPECT_EQ(QString::fromUtf16(reinterpret_cast<const char16_t*>(last.utf16())),
              "END OF DISPLAY");  // still 0-terminated
}

struct PnrCase {
    const char* name;
    QString text;
    QString locator;
    int result;
    QString group;
    QStringList passengers;
    int32_t count;     // hand-over: the entry the segment phase starts from
    const char* mark;  // and the mark ll_pos1 stands on ("" for none)
};

void PrintTo(const PnrCase& c, std::ostream* os) { *os << c.name; }

class PnrFrame : public ::testing::TestWithParam<PnrCase> {};

TEST_P(PnrFrame, ReadsNamesAndHandsOver)
{
    const PnrCase& c = GetParam();
    str_pnr rec;
    str_pnr_fn fn;
    pnr::PnrParse p{pnr::GbkText::fromText(c.text), rt::toGbk(c.locator), rec, fn, testsupport::pnrTestEnv()};
    pnr::readNames(p);
    EXPECT_EQ(rec.if_group, c.group);
    EXPECT_EQ(rec.passenger.list(), c.passengers);
    EXPECT_EQ(p.count, c.count);
    EXPECT_EQ(p.pos1, *c.mark ? pnrMarkAt(c.text, c.mark) : 0);

    str_pnr whole;
    str_pnr_fn wholeFn;
    EXPECT_EQ(uf_pnr_trans(c.text, c.locator, whole, wholeFn, testsupport::pnrTestEnv()), c.result);
    EXPECT_EQ(whole.passenger.list(), c.passengers);
    EXPECT_EQ(whole.agent_rec, c.locator);
    const QStringList empties(c.passengers.size(), QString(""));
    for (const auto* docs :
         {&whole.cert_kind, &whole.cert_no, &whole.nationality, &whole.birthday, &whole.sex, &whole.hold_flag})
        EXPECT_EQ(docs->list(), empties);
    // The segment phase gives each passenger (at least one entry) the contact line.
    EXPECT_EQ(whole.contact_info.size(), std::max<int32_t>(int32_t(c.passengers.size()), 1));
    EXPECT_TRUE(wholeFn.fare.isEmpty());
}

QString pnrElevenNames()
{
    QString s = " ";
    for (int i = 1; i <= 11; ++i)
        s += QStringLiteral("%1.P%2/TEST ").arg(i).arg(QChar('A' + i - 1));
    return s + "KQ8N2\r\n12.  MU5101 Y   TU13FEB  SHAPEK HK1   0900 1120          E\r\n13.SHA/T 021-5555\r\n";
}

const QString pnrIndividual = QStringLiteral(" 1.ZHANG/SAN 2.LI/SI ABC12\r\n") + pnrSegment3 + pnrTail;
const QString pnrGroupHead = QStringLiteral(" 0.  3SUNTOUR NM3 KQ8N2\r\n");

INSTANTIATE_TEST_SUITE_P(
    Displays, PnrFrame,
    ::testing::Values(
        PnrCase{"individual", pnrIndividual, "ABC12", 0, "N", {"ZHANG/SAN", "LI/SI"}, 3, " 3."},
        // The locator not in the text: the names run on while entries are short.
        PnrCase{"locator_absent", pnrIndividual, "XYZ99", 0, "N", {"ZHANG/SAN", "LI/SI ABC12"}, 3, " 3."},
        PnrCase{"lower_case",
                QStringLiteral(" 1.zhang/san 2.li/si chd ABC12\r\n") + pnrSegment3,
                "ABC12",
                0,
                "N",
                {"ZHANG/SAN", "LI/SI CHD"},
                3,
                " 3."},
        PnrCase{"chinese",
                QStringLiteral(" 1.张三 2.李四CHD ABC12\r\n") + pnrSegment3,
                "ABC12",
                0,
                "N",
                {"张三", "李四CHD"},
                3,
                " 3."},
        PnrCase{"two_digit_marks",
                pnrElevenNames(),
                "KQ8N2",
                0,
                "N",
                {"PA/TEST", "PB/TEST", "PC/TEST", "PD/TEST", "PE/TEST", "PF/TEST", "PG/TEST", "PH/TEST", "PI/TEST",
                 "PJ/TEST", "PK/TEST"},
                12,
                "12."},
        PnrCase{"group",
                pnrGroupHead + " 1.WANG/A 2.WANG/B 3.WANG/C\r\n 4.  MU5101 Y   TU13FEB  SHAPEK HK3   0900 1120\r\n",
                "KQ8N2",
                0,
                "Y",
                {"WANG/A", "WANG/B", "WANG/C"},
                4,
                " 4."},
        // Size 3, but no mark 4: the names stop at the missing mark.
        PnrCase{"group_short",
                pnrGroupHead + " 1.WANG/A 2.WANG/B\r\n 3.RMK CALL\r\n",
                "KQ8N2",
                0,
                "Y",
                {"WANG/A", "WANG/B"},
                4,
                " 3."},
        // A name that runs onto the next display line keeps its first line.
        PnrCase{"group_wrapped_name",
                QStringLiteral(" 0.  2SUNTOUR NM2 KQ8N2\r\n 1.WANG/A\r\n  MR 2.WANG/B\n 3.X\r\n"),
                "KQ8N2",
                0,
                "Y",
                {"WANG/A", "WANG/B"},
                3,
                " 3."},
        // "NM" is searched by characters: the half of 癗 does not count.
        PnrCase{"group_nm_inside_character",
                QStringLiteral(" 0.  2癗M1 NM2 KQ8N2\r\n 1.WANG/A 2.WANG/B 3.X\r\n"),
                "KQ8N2",
                0,
                "Y",
                {"WANG/A", "WANG/B"},
                3,
                " 3."},
        PnrCase{"group_without_nm",
                QStringLiteral(" 0.  2SUNTOUR KQ8N2\r\n 1.WANG/A 2.WANG/B\r\n"),
                "KQ8N2",
                0,
                "Y",
                {},
                1,
                " 1."},
        // "0." past byte 20 does not open a group.
        PnrCase{"late_zero_mark",
                QStringLiteral(" 1.ZHANG/SAN ABC12\r\n 2.FP CASH 10.0.\r\n"),
                "ABC12",
                0,
                "N",
                {"ZHANG/SAN"},
                2,
                " 2."},
        // Cut off in the second name; no third mark.
        PnrCase{"cut_off", QStringLiteral(" 1.ZHANG/SAN 2.LI/S"), "ABC12", 0, "N", {"ZHANG/SAN"}, 3, " 2."},
        PnrCase{"empty", QString(), "ABC12", 0, "N", {}, 2, ""},
        PnrCase{"garbage", QStringLiteral("\x01\x02..11.1.2.3.\xff 票 NM99 0."), "ABC12", 0, "N", {"1.", ""}, 4, "3."}),
    [](const ::testing::TestParamInfo<PnrCase>& info) { return std::string(info.param.name); });

TEST(PnrFrameRules, NameLengthLimitWithoutLocator)
{
    // Entry 1 spans 37 bytes to the next mark: a name; 38 bytes: the first segment.
    for (const int span : {37, 38}) {
        const QString entry1 = QStringLiteral(" 1.") + QString(span - 3, QLatin1Char('X'));
        const QString text = entry1 + QStringLiteral(" 2.  CA1501 Y   MO12JAN  PEKSHA HK2   0800 1010   E\r\n 3.X\r\n");
        str_pnr rec;
        str_pnr_fn fn;
        pnr::PnrParse p{pnr::GbkText::fromText(text), "QQQQQ", rec, fn, testsupport::pnrTestEnv()};
        pnr::readNames(p);
        EXPECT_EQ(rec.passenger.size(), span == 37 ? 1 : 0) << span;
        EXPECT_EQ(p.count, span == 37 ? 2 : 1) << span;
    }
}

TEST(PnrFrameRules, RefusalsLeaveRecordsUntouched)
{
    const QString noPnr = QStringLiteral("NO PNR") + QString(43, QLatin1Char(' '));  // 49 bytes
    const QString big = pnrIndividual + QString(MaxDisplayBytes, QLatin1Char(' '));
    struct Case {
        QString text, locator;
        int result;
    } cases[] = {
        {pnrIndividual, "ABC1", -1},
        {pnrIndividual, "ABC123", -1},
        {pnrIndividual, "机ABCD", -1},  // 5 characters but 6 bytes
        {noPnr, "ABC12", -1},
        {noPnr + " ", "ABC12", 0},  // 50 bytes: read as a display
        {big, "ABC12", -1},
        {pnrIndividual.left(40) + QString(MaxDisplayBytes - 40, QLatin1Char(' ')), "ABC12", 0},  // exactly the limit
        {QString(MaxDisplayBytes + 1, QChar(0x1F600)), "ABC12", -1},  // each lacking in GBK: one byte each
    };
    for (const Case& c : cases) {
        str_pnr rec;
        rec.passenger.set(5, "OLD");
        str_pnr_fn fn;
        EXPECT_EQ(uf_pnr_trans(c.text, c.locator, rec, fn, testsupport::pnrTestEnv()), c.result)
            << c.text.size() << " " << qPrintable(c.locator);
        if (c.result == -1) {
            EXPECT_TRUE(rec.agent_rec.isEmpty());
            EXPECT_EQ(rec.passenger.list(), QStringList({"", "", "", "", "OLD"}));
            EXPECT_TRUE(rec.cert_kind.isEmpty());
        }
    }
}

TEST(PnrFrameRules, RecordsAreNeverCleared)
{
    str_pnr rec;
    str_pnr_fn fn;
    rec.passenger.set(3, "EARLIER");
    rec.tour_code = "TC1";
    ASSERT_EQ(uf_pnr_trans(QStringLiteral(" 1.NEW/ONE ABC12\r\n") + QString(pnrSegment3).replace(" 3.", " 2."), "ABC12",
                           rec, fn, testsupport::pnrTestEnv()),
              0);
    EXPECT_EQ(rec.passenger.list(), QStringList({"NEW/ONE", "", "EARLIER"}));
    EXPECT_EQ(rec.tour_code, "TC1");
    EXPECT_EQ(rec.cert_no.size(), 3);
}

// The parser keeps the storage of a thread's last display for its next one:
// nothing a longer display left there shows in a shorter one read after it.
TEST(PnrFrameRules, ADisplayReadsAsAloneAfterALongerOne)
{
    QString longer = QStringLiteral(" 1.张三 2.li/si ABC12\r\n") + pnrSegment3 + pnrTail;
    for (int n = 6; n < 40; ++n)
        longer += QStringLiteral(" %1.RMK CA/ABC12 旅客要求靠窗座位 tn/999-1234567890\r\n").arg(n);
    longer += QStringLiteral("40.PEK001");
    const QString shorter = pnrIndividual + QStringLiteral(" 6.TN/999-1234567890/P1\r\n 7.SHA456");
    struct Read {
        int result = 0;
        str_pnr rec;
        str_pnr_fn fn;
    };
    const auto read = [](const QString& text, Read& r) {
        r.result = uf_pnr_trans(text, "ABC12", r.rec, r.fn, testsupport::pnrTestEnv());
    };
    Read alone, before, after;
    std::thread([&] { read(shorter, alone); }).join();  // a thread of its own: nothing kept yet
    std::thread([&] {
        read(longer, before);
        read(shorter, after);
    }).join();
    ASSERT_EQ(before.result, 0);
    ASSERT_EQ(alone.result, 0);
    EXPECT_EQ(after.result, 0);
    EXPECT_EQ(alone.rec.agent_office, "SHA456");
    EXPECT_EQ(after.rec.agent_office, alone.rec.agent_office);
    EXPECT_EQ(after.rec.passenger, alone.rec.passenger);
    EXPECT_EQ(after.rec.router, alone.rec.router);
    EXPECT_EQ(after.rec.agent_info, alone.rec.agent_info);
    EXPECT_EQ(after.rec.contact_info, alone.rec.contact_info);
    EXPECT_EQ(after.rec.tkt_no, alone.rec.tkt_no);
    EXPECT_EQ(after.rec.tn, alone.rec.tn);
}

TEST(PnrByName, ParserAndTextRoutines)
{
    EXPECT_EQ(rt::callFunction("uf_del_mid_fgf", {rt::Value(QString(" a/b")), rt::Value(QString("/"))})->toString(),
              "A");
    EXPECT_EQ(rt::callFunction("uf_del_invisible_eng_char", {rt::Value(QString("张A"))})->toString(), "A");

    PnrRecords* records = rt::create<PnrRecords>();
    ASSERT_NE(records, nullptr);
    const auto ok = rt::callFunction("uf_pnr_trans",
                                     {rt::Value(pnrIndividual), rt::Value(QString("ABC12")), rt::Value(records)});
    ASSERT_TRUE(ok.has_value());
    EXPECT_EQ(ok->toLong(), 0);
    EXPECT_EQ(records->pnr.passenger.list(), QStringList({"ZHANG/SAN", "LI/SI"}));
    const auto refused = rt::callFunction("uf_pnr_trans", {rt::Value(pnrIndividual), rt::Value(QString("ABC12"))});
    EXPECT_EQ(refused->toLong(), -1);
    rt::destroy(records);
}

// The fuzz target's seeds: the first 5 bytes are the locator, the rest the
// display, both GBK. Each reads or is refused, with one document entry per name.
TEST(PnrSeeds, ReplayAsTheFuzzTargetReadsThem)
{
    const QDir dir(QStringLiteral(PNR_SEED_DIR));
    const QStringList seeds = dir.entryList(QDir::Files);
    ASSERT_FALSE(seeds.isEmpty()) << PNR_SEED_DIR;
    for (const QString& name : seeds) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << qPrintable(name);
        const QByteArray bytes = f.readAll();
        str_pnr rec;
        str_pnr_fn fn;
        const int result = uf_pnr_trans(rt::fromGbk(bytes.mid(5)), rt::fromGbk(bytes.left(5)), rec, fn,
                                        testsupport::pnrTestEnv());
        EXPECT_EQ(result, name == "no_pnr" ? -1 : 0) << qPrintable(name);
        if (result == 0) {
            EXPECT_FALSE(rec.passenger.isEmpty()) << qPrintable(name);
            EXPECT_EQ(rec.cert_no.size(), rec.passenger.size()) << qPrintable(name);
        }
    }
}

// Every field of every seed's records as it was read before the parser took
// its present form (pnr_seed_results/<seed>.txt, pnrrecordstext.h): a
// restructured parser reads the seeds to the same texts, null or empty,
// sizes and amounts.
TEST(PnrSeeds, ReadToTheSameRecordsAsBefore)
{
    const QDir seeds(QStringLiteral(PNR_SEED_DIR));
    const QDir results(QStringLiteral(PNR_SEED_RESULTS_DIR));
    const QStringList names = seeds.entryList(QDir::Files);
    ASSERT_FALSE(names.isEmpty()) << PNR_SEED_DIR;
    for (const QString& name : names) {
        QFile in(seeds.filePath(name));
        QFile expected(results.filePath(name + QStringLiteral(".txt")));
        ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << qPrintable(name);
        ASSERT_TRUE(expected.open(QIODevice::ReadOnly)) << qPrintable(expected.fileName());
        const QByteArray bytes = in.readAll();
        str_pnr rec;
        str_pnr_fn fn;
        const int result = uf_pnr_trans(rt::fromGbk(bytes.mid(5)), rt::fromGbk(bytes.left(5)), rec, fn,
                                        testsupport::pnrTestEnv());
        EXPECT_EQ(testsupport::pnrRecordsText(result, rec, fn), QString::fromUtf8(expected.readAll()))
            << qPrintable(name);
    }
}

}  // namespace
