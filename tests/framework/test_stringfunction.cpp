// The string service: replace-all, last position up to a start, and count,
// on GBK byte positions.
#include "framework-ext/n_cst_stringfunction.h"

#include <gtest/gtest.h>

namespace {

class StringFunction : public ::testing::Test {
protected:
    void SetUp() override { sf_ = rt::create<n_cst_stringfunction>(); }
    void TearDown() override { rt::destroy(sf_); }
    n_cst_stringfunction* sf_ = nullptr;
};

const QString kNull;

struct ReplaceCase {
    QString source, search, rep, expected;
};

TEST_F(StringFunction, ReplaceAll)
{
    const ReplaceCase cases[] = {
        {"abc", "x", "y", "abc"},                 // nothing to replace
        {"aaa", "a", "aa", "aaaaaa"},             // the inserted text is not searched again
        {"aaaa", "aa", "", ""},                   // removal
        {"abcbcd", "bc", "", "ad"},               // text moving into place is searched
        {"my data/in", " ", "", "mydata/in"},     // blanks out of a path
        {"机票机票", "票", "x", "机x机x"},         // double-byte text
        {"机票", "x", "y", "机票"},
        {"Abc", "a", "x", "Abc"},                 // case-sensitive
        {"abc", "", "x", "abc"},                  // empty search text ends at once
    };
    for (const ReplaceCase& c : cases)
        EXPECT_EQ(sf_->of_replaceall(c.source, c.search, c.rep), c.expected) << c.source.toStdString();

    EXPECT_TRUE(sf_->of_replaceall(kNull, "a", "b").isNull());
    EXPECT_EQ(sf_->of_replaceall("abc", kNull, "b"), "abc");
    EXPECT_TRUE(sf_->of_replaceall("abc", "b", kNull).isNull());   // a null replacement that is used
    EXPECT_EQ(sf_->of_replaceall("abc", "x", kNull), "abc");
}

struct RightPosCase {
    QString source, search;
    qint32 start;
    bool overEnd;
    qint32 expected;
};

TEST_F(StringFunction, RightPos)
{
    const RightPosCase cases[] = {
        {"abcabc", "bc", 5, false, 2},
        {"abcabc", "bc", 5, true, 5},
        {"ab", "ab", 1, false, 0},
        {"ab", "ab", 1, true, 1},
        {"aaaa", "aa", 0, false, 3},              // overlapping occurrences
        {"abcabc", "bc", -1, false, 0},
        {"abcabc", "bc", 99, false, 5},           // a start beyond the end searches everything
        {"ab/def/ghij.log", "/", 0, false, 7},    // the application folder's cut
        {"nofolder", "/", 0, false, 0},
        {"abc", "A", 0, false, 0},
        {"机票/数据/x", "/", 0, false, 10},        // byte positions
        {"机票机票", "票", 0, false, 7},
        {"机票", "票", 3, false, 0},               // the cut keeps whole characters only
        {"机票", "票", 3, true, 3},
        {"abc", "", 0, false, 0},
    };
    for (const RightPosCase& c : cases)
        EXPECT_EQ(sf_->of_rightpos(c.source, c.search, c.start, c.overEnd), c.expected)
            << c.source.toStdString() << " " << c.search.toStdString() << " " << c.start << " " << c.overEnd;

    EXPECT_EQ(sf_->of_rightpos(kNull, "/", 0, false), 0);
    EXPECT_EQ(sf_->of_rightpos("a/b", kNull, 0, false), 0);
}

TEST_F(StringFunction, StringCount)
{
    const struct {
        QString source, t;
        qint32 expected;
    } cases[] = {
        {"aaaa", "aa", 2},        // no overlaps, unlike of_rightpos
        {"abcabc", "bc", 2},
        {"abc", "x", 0},
        {"ABC", "a", 0},
        {"机票机票机", "票", 2},
        {"abc", "", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sf_->of_get_stringcount(c.source, c.t).toLong(), c.expected) << c.source.toStdString();
    EXPECT_TRUE(sf_->of_get_stringcount(kNull, "a").isNull());
    EXPECT_TRUE(sf_->of_get_stringcount("a", kNull).isNull());
}

TEST_F(StringFunction, CallableByName)
{
    const std::optional<rt::Value> p =
        sf_->dynamicCall("of_rightpos", {QStringLiteral("a/b/c"), QStringLiteral("/"), 0, false});
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(p->toLong(), 4);
}

}  // namespace
