// Describe and Modify on an employee form with a drop-down DataWindow column.
// The input goes to Describe, to Modify under the no-SQL policy and to a full
// Modify of a fresh copy. Whatever the policy lets through must leave the SQL
// the DataWindow sends as it was: the SELECT, the update table and its where
// rule, the columns with their keys, update flags, database names and types,
// the retrieval arguments, and each drop-down column's child DataWindow.
#include "fuzz/fuzz.h"

#include "runtime/dw/datastore.h"
#include "runtime/dw/objectregistry.h"

#include <map>

using namespace rt;
using namespace rt::dw;

namespace {

const char* const kChild = R"Y(
table: { select: "SELECT dept_code, dept_name FROM department" }
columns:
  - { name: dept_code, type: char(12), dbname: department.dept_code }
  - { name: dept_name, type: char(50), dbname: department.dept_name }
)Y";

const char* const kForm = R"Y(
presentation: freeform
table:
  select: |
    SELECT emp_no, dept_code, emp_name, sex, login_num, csny, salary
      FROM employee WHERE emp_no = :emp_no
  arguments: [{ name: emp_no, type: string }]
  updatetable: employee
  updatewhere: 1
columns:
  - { name: emp_no, type: char(8), dbname: employee.emp_no, key: yes, update: yes }
  - name: dept_code
    type: char(12)
    dbname: employee.dept_code
    update: yes
    edit: { style: dddw, name: dddw_fuzz_dept, displaycolumn: dept_name, datacolumn: dept_code }
  - { name: emp_name, type: char(30), dbname: employee.emp_name, update: yes, tag: 姓名 }
  - name: sex
    type: char(1)
    dbname: employee.sex
    update: yes
    validation: "sex = 'M' or sex = 'F' or isnull(sex)"
    edit: { style: ddlb, codetable: [{ display: 男, data: M }, { display: 女, data: F }] }
  - { name: login_num, type: long, dbname: employee.login_num, update: yes, initial: "1" }
  - { name: csny, type: datetime, dbname: employee.csny, format: yyyy-mm-dd, protect: "0\tif(isnull(emp_no), 1, 0)" }
  - { name: salary, type: decimal(2), dbname: employee.salary, update: yes }
computes:
  - { name: c_total, expression: "sum(salary for all)", band: summary }
texts:
  - { name: emp_name_t, text: 姓名, band: header }
)Y";

// Everything of the object that decides the SQL sent, as one text.
QString sqlShape(DataStore& ds)
{
    const Definition& def = *ds.definition();
    QString s = ds.selectStatement();
    for (const auto& [name, value] : def.dw.asKeyValueRange())
        if (DataStore::changesSql(QStringLiteral("datawindow"), name))
            s += QLatin1Char('\n') + name + QLatin1Char('=') + value;
    for (const Argument& a : def.arguments)
        s += QStringLiteral("\narg %1 %2").arg(a.name, a.typeName);
    for (const Column& c : def.columns) {
        s += QStringLiteral("\ncolumn %1 %2 db=%3 key=%4 update=%5").arg(c.name, c.type.text, c.dbName())
                 .arg(c.isKey()).arg(c.isUpdatable());
        for (const auto& [name, value] : c.props.asKeyValueRange())
            if (DataStore::changesSql(c.name, name))
                s += QLatin1Char(' ') + name + QLatin1Char('=') + value;
        // Which child DataWindow the column drops down, if any.
        s += QStringLiteral(" child=") + (c.editStyle() == QLatin1String("dddw") ? c.prop(QStringLiteral("edit.name")) : QString());
    }
    for (const DwObject& o : def.controls)   // nested reports name their DataWindow objects
        for (const auto& [name, value] : o.props.asKeyValueRange())
            if (DataStore::changesSql(o.name, name))
                s += QStringLiteral("\ncontrol %1 %2=%3").arg(o.name, name, value);
    return s;
}

// The child DataWindow of each drop-down DataWindow column: its object and
// the SELECT it sends.
std::map<QString, QString> children(DataStore& ds)
{
    std::map<QString, QString> out;
    for (const Column& c : ds.definition()->columns)
        if (c.editStyle() == QLatin1String("dddw")) {
            DataStore* child = ds.getChild(c.name);
            out[c.name] = child ? child->dataObject() + QLatin1Char(' ') + child->selectStatement() : QString();
        }
    return out;
}

std::unique_ptr<DataStore> form()
{
    static const bool registered = [] {
        registerObjectSource(QStringLiteral("dddw_fuzz_dept"), QString::fromUtf8(kChild));
        registerObjectSource(QStringLiteral("d_fuzz_form"), QString::fromUtf8(kForm));
        return true;
    }();
    (void)registered;
    auto ds = std::make_unique<DataStore>();
    ds->setDataObject(QStringLiteral("d_fuzz_form"));
    const long row = ds->insertRow(0);
    ds->setItem(row, QStringLiteral("emp_no"), Value("E001"));
    ds->setItem(row, QStringLiteral("dept_code"), Value("D01"));
    ds->setItem(row, QStringLiteral("salary"), Value(*Decimal::parse("1234.50")));
    return ds;
}

}  // namespace

FUZZ_TARGET(data, size)
{
    const QString text = fuzz::text(data, size);

    auto ds = form();
    const QString before = sqlShape(*ds);
    const auto childrenBefore = children(*ds);
    ds->describe(text);
    ds->modify(text, ModifyPolicy::NoSql);
    FUZZ_CHECK(sqlShape(*ds) == before, QStringLiteral("Modify(\"%1\") under NoSql changed the SQL:\n%2\n--- now ---\n%3")
                                            .arg(text, before, sqlShape(*ds)));
    // A column that is a drop-down DataWindow before and after keeps its child.
    for (const auto& [column, child] : children(*ds)) {
        const auto was = childrenBefore.find(column);
        FUZZ_CHECK(was == childrenBefore.end() || was->second == child,
                   QStringLiteral("Modify(\"%1\") under NoSql changed the child of %2: %3").arg(text, column, child));
    }
    ds->describe(QStringLiteral("datawindow.objects datawindow.table.select emp_name.width c_total.expression"));
    ds->describe(text);
    ds->getItem(1, QStringLiteral("c_total"));

    // Anything goes without a policy; the object must stay usable.
    auto full = form();
    full->modify(text);
    full->describe(QStringLiteral("datawindow.objects datawindow.table.select datawindow.column.count"));
    full->describe(text);
    full->selectStatement();
    for (int c = 1; c <= full->columnCount(); ++c) {
        full->getItem(1, c);
        full->getItemString(1, c);
    }
    full->insertRow(0);
    full->saveAsString();
}
