// The booking-display parser's segment phase: the itinerary lines into the
// segment arrays, the contact line, the segment dates and the hand-over to
// the line walk. Displays are invented; columns are GBK bytes of the line.
#include "runtime/strings.h"
#include "sharedkit/pnrparser.h"
#include "sharedkit/pnrtestenv.h"

#include <gtest/gtest.h>

namespace {

QDateTime segAt(int month, int day, int hour = 0, int minute = 0)
{
    return QDateTime(QDate(testsupport::PnrTestYear, month, day), QTime(hour, minute));
}

struct SegWant {
    QString type, carrier, flight, cls, travel_d, router, status, travel_t, arrtime;
    QDateTime dep, arr;
};

struct SegCase {
    const char* name;
    QString text;
    QString locator;
    QList<SegWant> segs;
    QString agentInfo;
    int32_t contacts;  // entries of contact_info, each "[" + agentInfo + "]"
    int32_t count;     // hand-over to the walk
};

void PrintTo(const SegCase& c, std::ostream* os) { *os << c.name; }

// Reads names, document entries and segments as uf_pnr_trans does.
void segRead(const QString& text, const QString& locator, str_pnr& rec, int32_t* count = nullptr,
             int32_t* pos2 = nullptr)
{
    str_pnr_fn fn;
    pnr::PnrParse p{pnr::GbkText::fromText(text), rt::toGbk(locator), rec, fn, testsupport::pnrTestEnv()};
    pnr::readNames(p);
    pnr::sizeDocuments(p);
    pnr::readSegments(p);
    if (count)
        *count = p.count;
    if (pos2)
        *pos2 = p.pos2;
}

class PnrSegments : public ::testing::TestWithParam<SegCase> {};

TEST_P(PnrSegments, ReadsItineraryContactAndDates)
{
    const SegCase& c = GetParam();
    str_pnr rec;
    int32_t count = 0, pos2 = 0;
    segRead(c.text, c.locator, rec, &count, &pos2);

    const int32_t n = int32_t(c.segs.size());
    for (const auto* a :
         {&rec.seg_type, &rec.router, &rec.flight, &rec.carrier, &rec.class_, &rec.travel_d, &rec.travel_t,
          &rec.arrtime, &rec.fare_basis, &rec.status, &rec.not_valid_bef, &rec.not_valid_af})
        EXPECT_EQ(a->size(), n);
    EXPECT_EQ(rec.dt_travel.size(), n);
    EXPECT_EQ(rec.dt_arrive.size(), n);
    for (int32_t i = 1; i <= n; ++i) {
        const SegWant& w = c.segs[i - 1];
        SCOPED_TRACE(i);
        EXPECT_EQ(rec.seg_type.at(i), w.type);
        EXPECT_EQ(rec.carrier.at(i), w.carrier);
        EXPECT_EQ(rec.flight.at(i), w.flight);
        EXPECT_EQ(rec.class_.at(i), w.cls);
        EXPECT_EQ(rec.travel_d.at(i), w.travel_d);
        EXPECT_EQ(rec.router.at(i), w.router);
        EXPECT_EQ(rec.status.at(i), w.status);
        EXPECT_EQ(rec.travel_t.at(i), w.travel_t);
        EXPECT_EQ(rec.arrtime.at(i), w.arrtime);
        EXPECT_EQ(rec.dt_travel.at(i), w.dep);
        EXPECT_EQ(rec.dt_arrive.at(i), w.arr);
        EXPECT_TRUE(rec.fare_basis.at(i).isEmpty() && rec.not_valid_bef.at(i).isEmpty()
                    && rec.not_valid_af.at(i).isEmpty());
    }
    EXPECT_EQ(rec.agent_info, c.agentInfo);
    EXPECT_EQ(rec.contact_info.list(), QStringList(c.contacts, "[" + c.agentInfo + "]"));
    EXPECT_EQ(count, c.count);
    EXPECT_EQ(pos2, 1);
}

const QString segContactTail = QStringLiteral(" 5.BJS/T BJS/T 010-12345678/SKYWAY TRAVEL/LI MING ABCDEFG\r\n"
                                              " 6.TL/1200/10JAN/BJS123\r\n 7.RMK CA/NXQ2PL\r\n 8.BJS123\r\n");
const QString segSkyway = QStringLiteral("BJS/T BJS/T 010-12345678/SKYWAY TRAVEL/LI MING ABCDEFG");

INSTANTIATE_TEST_SUITE_P(
    Displays, PnrSegments,
    ::testing::Values(
        SegCase{"two_flights",
                QStringLiteral(" 1.ZHANG/SAN 2.LI/SI ABC12\r\n"
                               " 3.  CA1501 Y   MO12JAN  PEKSHA HK2   0800 1010          E\r\n"
                               " 4.  MU5102 B   FR16JAN  SHAPEK HK2   1930 2150          E\r\n")
                    + segContactTail,
                "ABC12",
                {{"", "CA", "1501", "Y", "MO12JAN  ", "PEKSHA", "HK", "0800", "1010", segAt(1, 12, 8),
                  segAt(1, 12, 10, 10)},
                 {"", "MU", "5102", "B", "FR16JAN  ", "SHAPEK", "HK", "1930", "2150", segAt(1, 16, 19, 30),
                  segAt(1, 16, 21, 50)}},
                segSkyway,
                2,
                4},
        // A flight with its year, a surface and an open segment; a three-digit
        // flight number loses its padding.
        SegCase{"year_surface_open",
                QStringLiteral(" 1.WANG/WU MR HX3K9\r\n"
                               " 2.  CZ3101 Y   TH15JAN26CANPEK HK1   0800 1120          E\r\n"
                               " 3.    ARNK              PEKSHA\r\n"
                               " 4.  MUOPEN Y            SHACAN\r\n"
                               " 5.  CA981  Y   FR22MAY  PEKLAX HK1   1300 0940+1        E\r\n"
                               " 6.CAN/T 020-87654321/SOUTH STAR AIR SERVICE\r\n"
                               " 7.TL/0900/14JAN/CAN456\r\n"),
                "HX3K9",
                {{"", "CZ", "3101", "Y", "TH15JAN26", "CANPEK", "HK", "0800", "1120", segAt(1, 15, 8),
                  segAt(1, 15, 11, 20)},
                 {"ARNK", "", "VOID", " ", "", "PEKSHA", "", "", "", {}, {}},
                 {"OPEN", "MU", "OPEN", "", "", "SHACAN", "", "", "", {}, {}},
                 // an arrival before the departure is on the next day
                 {"", "CA", "981", "Y", "FR22MAY  ", "PEKLAX", "HK", "1300", "0940", segAt(5, 22, 13),
                  segAt(5, 23, 9, 40)}},
                "CAN/T 020-87654321/SOUTH STAR AIR SERVICE",
                1,
                5},
        SegCase{"two_digit_marks",
                QStringLiteral(" 1.CHEN/A 2.CHEN/B 3.CHEN/C 4.CHEN/D 5.CHEN/E 6.CHEN/F 7.CHEN/G 8.CHEN/H 9.CHEN/I\r\n"
                               "10.CHEN/J KQ8N2\r\n"
                               "11.  3U8881 Y   WE14JAN  CTUPVG HK10  1405 1640          E\r\n"
                               "12.  3U8882 Y   WE20MAY  PVGCTU HK10  0715 1010          E\r\n"
                               "13.CTU/T 028-66668888/WESTERN WINGS TRAVEL/ZHAO\r\n"
                               "14.TL/1200/13JAN/CTU789\r\n"),
                "KQ8N2",
                {{"", "3U", "8881", "Y", "WE14JAN  ", "CTUPVG", "HK", "1405", "1640", segAt(1, 14, 14, 5),
                  segAt(1, 14, 16, 40)},
                 {"", "3U", "8882", "Y", "WE20MAY  ", "PVGCTU", "HK", "0715", "1010", segAt(5, 20, 7, 15),
                  segAt(5, 20, 10, 10)}},
                "CTU/T 028-66668888/WESTERN WINGS TRAVEL/ZHAO",
                10,
                12},
        SegCase{"group",
                QStringLiteral(" 0.  3SUNTOUR NM3 KQ8N2\r\n 1.WANG/A 2.WANG/B 3.WANG/C\r\n"
                               " 4.  MU5101 Y   FR13FEB  SHAPEK HK3   0900 1120          E\r\n"
                               " 5.SHA/T 021-55556666/SUNTOUR\r\n 6.TL/1200/10FEB/SHA001\r\n"),
                "KQ8N2",
                {{"", "MU", "5101", "Y", "FR13FEB  ", "SHAPEK", "HK", "0900", "1120", segAt(2, 13, 9),
                  segAt(2, 13, 11, 20)}},
                "SHA/T 021-55556666/SUNTOUR",
                3,
                4},
        // Weekday and month tests take lower case; "arnk" is no surface segment
        // and ends the walk. The contact line is counted from the arrays, so
        // here it is the line that ended the walk.
        SegCase{"lower_case",
                QStringLiteral(" 1.zhao/liu ABC12\r\n"
                               " 2.  ca1501 y   mo12jan  pekSHA hk1   0800 1010          e\r\n"
                               " 3.    arnk              PEKSHA\r\n"
                               " 4.BJS/T 010-1234\r\n"),
                "ABC12",
                {{"", "ca", "1501", "y", "mo12jan  ", "pekSHA", "hk", "0800", "1010", segAt(1, 12, 8),
                  segAt(1, 12, 10, 10)}},
                "arnk              PEKSHA",
                1,
                2},
        // A weekday that fits neither this year nor the next gives no
        // date-time; 5 January, a Monday this year, is next year's Tuesday. An
        // arrival before its departure is on the next day, into the next year
        // too. Times that are not four digits give 00:00.
        SegCase{"dates",
                QStringLiteral(" 1.SUN/QI ABC12\r\n"
                               " 2.  HU7601 Y   SU12JAN  PEKCAN HK1   0930 1300          E\r\n"
                               " 3.  HU7602 Y   FR22MAY  CANPEK HK1   9:30 2500          E\r\n"
                               " 4.  CA1301 Y   TH31DEC  PEKSHA HK1   2330 0105+1        E\r\n"
                               " 5.  CA1302 Y   TU05JAN  SHAPEK HK1   0800 1010          E\r\n"
                               " 6.  CA1303 Y   MO05JAN  SHAPEK HK1   2330 0210+1        E\r\n"
                               " 7.  CA1304 Y   MO05JAN  SHAPEK HK1   0800 0800          E\r\n"
                               " 8.PEK/T 010-0000\r\n 9.TL/1200/10JAN/PEK001\r\n"),
                "ABC12",
                {{"", "HU", "7601", "Y", "SU12JAN  ", "PEKCAN", "HK", "0930", "1300", {}, {}},
                 {"", "HU", "7602", "Y", "FR22MAY  ", "CANPEK", "HK", "9:30", "2500", segAt(5, 22), segAt(5, 22)},
                 {"", "CA", "1301", "Y", "TH31DEC  ", "PEKSHA", "HK", "2330", "0105", segAt(12, 31, 23, 30),
                  QDateTime(QDate(testsupport::PnrTestYear + 1, 1, 1), QTime(1, 5))},
                 {"", "CA", "1302", "Y", "TU05JAN  ", "SHAPEK", "HK", "0800", "1010",
                  QDateTime(QDate(testsupport::PnrTestYear + 1, 1, 5), QTime(8, 0)),
                  QDateTime(QDate(testsupport::PnrTestYear + 1, 1, 5), QTime(10, 10))},
                 {"", "CA", "1303", "Y", "MO05JAN  ", "SHAPEK", "HK", "2330", "0210", segAt(1, 5, 23, 30),
                  segAt(1, 6, 2, 10)},
                 {"", "CA", "1304", "Y", "MO05JAN  ", "SHAPEK", "HK", "0800", "0800", segAt(1, 5, 8), segAt(1, 5, 8)}},
                "PEK/T 010-0000",
                1,
                7},
        // Chinese text shifts later columns by two bytes a character (the
        // times read " 080", no time of day, and " 101", 01:01); a column
        // never keeps half a character (travel_d loses its ninth byte, the
        // route starts at the next whole character).
        SegCase{"chinese",
                QStringLiteral(" 1.张三 ABC12\r\n"
                               " 2.  CA1501 Y   MO12JAN  北京SHA HK1   0800 1010          E\r\n"
                               " 3.  MU5102 Y   FR16JAN 上海PEK HK1   1930 2150\r\n"
                               " 4.BJS/T 联系 010-1234\r\n 5.TL/1200/10JAN/BJS123\r\n"),
                "ABC12",
                {{"", "CA", "1501", "Y", "MO12JAN  ", "北京SH", " H", " 080", " 101", segAt(1, 12), segAt(1, 12, 1, 1)},
                 {"", "MU", "5102", "Y", "FR16JAN ", "海PEK", "HK", "1930", "2150", {}, {}}},
                "BJS/T  010-1234",
                1,
                3},
        // A line holding "/" ends the walk even when it is a segment.
        SegCase{"slash_ends_walk",
                QStringLiteral(" 1.LIU/BEI ABC12\r\n"
                               " 2.  CA1831 Y   WE14JAN  PEKSHA HK1   0730 0935          E\r\n"
                               " 3.  CA1832 Y   FR16JAN  SHAPEK HK1   1800 2010   SEAT/12A\r\n"
                               " 4.BJS/T 010-1234\r\n"),
                "ABC12",
                {{"", "CA", "1831", "Y", "WE14JAN  ", "PEKSHA", "HK", "0730", "0935", segAt(1, 14, 7, 30),
                  segAt(1, 14, 9, 35)}},
                "CA1832 Y   FR16JAN  SHAPEK HK1   1800 2010   SEAT/12A",
                1,
                2},
        // A mark is the first "3." after mark 2, here inside the terminal "T3.":
        // line 2 ends there, and the rest up to mark 4 is no segment.
        SegCase{"false_mark",
                QStringLiteral(" 1.LIU/BEI ABC12\r\n"
                               " 2.  CA1831 Y   WE14JAN  PEKSHA HK1   0730 0935   T3.T2  E\r\n"
                               " 3.  CA1832 Y   FR16JAN  SHAPEK HK1   1800 2010          E\r\n"
                               " 4.BJS/T 010-1234\r\n"),
                "ABC12",
                {{"", "CA", "1831", "Y", "WE14JAN  ", "PEKSHA", "HK", "0730", "0935", segAt(1, 14, 7, 30),
                  segAt(1, 14, 9, 35)}},
                "T2  E 3.  CA1832 Y   FR16JAN  SHAPEK HK1   1800 2010          E",
                1,
                2},
        // Cut off inside the route: shorter fields, no contact line.
        SegCase{"cut_off",
                QStringLiteral(" 1.ZHANG/SAN 2.LI/SI ABC12\r\n 3.  CA1501 Y   MO12JAN  PEKS"),
                "ABC12",
                {{"", "CA", "1501", "Y", "MO12JAN  ", "PEKS", "", "", "", segAt(1, 12), segAt(1, 12)}},
                "",
                2,
                3},
        // The itinerary ends the display; the last line runs to the end.
        SegCase{"itinerary_last",
                QStringLiteral(" 1.ZHANG/SAN ABC12\r\n 2.  CA1501 Y   MO12JAN  PEKSHA HK1   0800 1010   E"),
                "ABC12",
                {{"", "CA", "1501", "Y", "MO12JAN  ", "PEKSHA", "HK", "0800", "1010", segAt(1, 12, 8),
                  segAt(1, 12, 10, 10)}},
                "",
                1,
                2},
        // The contact line is the last numbered line: no mark after it.
        SegCase{"contact_last",
                QStringLiteral(" 1.ZHANG/SAN ABC12\r\n 2.  CA1501 Y   MO12JAN  PEKSHA HK1   0800 1010   E\r\n"
                               " 3.BJS/T 010-1234\r\n"),
                "ABC12",
                {{"", "CA", "1501", "Y", "MO12JAN  ", "PEKSHA", "HK", "0800", "1010", segAt(1, 12, 8),
                  segAt(1, 12, 10, 10)}},
                "",
                1,
                2},
        SegCase{
            "no_segments",
            QStringLiteral(" 1.ZHANG/SAN ABC12\r\n 2.BJS/T 010-12345678/SKYWAY TRAVEL\r\n 3.TL/1200/10JAN/BJS123\r\n"),
            "ABC12",
            {},
            "BJS/T 010-12345678/SKYWAY TRAVEL",
            1,
            2},
        // No mark at all: the text from its second byte is read as the line
        // after the names, and it is a segment.
        SegCase{"no_marks",
                QStringLiteral("  CA1501 Y   MO12JAN  PEKSHA HK1   0800 1010"),
                "ABC12",
                {{"", "CA", "1501", "Y", "MO12JAN  ", "PEKSHA", "HK", "0800", "1010", segAt(1, 12, 8),
                  segAt(1, 12, 10, 10)}},
                "",
                1,
                2},
        // No passenger: one contact entry all the same.
        SegCase{"empty", QString(), "ABC12", {}, "", 1, 2},
        SegCase{"garbage",
                QStringLiteral(" 1.X ABC12 2.ARNKARNKARNKARNKARNKARNKARNKARNKARNK 3.OPENOPEN\x01\x7f 4.票票 5."),
                "ABC12",
                {{"ARNK", "", "VOID", "K", "", "NKARNK", "", "", "", {}, {}}},
                "OPENOPEN",
                1,
                2}),
    [](const ::testing::TestParamInfo<SegCase>& info) { return std::string(info.param.name); });

TEST(PnrSegmentRules, RecordsPassedInAreOverwrittenNotCleared)
{
    // Elements left from an earlier display are replaced where a segment
    // lands and kept beyond it; the dates and the hand-over follow the
    // arrays as they stand.
    str_pnr rec;
    for (int32_t i = 1; i <= 3; ++i) {
        rec.router.set(i, "OLDOLD");
        rec.travel_d.set(i, "SA03JAN  ");
        rec.travel_t.set(i, "1200");
        rec.arrtime.set(i, "1400");
    }
    int32_t count = 0;
    segRead(QStringLiteral(" 1.ZHANG/SAN ABC12\r\n 2.  CA1501 Y   MO12JAN  PEKSHA HK1   0800 1010   E\r\n"
                           " 3.X\r\n 4.Y\r\n 5.BJS/T 010-1234\r\n 6.TL\r\n"),
            "ABC12", rec, &count);
    EXPECT_EQ(rec.router.list(), QStringList({"PEKSHA", "OLDOLD", "OLDOLD"}));
    EXPECT_EQ(rec.dt_travel.list(), QList<QDateTime>({segAt(1, 12, 8), segAt(1, 3, 12), segAt(1, 3, 12)}));
    EXPECT_EQ(rec.dt_arrive.list(), QList<QDateTime>({segAt(1, 12, 10, 10), segAt(1, 3, 14), segAt(1, 3, 14)}));
    EXPECT_EQ(rec.not_valid_af.size(), 3);
    EXPECT_EQ(rec.agent_info, "BJS/T 010-1234");  // line 1 + 3 + 1: the arrays' bounds
    EXPECT_EQ(count, 4);
}

TEST(PnrSegmentRules, WholeParseKeepsSegmentsAndContact)
{
    str_pnr rec;
    str_pnr_fn fn;
    ASSERT_EQ(uf_pnr_trans(QStringLiteral(" 1.ZHANG/SAN 2.LI/SI ABC12\r\n"
                                          " 3.  CA1501 Y   MO12JAN  PEKSHA HK2   0800 1010          E\r\n"
                                          " 4.  MU5102 B   FR16JAN  SHAPEK HK2   1930 2150          E\r\n")
                               + segContactTail,
                           "ABC12", rec, fn, testsupport::pnrTestEnv()),
              0);
    EXPECT_EQ(rec.flight.list(), QStringList({"1501", "5102"}));
    EXPECT_EQ(rec.dt_arrive.list(), QList<QDateTime>({segAt(1, 12, 10, 10), segAt(1, 16, 21, 50)}));
    EXPECT_EQ(rec.agent_info, segSkyway);
    EXPECT_EQ(rec.contact_info.at(1).left(segSkyway.size() + 2), "[" + segSkyway + "]");
}

TEST(PnrSegmentRules, LongItineraryStaysLinearAndInBounds)
{
    // Two thousand surface lines: every one read, marks found forward only.
    QString text = QStringLiteral(" 1.ZHANG/SAN ABC12\r\n");
    for (int i = 2; i <= 2001; ++i)
        text += QStringLiteral("%1.    ARNK              PEKSHA\r\n").arg(i);
    text += QStringLiteral("2002.BJS/T 010-1234\r\n2003.TL\r\n");
    str_pnr rec;
    int32_t count = 0;
    segRead(text, "ABC12", rec, &count);
    EXPECT_EQ(rec.seg_type.size(), 2000);
    EXPECT_EQ(rec.flight.at(2000), "VOID");
    EXPECT_EQ(rec.dt_arrive.size(), 2000);
    EXPECT_EQ(rec.agent_info, "BJS/T 010-1234");
    EXPECT_EQ(count, 2001);
}

}  // namespace
