// The fixture of the shell's tests: SheetTest (a fresh database with the
// built-in schema on the area's backend, gnv_app, an MDI frame, message
// boxes recorded and answered, the UI driver) with the global sqlca pointed
// at the test's transaction, and helpers that store operators and grants.
//
//     class Login : public testsupport::ShellTest {};
//     TEST_F(Login, ...) { addOperator("E01", "张三", "secret"); ... }
#pragma once

#include "support/sheetfixture.h"

#include "runtime/passwords.h"
#include "shell/orvex_globals.h"

#include <optional>

namespace testsupport {

class ShellTest : public SheetTest {
protected:
    void SetUp() override
    {
        SheetTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        sqlca = &trans();
    }
    void TearDown() override
    {
        sqlca = nullptr;
        SheetTest::TearDown();
    }

    // An employee row, committed: its password as a record (a cheap one:
    // the check reads the iteration count from the record), or a null pwd.
    void addOperator(const QString& empNo, const QString& name, const std::optional<QString>& password,
                     const QString& ifLogin = QStringLiteral("Y"))
    {
        exec(QStringLiteral("INSERT INTO employee (emp_no, emp_name, pwd, if_login, login_num) VALUES (?, ?, ?, ?, 3)"),
             {empNo, name, password ? rt::Value(rt::hashPassword(*password, 1000)) : rt::Value::null(rt::Type::String),
              ifLogin});
        ASSERT_EQ(tr().commit(), 0);
    }
    // A grant of catalogue item xh, committed.
    void grant(const QString& empNo, int xh, int yyid = 1)
    {
        exec(QStringLiteral("INSERT INTO czyqxb (emp_no, xh, yyid) VALUES (?, ?, ?)"), {empNo, xh, yyid});
        ASSERT_EQ(tr().commit(), 0);
    }
};

}  // namespace testsupport
