// Filter, sort and find on the datastore, through the expression language.
#include "runtime/dw/datastore.h"

#include <gtest/gtest.h>

using namespace rt;
using namespace rt::dw;

namespace {

// The navigation bar's item store: (group, caption, group number).
std::unique_ptr<DataStore> itemStore(const std::vector<std::tuple<const char*, const char*, int>>& items)
{
    auto ds = std::make_unique<DataStore>();
    EXPECT_EQ(ds->setDataObject(QStringLiteral("d_outlookbar_data")), 1);
    for (const auto& [group, text, id] : items) {
        const long r = ds->insertRow(0);
        ds->setItem(r, QStringLiteral("groupname"), Value(QString::fromUtf8(group)));
        ds->setItem(r, QStringLiteral("icontext"), Value(QString::fromUtf8(text)));
        ds->setItem(r, QStringLiteral("group_id"), Value(id));
    }
    return ds;
}

QStringList column(const DataStore& ds, const char* name, Buffer b = Buffer::Primary)
{
    QStringList out;
    const long n = b == Buffer::Primary ? ds.rowCount() : ds.filteredCount();
    for (long r = 1; r <= n; ++r)
        out << ds.getItemString(r, QString::fromLatin1(name), b);
    return out;
}

}  // namespace

TEST(DwFilter, GroupRebuildKeepsGroupOrder)
{
    // Items added in any order; the store sorts by group number, keeps the
    // first row of each group, counts the groups, and after the filter is
    // removed holds every row in group order again.
    auto ds = itemStore({{"系统", "登录", 1}, {"票务", "入库", 2}, {"系统", "退出", 1},
                         {"报表", "利润", 3}, {"票务", "销售", 2}});
    EXPECT_EQ(ds->getItemNumber(ds->rowCount(), QStringLiteral("f_groupcount")), 3.0);
    ASSERT_EQ(ds->sort(), 1);
    ASSERT_EQ(ds->setFilter(QStringLiteral("(groupname <> groupname[-1]) OR GetRow() = 1")), 1);
    ASSERT_EQ(ds->filter(), 1);
    EXPECT_EQ(column(*ds, "groupname"), (QStringList{"系统", "票务", "报表"}));
    EXPECT_EQ(ds->filteredCount(), 2);
    EXPECT_EQ(ds->getItemNumber(ds->rowCount(), QStringLiteral("f_GroupCount")), 3.0);
    EXPECT_EQ(ds->describe(QStringLiteral("DataWindow.Table.Filter")),
              QStringLiteral("(groupname <> groupname[-1]) OR GetRow() = 1"));

    ASSERT_EQ(ds->setFilter(QString()), 1);
    ASSERT_EQ(ds->filter(), 1);
    EXPECT_EQ(ds->filteredCount(), 0);
    EXPECT_EQ(column(*ds, "groupname"), (QStringList{"系统", "系统", "票务", "票务", "报表"}));
    EXPECT_EQ(ds->describe(QStringLiteral("DataWindow.Table.Filter")), QStringLiteral("?"));
}

TEST(DwFilter, InvalidExpressionsAreRefused)
{
    auto ds = itemStore({});
    // Checked on an empty datastore, and the previous filter stays.
    ASSERT_EQ(ds->setFilter(QStringLiteral("groupname = 'a'")), 1);
    EXPECT_EQ(ds->setFilter(QStringLiteral("nosuchcolumn = 1")), -1);
    EXPECT_EQ(ds->setFilter(QStringLiteral("groupname = ")), -1);
    EXPECT_EQ(ds->setFilter(QStringLiteral("cancel")), -1);
    EXPECT_EQ(ds->filterExpression(), QStringLiteral("groupname = 'a'"));
    EXPECT_EQ(ds->setSort(QStringLiteral("nosuch A")), -1);
    EXPECT_EQ(ds->setSort(QStringLiteral("groupname X")), -1);
}

TEST(DwFilter, FilteredRowsStayOutOfAggregatesAndCounts)
{
    auto ds = itemStore({{"a", "1", 1}, {"b", "2", 2}, {"a", "3", 1}});
    ds->setFilter(QStringLiteral("groupname = \"a\""));
    ds->filter();
    EXPECT_EQ(ds->rowCount(), 2);
    EXPECT_EQ(ds->getItemNumber(1, QStringLiteral("f_groupcount")), 1.0);
    // Quotes in the filter come back ~-escaped.
    EXPECT_EQ(ds->describe(QStringLiteral("DataWindow.Table.Filter")), QStringLiteral("groupname = ~\"a~\""));
    // A user's text with a quote cannot break out of the expression: it is
    // an invalid expression, never SQL.
    EXPECT_EQ(ds->setFilter(QStringLiteral("groupname = 'a' ' or 1=1")), -1);
}

TEST(DwSort, TwoKeysAndNulls)
{
    auto ds = itemStore({{"b", "x", 2}, {"a", "y", 1}, {"b", "a", 2}, {"a", "z", 1}});
    ds->insertRow(0);   // group and caption null
    ASSERT_EQ(ds->setSort(QStringLiteral("groupname A, icontext D")), 1);
    ASSERT_EQ(ds->sort(), 1);
    EXPECT_EQ(column(*ds, "icontext"), (QStringList{QString(), "z", "y", "x", "a"}));
    EXPECT_EQ(ds->describe(QStringLiteral("DataWindow.Table.Sort")), QStringLiteral("groupname A, icontext D"));
    ASSERT_EQ(ds->setSort(QStringLiteral("#5 D, upper(icontext) A")), 1);
    ds->sort();
    EXPECT_EQ(column(*ds, "icontext"), (QStringList{"a", "x", "y", "z", QString()}));
}

TEST(DwFind, RangesDirectionAndErrors)
{
    auto ds = itemStore({{"a", "1", 1}, {"b", "2", 2}, {"a", "3", 1}, {"c", "4", 3}});
    struct Case {
        const char* expr;
        long start, end, expected;
    } cases[] = {
        {"groupname = 'a'", 1, 4, 1},
        {"groupname = 'a'", 2, 4, 3},
        {"groupname = 'a'", 0, 4, 1},          // 0 counts as the first row
        {"groupname = 'a'", 4, 1, 3},          // backwards
        {"groupname = 'z'", 1, 4, 0},
        {"lower(groupname) = 'c'", 1, 99, 4},  // end past the last row
        {"groupname = 'a' and icontext = '3'", 1, 4, 3},
        {"groupname = 'a'", 5, 9, 0},
        // Boundaries: a start past the last row finds nothing, also when
        // the search runs backwards ("the rows after the last one").
        {"groupname = 'c'", 5, 4, 0},
        {"groupname = 'c'", 99, 1, 0},
        {"groupname = 'c'", 4, 4, 4},
        {"groupname = 'a'", 2, 2, 0},
        {"groupname = 'a'", 4, 0, 3},          // end 0 counts as the first row
        {"groupname = 'a'", 0, 0, 1},
        {"groupname = 'a'", -3, 2, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ds->find(QString::fromLatin1(c.expr), c.start, c.end), c.expected) << c.expr;
    // An expression that cannot be evaluated gives a negative result.
    EXPECT_LT(ds->find(QStringLiteral("groupname = 'it's'"), 1, 4), 0);
    EXPECT_LT(ds->find(QStringLiteral("nosuch = 1"), 1, 4), 0);
    // On an empty store Find gives 0.
    auto empty = itemStore({});
    EXPECT_EQ(empty->find(QStringLiteral("groupname = 'a'"), 1, 0), 0);
}

TEST(DwGroups, GroupAggregatesFollowGroupCalc)
{
    rt::dw::DataStore ds;
    auto def = parseDefinition(QStringLiteral(
        "columns: [ { name: dept, type: char(4) }, { name: amount, type: decimal(2) } ]\n"
        "computes: [ { name: c_dept, expression: \"sum(amount for group 1)\", band: trailer.1 } ]\n"
        "groups: [ { by: [dept] } ]\n"), QStringLiteral("d_grp"));
    ASSERT_TRUE(def);
    ds.setDefinition(def);
    const char* rows[][2] = {{"A", "1.10"}, {"A", "2.20"}, {"B", "5.00"}};
    for (auto& r : rows) {
        const long n = ds.insertRow(0);
        ds.setItem(n, 1, Value(r[0]));
        ds.setItem(n, 2, Value(r[1]));
    }
    EXPECT_EQ(ds.getItemDecimal(1, QStringLiteral("c_dept")).toString().toDouble(), 3.3);
    EXPECT_EQ(ds.getItemDecimal(3, QStringLiteral("c_dept")).toString().toDouble(), 5.0);
    ds.setItem(3, 1, Value("A"));
    EXPECT_EQ(ds.groupCalc(), 1);
    EXPECT_EQ(ds.getItemDecimal(3, QStringLiteral("c_dept")).toString().toDouble(), 8.3);
    EXPECT_EQ(ds.describe(QStringLiteral("evaluate('sum(amount for all)', 0)")), QStringLiteral("8.3"));
}
