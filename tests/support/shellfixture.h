// The fixture of the shell's tests: SheetTest (a fresh database with the
// built-in schema on the area's backend, gnv_app, an MDI frame, message
// boxes recorded and answered, the UI driver) with the global sqlca pointed
// at the test's transaction, reconnecting a lost connection as the program's
// does after its start-up, and helpers that store operators and grants.
//
//     class Login : public testsupport::ShellTest {};
//     TEST_F(Login, ...) { addOperator("E01", "张三", "secret"); ... }
#pragma once

#include "support/sheetfixture.h"

#include "runtime/passwords.h"
#include "runtime/ui/windows.h"
#include "shell/orvex_globals.h"

#include <QApplication>
#include <QTest>
#include <functional>
#include <optional>

namespace testsupport {

class ShellTest : public SheetTest {
protected:
    void setUpFixture() override
    {
        SheetTest::setUpFixture();
        sqlca = &trans();
        shell_keep_connected(trans());
    }
    void TearDown() override
    {
        sqlca = nullptr;
        SheetTest::TearDown();
    }

    // An employee row, committed: its password as a record (a cheap one:
    // the check reads the cost from the record; a login upgrades it), or a
    // null pwd.
    void addOperator(const QString& empNo, const QString& name, const std::optional<QString>& password,
                     const QString& ifLogin = QStringLiteral("Y"))
    {
        addOperatorRecord(empNo, name,
                          password ? rt::Value(rt::hashPassword(*password, {1, 8})) : rt::Value::null(rt::Type::String),
                          ifLogin);
    }
    // An employee row with this pwd as it stands, committed.
    void addOperatorRecord(const QString& empNo, const QString& name, const rt::Value& pwd,
                           const QString& ifLogin = QStringLiteral("Y"))
    {
        exec(QStringLiteral("INSERT INTO employee (emp_no, emp_name, pwd, if_login, login_num) VALUES (?, ?, ?, ?, 3)"),
             {empNo, name, pwd, ifLogin});
        ASSERT_COMMITS(tr());
    }
    // The pwd of an employee row as stored (a null one as an empty text).
    QString storedRecord(const QString& empNo)
    {
        std::vector<rt::Value> row;
        EXPECT_DB_OK(tr(), tr().selectInto(QStringLiteral("SELECT pwd FROM employee WHERE emp_no = ?"), {empNo}, row));
        tr().rollback();
        return row.empty() ? QString() : row[0].toString();
    }
    // Opens the response window `className` by name and runs `drive` on it
    // inside its modal loop once it is the active window; one still open
    // afterwards is closed from outside. True when it was still open.
    template <class W> bool driveDialog(const QString& className, const std::function<void(W*)>& drive)
    {
        UiDriver driver;
        bool shown = false;
        bool open = false;
        driver.onWindow(className, [&](rt::ui::Window* window) {
            auto* dialog = qobject_cast<W*>(window);
            if (!dialog)
                return;
            shown = true;
            drive(dialog);
            open = rt::isValid(dialog);
            if (open)
                rt::ui::close(dialog);
        });
        rt::ui::open(className);
        EXPECT_TRUE(shown) << qPrintable(className);
        return open;
    }
    // A grant of catalogue item xh, committed.
    void grant(const QString& empNo, int xh, int yyid = 1)
    {
        exec(QStringLiteral("INSERT INTO czyqxb (emp_no, xh, yyid) VALUES (?, ?, ?)"), {empNo, xh, yyid});
        ASSERT_COMMITS(tr());
    }
};

}  // namespace testsupport
