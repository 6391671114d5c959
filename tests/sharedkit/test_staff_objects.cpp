// The staff DataWindow objects: each retrieves on the backend; the employee
// columns' code rules and their messages; a new employee's initial values;
// the list texts; and the password record stays out of every one of them.
#include "support/businessfixture.h"

#include "runtime/dw/datastore.h"
#include "runtime/ui/datawindow_paint.h"

#include <gtest/gtest.h>

namespace {

// Three employees differing in state and one department stand in the database before each test.
// The tests load DataWindow objects through store() on the shared transaction, and end it with a
// rollback after reading; the rows already retrieved stay in the store and can still be examined.
class StaffObjects : public testsupport::BusinessTest {
protected:
    void setUpFixture() override
    {
        // Must run first: it supplies the department D01 that E02 belongs to, and the employee
        // E01.
        BusinessTest::setUpFixture();
        // E01 (张三, D01, at work) stands; E02 has left, E03 has no name.
        exec(QStringLiteral("INSERT INTO employee (emp_no, dept_code, emp_name, sex, pwd, cert_kind, cert_no, if_work, "
                            "p_addr, p_tel, p_mobile, p_bp, if_login, login_num, o_tel, if_emp, hf, csny, zzmm, whcd, "
                            "emp_comment) VALUES ('E02', 'D01', '李四', 'F', 'secret-record', '2', 'C2', 'N', 'A2', "
                            "'T2', 'M2', 'B2', 'Y', 3, 'O2', 'N', 'Y', ?, '3', '7', 'R2')"),
             {rt::Value(QDateTime(QDate(1990, 1, 2), QTime(0, 0), Qt::UTC))});
        // Only the code and two more columns are named, so this row covers the null side: its
        // if_work is neither "Y" nor "N", and its missing name leaves the view text without a
        // dash.
        exec(QStringLiteral("INSERT INTO employee (emp_no, pwd, if_work) VALUES ('E03', 'secret-record', NULL)"));
        ASSERT_COMMITS(tr());
    }
    std::unique_ptr<rt::dw::DataStore> store(const QString& name)
    {
        auto ds = std::make_unique<rt::dw::DataStore>();
        // EXPECT and not ASSERT, since googletest's ASSERT macros return without a value and so do
        // not compile in a function that returns one. After a failure here the store is still
        // handed back.
        EXPECT_EQ(ds->setDataObject(name), 1) << qPrintable(name);
        ds->setTransObject(&tr());
        return ds;
    }
    // The column's values over all rows, in row order, "" for null.
    static QStringList values(rt::dw::DataStore& ds, const QString& column)
    {
        QStringList out;
        for (long r = 1; r <= ds.rowCount(); ++r)
            out << ds.getItemString(r, column);
        return out;
    }
};

TEST_F(StaffObjects, EachRetrievesItsRowsAndNoListSelectsThePasswordRecord)
{
    struct Case {
        const char* object;
        rt::Args args;
        long rows;
    };
    // The counts follow from the fixture: three employees in all, E01 the only one with if_work
    // "Y", and D01 the only department.
    const Case cases[] = {
        {"dw_free_ygb", {QStringLiteral("E02")}, 1},
        {"dw_free_ygb", {QStringLiteral("NOBODY")}, 0},
        {"dw_grid_ygb_login", {}, 3},
        {"dddw_employee", {}, 3},
        {"dddw_employee_on_job", {}, 1},
        {"dw_employee_for_ds", {}, 3},
        {"dddw_partment", {}, 1},
        {"dw_bmb", {}, 1},
    };
    for (const Case& c : cases) {
        auto ds = store(QString::fromLatin1(c.object));
        EXPECT_EQ(ds->retrieve(c.args), c.rows) << c.object;
        tr().rollback();
        // Two checks, because either alone could miss something: the SELECT text shows the column
        // being asked for by name, while the sweep over every cell finds the stored record even if
        // it came in under another column name.
        const QString select = ds->describe(QStringLiteral("DataWindow.Table.Select"));
        EXPECT_FALSE(select.contains(QStringLiteral("employee.pwd"))) << c.object;
        for (long r = 1; r <= ds->rowCount(); ++r)
            for (int col = 1; col <= int(ds->columnCount()); ++col)
                EXPECT_NE(ds->getItemString(r, col), QStringLiteral("secret-record")) << c.object;
    }

    auto on = store(QStringLiteral("dddw_employee_on_job"));
    on->retrieve();
    EXPECT_EQ(values(*on, QStringLiteral("emp_no")), QStringList{"E01"});   // "N" and null left out

    // The form shows ten asterisks whatever the record; the list five.
    auto form = store(QStringLiteral("dw_free_ygb"));
    form->retrieve({QStringLiteral("E02")});
    EXPECT_EQ(form->getItemString(1, QStringLiteral("pwd")), QStringLiteral("**********"));
    // With Update set to "no" the column is left out when the form is saved, so the asterisks it
    // shows cannot overwrite the stored record.
    EXPECT_EQ(form->describe(QStringLiteral("pwd.Update")), QStringLiteral("no"));
    auto grid = store(QStringLiteral("dw_grid_ygb_login"));
    grid->retrieve();
    // The extra parentheses keep the preprocessor from taking the commas inside the braces as
    // separators of macro arguments; the list with one element further up needs none.
    EXPECT_EQ(values(*grid, QStringLiteral("emp_no")), (QStringList{"E01", "E02", "E03"}));
    EXPECT_EQ(grid->getItemString(2, QStringLiteral("c_pwd")), QStringLiteral("*****"));
    // Describe answers "!" for something the object does not have: the grid holds no pwd item at
    // all, only c_pwd with its asterisks.
    EXPECT_EQ(grid->describe(QStringLiteral("pwd.Type")), QStringLiteral("!"));
    tr().rollback();
}

TEST_F(StaffObjects, EveryColumnHoldsItsOwnValue)
{
    // Texts such as A2, T2, M2, B2 and O2 differ from column to column, so two columns swapped in
    // an object's SELECT show up as wrong values.
    const std::vector<std::pair<const char*, const char*>> expected = {
        {"emp_no", "E02"}, {"dept_code", "D01"}, {"emp_name", "李四"}, {"sex", "F"},         {"cert_kind", "2"},
        {"cert_no", "C2"}, {"if_work", "N"},     {"p_addr", "A2"},     {"p_tel", "T2"},      {"p_mobile", "M2"},
        {"p_bp", "B2"},    {"if_login", "Y"},    {"login_num", "3"},   {"o_tel", "O2"},      {"if_emp", "N"},
        {"hf", "Y"},       {"zzmm", "3"},        {"whcd", "7"},        {"emp_comment", "R2"}};
    for (const char* object : {"dw_free_ygb", "dw_grid_ygb_login", "dddw_employee", "dw_employee_for_ds"}) {
        auto ds = store(QString::fromLatin1(object));
        // The code narrows only dw_free_ygb to one row. The lists bring all three employees, hence
        // "at least 1" here and the search for E02's row afterwards.
        ASSERT_GE(ds->retrieve({QStringLiteral("E02")}), 1) << object;
        tr().rollback();
        const long row = ds->find(QStringLiteral("emp_no = 'E02'"), 1, ds->rowCount());
        ASSERT_GT(row, 0) << object;
        // The objects do not all have the same columns. A column that an object lacks is skipped,
        // so this one table serves all four of them.
        for (const auto& [column, value] : expected)
            if (ds->columnIndex(QString::fromLatin1(column)) > 0)
                EXPECT_EQ(ds->getItemString(row, QString::fromLatin1(column)), QString::fromUtf8(value))
                    << object << " " << column;
        // The birth date is compared as a date and kept out of the table above, so the check does
        // not depend on how a date is written as text.
        if (ds->columnIndex(QStringLiteral("csny")) > 0)
            EXPECT_EQ(ds->getItem(row, QStringLiteral("csny")).toDate(), QDate(1990, 1, 2)) << object;
    }
    exec(QStringLiteral("UPDATE department SET dept_comment = 'R1'"));
    ASSERT_COMMITS(tr());
    for (const char* object : {"dddw_partment", "dw_bmb"}) {
        auto departments = store(QString::fromLatin1(object));
        ASSERT_EQ(departments->retrieve(), 1) << object;
        tr().rollback();
        EXPECT_EQ(departments->getItemString(1, QStringLiteral("dept_code")), QStringLiteral("D01")) << object;
        EXPECT_EQ(departments->getItemString(1, QStringLiteral("dept_name")), QStringLiteral("业务部")) << object;
        if (departments->columnIndex(QStringLiteral("dept_comment")) > 0)
            EXPECT_EQ(departments->getItemString(1, QStringLiteral("dept_comment")), QStringLiteral("R1"));
    }
}

TEST_F(StaffObjects, ViewIsTheCodeAndTheNameWhenThereIsOne)
{
    auto ds = store(QStringLiteral("dw_employee_for_ds"));
    ASSERT_EQ(ds->retrieve(), 3);
    tr().rollback();
    // Sorted explicitly so that the expected list does not rest on the order in which the rows are
    // retrieved. E01 with a name gives "E01-张三"; E03 without one gives "E03" alone, with no
    // trailing dash.
    ds->setSort(QStringLiteral("emp_no A"));
    ds->sort();
    EXPECT_EQ(values(*ds, QStringLiteral("view")), (QStringList{"E01-张三", "E02-李四", "E03"}));
}

TEST_F(StaffObjects, ANewEmployeeStartsAtWorkMayLogInOnceAndUnmarried)
{
    for (const char* object : {"dw_free_ygb", "dw_grid_ygb_login"}) {
        auto ds = store(QString::fromLatin1(object));
        // Nothing is retrieved: 0 appends to the empty store, which makes the new row number 1,
        // and the values found in it are the object's own initial values.
        const long row = ds->insertRow(0);
        ASSERT_EQ(row, 1) << object;
        for (const char* col : {"if_work", "if_login", "if_emp"})
            EXPECT_EQ(ds->getItemString(row, QString::fromLatin1(col)), QStringLiteral("Y")) << object << col;
        EXPECT_EQ(ds->getItemString(row, QStringLiteral("hf")), QStringLiteral("N")) << object;
        EXPECT_EQ(ds->getItem(row, QStringLiteral("login_num")).toLong(), 1) << object;
        // Asked through isNull() because getItemString gives "" for null, which would hide the
        // difference between a column left null and one starting with an empty text.
        for (const char* col : {"emp_no", "dept_code", "emp_name", "sex", "cert_kind", "cert_no", "p_addr", "p_tel",
                                "p_mobile", "p_bp", "o_tel", "csny", "zzmm", "whcd"})
            EXPECT_TRUE(ds->getItem(row, QString::fromLatin1(col)).isNull()) << object << col;
    }
}

TEST_F(StaffObjects, CodeColumnsTakeTheirCodesEmptyAndNullAndRefuseTheRestWithTheirMessage)
{
    const QString yesNo = QStringLiteral("错误信息！\r\n本栏只能输入\"是\"或\"否\"！！");
    struct Case {
        const char* column;
        QStringList accepted;
        QStringList refused;
        QString message;
    };
    // The refused values sit close to the accepted ones: the wrong letter case ("m", "y", "n") and
    // the numbers just outside a range, such as "0" and "5" around 1 to 4. The messages are
    // compared whole, so their line breaks and punctuation, including the differing start of the
    // cert_kind text, must match the objects exactly.
    const Case cases[] = {
        {"sex", {"M", "F"}, {"m", "X"}, QStringLiteral("错误信息！\r\n本栏只能输入\"男\"或\"女\"！！")},
        {"cert_kind", {"1", "4"}, {"0", "5"},
         QStringLiteral("错务信息！！\r\n本栏只能输入\"身份证\" 或 \"护照\" 或 \"军官证\" 或 \"警官证\"！！")},
        {"if_work", {"Y", "N"}, {"y", "X"}, yesNo},
        {"if_login", {"Y", "N"}, {"n"}, yesNo},
        {"if_emp", {"Y", "N"}, {"1"}, yesNo},
        {"hf", {"Y", "N"}, {"?"}, yesNo},
        {"zzmm", {"1", "4"}, {"0", "5"},
         QStringLiteral("错误信息！\r\n本栏只能输入\"群众\"或\"党员\"或\"团员\"或\"民主党派\"！！")},
        {"whcd", {"1", "5", "9"}, {"0"},
         QStringLiteral("错误信息！\r\n本栏只能输入\"大专\"或\"本科\"或\"硕士\"或\"双学位\"或\"博士\"\r\n"
                        "或\"初中\"或\"高中\"或\"技校\"或\"其它\"！！")},
    };
    for (const char* object : {"dw_free_ygb", "dw_grid_ygb_login"}) {
        auto ds = store(QString::fromLatin1(object));
        ds->insertRow(0);
        for (const Case& c : cases) {
            const int col = int(ds->columnIndex(QString::fromLatin1(c.column)));
            ASSERT_GT(col, 0) << object << c.column;
            // validateItem answers 1 for a value it takes, 0 for one the column's rule refuses and
            // -2 for one that is too long. Empty and null must both give 1, so that a code can be
            // cleared again.
            for (const rt::Value& v : {rt::Value(QString()), rt::Value::null(rt::Type::String)})
                EXPECT_EQ(ds->validateItem(1, col, v), 1) << object << c.column;
            for (const QString& v : c.accepted)
                EXPECT_EQ(ds->validateItem(1, col, rt::Value(v)), 1) << object << c.column << qPrintable(v);
            for (const QString& v : c.refused) {
                // Declared anew for each value, so a message left over from the previous refusal
                // cannot satisfy the comparison.
                QString message;
                EXPECT_EQ(ds->validateItem(1, col, rt::Value(v), &message), 0) << object << c.column << qPrintable(v);
                EXPECT_EQ(message, c.message) << object << c.column;
            }
        }
        // Two characters do not fit the char(1) column: refused as too long
        // before its rule is asked.
        QString message;
        EXPECT_EQ(ds->validateItem(1, int(ds->columnIndex(QStringLiteral("whcd"))), rt::Value(QStringLiteral("10")),
                                   &message),
                  -2)
            << object;
        // Only the end of the text is compared; what stands before it is left open.
        EXPECT_TRUE(message.endsWith(QStringLiteral("的内容太长，最多1个字符！！"))) << object;
    }
}

// The education list offers what its refusal names (硕士 among them), in
// every object that shows the column, and a stored code shows by its name.
TEST_F(StaffObjects, TheEducationListOffersWhatItsMessageNames)
{
    // Compared as a list, so the order of the entries is fixed as well as their names.
    const QStringList offered = {"高中", "技校", "大专", "本科", "硕士", "双学位", "博士", "初中", "其它"};
    for (const char* object : {"dw_free_ygb", "dw_grid_ygb_login", "dw_grid_ygb_qx_czsz"}) {
        auto ds = store(QString::fromLatin1(object));
        const rt::dw::Column* whcd = ds->column(int(ds->columnIndex(QStringLiteral("whcd"))));
        ASSERT_TRUE(whcd) << object;
        QStringList shown;
        for (const rt::dw::CodeEntry& e : whcd->codeTable)
            shown << e.display;
        EXPECT_EQ(shown, offered) << object;
        // The message of a column with a rule names what it takes.
        const QString message = ds->describe(QStringLiteral("whcd.validationmsg"));
        // Objects whose message does not have this wording are done after the check of the list;
        // the rest must also agree with their own message.
        if (!message.contains(QStringLiteral("本栏只能输入")))
            continue;
        // The quotation marks are part of the search, so a name must appear as a complete entry
        // and not merely inside a longer one.
        for (const QString& name : shown)
            EXPECT_TRUE(message.contains(QLatin1Char('"') + name + QLatin1Char('"')))
                << object << " offers " << name.toStdString() << " that its message does not name";
    }
    // E02 holds 博士 ("7"); a row holding "5" shows 硕士, its code kept.
    exec(QStringLiteral("UPDATE employee SET whcd = '5' WHERE emp_no = 'E02'"));
    ASSERT_COMMITS(tr());
    auto ds = store(QStringLiteral("dw_free_ygb"));
    ASSERT_EQ(ds->retrieve({QStringLiteral("E02")}), 1L);
    // The stored code and the shown name are two separate things: the store keeps giving "5", and
    // only the painter's displayText turns it into 硕士 through the column's code table.
    EXPECT_EQ(ds->getItemString(1, QStringLiteral("whcd")), QStringLiteral("5"));
    rt::ui::DwPainter shows(ds.get());
    // Brings the painter up to date with the store before an item is looked up in it.
    shows.sync();
    const rt::ui::DwItem* field = shows.item(QStringLiteral("whcd"));
    ASSERT_TRUE(field);
    EXPECT_EQ(shows.displayText(*field, 1), QStringLiteral("硕士"));
}

}  // namespace
