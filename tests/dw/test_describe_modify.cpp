// Describe and Modify, with the property strings the framework sends.
#include "runtime/dw/datastore.h"
#include "runtime/dw/literal.h"
#include "runtime/dw/objectregistry.h"

#include <functional>
#include <gtest/gtest.h>
#include <string_view>

using namespace rt;
using namespace rt::dw;

namespace {

// EXPECT is used because ASSERT returns without a value and so does not compile in a function that
// returns one. If loading fails, the failure is recorded and the test goes on with the store as it
// is.
std::unique_ptr<DataStore> employeeForm()
{
    auto ds = std::make_unique<DataStore>();
    EXPECT_EQ(ds->setDataObject(QStringLiteral("dw_free_ygb")), 1);
    return ds;
}

// Registers its own small object, so the update flags and keys the tests start from are visible
// here: all four columns are updatable, and flow_id and seg_id are the keys. Several tests call
// this, so the same name is registered again with the same text.
std::unique_ptr<DataStore> segments()
{
    registerObjectSource(QStringLiteral("d_test_seg"), QStringLiteral(
        "table: { select: \"SELECT flow_id, seg_id, pfrom, pto FROM tick_seg\", updatetable: tick_seg }\n"
        "columns:\n"
        "  - { name: flow_id, type: long, key: yes, update: yes }\n"
        "  - { name: seg_id, type: long, key: yes, update: yes }\n"
        "  - { name: pfrom, type: char(3), update: yes }\n"
        "  - { name: pto, type: char(3), update: yes }\n"));
    auto ds = std::make_unique<DataStore>();
    EXPECT_EQ(ds->setDataObject(QStringLiteral("d_test_seg")), 1);
    return ds;
}

// The print-attribute command the print-preview service builds from one
// DataWindow's answers (piece texts exactly as it joins them).
QString printCommand(const DataStore& ds)
{
    // Each entry holds the property to ask for, the text before the answer and the text after it.
    // Entries with an empty last text leave the value unquoted, and it is then ended by the blank
    // that begins the next entry. Orientation has a blank after its "=", which the Modify parser
    // must accept.
    const char* pieces[][3] = {
        {"DataWindow.zoom", "DataWindow.zoom='", "' "},
        {"DataWindow.Print.Quality", " DataWindow.Print.Quality='", "' "},
        {"DataWindow.Print.Prompt", " DataWindow.Print.Prompt=", ""},
        {"DataWindow.Print.Preview.Zoom", " DataWindow.Print.Preview.Zoom='", "'"},
        {"DataWindow.Print.Preview.Rulers", " DataWindow.Print.Preview.Rulers=", ""},
        {"DataWindow.Print.Preview.Buttons", " DataWindow.Print.Preview.Buttons=", ""},
        {"DataWindow.Print.Preview", " DataWindow.Print.Preview=", ""},
        {"DataWindow.Print.Paper.Source", " DataWindow.Print.Paper.Source='", "' "},
        {"DataWindow.Print.Paper.Size", " DataWindow.Print.Paper.Size='", "' "},
        {"DataWindow.Print.Page.RangeInclude", " DataWindow.Print.Page.RangeInclude='", "' "},
        {"DataWindow.Print.Page.Range", " DataWindow.Print.Page.Range='", "' "},
        {"DataWindow.Print.Orientation", " DataWindow.Print.Orientation= '", "'"},
        {"DataWindow.Print.Margin.Top", " DataWindow.Print.Margin.Top='", "'"},
        {"DataWindow.Print.Margin.Right", " DataWindow.Print.Margin.Right='", "'"},
        {"DataWindow.Print.Margin.Left", " DataWindow.Print.Margin.Left='", "'"},
        {"DataWindow.Print.Margin.Bottom", " DataWindow.Print.Margin.Bottom='", "'"},
        {"DataWindow.Print.FileName", " DataWindow.Print.FileName='", "'"},
        {"DataWindow.Print.Duplex", " DataWindow.Print.Duplex='", "' "},
        {"DataWindow.Print.DocumentName", " DataWindow.Print.DocumentName='", "'"},
        {"DataWindow.Print.Copies", " DataWindow.Print.Copies='", "'"},
        {"DataWindow.Print.Columns.Width", " DataWindow.Print.Columns.Width='", "'"},
        {"DataWindow.Print.Columns", " DataWindow.Print.Columns='", "'"},
        {"DataWindow.Print.Color", " DataWindow.Print.Color='", "' "},
        {"DataWindow.Print.Collate", " DataWindow.Print.Collate=", ""},
        {"DataWindow.Print.Buttons", " DataWindow.Print.Buttons=", ""},
    };
    QString cmd;
    // A zoom of 80 gives "DataWindow.zoom='80' ", and the next piece begins with a blank of its
    // own. That is why the commands compared in the tests have two blanks between some of their
    // statements.
    for (const auto& p : pieces)
        cmd += QString::fromLatin1(p[1]) + ds.describe(QString::fromLatin1(p[0])) + QString::fromLatin1(p[2]);
    return cmd;
}

// The per-user layout command: report pieces, then X, Y, width and tab order
// of every column, a column ending at its first "?" or "!".
QString layoutCommand(const DataStore& ds)
{
    QString cmd = QStringLiteral("DataWindow.zoom='") + ds.describe(QStringLiteral("DataWindow.zoom")) + QStringLiteral("' ");
    cmd += QStringLiteral(" DataWindow.Print.Preview.Zoom='") + ds.describe(QStringLiteral("DataWindow.Print.Preview.Zoom")) + QStringLiteral("'");
    cmd += QStringLiteral(" DataWindow.Print.Preview.Rulers=") + ds.describe(QStringLiteral("DataWindow.Print.Preview.Rulers"));
    for (const char* m : {"Orientation", "Margin.Top", "Margin.Right", "Margin.Left", "Margin.Bottom"})
        cmd += QStringLiteral(" DataWindow.Print.%1='").arg(QLatin1String(m))
               + ds.describe(QStringLiteral("DataWindow.Print.%1").arg(QLatin1String(m))) + QStringLiteral("'");
    // toInt() gives 0 for an answer that is not a number, such as "!", and the loop below then
    // adds no columns.
    const int n = ds.describe(QStringLiteral("DataWindow.Column.Count")).toInt();
    for (int c = 1; c <= n; ++c) {
        const char* props[][2] = {{".X", ".X='"}, {".Y", ".Y='"}, {".width", ".Width='"}, {".TabSequence", ".TabSequence='"}};
        for (const auto& p : props) {
            const QString v = ds.describe(QStringLiteral("#%1%2").arg(c).arg(QLatin1String(p[0])));
            // The break leaves only the inner loop: the remaining properties of this column are
            // skipped, and the next column is still asked.
            if (v == QLatin1String("?") || v == QLatin1String("!"))
                break;
            // The number goes in first, then the two texts in a single arg() call, so a percent
            // sign in the answer is not taken for a placeholder. For column 3 and the answer 777,
            // the piece reads " #3.Width='777'".
            cmd += QStringLiteral(" #%1%2%3'").arg(c).arg(QLatin1String(p[1]), v);
        }
    }
    return cmd;
}

}  // namespace

// "?" means that the property is known but has no value here, and "!" that the object or property
// does not exist. Callers rely on the difference: layoutCommand above stops a column at either of
// them, while other code may treat "?" as merely unset.
TEST(DwDescribe, AnswersAndTheDifferenceBetweenNoValueAndUnknown)
{
    auto ds = employeeForm();
    // The form has ten columns, so #11 is one past the end and answers "!". emp_name is not a
    // drop-down, yet its DDDW.DataColumn answers "?" because the property itself is valid. A
    // conditional property answers its plain value, a tab and then the expression, as csny.Protect
    // does. Code tables answer as display, tab, data and a slash for each entry.
    struct Case {
        const char* property;
        const char* answer;
    } cases[] = {
        {"DataWindow.Column.Count", "10"},
        {"#1.Name", "emp_no"},
        {"#2.name", "dept_code"},
        {"#11.Name", "!"},
        {"#1.ColType", "char(8)"},
        {"login_num.ColType", "long"},
        {"csny.coltype", "datetime"},
        {"sex.Edit.Style", "ddlb"},
        {"dept_code.Edit.Style", "dddw"},
        {"emp_name.Edit.Style", "edit"},
        {"dept_code.DDDW.DataColumn", "dept_code"},
        {"dept_code.DDDW.dataColumn", "dept_code"},
        {"dept_code.DDDW.DisplayColumn", "dept_name"},
        {"dept_code.DDDW.AllowEdit", "no"},
        {"emp_name.DDDW.DataColumn", "?"},
        {"if_work.CheckBox.On", "Y"},
        {"if_work.CheckBox.off", "N"},
        {"pwd.Edit.Password", "yes"},
        {"emp_name.Edit.Password", "no"},
        {"emp_name.Edit.DisplayOnly", "no"},
        {"emp_name.tag", "姓名"},
        {"emp_no.tag", "?"},
        {"emp_no_t.text", "员工编码*"},
        {"emp_comment_t.text", "!"},
        {"emp_no.Protect", "0"},
        {"csny.Protect", "0\tif(isnull(emp_no), 1, 0)"},
        {"emp_no.nosuchproperty", "!"},
        {"nosuchobject.X", "!"},
        {"emp_no_t.X", "20"},
        {"emp_no.type", "column"},
        {"find_cono.type", "button"},
        {"find_cono.text", "查询公司编码"},
        {"#1.TabSequence", "0"},
        {"#3.TabSequence", "30"},
        {"sex.Values", "男\tM/女\tF/"},
        {"DataWindow.ReadOnly", "no"},
        {"DataWindow.zoom", "100"},
        {"DataWindow.Print.Orientation", "0"},
        {"DataWindow.Print.Preview.Rulers", "no"},
        {"DataWindow.Table.UpdateTable", "employee"},
        {"DataWindow.Table.UpdateWhere", "1"},
        {"DataWindow.Table.Sort", "?"},
        {"DataWindow.Table.Filter", "?"},
        {"DataWindow.Detail.Height", "1200"},
        {"DataWindow.FirstRowOnPage", "0"},
        {"DataWindow.NoSuchThing", "!"},
        {"DataWindow", "!"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ds->describe(QString::fromUtf8(c.property)), QString::fromUtf8(c.answer)) << c.property;

    // Several properties in one call: one answer per line.
    EXPECT_EQ(ds->describe(QStringLiteral("#1.name  sex.edit.style nosuch.x")), QStringLiteral("emp_no\nddlb\n!"));
    // Geometry is there even when the object file gives none.
    bool ok = false;
    // An answer of "?" or "!" would turn into 0 and leave ok false, so both checks together show
    // that a real number came back.
    EXPECT_GT(ds->describe(QStringLiteral("#3.width")).toInt(&ok), 0);
    EXPECT_TRUE(ok);
    // Without given positions the columns are placed from left to right, so the third must begin
    // to the right of the second.
    EXPECT_GT(ds->describe(QStringLiteral("#3.X")).toInt(), ds->describe(QStringLiteral("#2.X")).toInt());
}

// Geometry the object does not give (generated columns, the detail band's
// height, print margins) is answered in the object's own units.
TEST(DwDescribe, DefaultGeometryAnswersInTheObjectsUnits)
{
    // The same object is described under four unit codes. The default detail height is 80 in the
    // first and 20 in the second, so defaults are converted to the object's units, while the given
    // width of 1000 is left alone. A default column also fits its band: in the first row 4 + 64 =
    // 68 lies within 80, in the last 26 + 423 = 449 within 529.
    const struct {
        int units;
        const char* detail;
        const char* top;
        const char* left;
        const char* y;
        const char* height;
        const char* x2;   // the second column, after the first of width 1000
    } cases[] = {
        {0, "80", "96", "110", "4", "64", "1010"},
        {1, "20", "24", "24", "1", "16", "1002"},
        {2, "208", "250", "250", "10", "167", "1020"},
        {3, "529", "635", "635", "26", "423", "1052"},
    };
    for (const auto& c : cases) {
        // A name for each unit code keeps the four registered definitions apart.
        const QString name = QStringLiteral("d_test_units_%1").arg(c.units);
        registerObjectSource(name, QStringLiteral("datawindow: { units: %1 }\n"
                                                  "columns:\n"
                                                  "  - { name: a, type: char(10), width: 1000 }\n"
                                                  "  - { name: b, type: char(10) }\n")
                                       .arg(c.units));
        DataStore ds;
        ASSERT_EQ(ds.setDataObject(name), 1);
        SCOPED_TRACE(c.units);
        EXPECT_EQ(ds.describe(QStringLiteral("DataWindow.Detail.Height")), QString::fromLatin1(c.detail));
        EXPECT_EQ(ds.describe(QStringLiteral("DataWindow.Print.Margin.Top")), QString::fromLatin1(c.top));
        EXPECT_EQ(ds.describe(QStringLiteral("DataWindow.Print.Margin.Left")), QString::fromLatin1(c.left));
        EXPECT_EQ(ds.describe(QStringLiteral("a.Y")), QString::fromLatin1(c.y));
        EXPECT_EQ(ds.describe(QStringLiteral("a.Height")), QString::fromLatin1(c.height));
        EXPECT_EQ(ds.describe(QStringLiteral("a.Width")), QStringLiteral("1000"));   // as given
        // Column b has no position of its own, so its X follows from the width of a plus a gap in
        // the object's units. It therefore moves if either the given width or the default spacing
        // changes.
        EXPECT_EQ(ds.describe(QStringLiteral("b.X")), QString::fromLatin1(c.x2));
    }
}

TEST(DwDescribe, SelectComesBackWithQuotesEscaped)
{
    // The select stands in a YAML scalar with single quotes, so its double quotes reach the
    // definition unchanged. The tilde in front of each one in the answer is added by describe();
    // it is the same escape that Modify reads inside quoted values.
    registerObjectSource(QStringLiteral("d_test_quoted"), QStringLiteral(
        "table: { select: 'SELECT a FROM t WHERE b = \"x\"' }\n"
        "columns: [ { name: a, type: char(1) } ]\n"));
    DataStore ds;
    ds.setDataObject(QStringLiteral("d_test_quoted"));
    EXPECT_EQ(ds.describe(QStringLiteral("DataWindow.Table.Select")), QStringLiteral("SELECT a FROM t WHERE b = ~\"x~\""));
}

// Plays through the way one DataWindow updates two tables in turn: clear the flags, set the table,
// columns and keys for the first pass, then do the same for the second. modify() returns an empty
// text when it succeeds.
TEST(DwModify, MultiTableUpdateProperties)
{
    auto ds = segments();
    // Clearing the flags column by column, then one text for the table.
    for (int n = 1; n <= ds->describe(QStringLiteral("DataWindow.Column.Count")).toInt(); ++n) {
        // Columns can be addressed by number as well as by name, counting from 1. Yes and No are
        // accepted in mixed case and answered in lower case, as the next check shows.
        EXPECT_EQ(ds->modify(QStringLiteral("#%1.update=No").arg(n)), QString());
        EXPECT_EQ(ds->modify(QStringLiteral("#%1.key=No").arg(n)), QString());
    }
    EXPECT_EQ(ds->describe(QStringLiteral("flow_id.key")), QStringLiteral("no"));
    const QString pass1 = QStringLiteral(
        "DataWindow.Table.UpdateTable='tick_seg' DataWindow.Table.Updatewhere='1' "
        "DataWindow.Table.Updatekeyinplace=YES pfrom.Update=Yes pto.Update=Yes flow_id.key=Yes seg_id.key=Yes ");
    ASSERT_EQ(ds->modify(pass1), QString());
    EXPECT_EQ(ds->describe(QStringLiteral("DataWindow.Table.UpdateTable")), QStringLiteral("tick_seg"));
    EXPECT_EQ(ds->describe(QStringLiteral("DataWindow.Table.UpdateWhere")), QStringLiteral("1"));
    EXPECT_EQ(ds->describe(QStringLiteral("DataWindow.Table.UpdateKeyInPlace")), QStringLiteral("yes"));
    // The answers come in the order of the question. flow_id was made a key again but not
    // updatable, so its update flag keeps the "no" from the loop. The two flags are independent of
    // each other.
    EXPECT_EQ(ds->describe(QStringLiteral("pfrom.update pto.update flow_id.update flow_id.key seg_id.key pfrom.key")),
              QStringLiteral("yes\nyes\nno\nyes\nyes\nno"));
    // The reverse pass spells the flag word in mixed case.
    ASSERT_EQ(ds->modify(QStringLiteral("DataWindow.Table.UpdateTable='tick_saled' DataWindow.Table.Updatewhere='0' "
                                        "DataWindow.Table.Updatekeyinplace=No flow_id.key=Yes ")), QString());
    EXPECT_EQ(ds->describe(QStringLiteral("DataWindow.Table.UpdateKeyInPlace")), QStringLiteral("no"));
    // A column the object lacks: an error text; what came before it is applied.
    const QString err = ds->modify(QStringLiteral("DataWindow.Table.UpdateTable='a' nosuch.Update=Yes"));
    // Without a filter or policy a command is not all or nothing: the statements run from left to
    // right, and those before the failing one remain. A caller that gets an error text must not
    // assume that the object is unchanged.
    EXPECT_FALSE(err.isEmpty());
    EXPECT_EQ(ds->describe(QStringLiteral("DataWindow.Table.UpdateTable")), QStringLiteral("a"));
    // The value is checked as well as the name: 0 and 1 were accepted above, and 7 is refused.
    EXPECT_FALSE(ds->modify(QStringLiteral("DataWindow.Table.UpdateWhere='7'")).isEmpty());
}

TEST(DwModify, CreateAndDestroyGroupButtons)
{
    DataStore ds;
    // An external object has no SELECT, so the definition needs nothing but its columns.
    registerObjectSource(QStringLiteral("d_test_view"), QStringLiteral(
        "presentation: external\n"
        "columns: [ { name: icontext, type: char(30) } ]\n"));
    ds.setDataObject(QStringLiteral("d_test_view"));
    // The command has uneven blanks, numbers in quotes and the name in the middle without quotes,
    // so the parser may depend on neither the order nor the spacing of the properties. After this
    // the object answers to its new name like one that came from the definition.
    const QString create = QStringLiteral(
        "create text(band=header y=\"3\" alignment=\"2\" text=\"系统\"  border=\"6\" color=\"0\" x=\"3\" height=\"50\" "
        "width=\"375\"  font.face=\"宋体\" font.height=\"-9\" name=group_1 font.weight=\"400\"  font.family=\"2\" "
        "font.pitch=\"2\" font.charset=\"134\" background.mode=\"2\"  background.color=\"79741120\")");
    ASSERT_EQ(ds.modify(create), QString());
    EXPECT_EQ(ds.describe(QStringLiteral("group_1.text group_1.band group_1.y group_1.width group_1.font.face group_1.type")),
              QStringLiteral("系统\nheader\n3\n375\n宋体\ntext"));
    EXPECT_EQ(ds.modify(QStringLiteral("group_1.Width = 402")), QString());
    EXPECT_EQ(ds.describe(QStringLiteral("group_1.width")), QStringLiteral("402"));
    EXPECT_FALSE(ds.modify(create).isEmpty());   // the name is taken
    EXPECT_EQ(ds.modify(QStringLiteral("Destroy group_1")), QString());
    EXPECT_EQ(ds.describe(QStringLiteral("group_1.text")), QStringLiteral("!"));
    EXPECT_EQ(ds.modify(QStringLiteral("Destroy group_1")), QString());   // a button that is not there is no error
    // Setting a property of an object that is gone is an error, whereas destroying it again was
    // not. Code that removes buttons can therefore do so without asking first, but code that
    // resizes them cannot.
    EXPECT_FALSE(ds.modify(QStringLiteral("group_1.Width = 402")).isEmpty());
    EXPECT_FALSE(ds.modify(QStringLiteral("destroy column icontext")).isEmpty());
    EXPECT_FALSE(ds.modify(QStringLiteral("create text(band=header text=\"x\"")).isEmpty());   // unclosed
}

TEST(DwModify, PrintAttributesCopyBothWays)
{
    // Two stores on the same object, each with its own definition, so a change to source is not
    // seen in sample until the command carries it over.
    auto source = employeeForm();
    auto sample = employeeForm();
    ASSERT_EQ(source->modify(QStringLiteral("DataWindow.zoom=80 DataWindow.Print.Orientation='1' "
                                            "DataWindow.Print.DocumentName='员工' DataWindow.Print.Preview.Rulers=yes "
                                            "#2.X='123' #2.width=444")),
              QString());
    QString cmd = printCommand(*source);
    // Quality and Prompt were never set, so their defaults are written into the command next to
    // the changed zoom.
    EXPECT_TRUE(cmd.startsWith(QStringLiteral("DataWindow.zoom='80'  DataWindow.Print.Quality='0'  DataWindow.Print.Prompt=no")));
    EXPECT_TRUE(cmd.contains(QStringLiteral(" DataWindow.Print.Orientation= '1'")));
    for (int n = 1; n <= 10; ++n)
        for (const char* p : {".X", ".Y", ".width", ".TabSequence"}) {
            const QString v = source->describe(QStringLiteral("#%1%2").arg(n).arg(QLatin1String(p)));
            if (v == QLatin1String("?") || v == QLatin1String("!"))
                break;
            // Only the spelling of the width is changed, to .Width, as in the command
            // layoutCommand builds. For column 2 and its X of 123 this adds " #2.X='123'".
            cmd += QStringLiteral(" #%1%2='%3'").arg(n).arg(QLatin1String(p) == QLatin1String(".width") ? QStringLiteral(".Width") : QLatin1String(p), v);
        }
    EXPECT_TRUE(cmd.contains(QStringLiteral(" #2.X='123'")));
    // The command is accepted as a whole, so what describe() answers for each of these properties
    // must also be valid as input to modify(). A new print property has to keep to this round
    // trip.
    ASSERT_EQ(sample->modify(cmd), QString());
    EXPECT_EQ(sample->describe(QStringLiteral("DataWindow.zoom DataWindow.Print.Orientation DataWindow.Print.DocumentName "
                                              "DataWindow.Print.Preview.Rulers #2.X #2.width")),
              QStringLiteral("80\n1\n员工\nyes\n123\n444"));
    // And back, without the columns.
    sample->modify(QStringLiteral("DataWindow.zoom=120"));
    // This time the command has no column pieces, so only the report's own properties go back, and
    // the zoom of 120 replaces the 80 set at the start.
    ASSERT_EQ(source->modify(printCommand(*sample)), QString());
    EXPECT_EQ(source->describe(QStringLiteral("DataWindow.zoom")), QStringLiteral("120"));
}

TEST(DwModify, PrintPageCommand)
{
    auto ds = employeeForm();
    // The expression below is evaluated for row 1, so there has to be one.
    ds->insertRow(0);
    // The question reads "evaluate('page()',1)": an expression in quotes, then the row number. The
    // answer "1" goes into the page range of the command that follows.
    const QString page = ds->describe(QStringLiteral("evaluate('page()',") + QString::number(1) + QLatin1Char(')'));
    EXPECT_EQ(page, QStringLiteral("1"));
    // With no printer chosen the answer is an empty text, neither "?" nor "!".
    EXPECT_EQ(ds->describe(QStringLiteral("datawindow.printer")), QString());
    // The C++ escapes leave single backslashes in the file name, and they must come back
    // unchanged. In Modify texts the tilde is the escape character, and a backslash is an ordinary
    // one.
    const QString cmd = QStringLiteral(
        "datawindow.print.page.rangeinclude = 2 datawindow.print.collate = no datawindow.print.page.range = '%1' "
        "datawindow.print.copies = 3 datawindow.print.filename = 'D:\\out\\r.PRN' DataWindow.Print.Color='1' "
        "DataWindow.Print.quality='4' DataWindow.Print.DocumentName='员工列表'").arg(page);
    ASSERT_EQ(ds->modify(cmd), QString());
    EXPECT_EQ(ds->describe(QStringLiteral("DataWindow.Print.Page.RangeInclude DataWindow.Print.Collate "
                                          "DataWindow.Print.Page.Range DataWindow.Print.Copies DataWindow.Print.FileName "
                                          "DataWindow.Print.Color DataWindow.Print.Quality DataWindow.Print.DocumentName")),
              QStringLiteral("2\nno\n1\n3\nD:\\out\\r.PRN\n1\n4\n员工列表"));
    // A refused command comes back with an error text to show.
    EXPECT_FALSE(ds->modify(QStringLiteral("datawindow.print.collate = perhaps")).isEmpty());
}

// A layout command is replayed on a new form through a filter that lets through only what a layout
// may change. The filter takes the place of the policy argument and is asked before anything is
// applied.
TEST(DwModify, LayoutFileCommandThroughTheWhitelist)
{
    auto user = employeeForm();
    user->modify(QStringLiteral("DataWindow.zoom=90 #3.width=777 #3.X=11 DataWindow.Print.Margin.Top=200"));
    const QString cmd = layoutCommand(*user);
    EXPECT_TRUE(cmd.startsWith(QStringLiteral("DataWindow.zoom='90'  DataWindow.Print.Preview.Zoom='100' DataWindow.Print.Preview.Rulers=no")));

    auto fresh = employeeForm();
    // Everything that layoutCommand writes has to pass the filter. If a property is added there
    // but not allowed in the filter, the whole command is refused and the user's layout is lost.
    ASSERT_EQ(fresh->modify(cmd, DataStore::layoutFilter()), QString());
    EXPECT_EQ(fresh->describe(QStringLiteral("DataWindow.zoom #3.width #3.X DataWindow.Print.Margin.Top")),
              QStringLiteral("90\n777\n11\n200"));

    // A layout file that tries to change SQL, keys or objects is refused
    // whole: nothing of it is applied.
    const char* refused[] = {
        "DataWindow.zoom='50' DataWindow.Table.Select='DELETE FROM employee'",
        "#1.width=10 #1.key=no",
        "DataWindow.Table.UpdateTable='ygb'",
        "create text(band=header text=\"x\" name=t1)",
        "destroy emp_no_t",
        "emp_no.Protect='0'",
    };
    for (const char* text : refused) {
        EXPECT_FALSE(fresh->modify(QString::fromLatin1(text), DataStore::layoutFilter()).isEmpty()) << text;
    }
    // The zoom is still 90 and not 50. The width of the first column equals the one in user, which
    // reached fresh through the accepted command, and not the 10 of the refused text.
    EXPECT_EQ(fresh->describe(QStringLiteral("DataWindow.zoom #1.width")), QStringLiteral("90\n") + user->describe(QStringLiteral("#1.width")));
    EXPECT_EQ(fresh->describe(QStringLiteral("DataWindow.Table.UpdateTable")), QStringLiteral("employee"));
}

TEST(DwModify, NoSqlPolicy)
{
    auto ds = segments();
    // The policy separates what reaches the database from what affects only the rows already
    // loaded. The select, the update table, the flags and the column's database name are refused,
    // while sizes, filter, sort and read-only state are allowed.
    struct Case {
        const char* text;
        bool allowed;
    } cases[] = {
        {"DataWindow.Table.Select='SELECT 1'", false},
        {"DataWindow.Table.UpdateTable='x'", false},
        {"DataWindow.Table.UpdateWhere=2", false},
        {"flow_id.key=no", false},
        {"pfrom.update=no", false},
        {"pfrom.dbname='other'", false},
        {"pfrom.width=100 pto.width=200", true},
        {"DataWindow.Table.Filter='pfrom = ~'PEK~''", true},
        {"DataWindow.Table.Sort='flow_id A'", true},
        {"DataWindow.ReadOnly=yes", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ds->modify(QString::fromLatin1(c.text), ModifyPolicy::NoSql).isEmpty(), c.allowed) << c.text;
    // The refused texts have left the update table as it was. The filter came through, with its
    // escaped quotes ~' turned into plain ones.
    EXPECT_EQ(ds->describe(QStringLiteral("DataWindow.Table.UpdateTable")), QStringLiteral("tick_seg"));
    EXPECT_EQ(ds->describe(QStringLiteral("DataWindow.Table.Filter")), QStringLiteral("pfrom = 'PEK'"));
    // A custom filter sees each object and property.
    QStringList seen;
    // The filter gets the object as it was written and the property in lower case, and is asked
    // once for each statement in the order of the text. Returning true for both lets the command
    // run.
    ds->modify(QStringLiteral("pfrom.width=1 DataWindow.zoom=50"), [&](const QString& o, const QString& p) {
        seen << o + QLatin1Char(':') + p;
        return true;
    });
    EXPECT_EQ(seen, (QStringList{"pfrom:width", "DataWindow:zoom"}));
}

// Under NoSql the SELECT, the update settings, the keys and the drop-down
// children stay whatever path the text takes; a refused text leaves nothing
// of itself behind.
TEST(DwModify, NoSqlPolicyHoldsForEveryPath)
{
    // The column code has a plain edit style but already carries the name of a drop-down object.
    // Switching its style to dddw would make that name active without any name being set, so the
    // change of style alone has to be refused.
    registerObjectSource(QStringLiteral("d_test_latent"), QStringLiteral(
        "table: { select: \"SELECT code, note FROM t\", updatetable: t }\n"
        "columns:\n"
        "  - { name: code, type: char(3), key: yes, update: yes, edit: { style: edit, name: dddw_partment } }\n"
        "  - { name: note, type: char(9), update: yes }\n"));
    // The edit styles share one name, so setting it through ddlb, editmask, checkbox or
    // radiobuttons is the same as naming a drop-down child. Choosing dddw where it is already the
    // style, or moving between styles without a child, changes nothing that is protected and is
    // allowed.
    const struct {
        const char* object;
        const char* text;
        bool allowed;
    } cases[] = {
        {"dw_free_ygb", "emp_name.edit.style=dddw emp_name.ddlb.name=d_other", false},
        {"dw_free_ygb", "emp_name.editmask.name=d_other", false},
        {"dw_free_ygb", "emp_name.checkbox.name=d_other", false},
        {"dw_free_ygb", "emp_name.radiobuttons.name=d_other", false},
        {"dw_free_ygb", "dept_code.DDDW.Name=d_other", false},
        {"dw_free_ygb", "emp_name.width=321 dept_code.edit.style=edit", false},   // the child would go
        {"dw_free_ygb", "emp_name.width=321 create report(name=r1 dataobject=d_other)", false},
        {"d_test_latent", "note.width=5 code.edit.style=dddw", false},   // would wake a child
        {"dw_free_ygb", "dept_code.edit.style=dddw dept_code.dddw.displaycolumn=dept_code", true},
        {"dw_free_ygb", "emp_name.edit.style=checkbox sex.ddlb.allowedit=yes", true},
        {"d_test_latent", "code.edit.style=ddlb note.width=5", true},
    };
    for (const auto& c : cases) {
        // A new store for each case, so that a text that was applied does not alter the state the
        // next one starts from.
        DataStore ds;
        ASSERT_EQ(ds.setDataObject(QString::fromLatin1(c.object)), 1);
        // A snapshot taken in one call and compared as text. d_test_latent has only two columns,
        // so #3 and #4 answer "!" both before and after, and the same list serves both objects.
        // DataWindow.Objects would reveal a created report.
        const QString props = QStringLiteral(
            "DataWindow.Table.Select DataWindow.Table.UpdateTable #1.edit.style #1.width #2.edit.style "
            "#2.edit.name #2.width #3.edit.style #3.width #4.edit.style DataWindow.Objects");
        const QString before = ds.describe(props);
        const QString error = ds.modify(QString::fromLatin1(c.text), ModifyPolicy::NoSql);
        EXPECT_EQ(error.isEmpty(), c.allowed) << c.text << ": " << error.toStdString();
        if (!c.allowed) {
            EXPECT_EQ(ds.describe(props), before) << c.text;
        }
    }
    // The same texts apply without the policy.
    DataStore full;
    ASSERT_EQ(full.setDataObject(QStringLiteral("dw_free_ygb")), 1);
    EXPECT_EQ(full.modify(QStringLiteral("emp_name.edit.style=dddw emp_name.ddlb.name=d_other")), QString());
    // The name was set through ddlb and is read through dddw, which shows that the styles share
    // it. It is also the reason why the policy above cannot check the dddw spelling alone.
    EXPECT_EQ(full.describe(QStringLiteral("emp_name.dddw.name")), QStringLiteral("d_other"));
}

// splitModify only takes a text apart: it needs no DataStore and does not check whether the
// objects exist. d_x and t1 are defined nowhere in this test.
TEST(DwModify, SplitGivesObjectPropertyAndValue)
{
    std::vector<ModifyStatement> st;
    QString error;
    ASSERT_TRUE(DataStore::splitModify(
        QStringLiteral("DataWindow.Table.Filter='a = ~'x~'' #2.DDLB.Name=d_x create text(name=t1 text=\"ab\") destroy t1"),
        &st, &error));
    ASSERT_EQ(st.size(), 4u);
    EXPECT_EQ(st[0].object, "DataWindow");
    // Property names come out in lower case while the object keeps its spelling, so code that
    // compares the results must ignore case for objects but not for properties. The value has lost
    // its outer quotes and its escapes.
    EXPECT_EQ(st[0].property, "table.filter");
    EXPECT_EQ(st[0].value, "a = 'x'");
    EXPECT_EQ(st[1].object, "#2");
    EXPECT_EQ(st[1].property, "ddlb.name");
    EXPECT_EQ(st[1].value, "d_x");
    // For a create statement the fields have another meaning: object is the new name, value is the
    // kind of object, and the listed properties are in createProperties.
    EXPECT_EQ(st[2].property, "create");
    EXPECT_EQ(st[2].object, "t1");
    EXPECT_EQ(st[2].value, "text");
    EXPECT_EQ(st[2].createProperties.value("text"), "ab");
    EXPECT_EQ(st[3].property, "destroy");
    EXPECT_EQ(st[3].object, "t1");
    // st still holds the four statements from above. A failure has to empty it, so that a caller
    // cannot act on old or partly read statements.
    EXPECT_FALSE(DataStore::splitModify(QStringLiteral("a.b='open"), &st, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(st.empty());
}

// quotedLiteral must give a text that both readers, Modify and the expression evaluator, turn back
// into the same value. A change to the escapes in one of the three places breaks this test.
TEST(DwModify, QuotedLiteralReadsBackAsTheValueInModifyAndExpressions)
{
    auto ds = segments();
    ASSERT_EQ(ds->insertRow(0), 1);
    // The values cover both quote characters, a tilde before a letter, in pairs and at the end,
    // and control characters. "~t" must come back as two characters and not as a tab, and a tilde
    // at the end must not swallow the closing quote.
    const QString values[] = {
        QStringLiteral("利润表"),
        QString(),                                            // null: an empty literal
        QStringLiteral("/tmp/o'brien's/out.PRN"),
        QStringLiteral("say \"hi\""),
        QStringLiteral("~t stays ~~ two ~"),
        QStringLiteral("x' datawindow.zoom='400"),           // cannot set another property
        QStringLiteral("x\" datawindow.zoom=\"400"),
        QStringLiteral("ends in ~"),
        QStringLiteral("a\tb\r\nc"),
    };
    for (const QChar quote : {QChar(u'\''), QChar(u'"')}) {
        for (const QString& value : values) {
            const QString literal = quotedLiteral(value, quote);
            SCOPED_TRACE(literal.toStdString());
            EXPECT_TRUE(literal.startsWith(quote) && literal.endsWith(quote));
            std::vector<ModifyStatement> st;
            // The second statement is there to show where the literal ends. If a quote in the
            // value closed it early, or an escape ran past its end, the count would not be 2 or
            // the second property would not be color.
            ASSERT_TRUE(DataStore::splitModify(
                QStringLiteral("DataWindow.Print.DocumentName=") + literal + QStringLiteral(" DataWindow.Color=1"), &st));
            ASSERT_EQ(st.size(), 2u);
            // For the null value this compares a null QString with an empty one, which Qt treats
            // as equal.
            EXPECT_EQ(st[0].value, value);
            EXPECT_EQ(st[1].property, "color");
            EXPECT_EQ(ds->evaluate(literal, 1).toString(), value);
        }
    }
    EXPECT_EQ(quotedLiteral(QStringLiteral("it's")), QStringLiteral("'it~'s'"));   // apostrophes by default
    // Only the quote character in use needs the tilde: the apostrophe in it's is escaped between
    // apostrophes and left alone between double quotes.
    EXPECT_EQ(quotedLiteral(QStringLiteral("it's"), u'"'), QStringLiteral("\"it's\""));
    // Applied: the value arrives whole and nothing else changes.
    const QString zoom = ds->describe(QStringLiteral("DataWindow.zoom"));
    // values[5] contains an apostrophe followed by a complete zoom setting. The document name must
    // take all of it as text, and the zoom must stay as it was read before.
    EXPECT_EQ(ds->modify(QStringLiteral("DataWindow.Print.DocumentName=") + quotedLiteral(values[5])), QString());
    EXPECT_EQ(ds->describe(QStringLiteral("DataWindow.Print.DocumentName")), values[5]);
    EXPECT_EQ(ds->describe(QStringLiteral("DataWindow.zoom")), zoom);
}

TEST(DwModify, SyntaxAndEffects)
{
    auto ds = employeeForm();
    // Names are case-insensitive; blanks around "=" are allowed; quotes optional.
    EXPECT_EQ(ds->modify(QStringLiteral("EMP_NAME.Width = 500   emp_name.tag=\"姓名2\"")), QString());
    EXPECT_EQ(ds->describe(QStringLiteral("emp_name.width emp_name.tag")), QStringLiteral("500\n姓名2"));
    // ~ escapes inside quotes; a conditional value keeps its tab.
    EXPECT_EQ(ds->modify(QStringLiteral("emp_name.protect='1~tif(isnull(emp_no), 1, 0)'")), QString());
    // The ~t in the command has become a real tab. It separates the plain value 1 from the
    // expression that decides for each row.
    EXPECT_EQ(ds->describe(QStringLiteral("emp_name.protect")), QStringLiteral("1\tif(isnull(emp_no), 1, 0)"));
    // Code tables and read-only properties.
    EXPECT_EQ(ds->modify(QStringLiteral("sex.Values='男~t1/女~t2/'")), QString());
    // Entries are counted from 1, so 2 gives the second pair, as display text, tab and data value.
    EXPECT_EQ(ds->getValue(QStringLiteral("sex"), 2), QStringLiteral("女\t2"));
    // These fail for different reasons: read-only properties, a value that is not a number, a
    // missing value, an open quote, unknown names and a zoom of 0. The filter names a column the
    // object lacks, and this is reported when the filter is set, not later when it is applied.
    struct Bad {
        const char* text;
    } bad[] = {{"emp_name.coltype='long'"}, {"DataWindow.Column.Count=3"}, {"emp_name.width='wide'"},
               {"emp_name.width"}, {"emp_name.tag='open"}, {"nosuch.width=1"}, {"emp_name.nosuch=1"},
               {"DataWindow.Table.Filter='nosuch = 1'"}, {"DataWindow.zoom=0"}};
    for (const auto& b : bad)
        EXPECT_FALSE(ds->modify(QString::fromUtf8(b.text)).isEmpty()) << b.text;
}

TEST(DwModify, ComputedExpressionAndFilterTakeEffect)
{
    DataStore ds;
    ds.setDataObject(QStringLiteral("d_stock"));
    for (const char* fare : {"10.00", "20.50"}) {
        // insertRow(0) adds the row at the end and returns its number, which setItem needs.
        const long r = ds.insertRow(0);
        ds.setItem(r, QStringLiteral("face_fare"), Value(fare));
    }
    // 10.00 + 20.50 gives 30.5. The computed column follows the rows without a call to
    // recalculate, and after the new expression the same question gives the maximum, 20.5. Both
    // have exact binary values, so comparing doubles for equality works here.
    EXPECT_EQ(ds.getItemDecimal(1, QStringLiteral("c_total")).toString().toDouble(), 30.5);
    ASSERT_EQ(ds.modify(QStringLiteral("c_total.expression='max(face_fare for all)'")), QString());
    EXPECT_EQ(ds.getItemDecimal(1, QStringLiteral("c_total")).toString().toDouble(), 20.5);
    ASSERT_EQ(ds.modify(QStringLiteral("create compute(band=summary expression='count(face_fare for all)' name=c_n)")), QString());
    EXPECT_EQ(ds.getItemNumber(1, QStringLiteral("c_n")), 2.0);
    ASSERT_EQ(ds.modify(QStringLiteral("DataWindow.Table.Filter='face_fare > 15'")), QString());
    // Setting the filter text does not touch the rows; they are filtered by this call. The fare of
    // 10.00 drops out and the count falls from 2 to 1, because "for all" covers the rows that pass
    // the filter.
    ds.filter();
    EXPECT_EQ(ds.rowCount(), 1);
    EXPECT_EQ(ds.getItemNumber(1, QStringLiteral("c_n")), 1.0);
}

// The layout version (what views lay the object out by) moves with the
// object and Modify only, never with the rows.
TEST(DwModify, LayoutVersionMovesWithTheObjectNotTheRows)
{
    auto ds = employeeForm();
    ds->importString(QStringLiteral("E1\t张三\nE2\t李四\n"));
    // Read after the import and kept for the whole first loop, so that not one of the row changes
    // may move it.
    quint64 layout = ds->layoutVersion();
    // The changes run in this order on one store and build on each other: the filter leaves the
    // row E1 for the delete to remove, and the import puts a row back before the reset. The
    // refused command fails at its first statement, so nothing has been applied.
    const std::pair<const char*, std::function<void()>> rowChanges[] = {
        {"insert", [&] { ds->insertRow(0); }},
        {"set item", [&] { ds->setItem(1, QStringLiteral("emp_name"), Value("王五")); }},
        {"sort",
         [&] {
             ds->setSort(QStringLiteral("emp_no D"));
             ds->sort();
         }},
        {"filter",
         [&] {
             ds->setFilter(QStringLiteral("emp_no = 'E1'"));
             ds->filter();
         }},
        {"delete", [&] { ds->deleteRow(1); }},
        {"import", [&] { ds->importString(QStringLiteral("E3\t赵六\n")); }},
        {"reset", [&] { ds->reset(); }},
        {"modify refused whole", [&] { ds->modify(QStringLiteral("nosuch.width=1")); }},
    };
    for (const auto& [what, change] : rowChanges) {
        const quint64 data = ds->dataVersion();
        change();
        EXPECT_EQ(ds->layoutVersion(), layout) << what;
        // string_view compares the characters; two const char pointers would compare addresses.
        // The refused command is left out because it changes no data, so a new data version is not
        // required of it.
        if (std::string_view(what) != "modify refused whole")
            EXPECT_NE(ds->dataVersion(), data) << what;
    }
    // Views depend on both versions, so a change of layout has to move the data version too.
    const std::pair<const char*, std::function<void()>> layoutChanges[] = {
        {"geometry", [&] { ds->modify(QStringLiteral("emp_name.width=500")); }},
        {"zoom", [&] { ds->modify(QStringLiteral("DataWindow.Zoom=150")); }},
        {"create", [&] { ds->modify(QStringLiteral("create text(band=detail text='x' name=t_new)")); }},
        // The first statement stays applied though the second fails.
        {"modify failing part-way", [&] { ds->modify(QStringLiteral("emp_name.x=10 nosuch.width=1")); }},
        {"object set again", [&] { ds->setDataObject(QStringLiteral("dw_free_ygb")); }},
    };
    for (const auto& [what, change] : layoutChanges) {
        const quint64 data = ds->dataVersion();
        change();
        // Only a difference is asked for, not a step of one, so a change may raise the version
        // more than once.
        EXPECT_NE(ds->layoutVersion(), layout) << what;
        EXPECT_NE(ds->dataVersion(), data) << what;
        // The new version becomes the starting point for the next change. Without this, one early
        // change would let the later ones pass even if they moved nothing.
        layout = ds->layoutVersion();
    }
}
