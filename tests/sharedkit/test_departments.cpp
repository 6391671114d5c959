// The department sheet: every department in the grid; a save refuses a row
// without a name (blanks count as none), untouched rows included, and sends
// nothing; a code typed and then cleared or blanked is refused as a code
// never typed is; deleting every department saves without the check; closing asks
// only when something changed; a database error keeps the sheet open, and
// its box, opened over the main window, shows its whole text and its button.
#include "support/businessfixture.h"
#include "support/gridui.h"
#include "support/layoutcheck.h"
#include "support/mouse.h"
#include "support/shown.h"
#include "support/wholebox.h"

#include "framework-ext/n_msgattributes.h"
#include "framework-ext/w_msgbox.h"
#include "framework/base/qarn_base.h"
#include "runtime/files.h"
#include "runtime/strings.h"
#include "runtime/ui/windows.h"
#include "sharedkit/w_wh_bmb.h"

#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

const QString kDeptSaveQuestion = QStringLiteral("数据已经修改！！\r\n\r\n是否保存?");
const QString kDeptNoName = QStringLiteral("“部门名称不能为空！！”");

class Departments : public testsupport::BusinessTest {
protected:
    long storedDepartments()
    {
        std::vector<rt::Value> row;
        EXPECT_DB_OK(tr(), tr().selectInto(QStringLiteral("SELECT count(*) FROM department"), {}, row));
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
            ASSERT_COMMITS(tr());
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
        EXPECT_EQ(messages()[0].text, kDeptNoName);
        EXPECT_EQ(storedDepartments(), before) << c.what;  // not even the named row
        EXPECT_EQ(w->dw_1->rowCount(), rows) << c.what;
        EXPECT_EQ(w->dw_1->modifiedCount(), c.storedWithoutName ? 1 : 2) << c.what;

        // Closing asks, the check refuses again, and the sheet stays.
        clearMessages();
        answerWith({1});
        EXPECT_EQ(rt::ui::close(w), -1) << c.what;
        ASSERT_TRUE(rt::isValid(w));
        ASSERT_EQ(messages().size(), 2u) << c.what;
        EXPECT_EQ(messages()[0].text, kDeptSaveQuestion);
        EXPECT_EQ(messages()[1].text, kDeptNoName);
        w->dw_1->reset();
        rt::ui::close(w);
    }
}

// The operator adds a row, types a code and a name, then clears the code
// (or types blanks over it) and saves from the grid's menu: the database
// error box names the missing code as it does for a code never typed, on
// either database, nothing is stored and the row stays on the screen.
TEST_F(Departments, ACodeClearedOrBlankedIsRefusedAsACodeNeverTyped)
{
    struct Case {
        const char* what;
        const char* first;  // typed first, nullptr: nothing
        const char* then;   // typed over it, nullptr: left as typed
    };
    const Case cases[] = {
        {"never typed", nullptr, nullptr},
        {"typed, then cleared", "D09", ""},
        {"typed, then blanks", "D09", "   "},
    };
    const QString dept_code = QStringLiteral("dept_code");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* w = openSheet<w_wh_bmb>();
        ASSERT_TRUE(w);
        testsupport::gridMenu(ui, w->dw_1, 1, dept_code, QStringLiteral("添加行"));
        ASSERT_EQ(w->dw_1->rowCount(), 2);
        if (c.first)
            testsupport::typeIntoCell(w->dw_1, 2, dept_code, QString::fromLatin1(c.first));
        testsupport::typeIntoCell(w->dw_1, 2, QStringLiteral("dept_name"), QStringLiteral("财务部"));
        if (c.then)
            testsupport::typeIntoCell(w->dw_1, 2, dept_code, QString::fromLatin1(c.then));
        clearMessages();
        testsupport::gridMenu(ui, w->dw_1, 2, QStringLiteral("dept_name"), QStringLiteral("保存"));
        ASSERT_EQ(messages().size(), 1u);
        EXPECT_EQ(messages()[0].title, QStringLiteral("错误信息"));
        const QString text = messages()[0].text;
        EXPECT_TRUE(text.startsWith(QStringLiteral("错误代码：515\r\n"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("\r\n可能错误：部门编码 字段不能为空！！\r\n"))) << text.toStdString();
        EXPECT_EQ(storedDepartments(), 1);
        EXPECT_FALSE(tr().inTransaction());
        EXPECT_EQ(w->dw_1->rowCount(), 2);
        EXPECT_EQ(w->dw_1->getItemString(2, QStringLiteral("dept_name")), QStringLiteral("财务部"));
        w->dw_1->reset();
        rt::ui::close(w);
    }
}

TEST_F(Departments, NamedRowsSaveAndDeletingEveryDepartmentSavesWithoutTheCheck)
{
    auto* w = openSheet<w_wh_bmb>();
    ASSERT_TRUE(w);
    addRow(w, rt::Value(QStringLiteral("D02")), rt::Value(QStringLiteral(" 财务部 ")));
    EXPECT_DB_OK(*w->dw_1, w->dw_1->of_update(true, true, true, false));
    EXPECT_EQ(storedDepartments(), 2);
    EXPECT_FALSE(tr().inTransaction());

    while (w->dw_1->rowCount() > 0)
        w->dw_1->deleteRow(1);
    clearMessages();
    answerWith({1});
    EXPECT_EQ(rt::ui::close(w), 1);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].text, kDeptSaveQuestion);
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

// A save kept waiting on a department another program is changing, until
// the PostgreSQL server ends it at its statement time-out: the busy
// sentence, never the code or the server's words (the database-error log
// keeps them), nothing stored, the sheet kept with its rows.
TEST_F(Departments, ASaveTheServerEndsAtItsStatementTimeOutIsTheBusySentence)
{
    if (!isPg())
        GTEST_SKIP() << "SQLite has no statement time-out: its busy time-out gives 1205";
    const auto setTimeout = [this](const QString& value) {
        std::vector<rt::Value> row;
        ASSERT_DB_OK(tr(), tr().selectInto(QStringLiteral("SELECT set_config('statement_timeout', ?, false)"),
                                           {rt::Value(value)}, row));
    };
    std::vector<rt::Value> kept;
    ASSERT_DB_OK(tr(), tr().selectInto(QStringLiteral("SELECT current_setting('statement_timeout')"), {}, kept));
    gnv_app->of_set_dberrorlogsvr(true);
    auto* w = openSheet<w_wh_bmb>();
    ASSERT_TRUE(w);
    w->dw_1->setItem(1, QStringLiteral("dept_name"), rt::Value(QStringLiteral("财务部")));
    const auto other = connectAnother();
    ASSERT_DB_OK(*other,
                 other->execute(QStringLiteral("UPDATE department SET dept_name = dept_name WHERE dept_code = 'D01'")));
    ASSERT_NO_FATAL_FAILURE(setTimeout(QStringLiteral("300")));
    clearMessages();
    answerWith({1, 1});  // 是: save
    EXPECT_EQ(rt::ui::close(w), -1);
    setTimeout(kept.at(0).toString());
    EXPECT_DB_OK(*other, other->rollback());
    ASSERT_EQ(messages().size(), 2u);
    EXPECT_EQ(messages()[0].text, kDeptSaveQuestion);
    EXPECT_EQ(messages()[1].title, QStringLiteral("错误信息"));
    EXPECT_EQ(messages()[1].text.toStdString(), "数据库正忙（其他程序正在写入），本次修改未保存，请稍后再保存！！");
    std::vector<rt::Value> name;
    ASSERT_DB_OK(tr(),
                 tr().selectInto(QStringLiteral("SELECT dept_name FROM department WHERE dept_code = 'D01'"), {}, name));
    EXPECT_EQ(name.at(0).toString(), QStringLiteral("业务部"));
    EXPECT_FALSE(tr().inTransaction());
    ASSERT_TRUE(rt::isValid(w));
    EXPECT_EQ(w->dw_1->getItemString(1, QStringLiteral("dept_name")), QStringLiteral("财务部"));
    QByteArray log;
    rt::readWholeFile(appFolder() + QStringLiteral("dberror1.log"), log);
    EXPECT_TRUE(rt::fromGbk(log).contains(QStringLiteral("statement timeout"))) << "the server's words logged";
    w->dw_1->resetUpdate();
}

// The database-error box of a failed save, opened over the main window (a
// box with a parent), shows as a box alone does: grown to its ten lines,
// its whole text without a scroll bar, 确定 inside it, the box within the
// screen; under a window manager as the desktop frames and places it.
TEST_F(Departments, TheDatabaseErrorBoxOfAFailedSaveShowsItsWholeTextAndItsButton)
{
    auto* w = openSheet<w_wh_bmb>();
    ASSERT_TRUE(w);
    addRow(w, rt::Value(QStringLiteral("D01")), rt::Value(QStringLiteral("重复")));
    ASSERT_TRUE(testsupport::makeActive(frame()->widget()));
    // The closing question answers 是 (saves); the error shows in the real box.
    qarn_set_messagebox_hook([](n_msgattributes& a) {
        if (a.is_title != QStringLiteral("错误信息")) {
            a.ii_buttonclicked = 1;
            return;
        }
        rt::ui::openWithParm(QStringLiteral("w_msgbox"), rt::Value(static_cast<rt::Object*>(&a)));
    });
    bool shown = false;
    ui.onWindow(QStringLiteral("w_msgbox"), [&](rt::ui::Window* window) {
        auto* box = qobject_cast<qarn_w_msgbox*>(window);
        ASSERT_TRUE(box);
        shown = true;
        QWidget* top = box->widget()->window();
        const QString text = box->mle_message->text();
        EXPECT_TRUE(text.startsWith(QStringLiteral("错误代码："))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("\r\nsql 语法："))) << text.toStdString();
        EXPECT_GE(text.count(QStringLiteral("\r\n")), 9);
        EXPECT_EQ(top->parentWidget(), frame()->widget()->window());  // over the main window
        EXPECT_TRUE(testsupport::placedByDesktop(top));
        // The window is as big as the box asks (it grew for its text).
        EXPECT_GT(box->height(), 688);
        EXPECT_EQ(top->size(), QSize(rt::ui::unitsToPixelsX(box->width()), rt::ui::unitsToPixelsY(box->height())));
        QList<QWidget*> buttons;
        for (QPushButton* b : top->findChildren<QPushButton*>())
            if (b->isVisibleTo(top))
                buttons << b;
        EXPECT_TRUE(box->cb_1->isVisible());
        EXPECT_EQ(box->cb_1->text(), QStringLiteral("确定"));
        const QStringList faults = testsupport::eventuallyWhole(
            [&] { return testsupport::wholeBoxFaults(top, box->mle_message->textEdit(), buttons); });
        EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
        testsupport::desktopShot(top, QStringLiteral("dberror-box.png"));
        testsupport::mouseClick(box->cb_1->widget());
    });
    EXPECT_EQ(rt::ui::close(w), -1);  // the failed save keeps the sheet
    EXPECT_TRUE(shown);
    ASSERT_TRUE(rt::isValid(w));
    EXPECT_EQ(storedDepartments(), 1);
    w->dw_1->reset();
}

}  // namespace
