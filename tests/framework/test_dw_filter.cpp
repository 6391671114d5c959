// The filter builder of the DataWindow control: its column and value lists,
// the checks of the bracket cells, the composition of condition rows into a
// filter by column type (values that cannot add a clause), applying and
// verifying it on a real control with its messages, and reading the
// control's filter back into the rows that made it.
#include "framework-ext/n_cst_dwsvr_filter.h"
#include "framework-ext/u_dw.h"
#include "runtime/dw/datastore.h"
#include "runtime/ui/datawindow.h"
#include "support/sheetfixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One condition row: lkh, colname, oper, colvalue, rkh, and_or.
using Cond = QStringList;
// The order matches the six parts of a Cond. setRows pairs kCells[i] with c[i], and rows() reads
// the cells back in the same order, so a change here must also be made in the Cond literals of the
// tests.
const char* const kCells[] = {"lkh", "colname", "oper", "colvalue", "rkh", "and_or"};

// Flattens a row to one text so that rows compare as plain strings and a mismatch prints readably.
// Empty cells keep their separator: a row with only its two brackets becomes "(||||)|".
std::string joined(const Cond& c)
{
    return c.join(QLatin1Char('|')).toStdString();
}

// Gives each test its own control on d_fw_filter with the filter service switched on. svc is a
// QPointer, so it turns null when the service object is deleted and does not dangle.
class DwFilter : public testsupport::SheetTest {
protected:
    void setUpFixture() override
    {
        SheetTest::setUpFixture();
        dw = rt::create<u_dw>();
        ASSERT_EQ(dw->setDataObject(QStringLiteral("d_fw_filter")), 1);
        // The service is switched on only after the data object is set, and svc is taken from the
        // control after that.
        dw->of_set_filtersvr(true);
        svc = dw->inv_filter;
        ASSERT_TRUE(svc && svc->ids_filter);
    }
    void TearDown() override
    {
        // The check covers a set-up that stopped before dw was created. The control goes before
        // the base fixture tears down.
        if (rt::isValid(dw))
            rt::destroy(dw);
        SheetTest::TearDown();
    }

    // Replaces the condition rows with the given ones, bypassing of_insert and the item checks.
    // Each Cond must hold six strings, because c[0] to c[5] are read without a size test.
    void setRows(const std::vector<Cond>& rows)
    {
        svc->ids_filter->reset();
        for (const Cond& c : rows) {
            // Row 0 means append. The returned number is the new row, which the setItem calls
            // need.
            const long r = svc->ids_filter->insertRow(0);
            for (int i = 0; i < 6; ++i)
                svc->ids_filter->setItem(r, QLatin1String(kCells[i]), c[i]);
        }
    }
    // Reads the condition rows as they stand, in the form joinedAll gives the expected ones.
    // DataWindow rows count from 1, hence the loop bounds.
    std::vector<std::string> rows() const
    {
        std::vector<std::string> out;
        for (long r = 1; r <= svc->ids_filter->rowCount(); ++r) {
            Cond c;
            for (const char* cell : kCells)
                c << svc->ids_filter->getItemString(r, QLatin1String(cell));
            out.push_back(joined(c));
        }
        return out;
    }
    static std::vector<std::string> joinedAll(const std::vector<Cond>& rows)
    {
        std::vector<std::string> out;
        for (const Cond& c : rows)
            out.push_back(joined(c));
        return out;
    }
    // Control rows: tkt_no, passenger, sale_fare.
    void addTicket(const QString& no, const QString& passenger, int fare)
    {
        const long r = dw->insertRow(0);
        dw->setItem(r, QStringLiteral("tkt_no"), no);
        dw->setItem(r, QStringLiteral("passenger"), passenger);
        dw->setItem(r, QStringLiteral("sale_fare"), fare);
    }
    // Reads the rows the control still shows, in their order. Rows a filter has hidden are not
    // among them; filteredCount tells their number.
    QStringList shownTickets() const
    {
        QStringList out;
        for (long r = 1; r <= dw->rowCount(); ++r)
            out << dw->dataStore()->getItemString(r, QStringLiteral("tkt_no"));
        return out;
    }
    // Calls the service's handler directly with a column reference built for the purpose. The data
    // is only an argument and is not stored in ids_filter, so the cell keeps its old value. The
    // result is 0 for accepted and 1 for refused.
    qint32 itemChanged(long row, const QString& column, const QString& data)
    {
        rt::ui::DwObjectRef dwo(column, QStringLiteral("column"), QStringLiteral("detail"));
        return svc->qarn_itemchanged(qint32(row), &dwo, data);
    }

    u_dw* dw = nullptr;
    QPointer<n_cst_dwsvr_filter> svc;
};

TEST_F(DwFilter, ListsTheObjectsColumnsWithNormalisedTypes)
{
    // Hidden at run time: still offered. Defined without width: never.
    dw->modify(QStringLiteral("passenger.Width=0"));
    // The fixture switched the service on before the width was changed. Switching it off and on
    // again makes a new service that must list the columns from the altered control.
    dw->of_set_filtersvr(false);
    EXPECT_FALSE(dw->inv_filter);
    dw->of_set_filtersvr(true);
    // The old service is gone at this point, so the pointer has to be fetched again before the
    // checks below.
    svc = dw->inv_filter;
    ASSERT_TRUE(svc);
    EXPECT_EQ(svc->className(), "n_cst_dwsvr_filter");
    EXPECT_FALSE(svc->isA(QStringLiteral("n_base")));   // straight from the framework's base
    EXPECT_EQ(svc->ids_filter->dataObject(), "d_dwsvr_filter");
    EXPECT_EQ(svc->ids_filter->rowCount(), 0);

    rt::dw::DataStore* list = svc->idw_colnamechild;
    ASSERT_TRUE(list);
    QStringList listed;
    for (long r = 1; r <= list->rowCount(); ++r)
        listed << list->getItemString(r, QStringLiteral("colname")) + QLatin1Char(':')
                      + list->getItemString(r, QStringLiteral("ccolname")) + QLatin1Char(':')
                      + list->getItemString(r, QStringLiteral("coltype"));
    // Each entry is name, shown name and type. Without a heading of its own the shown name is the
    // column name again, as in sale_fare, and the types come without length or precision.
    EXPECT_EQ(listed, QStringList({"tkt_no:票号:char", "dt_do:出票时间:datetime", "sale_fare:sale_fare:decimal",
                                   "passenger:passenger:char", "brand_code:brand_code:char", "order_no:order_no:long",
                                   "day:day:date", "tm:tm:time", "sex:sex:char", "flag:flag:char", "code:code:char",
                                   "remark:remark:char"}));
    // The value list stays empty until a dropdown asks for it. is_flashedcolname, which names the
    // column it was filled for, is therefore empty too.
    EXPECT_EQ(svc->idw_colvaluechild->rowCount(), 0);
    EXPECT_EQ(svc->is_flashedcolname, "");
}

TEST_F(DwFilter, RowsInsertDeleteAndTheCheckedCells)
{
    EXPECT_EQ(svc->of_insert(), 1);
    // A new condition starts with one opening and one closing bracket and nothing between them.
    EXPECT_EQ(rows(), std::vector<std::string>{"(||||)|"});
    // With one row, 0 and 2 lie on either side of the valid range. Both calls must leave the row
    // alone.
    svc->of_delete(0);
    svc->of_delete(2);
    EXPECT_EQ(svc->ids_filter->rowCount(), 1);

    struct Case {
        const char* column;
        const char* data;
        qint32 result;
        const char* message;   // nullptr: none
    };
    // A bracket cell takes its own bracket, blanks or nothing, so "( (" passes while "(a" and ")"
    // are refused on the left. The value cell is not checked for brackets, which "((" shows.
    const Case cases[] = {
        {"lkh", "( (", 0, nullptr},
        {"lkh", "", 0, nullptr},
        {"lkh", "(a", 1, "[左括号栏]只能输入 ( "},
        {"lkh", ")", 1, "[左括号栏]只能输入 ( "},
        {"rkh", " ) )", 0, nullptr},
        {"rkh", "(", 1, "[右括号栏]只能输入 ) "},
        {"colvalue", "((", 0, nullptr},
    };
    for (const Case& c : cases) {
        // Messages pile up across calls, so they are cleared for each case. Otherwise the count of
        // one below would include earlier refusals.
        clearMessages();
        EXPECT_EQ(itemChanged(1, QLatin1String(c.column), QString::fromUtf8(c.data)), c.result) << c.column << c.data;
        if (!c.message) {
            EXPECT_TRUE(messages().empty()) << c.column << c.data;
            continue;
        }
        ASSERT_EQ(messages().size(), 1u) << c.column << c.data;
        EXPECT_EQ(messages()[0].title, "错误信息");
        EXPECT_EQ(messages()[0].text, QString::fromUtf8(c.message));
    }

    // A word on the last row opens the next condition; on an earlier row not.
    EXPECT_EQ(itemChanged(1, QStringLiteral("and_or"), QStringLiteral("Or")), 0);
    EXPECT_EQ(svc->ids_filter->rowCount(), 2);
    // The row opened by the word already carries its left bracket, like one made by of_insert.
    EXPECT_EQ(svc->ids_filter->getItemString(2, QStringLiteral("lkh")), "(");
    EXPECT_EQ(itemChanged(1, QStringLiteral("and_or"), QStringLiteral("And")), 0);
    EXPECT_EQ(svc->ids_filter->rowCount(), 2);
}

TEST_F(DwFilter, ComposesEachConditionByTheColumnsType)
{
    struct Case {
        Cond row;
        const char* expression;
    };
    // In the raw strings the outermost parentheses are delimiters, so R"((x))" stands for (x). A
    // like value without a percent sign is wrapped, 880 to %880%, while 88% stays as typed and
    // "not like" adds none. A date alone in a datetime column gets 00:00:00. An empty value gives
    // "" for text but nothing for a number, which leaves "sale_fare >".
    const Case cases[] = {
        {{"(", "tkt_no", "like", "880", ")", ""}, R"((tkt_no like "%880%"))"},
        {{"", "tkt_no", "like", "88%", "", ""}, R"(tkt_no like "88%")"},
        {{"", "tkt_no", "=", "'A1'", "", ""}, R"(tkt_no = 'A1')"},
        {{"", "tkt_no", "not like", "880", "", ""}, R"(tkt_no not like "880")"},
        {{"", "tkt_no", "=", "", "", ""}, R"(tkt_no = "")"},
        {{"(", "dt_do", ">=", "2024-03-01", ")", ""}, R"((dt_do >= datetime("2024-03-01 00:00:00")))"},
        {{"", "dt_do", ">=", "2024-03-01 08:30:00", "", ""}, R"(dt_do >= datetime("2024-03-01 08:30:00"))"},
        {{"", "dt_do", "<", "2024-03-15", "", ""}, R"(dt_do < datetime("2024-03-15 00:00:00"))"},
        {{"", "dt_do", ">=", "abc", "", ""}, "dt_do >= abc"},
        {{"", "day", "=", "2024/03/01", "", ""}, R"(day = date("2024/03/01"))"},
        {{"", "tm", "<", "08:30:00", "", ""}, R"(tm < time("08:30:00"))"},
        {{"", "sale_fare", ">", "1000", "", ""}, "sale_fare > 1000"},
        {{"", "sale_fare", ">", "", "", ""}, "sale_fare >"},
        {{"(", "tkt_no", "isnull", "x", ")", ""}, "(isnull(tkt_no))"},
        {{"", "tkt_no", "not isnull", "", "", ""}, "not isnull(tkt_no)"},
        // Left out: a cleared column, a column that is not listed, brackets alone.
        {{"(", "", "=", "1", ")", ""}, ""},
        {{"", "secret", "=", "1", "", ""}, ""},
        {{"((", "", "", "", "))", ""}, ""},
        // Nothing typed can end its value and add a clause.
        {{"", "tkt_no", "=", R"(a"b~c)", "", ""}, R"(tkt_no = "a~"b~~c")"},
        {{"", "tkt_no", "=", R"(x" or tkt_no <> ")", "", ""}, R"(tkt_no = "x~" or tkt_no <> ~"")"},
        {{"", "tkt_no", "=", R"("x" or "y")", "", ""}, R"(tkt_no = "~"x~" or ~"y~"")"},
        {{"", "tkt_no", "=", "'x' or 'y'", "", ""}, R"(tkt_no = "'x' or 'y'")"},
        {{"", "tkt_no", "=", "'x~'", "", ""}, R"(tkt_no = "'x~~'")"},
        {{"", "sale_fare", ">", "0 or 1=1", "", ""}, R"(sale_fare > "0 or 1=1")"},
        {{"", "dt_do", ">", "x) or (1=1", "", ""}, R"(dt_do > "x) or (1=1")"},
    };
    // Both a date and a time are needed, and the day must exist: 2024-03-32 fails. Slashes, outer
    // blanks and a time without seconds pass. A date alone is false here, which is why the
    // composer has to add midnight to it.
    const std::pair<const char*, bool> datetimes[] = {
        {"2024-03-01 08:30:00", true}, {"2024-03-15 08:30:00", true}, {" 2024/12/31 23:59 ", true},
        {"2024-03-01", false},         {"2024-03-32 08:30:00", false}, {"abc", false},
        {"", false},
    };
    for (const auto& [text, isDateTime] : datetimes)
        EXPECT_EQ(svc->of_isdatetime(QString::fromLatin1(text)), isDateTime) << text;

    // One row at a time, so that no expected text depends on a joining word or on a neighbouring
    // condition.
    for (const Case& c : cases) {
        setRows({c.row});
        EXPECT_EQ(svc->of_js_filter(), QString::fromUtf8(c.expression)) << joined(c.row);
    }

    // Joined conditions: two blanks after the word, the example of the form.
    setRows({{"(", "tkt_no", "like", "880", ")", "And"}, {"(", "dt_do", ">=", "2024-03-01", ")", ""}});
    EXPECT_EQ(svc->of_js_filter(), R"((tkt_no like "%880%") And  (dt_do >= datetime("2024-03-01 00:00:00")))");
    EXPECT_TRUE(messages().empty());
}

TEST_F(DwFilter, AppliesTheFilterOrSaysItIsInvalid)
{
    addTicket(QStringLiteral("880001"), QStringLiteral("WANG"), 900);
    addTicket(QStringLiteral("770002"), QStringLiteral("LI"), 1200);
    addTicket(QStringLiteral("x"), QStringLiteral("ZHAO"), 1500);
    // Counts the rowfocuschanged events of the control. An applied filter must raise one and a
    // refused filter none.
    int focusEvents = 0;
    dw->on(QStringLiteral("rowfocuschanged"), [&](rt::Object*, const rt::Args&) {
        ++focusEvents;
        return rt::Value(0);
    });

    // With Or the ticket 880001 passes by its number and the other two by their fares of 1200 and
    // 1500, so nothing is hidden.
    setRows({{"(", "tkt_no", "like", "880", ")", "Or"}, {"(", "sale_fare", ">", "1000", ")", ""}});
    EXPECT_TRUE(svc->of_set_filter());
    EXPECT_EQ(shownTickets(), QStringList({"880001", "770002", "x"}));
    // With And only 880001 is left: its number contains 880 and its fare of 900 is below 1000. The
    // other two rows move to the filtered count.
    setRows({{"(", "tkt_no", "like", "880", ")", "And"}, {"(", "sale_fare", "<", "1000", ")", ""}});
    EXPECT_TRUE(svc->of_set_filter());
    EXPECT_EQ(shownTickets(), QStringList({"880001"}));
    EXPECT_EQ(dw->filteredCount(), 2);
    // Two filters have been applied so far, with one event for each.
    EXPECT_EQ(focusEvents, 2);
    EXPECT_TRUE(messages().empty());

    // What is typed stays one value: no row is named x" or "1"="1, and no
    // fare is the text 0 or 1=1.
    for (const Cond& row : {Cond{"", "tkt_no", "=", R"(x" or "1"="1)", "", ""}, Cond{"", "sale_fare", ">", "0 or 1=1", "", ""}}) {
        setRows({row});
        EXPECT_TRUE(svc->of_set_filter()) << joined(row);
        // An empty list shows that the whole text was compared as one value. Had the "or" part
        // taken effect, the three tickets would be shown.
        EXPECT_EQ(shownTickets(), QStringList()) << joined(row);
    }

    // Refused: the control keeps its filter and rows, the rows stay.
    const QString before = dw->describe(QStringLiteral("DataWindow.Table.Filter"));
    // Taken after the loop above, which raised events of its own, so the check below counts only
    // what the refused filters cause.
    const int focusBefore = focusEvents;
    // The empty value composes to "sale_fare >" and abc to "sale_fare > abc". Neither is an
    // expression the control accepts.
    for (const QString& value : {QString(), QStringLiteral("abc")}) {
        clearMessages();
        setRows({{"", "sale_fare", ">", value, "", ""}});
        EXPECT_FALSE(svc->of_set_filter()) << value.toStdString();
        ASSERT_EQ(messages().size(), 1u);
        EXPECT_EQ(messages()[0].title, "错误信息");
        EXPECT_EQ(messages()[0].text, "过滤表达式无效！！");
        EXPECT_EQ(dw->describe(QStringLiteral("DataWindow.Table.Filter")), before);
        EXPECT_EQ(shownTickets(), QStringList());
        EXPECT_EQ(svc->ids_filter->rowCount(), 1);
    }
    EXPECT_EQ(focusEvents, focusBefore);

    // Only an empty row: the filter goes.
    clearMessages();
    svc->ids_filter->reset();
    // The inserted row has brackets but no column, so it adds no clause and the expression is
    // empty. An empty expression is valid and clears the filter: describe answers "?" and the
    // three tickets return.
    svc->of_insert();
    EXPECT_TRUE(svc->of_set_filter());
    EXPECT_EQ(dw->describe(QStringLiteral("DataWindow.Table.Filter")), "?");
    EXPECT_EQ(dw->rowCount(), 3);
}

TEST_F(DwFilter, VerifiesWithoutTouchingTheControl)
{
    addTicket(QStringLiteral("880001"), QStringLiteral("WANG"), 900);
    // This filter would hide the only ticket, whose fare is 900. The row count of 1 at the end
    // therefore proves that it was checked but not applied.
    setRows({{"", "sale_fare", ">", "1000", "", ""}});
    EXPECT_TRUE(svc->of_filter_verify());
    setRows({{"", "dt_do", ">=", "abc", "", ""}});
    EXPECT_FALSE(svc->of_filter_verify());
    // The messages are not cleared between the two calls, so they stand in call order: first the
    // success, then the refusal. Unlike of_set_filter, a verification also reports success.
    ASSERT_EQ(messages().size(), 2u);
    EXPECT_EQ(messages()[0].title, "提示信息");
    EXPECT_EQ(messages()[0].text, "校验成功！！");
    EXPECT_EQ(messages()[1].title, "错误信息");
    EXPECT_EQ(messages()[1].text, "过滤表达式无效！！");
    EXPECT_EQ(dw->describe(QStringLiteral("DataWindow.Table.Filter")), "?");
    EXPECT_EQ(dw->rowCount(), 1);
}

TEST_F(DwFilter, ValueListFollowsTheRowsColumn)
{
    // The code column has a child list of its own, which is filled here by hand. The service must
    // offer these rows when the condition names that column.
    rt::dw::DataStore* codes = dw->getChild(QStringLiteral("code"));
    ASSERT_TRUE(codes);
    for (const char* code : {"CA", "MU"}) {
        const long r = codes->insertRow(0);
        codes->setItem(r, QStringLiteral("code"), QString::fromLatin1(code));
        codes->setItem(r, QStringLiteral("label"), QString::fromLatin1(code).toLower() + QStringLiteral("-air"));
    }
    // The pointer is taken once and used to the end of the test, so the service has to refill this
    // same store and may not replace it.
    rt::dw::DataStore* values = svc->idw_colvaluechild;
    ASSERT_TRUE(values);
    auto listed = [&] {
        QStringList out;
        for (long r = 1; r <= values->rowCount(); ++r)
            out << values->getItemString(r, QStringLiteral("values")) + QLatin1Char('=')
                       + values->getItemString(r, QStringLiteral("dispvalues"));
        return out;
    };
    setRows({{"", "sex", "=", "", "", ""}, {"", "flag", "=", "", "", ""}, {"", "code", "=", "", "", ""},
             {"", "remark", "=", "", "", ""}});

    // A dropdown on another cell must not fill the value list, although row 1 names a column that
    // has values.
    svc->qarn_dropdown(1, QStringLiteral("oper"));
    EXPECT_EQ(listed(), QStringList());
    svc->qarn_dropdown(1, QStringLiteral("colvalue"));
    EXPECT_EQ(listed(), QStringList({"M=男", "F=女"}));
    EXPECT_EQ(svc->is_flashedcolname, "sex");
    // The same column again: the list is not rebuilt.
    values->insertRow(0);
    // The extra row is a marker: two values plus the marker make 3, while a rebuild would drop it
    // and give 2.
    svc->qarn_dropdown(1, QStringLiteral("colvalue"));
    EXPECT_EQ(values->rowCount(), 3);

    svc->qarn_dropdown(2, QStringLiteral("colvalue"));
    EXPECT_EQ(listed(), QStringList({"Y=Y", "N=N"}));
    svc->qarn_dropdown(3, QStringLiteral("colvalue"));
    // The stored code goes to "values" and its label to "dispvalues".
    EXPECT_EQ(listed(), QStringList({"CA=ca-air", "MU=mu-air"}));
    svc->qarn_dropdown(4, QStringLiteral("colvalue"));
    // The remark column offers no values, so the previous list is emptied. The column is still
    // recorded as the current one.
    EXPECT_EQ(listed(), QStringList());
    EXPECT_EQ(svc->is_flashedcolname, "remark");
}

TEST_F(DwFilter, ReadsTheBuildersFilterBackIntoItsRows)
{
    // rows -> filter on the control -> the same rows.
    const std::vector<std::vector<Cond>> cases = {
        {{"(", "tkt_no", "like", "880", ")", "And"}, {"(", "dt_do", ">=", "2024-03-01 00:00:00", ")", ""}},
        {{"((", "tkt_no", "=", "880", "))", "Or"}, {"(", "day", "<", "2024-03-01", ")", ""}},
        {{"(", "tkt_no", "isnull", "", ")", "And"}, {"(", "passenger", "not isnull", "", ")", ""}},
        {{"", "passenger", "not like", "WANG", "", ""}},
        {{"", "tkt_no", "=", "'A1'", "", ""}},
        {{"", "sale_fare", ">=", "1000", "", "and"}, {"", "tm", "<", "08:30:00", "", ""}},
        // Names and values that hold the words, quotes and tildes.
        {{"(", "brand_code", "=", "X", ")", "And"}, {"(", "order_no", ">", "1", ")", "OR"},
         {"", "remark", "like", "black and white or grey", "", ""}},
        {{"", "passenger", "=", R"(O"Brien ~and~ "or" AND)", "", "Or"}, {"", "tkt_no", "=", "~\"", "", ""}},
        {{"", "remark", "=", "isnull(x", "", ""}},
        {{"", "remark", "<>", "'it''s' and", "", ""}},
    };
    // The condition rows are written so that composing and reading are exact opposites. The
    // datetime value, for example, already has its 00:00:00, because a date alone would come back
    // with the time added.
    for (const std::vector<Cond>& rowsIn : cases) {
        setRows(rowsIn);
        const QString expression = svc->of_js_filter();
        ASSERT_TRUE(svc->of_set_filter()) << expression.toStdString();
        // With the rows gone, what is compared below can only come from the filter held by the
        // control.
        svc->ids_filter->reset();
        svc->of_read_filter();
        std::vector<Cond> expected = rowsIn;
        for (Cond& c : expected) {   // the words come back capitalised
            if (!c[5].isEmpty())
                c[5] = c[5].toLower() == QLatin1String("and") ? QStringLiteral("And") : QStringLiteral("Or");
        }
        EXPECT_EQ(rows(), joinedAll(expected)) << expression.toStdString();
    }
    EXPECT_TRUE(messages().empty());
}

TEST_F(DwFilter, ReadsOtherFiltersAsFarAsTheyGo)
{
    // Filters the builder did not write. "order_no=1" has no blanks to split at, so it lands whole
    // in the value cell with no column. Double quotes are removed from a value, while single
    // quotes stay part of it, as in 'x'.
    const struct {
        const char* filter;
        std::vector<Cond> rows;
    } cases[] = {
        {"", {}},
        {"order_no=1", {{"", "", "", "order_no=1", "", ""}}},
        {"order_no = 1 and sale_fare = 2", {{"", "order_no", "=", "1", "", "And"}, {"", "sale_fare", "=", "2", "", ""}}},
        {"order_no = 1 AND sale_fare = 2 or brand_code = 'x'",
         {{"", "order_no", "=", "1", "", "And"}, {"", "sale_fare", "=", "2", "", "Or"}, {"", "brand_code", "=", "'x'", "", ""}}},
        {"(order_no = 1)and(sale_fare = 2)", {{"(", "order_no", "=", "1", ")", "And"}, {"(", "sale_fare", "=", "2", ")", ""}}},
        {R"(tkt_no like "880")", {{"", "tkt_no", "like", "880", "", ""}}},
    };
    for (const auto& c : cases) {
        // Set on the control itself, past the service, so of_read_filter meets a text it did not
        // compose.
        ASSERT_EQ(dw->setFilter(QString::fromUtf8(c.filter)), 1) << c.filter;
        svc->of_insert();   // replaced by the reading
        svc->of_read_filter();
        // For the empty filter no rows are expected, so the row inserted above must go even when
        // there is nothing to read.
        EXPECT_EQ(rows(), joinedAll(c.rows)) << c.filter;
    }
}

}  // namespace
