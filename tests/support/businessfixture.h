// The fixture of the business libraries' tests: the shell's main-window
// fixture (a fresh database with the built-in schema on the area's backend,
// sqlca on the test's transaction, gnv_app, an MDI frame, message boxes
// recorded and answered, the UI driver, openMain) with the office's basic
// data, committed before each test:
// - the department "D01" 业务部;
// - the operator kOperator ("E01", 张三, password kPassword) holding every
//   item of the catalogue, logged in (gnv_app's user id), so every sheet
//   opens for him.
// Areas add their own rows with exec() and commit, or with the helpers here.
// A copy of the program run as another clerk (support/peerclerk.h) adds
// nothing: it only logs kOperator in on the database the test beside it
// filled.
//
//     class Departments : public testsupport::BusinessTest {};
//     TEST_F(Departments, ...) { auto* w = openSheet<w_wh_bmb>(); ... }
#pragma once

#include "support/mainwindowfixture.h"

#include "framework-ext/n_cst_appmanager.h"
#include "framework/app/qarn_globals.h"

namespace testsupport {

class BusinessTest : public MainWindowTest {
protected:
    static constexpr const char* kOperator = "E01";
    static constexpr const char* kPassword = "secret";

    void setUpFixture() override
    {
        MainWindowTest::setUpFixture();
        if (!peerDatabase().isEmpty()) {
            gnv_app->of_set_userid(QString::fromLatin1(kOperator));
            return;
        }
        addDepartment(QStringLiteral("D01"), QStringLiteral("业务部"));
        addOperator(QString::fromLatin1(kOperator), QStringLiteral("张三"), QString::fromLatin1(kPassword));
        exec(QStringLiteral("UPDATE employee SET dept_code = 'D01' WHERE emp_no = ?"), {QString::fromLatin1(kOperator)});
        grantEverything(QString::fromLatin1(kOperator));
        gnv_app->of_set_userid(QString::fromLatin1(kOperator));
    }

    // A department row, committed.
    void addDepartment(const QString& code, const QString& name)
    {
        exec(QStringLiteral("INSERT INTO department (dept_code, dept_name) VALUES (?, ?)"), {code, name});
        ASSERT_COMMITS(tr());
    }
    // The values of one column of a table as stored, as text, sorted (the
    // read is rolled back).
    QStringList stored(const QString& table, const QString& column)
    {
        QStringList out;
        rt::Cursor c = tr().declareCursor(QStringLiteral("SELECT %1 FROM %2").arg(column, table));
        EXPECT_EQ(c.open(), 0);
        std::vector<rt::Value> row;
        while (c.fetch(row) == 0)
            out << row[0].toString();
        c.close();
        tr().rollback();
        out.sort();
        return out;
    }
    // Every catalogue item granted to the employee, committed.
    void grantEverything(const QString& empNo)
    {
        exec(QStringLiteral("INSERT INTO czyqxb (emp_no, xh, yyid) SELECT ?, xh, yyid FROM qxb"), {empNo});
        ASSERT_COMMITS(tr());
    }

    // Airlines -----------------------------------------------------------
    // An airline row, committed: its two-letter code, Chinese name (null:
    // none), three-digit ticket code and English name (null when not given).
    void addAirline(const QString& code2, const rt::Value& nameCh,
                    const rt::Value& code3 = rt::Value::null(rt::Type::String),
                    const rt::Value& nameEn = rt::Value::null(rt::Type::String))
    {
        exec(QStringLiteral("INSERT INTO airlines (air_code2, air_nm_ch, air_code3, air_nm_en) VALUES (?, ?, ?, ?)"),
             {code2, nameCh, code3, nameEn});
        ASSERT_COMMITS(tr());
    }
    // The two airlines most tests stock tickets of: CA 国航 (stock code
    // "999") and MU 东航 ("781"), in this order, each committed.
    void addStockAirlines()
    {
        addAirline(QStringLiteral("CA"), QStringLiteral("国航"), QStringLiteral("999"));
        addAirline(QStringLiteral("MU"), QStringLiteral("东航"), QStringLiteral("781"));
    }
    // Customers ---------------------------------------------------------------
    // A company (cust_co), committed: its number, Chinese name and customer
    // kind ("N" a direct customer, "Y" a peer agency, whose three
    // copper-plate flags are then "N"), credit level "CCC", entered by the
    // operator kOperator.
    void addCustomer(const QString& coNo, const QString& name, const QString& kind = QStringLiteral("N"))
    {
        const rt::Value flag = kind == QLatin1String("Y") ? rt::Value(QStringLiteral("N"))
                                                          : rt::Value::null(rt::Type::String);
        exec(QStringLiteral("INSERT INTO cust_co (co_no, co_nm_ch, if_competition, co_credit_level, emp_no, if_do, "
                            "if_in, if_iata) VALUES (?, ?, ?, 'CCC', ?, ?, ?, ?)"),
             {coNo, name, kind, QString::fromLatin1(kOperator), flag, flag, flag});
        ASSERT_COMMITS(tr());
    }
};

}  // namespace testsupport
