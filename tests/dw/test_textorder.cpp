// Text order: sorts, relational operators, max/min and find compare texts
// by their GBK bytes, so Chinese names come in pinyin order.
#include "runtime/dw/datastore.h"
#include "runtime/dw/objectregistry.h"

#include <gtest/gtest.h>

using namespace rt;
using namespace rt::dw;

namespace {

// 安 an, 陈 chen, 李 li, 刘 liu, 王 wang, 张 zhang, 赵 zhao: by code point the
// order would be 刘 安 张 李 王 赵 陈.
const QStringList kNames = {QStringLiteral("张三"), QStringLiteral("刘一"), QStringLiteral("安娜"),
                            QStringLiteral("陈二"), QStringLiteral("Zoe"),  QStringLiteral("王五"),
                            QStringLiteral("李四"), QStringLiteral("赵六"), QStringLiteral("a")};

std::unique_ptr<DataStore> names()
{
    registerObjectSource(QStringLiteral("d_test_names"), QStringLiteral(
        "columns:\n"
        "  - { name: nm, type: char(20) }\n"
        "  - { name: n, type: long }\n"
        "computes:\n"
        "  - { name: c_max, expression: \"max(nm for all)\" }\n"
        "  - { name: c_min, expression: \"min(nm for all)\" }\n"));
    auto ds = std::make_unique<DataStore>();
    EXPECT_EQ(ds->setDataObject(QStringLiteral("d_test_names")), 1);
    for (const QString& s : kNames)
        ds->setItem(ds->insertRow(0), QStringLiteral("nm"), Value(s));
    return ds;
}

QStringList column(const DataStore& ds)
{
    QStringList out;
    for (long r = 1; r <= ds.rowCount(); ++r)
        out << ds.getItemString(r, QStringLiteral("nm"));
    return out;
}

}  // namespace

TEST(DwTextOrder, CompareTextFollowsGbkBytes)
{
    EXPECT_LT(compareText(QStringLiteral("安"), QStringLiteral("陈")), 0);
    EXPECT_LT(compareText(QStringLiteral("刘"), QStringLiteral("王")), 0);
    EXPECT_LT(compareText(QStringLiteral("张"), QStringLiteral("赵")), 0);
    EXPECT_LT(compareText(QStringLiteral("z"), QStringLiteral("安")), 0);     // ASCII before Chinese
    EXPECT_LT(compareText(QStringLiteral("AB"), QStringLiteral("ab")), 0);    // case-sensitive
    EXPECT_LT(compareText(QStringLiteral("李"), QStringLiteral("李四")), 0);  // prefix first
    EXPECT_EQ(compareText(QStringLiteral("王五"), QStringLiteral("王五")), 0);
    EXPECT_EQ(compareText(QString(), QString(QLatin1String(""))), 0);
}

TEST(DwTextOrder, SortFilterAndAggregates)
{
    auto ds = names();
    const QStringList expected = {QStringLiteral("Zoe"), QStringLiteral("a"),    QStringLiteral("安娜"),
                                  QStringLiteral("陈二"), QStringLiteral("李四"), QStringLiteral("刘一"),
                                  QStringLiteral("王五"), QStringLiteral("张三"), QStringLiteral("赵六")};
    ASSERT_EQ(ds->setSort(QStringLiteral("nm A")), 1);
    ASSERT_EQ(ds->sort(), 1);
    EXPECT_EQ(column(*ds), expected);
    // An expression key goes through compareRows.
    ASSERT_EQ(ds->setSort(QStringLiteral("nm + '' D")), 1);
    ASSERT_EQ(ds->sort(), 1);
    QStringList reversed = expected;
    std::reverse(reversed.begin(), reversed.end());
    EXPECT_EQ(column(*ds), reversed);

    EXPECT_EQ(ds->getItemString(1, QStringLiteral("c_max")), QStringLiteral("赵六"));
    EXPECT_EQ(ds->getItemString(1, QStringLiteral("c_min")), QStringLiteral("Zoe"));
    EXPECT_EQ(ds->evaluate(QStringLiteral("max('刘', '王')"), 1).toString(), QStringLiteral("王"));

    // Relational operators with a constant and between two columns' values.
    ASSERT_EQ(ds->setFilter(QStringLiteral("nm > '李' and nm < '张'")), 1);
    ASSERT_EQ(ds->filter(), 1);
    ASSERT_EQ(ds->setSort(QStringLiteral("nm A")), 1);
    ds->sort();
    EXPECT_EQ(column(*ds), (QStringList{QStringLiteral("李四"), QStringLiteral("刘一"), QStringLiteral("王五")}));
    EXPECT_GT(ds->find(QStringLiteral("nm >= '王五'"), 1, ds->rowCount()), 0);
    EXPECT_EQ(ds->evaluate(QStringLiteral("case(nm when is < '刘' then 1 else 0)"), 1).toLong(), 1);
}
