// The record locator and group flag of a display, the office-code and
// locator tests, and both by name. Displays are invented.
#include "runtime/object.h"
#include "sharedkit/pnrfunctions.h"
#include "sharedkit/pnrlinereaders.h"

#include <gtest/gtest.h>

namespace {

enum class LocGroup { Group, Individual, Unchanged };

struct LocCase {
    const char* name;
    QString text;
    QString locator;
    LocGroup group;
};

void PrintTo(const LocCase& c, std::ostream* os) { *os << c.name; }

class PnrLocator : public ::testing::TestWithParam<LocCase> {};

TEST_P(PnrLocator, FindsLocatorAndGroupFlag)
{
    const LocCase& c = GetParam();
    // Run from both flag values: an unchanged flag shows as each start value.
    for (const bool start : {false, true}) {
        bool group = start;
        EXPECT_EQ(uf_get_agent_rec_from_pnr_info(c.text, group), c.locator) << start;
        const bool want = c.group == LocGroup::Unchanged ? start : c.group == LocGroup::Group;
        EXPECT_EQ(group, want) << start;
    }
}

const QString locSegment = QStringLiteral(" 3.  CA1501 Y   MO12JAN  PEKSHA HK2   0800 1010          E\r\n");

INSTANTIATE_TEST_SUITE_P(
    Displays, PnrLocator,
    ::testing::Values(
        LocCase{"names_then_segment", QStringLiteral(" 1.ZHANG/SAN 2.LI/SI ABC12\r\n") + locSegment, "ABC12",
                LocGroup::Individual},
        LocCase{"lower_case", QStringLiteral(" 1.zhang/san 2.li/si abc12\r\n") + locSegment.toLower(), "ABC12",
                LocGroup::Individual},
        // The locator wrapped alone onto the second line.
        LocCase{"locator_wrapped",
                QStringLiteral(" 1.OUYANG/XIAOMING MS 2.ZHUGE/KONGMING MR 3.SIMA/QINGSHAN MR\r\n"
                               "    HX3K9\r\n 4.  CZ3101 Y   TH15JAN  CANPEK HK3   0800 1120          E\r\n"),
                "HX3K9", LocGroup::Individual},
        // More names on the second line: it joins the first.
        LocCase{"names_wrapped",
                QStringLiteral(" 1.CHEN/A 2.CHEN/B 3.CHEN/C 4.CHEN/D 5.CHEN/E 6.CHEN/F 7.CHEN/G\r\n"
                               " 8.CHEN/H 9.CHEN/I KQ8N2\r\n10.  3U8881 Y   WE14JAN  CTUPVG HK9   1405 1640\r\n"),
                "KQ8N2", LocGroup::Individual},
        // "/" in the last three of the eight bytes: the locator is their first five.
        LocCase{"locator_then_slash", QStringLiteral(" 1.ZHANG/SAN JH7M2/RR\r\n") + locSegment, "JH7M2",
                LocGroup::Individual},
        LocCase{"blank_in_locator", QStringLiteral(" 1.ZHANG/SAN AB 12\r\n") + locSegment, "", LocGroup::Individual},
        // Chinese characters take no part in the last eight bytes.
        LocCase{"chinese", QStringLiteral(" 1.王小二 2.李四 ABC12张\r\n") + locSegment, "ABC12", LocGroup::Individual},
        // A second line whose first "." follows no digit is left out.
        LocCase{"second_line_not_names", QStringLiteral(" 1.ZHANG/SAN ABC12\r\n   MR.LI X\r\n") + locSegment, "ABC12",
                LocGroup::Individual},
        // A "0." only after the first "1." is no group.
        LocCase{"zero_mark_later",
                QStringLiteral(" 1.ZHANG/SAN ABC12\r\n") + locSegment + QStringLiteral(" 4.FP CASH 10.0\r\n"), "ABC12",
                LocGroup::Individual},
        LocCase{"no_line_feed", QStringLiteral(" 1.ZHANG/SAN ABC12"), "", LocGroup::Individual},
        LocCase{"one_line", QStringLiteral(" 1.ZHANG/SAN ABC12\r\n 2.  CA1501 Y   MO12JAN  PEKSHA HK1"), "",
                LocGroup::Individual},
        LocCase{"group", QStringLiteral(" 0.  3SUNTOUR NM3 KQ8N2\r\n 1.WANG/A 2.WANG/B 3.WANG/C\r\n") + locSegment,
                "KQ8N2", LocGroup::Group},
        // A header line in front of the group line: still a group here.
        LocCase{"group_after_header",
                QStringLiteral("**ELECTRONIC TICKET PNR**\r\n 0.  2SUNTOUR NM2 KQ8N2\r\n 1.WANG/A 2.WANG/B\r\n"),
                "KQ8N2", LocGroup::Group},
        LocCase{"group_without_line_feed", QStringLiteral(" 0.  2SUNTOUR NM2 KQ8N2 1.WANG/A 2.WANG/B"), "",
                LocGroup::Group},
        LocCase{"no_names", QStringLiteral("NO PNR\r\n"), "", LocGroup::Unchanged},
        LocCase{"empty", QString(), "", LocGroup::Unchanged},
        LocCase{"garbage", QStringLiteral("\x01.1.\r\n\r\n0.\xff/////"), "", LocGroup::Individual}),
    [](const ::testing::TestParamInfo<LocCase>& info) { return std::string(info.param.name); });

TEST(PnrCodeTests, OfficeCode)
{
    struct Case {
        QString in, want;
    } cases[] = {
        {"  AB1234 ", "AB1234"}, {"AB123", "AB123"}, {"ab1234", "ab1234"}, {"AB12", ""}, {"AB12345", ""},
        {"AB 123", ""},          {"AB-123", ""},     {"AB12三", ""},       {"", ""},     {QString(), ""},
        {"AB123\r", ""},         {"\tAB123", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(uf_check_agent_code2(c.in), c.want) << qPrintable(c.in);
}

TEST(PnrCodeTests, RecordLocator)
{
    struct Case {
        QString in, want;
    } cases[] = {
        {"AB12C", "AB12C"}, {" AB12", ""}, {"ABCDEFGH", "ABCDEFGH"}, {"ab12c", "ab12c"}, {"AB12C ", ""},
        {"AB1张", ""},      {"", ""},      {QString(), ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(uf_check_agent_record(c.in), c.want) << qPrintable(c.in);
}

TEST(PnrCodeTests, LocatorByName)
{
    const QString group = QStringLiteral(" 0.  3SUNTOUR NM3 KQ8N2\r\n 1.WANG/A 2.WANG/B 3.WANG/C\r\n") + locSegment;
    const QString single = QStringLiteral(" 1.ZHANG/SAN ABC12\r\n") + locSegment;
    const auto call = [](const char* name, const rt::Args& args) {
        const auto v = rt::callFunction(QString::fromLatin1(name), args);
        EXPECT_TRUE(v.has_value()) << name;
        return v.value_or(rt::Value());
    };
    EXPECT_EQ(call("uf_get_agent_rec_from_pnr_info", {rt::Value(single)}).toString(), "ABC12");
    EXPECT_EQ(call("uf_get_agent_rec_from_pnr_info", {rt::Value(group)}).toString(), "KQ8N2");
    EXPECT_TRUE(call("uf_get_if_group_from_pnr_info", {rt::Value(group)}).toBool());
    EXPECT_FALSE(call("uf_get_if_group_from_pnr_info", {rt::Value(single), rt::Value(true)}).toBool());
    // No "1.": the flag given comes back.
    EXPECT_TRUE(call("uf_get_if_group_from_pnr_info", {rt::Value(QString("NO PNR")), rt::Value(true)}).toBool());
    EXPECT_FALSE(call("uf_get_if_group_from_pnr_info", {rt::Value(QString("NO PNR"))}).toBool());
    EXPECT_EQ(call("uf_get_agent_rec_from_pnr_info", {}).toString(), "");
}

}  // namespace
