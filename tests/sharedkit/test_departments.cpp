// The department sheet: every department in the grid; a save refuses a row
// without a name (blanks count as none), untouched rows included, and sends
// nothing; deleting every department saves without the check; closing asks
// only when something changed; a database error keeps the sheet open.
#include "support/businessfixture.h"
#include "support/layoutcheck.h"

#include "sharedkit/w_wh_bmb.h"

#include <gtest/gtest.h>

namespace {

const QString kSaveQuestion = QStringLiteral("数据已经修改！！\r\n\r\n是否保存?");
const QString kNoName = QStringLiteral("“部门名称不能为空！！”");

class Departments : public testsupport::BusinessTest {
protected:
    long storedDepartments()
    {
        std::vector<rt::Value> row;
        EXPECT_EQ(tr().selectInto(QStringLiteral("SELECT count(*) FROM department"), {}, row), 0);
        tr().rollback();
        return row.empty() ? -1 : row[0].toLong();
    }
    long addRow(w_wh_bmb* w, const rt::Value& code, const rt::Value& name)
    {
        const long row = w->dw_1->insertRow(0);
        w->dw_1->setItem(row, QStringLiteral("dept_code"), code);
        w->dw_1->setItem(row, QStringLiteral("dept_name"), name);
        return row;
    }
};

TEST_F(Departments, OpensTitledWithEveryDepartmentInItsGrid)
{
    addDepartment(QStringLiteral("D02"), QStringLiteral("财务部"));
    auto* w = openSheet<w_wh_bmb>();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->text(), QStringLiteral("部门维护"));
    EXPECT_EQ(w->dw_1->dataObject(), QStringLiteral("dw_bmb"));
    EXPECT_EQ(w->dw_1->rowCount(), 2);
    EXPECT_FALSE(tr().inTransaction());
    EXPECT_EQ(testsupport::layoutFaults(w), QStringList());
}

TEST_F(Departments, ARowWithoutANameStopsTheWholeSave)
{
    struct Case {
        const char* what;
        rt::Value name;
        bool storedWithoutName;  // the unnamed row is an untouched stored one
    };
    const Case cases[] = {
        {"null name", rt::Value::null(rt::Type::String), false},
        {"blanks only", rt::Value(QStringLiteral("   ")), false},
        {"a stored row nobody touched", rt::Value(), true},
    };
    for (const Case& c : cases) {
        if (c.storedWithoutName) {
            exec(QStringLiteral("INSERT INTO department (dept_code) VALUES ('D09')"));
            ASSERT_EQ(tr().commit(), 0);
        }
        auto* w = openSheet<w_wh_bmb>();
        ASSERT_TRUE(w) << c.what;
        addRow(w, rt::Value(QStringLiteral("D02")), rt::Value(QStringLiteral("财务部")));
        if (!c.storedWithoutName)
            addRow(w, rt::Value(QStringLiteral("D03")), c.name);
        const long rows = w->dw_1->rowCount();
        const long before = storedDepartments();
        clearMessages();
        EXPECT_EQ(w->dw_1->of_update(true, true, true, false), -1) << c.what;
        ASSERT_EQ(messages().size(), 1u) << c.what;
        EXPECT_EQ(messages()[0].title, QStringLiteral("提示信息"));
        EXPECT_EQ(messages()[0].text, kNoName);
        EXPECT_EQ(storedDepartments(), before) << c.what;  // not even the named row
        EXPECT_EQ(w->dw_1->rowCount(), rows) << c.what;
        EXPECT_EQ(w->dw_1->modifiedCount(), c.storedWithoutName ? 1 : 2) << c.what;

        // Closing asks, the check refuses again, and the sheet stays.
        clearMessages();
        answerWith({1});
        EXPECT_EQ(rt::ui::close(w), -1) << c.what;
        ASSERT_TRUE(rt::isValid(w));
        ASSERT_EQ(messages().size(), 2u) << c.what;
        EXPECT_EQ(messages()[0].text, kSaveQuestion);
        EXPECT_EQ(messages()[1].text, kNoName);
        w->dw_1->reset();
        rt::ui::close(w);
    }
}

TEST_F(Departments, NamedRowsSaveAndDeletingEveryDepartmentSavesWithoutTheCheck)
{
    auto* w = openSheet<w_wh_bmb>();
    ASSERT_TRUE(w);
    addRow(w, rt::Value(QStringLiteral("D02")), rt::Value(QStringLiteral(" 财务部 ")));
    EXPECT_EQ(w->dw_1->of_update(true, true, true, false), 1);
    EXPECT_EQ(storedDepartments(), 2);
    EXPECT_FALSE(tr().inTransaction());

    while (w->dw_1->rowCount() > 0)
        w->dw_1->deleteRow(1);
    clearMessages();
    answerWith({1});
    EXPECT_EQ(rt::ui::close(w), 1);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].text, kSaveQuestion);
    EXPECT_EQ(storedDepartments(), 0);
}

TEST_F(Departments, ClosingAsksOnlyAfterAChangeAndOnlyCancelKeepsTheSheet)
{
    auto* unchanged = openSheet<w_wh_bmb>();
    ASSERT_TRUE(unchanged);
    EXPECT_EQ(rt::ui::close(unchanged), 1);
    EXPECT_TRUE(messages().empty());

    auto* w = openSheet<w_wh_bmb>();
    ASSERT_TRUE(w);
    addRow(w, rt::Value(QStringLiteral("D02")), rt::Value(QStringLiteral("财务部")));
    answerWith({3});  // 取消
    EXPECT_EQ(rt::ui::close(w), -1);
    ASSERT_TRUE(rt::isValid(w));
    answerWith({2});  // 否: closes without saving
    EXPECT_EQ(rt::ui::close(w), 1);
    EXPECT_EQ(storedDepartments(), 1);
}

TEST_F(Departments, ADuplicateCodeRollsBackAndKeepsTheSheetOpenWithItsRows)
{
    auto* w = openSheet<w_wh_bmb>();
    ASSERT_TRUE(w);
    addRow(w, rt::Value(QStringLiteral("D02")), rt::Value(QStringLiteral("财务部")));
    addRow(w, rt::Value(QStringLiteral("D01")), rt::Value(QStringLiteral("重复")));
    answerWith({1, 1});
    EXPECT_EQ(rt::ui::close(w), -1);
    ASSERT_TRUE(rt::isValid(w));
    EXPECT_FALSE(tr().inTransaction());
    EXPECT_EQ(storedDepartments(), 1);  // D02 rolled back with the failed row
    EXPECT_EQ(w->dw_1->rowCount(), 3);
    w->dw_1->reset();
}

}  // namespace
