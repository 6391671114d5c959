// DataWindow objects as data: the YAML loader, the compiled form the build
// keeps of each object and the registry by name.
#include "runtime/dw/compiled.h"
#include "runtime/dw/datastore.h"
#include "runtime/dw/objectregistry.h"
#include "support/sourcefiles.h"

#include <QFileInfo>
#include <gtest/gtest.h>

using namespace rt;
using namespace rt::dw;

// The lookup is made in upper case and the object answers with its lower-case name, so a caller
// must not expect its own spelling back. The rest reads one fixture section by section: SQL,
// arguments, columns, code table, labels and buttons.
TEST(DwDefinition, LoadsFixtureWithChineseTextAndMultiLineSql)
{
    QString error;
    auto def = findObject(QStringLiteral("DW_FREE_YGB"), &error);   // names are case-insensitive
    // ASSERT stops the test here, because the lines below dereference def and a failed lookup
    // gives a null pointer. The error text is printed as the reason.
    ASSERT_TRUE(def) << error.toStdString();
    EXPECT_EQ(def->name, QStringLiteral("dw_free_ygb"));
    EXPECT_EQ(def->presentation(), QStringLiteral("freeform"));

    // The block scalar keeps its lines; the argument is typed.
    const QString select = def->dw.value(QStringLiteral("table.select"));
    EXPECT_TRUE(select.startsWith(QStringLiteral("SELECT employee.emp_no, employee.dept_code")));
    // FROM keeps two leading blanks and WHERE one, so the loader must preserve the relative
    // indentation of the block as well as its line breaks.
    EXPECT_TRUE(select.contains(QStringLiteral("\n  FROM employee\n WHERE employee.emp_no = :emp_no")));
    ASSERT_EQ(def->arguments.size(), 1u);
    EXPECT_EQ(def->arguments[0].name, QStringLiteral("emp_no"));
    EXPECT_EQ(def->arguments[0].valueType, Type::String);

    ASSERT_EQ(def->columns.size(), 10u);
    const Column* sex = def->column(QStringLiteral("sex"));
    ASSERT_TRUE(sex);
    // The size is asserted before the entries are indexed. An entry pairs the text shown with the
    // value stored: the first shows 男, and the second stores F.
    ASSERT_EQ(sex->codeTable.size(), 2u);
    EXPECT_EQ(sex->codeTable[0].display, QStringLiteral("男"));
    EXPECT_EQ(sex->codeTable[1].data, QStringLiteral("F"));
    // The message must arrive with a real carriage return, line feed and double quotes, so the
    // escapes of the YAML text are already resolved in the stored property.
    EXPECT_EQ(sex->prop(QStringLiteral("validationmsg")),
              QStringLiteral("错误信息！\r\n本栏只能输入\"男\"或\"女\"！！"));
    EXPECT_EQ(def->column(QStringLiteral("login_num"))->type.valueType, Type::Long);
    EXPECT_EQ(def->column(QStringLiteral("emp_no"))->prop(QStringLiteral("key")), QStringLiteral("yes"));
    // Labels and buttons are reached through object(), with their properties read by the same
    // prop() call that columns use.
    EXPECT_EQ(def->object(QStringLiteral("emp_no_t"))->prop(QStringLiteral("text")), QStringLiteral("员工编码*"));
    EXPECT_EQ(def->object(QStringLiteral("find_cono"))->kind, ObjectKind::Button);
}

// A parsed type gives both a value type and a normalised text. The text may differ from the input:
// varchar(20) reads back as char(20) and integer as int, so code that compares type texts must
// compare the normalised form.
TEST(DwDefinition, ColumnTypes)
{
    struct Case {
        const char* text;
        Type type;
        const char* described;
    } cases[] = {
        {"char(8)", Type::String, "char(8)"},  {"varchar(20)", Type::String, "char(20)"},
        {"long", Type::Long, "long"},          {"integer", Type::Long, "int"},
        {"number", Type::Double, "number"},    {"decimal(2)", Type::Decimal, "decimal(2)"},
        {"real", Type::Real, "real"},          {"date", Type::Date, "date"},
        {"datetime", Type::DateTime, "datetime"}, {"time", Type::Time, "time"},
        {"ulong", Type::ULong, "ulong"},
    };
    for (const auto& c : cases) {
        // A new ColumnType for each case keeps the result of the previous one from passing for
        // this one.
        ColumnType t;
        ASSERT_TRUE(ColumnType::parse(QString::fromLatin1(c.text), &t)) << c.text;
        EXPECT_EQ(t.valueType, c.type) << c.text;
        EXPECT_EQ(t.text, QString::fromLatin1(c.described)) << c.text;
    }
    ColumnType t;
    // Three ways to be refused: a size on a type that takes none, a type name that is not known,
    // and a decimal whose number is too large. decimal(2) passes above, so the limit lies
    // somewhere below 40.
    EXPECT_FALSE(ColumnType::parse(QStringLiteral("long(3)"), &t));
    EXPECT_FALSE(ColumnType::parse(QStringLiteral("money"), &t));
    EXPECT_FALSE(ColumnType::parse(QStringLiteral("decimal(40)"), &t));
}

// A refused definition gives a null result and a text that helps to find the mistake. The columns
// a and A clash because names are compared without regard to case, and a group may refer only to
// columns that the object has.
TEST(DwDefinition, ErrorsNameTheLine)
{
    struct Case {
        const char* yaml;
        const char* expected;   // part of the error text
    } cases[] = {
        {"columns:\n  - { name: a, type: money }\n", "line 2"},
        {"columns:\n  - { type: long }\n", "needs a name"},
        {"columns:\n  - { name: a, type: long }\n  - { name: A, type: long }\n", "used twice"},
        {"widgets:\n  - { name: a }\n", "unknown section"},
        {"columns: [ { name: a, type: long }\n", "line"},
        {"table: { arguments: [ { name: x, type: colour } ] }\n", "unknown argument type"},
        {"groups:\n  - { by: [nope] }\n", "unknown column"},
    };
    for (const auto& c : cases) {
        QString error;
        EXPECT_FALSE(parseDefinition(QString::fromUtf8(c.yaml), QStringLiteral("d_bad"), &error)) << c.yaml;
        // Only a fragment of the message is compared, so its wording may change around that
        // fragment. The unclosed bracket case expects no more than the word "line", without fixing
        // which line is reported.
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.expected))) << c.yaml << " -> " << error.toStdString();
    }
}

TEST(DwDefinition, ListArgumentsAndRegisteredSources)
{
    // A definition can be registered from a string as well as come from a file. The lookup below
    // uses another mix of upper and lower case and must still find it.
    registerObjectSource(QStringLiteral("d_reg_test"), QStringLiteral(
        "table:\n"
        "  select: SELECT a FROM t WHERE a IN (:codes)\n"
        "  arguments: [ { name: codes, type: string list } ]\n"
        "columns: [ { name: a, type: char(3) } ]\n"));
    auto def = findObject(QStringLiteral("D_Reg_Test"));
    ASSERT_TRUE(def);
    ASSERT_EQ(def->arguments.size(), 1u);
    // The type "string list" is split in two: the value type stays String and isList records that
    // the argument takes several values, as the IN (:codes) of the query needs.
    EXPECT_TRUE(def->arguments[0].isList);
    EXPECT_EQ(def->arguments[0].valueType, Type::String);
    EXPECT_TRUE(objectExists(QStringLiteral("d_reg_test")));
    EXPECT_TRUE(objectNames().contains(QStringLiteral("dddw_partment")));

    // Each caller gets its own copy.
    def->columns[0].props[QStringLiteral("width")] = QStringLiteral("999");
    // The width was written through def, so it must be absent from a second lookup. If the
    // registry handed out its own instance, a change made by one holder would show up for the
    // others.
    EXPECT_FALSE(findObject(QStringLiteral("d_reg_test"))->columns[0].props.contains(QStringLiteral("width")));

    QString error;
    EXPECT_FALSE(findObject(QStringLiteral("d_missing"), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("not found")));
}

// setDataObject answers 1 on success and -1 on failure. A successful swap drops the rows, since
// they were laid out for the old object's columns, while a failed one leaves the earlier object in
// place.
TEST(DwDefinition, DataObjectSwapRebindsAndEmpties)
{
    DataStore ds;
    ASSERT_EQ(ds.setDataObject(QStringLiteral("d_stock")), 1);
    ds.insertRow(0);
    ds.insertRow(0);
    EXPECT_EQ(ds.rowCount(), 2);
    ASSERT_EQ(ds.setDataObject(QStringLiteral("dddw_partment")), 1);
    EXPECT_EQ(ds.rowCount(), 0);
    EXPECT_EQ(ds.columnCount(), 2);
    EXPECT_EQ(ds.dataObject(), QStringLiteral("dddw_partment"));
    EXPECT_EQ(ds.setDataObject(QStringLiteral("d_nothing_like_it")), -1);
    EXPECT_EQ(ds.dataObject(), QStringLiteral("dddw_partment"));   // unchanged on failure
}

// Every object file of the tree, and every layout (which the loader
// refuses): the compiled form reads back as the definition its text makes,
// or as the same refusal.
TEST(DwCompiled, EveryObjectOfTheTreeReadsAsItsText)
{
    // The two counters are checked at the end, so the test cannot pass merely because the search
    // for files came back empty or one of the two branches was never taken.
    int objects = 0, refused = 0;
    for (const QString& path : testsupport::yamlFilesOfTheTree()) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        const QString name = QFileInfo(path).completeBaseName();
        QString error, compiledError;
        const auto def = parseDefinition(text, name, &error);
        // The text is compiled even when the parser refuses it. The compiled form must then carry
        // the refusal, so that loading it gives no object and exactly the error text that parsing
        // gave.
        const auto compiled = loadCompiledObject(compileObject(text, name), name, &compiledError);
        if (def) {
            ASSERT_TRUE(compiled) << file.fileName().toStdString() << ": " << compiledError.toStdString();
            EXPECT_TRUE(*compiled == *def) << file.fileName().toStdString();
            ++objects;
        } else {
            EXPECT_FALSE(compiled) << file.fileName().toStdString();
            EXPECT_EQ(compiledError, error) << file.fileName().toStdString();
            ++refused;
        }
    }
    EXPECT_GT(objects, 150);   // the libraries' objects
    EXPECT_GT(refused, 100);   // the window layouts and the schema files
}

// The build compiled this program's own objects: the registry reads the
// compiled one as its file's text reads.
TEST(DwCompiled, RegistryReadsTheBuildsCompiledObject)
{
    QFile file(QStringLiteral(TICKETRY_SOURCE_DIR "/tests/dw/fixtures/dw_free_ygb.yaml"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const auto fromText = parseDefinition(QString::fromUtf8(file.readAll()), QStringLiteral("dw_free_ygb"));
    const auto found = findObject(QStringLiteral("dw_free_ygb"));
    // Both pointers must be set before the next line dereferences them. That line compares the
    // contents of two separately built definitions, not their addresses.
    ASSERT_TRUE(fromText && found);
    EXPECT_TRUE(*found == *fromText);
}

TEST(DwCompiled, DamagedFormIsRefused)
{
    // A small object with two columns and a non-ASCII label serves as the sound form. It must load
    // first, otherwise the refusals below would prove nothing. Passing nullptr for the error is
    // allowed.
    const QByteArray good = compileObject(QStringLiteral("columns: [ { name: a, type: char(3) }, { name: b, type: long } ]\n"
                                                         "texts: [ { name: a_t, text: 甲, band: header } ]\n"),
                                          QStringLiteral("d_small"));
    ASSERT_TRUE(loadCompiledObject(good, QStringLiteral("d_small"), nullptr));
    // The damaged forms are one byte short, one byte too long, a bare beginning, empty, and one
    // with its fifth byte changed. The extra byte matters: the reader has to end exactly at the
    // end of the data. replace() works in place, so it is given a copy of good.
    for (const QByteArray& bad : {good.left(good.size() - 1), good + "x", QByteArray("TDWO"), QByteArray(),
                                  QByteArray(good).replace(4, 1, "\x07")}) {
        QString error;
        EXPECT_FALSE(loadCompiledObject(bad, QStringLiteral("d_small"), &error));
        EXPECT_EQ(error, QStringLiteral("d_small: the compiled DataWindow object cannot be read"));
    }
}

// The columns that tell the rows apart: group columns, then the sort (its
// columns, or none for an expression), else the ORDER BY of the outermost
// query (by database name, bare name or position, up to LIMIT), then keys.
TEST(DwDefinition, TheColumnsThatTellRowsApart)
{
    // Builds an object whose columns id, code, no and fare are numbers 1 to 4, the numbers the
    // expected lists use. The select goes into a double-quoted YAML scalar, so it must not contain
    // double quotes itself.
    auto object = [](const QString& select, const QString& groups) {
        QString yaml = QStringLiteral("table:\n  select: \"%1\"\ncolumns:\n"
                                      "  - { name: id, type: long, dbname: t.id, key: yes }\n"
                                      "  - { name: code, type: char(3), dbname: t.air_code }\n"
                                      "  - { name: no, type: char(10), dbname: t.tkt_no }\n"
                                      "  - { name: fare, type: decimal(2), dbname: t.fare }\n")
                           .arg(select);
        if (!groups.isEmpty())
            yaml += QStringLiteral("groups: [{ by: [%1] }]\n").arg(groups);
        return parseDefinition(yaml, QStringLiteral("d_rows"));
    };
    const QString from = QStringLiteral("SELECT t.id, t.air_code, t.tkt_no, t.fare FROM t");
    struct Case {
        const char* what;
        QString select, groups, sort;
        std::vector<int> columns;
    };
    // Directions and NULLS LAST do not affect the result. In the first case t.air_code is column 2
    // and t.tkt_no column 3, and the key id follows as 1. In the LIMIT case the 10 must not be
    // read as a column position. The quoted text holds a bracket and an "order by", so literals
    // have to be skipped whole.
    const Case cases[] = {
        {"the ORDER BY by database name, then the key",
         from + " ORDER BY t.air_code ASC, t.tkt_no DESC",
         {},
         {},
         {2, 3, 1}},
        {"bare names and positions", from + " ORDER BY tkt_no, 4 DESC NULLS LAST", {}, {}, {3, 4, 1}},
        {"an ORDER BY inside a subquery is not the rows' order",
         "SELECT s.id, s.air_code, s.tkt_no, s.fare FROM (SELECT * FROM t ORDER BY t.fare) s",
         {},
         {},
         {1}},
        {"up to LIMIT", from + " ORDER BY t.fare LIMIT 10", {}, {}, {4, 1}},
        {"quoted text is no ORDER BY", from + " WHERE t.tkt_no <> ') order by fare' ORDER BY t.tkt_no", {}, {}, {3, 1}},
        {"the sort in place of the ORDER BY", from + " ORDER BY t.fare", {}, "no A, #2 D", {3, 2, 1}},
        {"a sort on an expression tells nothing", from + " ORDER BY t.fare", {}, "upper(no) A", {1}},
        {"group columns first", from + " ORDER BY t.tkt_no", "code", {}, {2, 3, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto def = object(c.select, c.groups);
        ASSERT_TRUE(def);
        // The answer comes from the definition and the sort text alone, so no DataStore and no
        // rows are needed here.
        EXPECT_EQ(rowIdentityColumns(*def, c.sort), c.columns);
    }
}
