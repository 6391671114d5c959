// The catalogue's DataWindow objects of the shell, retrieved: the grants of
// one operator joined with the catalogue, the grant dialog's catalogue list
// with its running number, and the item drop-down of application id 1.
#include "support/shellfixture.h"

#include "runtime/dw/datastore.h"

#include <gtest/gtest.h>

namespace {

// Runs three of the catalogue's DataWindow objects against the test database and compares the rows
// they return with rows put in by the test or already there. Each test gets its DataStore from
// store(), which binds it to the fixture's transaction tr(), so rows must be written through
// exec() or grant() before retrieve() is called. Row numbers start at 1 throughout.
class CatalogueObjects : public testsupport::ShellTest {
protected:
    std::unique_ptr<rt::dw::DataStore> store(const QString& object)
    {
        auto ds = std::make_unique<rt::dw::DataStore>();
        // EXPECT, not ASSERT: a fatal assertion can't be used in a function that returns a value,
        // so a failed bind is reported and the store still goes back to the caller.
        EXPECT_EQ(ds->setDataObject(object), 1);
        EXPECT_EQ(ds->setTransObject(&tr()), 1);
        return ds;
    }
};

TEST_F(CatalogueObjects, GrantsOfOneOperatorJoinedWithTheCatalogue)
{
    // Shares xh 18 with the row of application 1. A join on xh alone would pair two grants with
    // two catalogue rows and give 4 rows instead of 2.
    exec(QStringLiteral("INSERT INTO qxb (yyid, xh, g_name, w_name, w_title, b_name, open_type, parameter, if_exec, "
                        "m_name) VALUES (2, 18, '别的', 'w_x', '别的应用', 'x.bmp', 3, 'p', 'N', 'm_x.m_y')"));
    ASSERT_COMMITS(tr());
    grant("E01", 18);
    grant("E01", 18, 2);    // another application id: its own catalogue row
    grant("E01", 99);       // no catalogue row: no row
    grant("E02", 20);
    auto ds = store(QStringLiteral("dw_czyqx_outlook"));
    ASSERT_EQ(ds->retrieve({"E01"}), 2);
    EXPECT_EQ(ds->columnCount(), 11);
    QStringList seen;
    for (long r = 1; r <= 2; ++r) {
        EXPECT_EQ(ds->getItemString(r, QStringLiteral("emp_no")).trimmed(), QStringLiteral("E01"));
        EXPECT_EQ(ds->getItemNumber(r, QStringLiteral("xh")), 18);
        seen << ds->getItemString(r, QStringLiteral("w_title")) + QLatin1Char('|')
                    + ds->getItemString(r, QStringLiteral("m_name"));
    }
    // Sorted so that the comparison does not depend on retrieval order, which the next test
    // covers.
    seen.sort();
    EXPECT_EQ(seen, (QStringList{"别的应用|m_x.m_y", "机票收款|m_money.m_tkt_sk"}));
    EXPECT_EQ(ds->retrieve({"E03"}), 0);
}

// The navigation items follow the catalogue's order whatever order its rows
// and the grants were stored in: xh, then the application id.
TEST_F(CatalogueObjects, GrantsComeInTheCataloguesOrder)
{
    // Stored out of order on both keys, 62 before 60 and application 2 before 1, so insertion
    // order cannot pass for the expected one.
    for (const int xh : {62, 60, 61})
        for (const int yyid : {2, 1})
            exec(QStringLiteral("INSERT INTO qxb (yyid, xh, g_name, w_name, w_title, b_name, open_type) "
                                "VALUES (?, ?, '测试', 'w_x', ?, 'x.bmp', 1)"),
                 {yyid, xh, QStringLiteral("%1/%2").arg(xh).arg(yyid)});
    ASSERT_COMMITS(tr());
    for (const auto& [xh, yyid] : std::vector<std::pair<int, int>>{{62, 1}, {18, 1}, {60, 2}, {61, 1}, {62, 2},
                                                                  {3, 1}, {60, 1}})
        grant("E01", xh, yyid);
    auto ds = store(QStringLiteral("dw_czyqx_outlook"));
    ASSERT_EQ(ds->retrieve({"E01"}), 7);
    QStringList order;
    for (long r = 1; r <= ds->rowCount(); ++r)
        order << QStringLiteral("%1/%2").arg(ds->getItemNumber(r, QStringLiteral("xh")))
                     .arg(ds->getItemNumber(r, QStringLiteral("yyid")));
    EXPECT_EQ(order, (QStringList{"3/1", "18/1", "60/1", "60/2", "61/1", "62/1", "62/2"}));
}

TEST_F(CatalogueObjects, CatalogueListAndDropDownOfApplicationOne)
{
    auto list = store(QStringLiteral("dw_grid_qxb"));
    ASSERT_EQ(list->retrieve({1}), 37);
    for (long r : {1L, 2L, 37L})
        EXPECT_EQ(list->getItem(r, QStringLiteral("c_rownum")).toLong(), r);
    list->setSort(QStringLiteral("xh D"));
    list->sort();
    EXPECT_EQ(list->getItemNumber(1, QStringLiteral("xh")), 37);
    // The running number belongs to the position, not the record: xh 37 now stands first and reads
    // 1.
    EXPECT_EQ(list->getItem(1, QStringLiteral("c_rownum")).toLong(), 1);
    EXPECT_EQ(list->describe(QStringLiteral("xh.visible")), QStringLiteral("0"));
    EXPECT_EQ(list->retrieve({2}), 0);

    auto drop = store(QStringLiteral("dddw_qx"));
    ASSERT_EQ(drop->retrieve(), 37);
    QStringList titles;
    for (long r = 1; r <= drop->rowCount(); ++r)
        if (drop->getItemNumber(r, QStringLiteral("xh")) == 20)
            titles << drop->getItemString(r, QStringLiteral("w_title"));
    // Comparing the whole list also fails on a missing or second row for xh 20, and the title's
    // inner blanks must survive.
    EXPECT_EQ(titles, QStringList{QStringLiteral("退    票")});
    EXPECT_EQ(drop->describe(QStringLiteral("w_title_t.text")), QStringLiteral("项目"));
}

}  // namespace
