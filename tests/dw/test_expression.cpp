// The DataWindow expression language over a small in-memory table.
#include "runtime/dw/expression.h"
#include "support/qtprint.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>

using rt::Decimal;
using rt::Type;
using rt::Value;
using namespace rt::dw;

namespace {

// The text goes straight into Decimal, so "100.50" stays exact instead of passing through a
// double. The parse result is dereferenced unchecked, so the text must be a valid number.
Value dec(const char* s) { return Value(*Decimal::parse(std::string_view(s))); }
// The text must match the pattern exactly, seconds included; anything else gives an invalid
// QDateTime rather than an error.
Value dt(const char* s) { return Value(QDateTime::fromString(QString::fromLatin1(s), QStringLiteral("yyyy-MM-dd HH:mm:ss"))); }
Value d(const char* s) { return Value(QDate::fromString(QString::fromLatin1(s), QStringLiteral("yyyy-MM-dd"))); }

// Five rows in two groups (by grp: rows 1-2 and 3-5) and pages of two rows.
class TableContext : public ExpressionContext {
public:
    // Names, types and the cells of each row are parallel: position i in all three describes
    // column i + 1. A new column therefore needs an entry in both lists and in every row.
    TableContext()
    {
        names_ = {"id", "name", "city", "fare", "dt", "d", "grp", "note"};
        types_ = {Type::Long, Type::String, Type::String, Type::Decimal, Type::DateTime, Type::Date, Type::String,
                  Type::String};
        const Value nul;
        // The expected values in the tests rest on these cells. The four non-null fares add up to
        // 100.50 + 200.25 + 50 + 100.50 = 451.25, and rows 1 and 5 share a fare so that a distinct
        // sum differs (350.75). Nulls carry their column's type. Changing a cell or adding a row
        // shifts many expectations at once.
        rows_ = {
            {Value(1), Value("张三"), Value("北京"), dec("100.50"), dt("2024-03-01 08:30:00"), d("2024-03-01"), Value("A"), Value("x")},
            {Value(2), Value("李四"), Value("上海"), dec("200.25"), dt("2024-03-02 09:00:00"), d("2024-03-02"), Value("A"), Value::null(Type::String)},
            {Value(3), Value("王五"), Value("北京"), Value::null(Type::Decimal), Value::null(Type::DateTime), d("2024-03-05"), Value("B"), Value("y")},
            {Value(4), Value("WANG"), Value("广州"), dec("50"), dt("2024-03-10 10:00:00"), d("2024-03-10"), Value("B"), Value("x")},
            {Value(5), Value("wang"), Value("北京"), dec("100.50"), dt("2024-04-01 00:00:00"), d("2024-04-01"), Value("B"), Value::null(Type::String)},
        };
    }

    // Column numbers start at 1, which leaves 0 free to mean "no such column". The lookup ignores
    // case, so NAME and name find the same column.
    int columnIndex(const QString& name) const override
    {
        for (size_t i = 0; i < names_.size(); ++i)
            if (names_[i].compare(name, Qt::CaseInsensitive) == 0)
                return int(i) + 1;
        return 0;
    }
    int columnCount() const override { return int(names_.size()); }
    Type columnType(int c) const override { return types_[size_t(c - 1)]; }
    // Column and row are 1-based and not range-checked here, so the evaluator has to turn id[-1]
    // on row 1 into null before it asks for a cell.
    Value itemValue(int c, long r) const override
    {
        // Counts cell fetches so that a test can tell a cached aggregate from a recomputed one.
        // Reads through itemPointer() are not counted.
        ++reads;
        return rows_[size_t(r - 1)][size_t(c - 1)];
    }
    // A null pointer tells the evaluator to fetch through itemValue() instead, so one flag selects
    // which of the two read paths a test exercises. The pointer refers into rows_ and lasts only
    // until that vector or its row changes.
    const Value* itemPointer(int c, long r) const override
    {
        return pointers ? &rows_[size_t(r - 1)][size_t(c - 1)] : nullptr;
    }
    long rowCount() const override { return long(rows_.size()); }
    long currentRow() const override { return current; }
    QString describe(const QString& p) const override { return p == QLatin1String("datawindow.table.filter") ? "?" : "!"; }
    // Widens outwards from the row while the neighbour has the same grp, whatever the level. rows_
    // is 0-based, so index first - 2 is the row before first and index last is the row after last.
    // Row 4 grows down to 3, where row 2 holds 'A', and up to 5, the last row, giving {3, 5}.
    std::pair<long, long> groupRange(int level, long row) const override
    {
        long first = row, last = row;
        const int g = columnIndex("grp");
        while (first > 1 && rows_[size_t(first - 2)][size_t(g - 1)].eq(rows_[size_t(row - 1)][size_t(g - 1)]).toBool())
            --first;
        while (last < rowCount() && rows_[size_t(last)][size_t(g - 1)].eq(rows_[size_t(row - 1)][size_t(g - 1)]).toBool())
            ++last;
        return {first, last};
    }
    std::pair<long, long> pageRange(long row) const override
    {
        // Integer division snaps the row to the odd row that starts its page: row 4 gives 3 / 2 *
        // 2 + 1 = 3. The minimum below cuts a short last page, so row 5 gives {5, 5} rather than
        // {5, 6}.
        const long first = (row - 1) / 2 * 2 + 1;
        return {first, std::min(first + 1, rowCount())};
    }
    long pageOf(long row) const override { return (row - 1) / 2 + 1; }
    // Rounds up so that an incomplete last page counts: five rows give 6 / 2 = 3 pages.
    long pageCount() const override { return (rowCount() + 1) / 2; }
    // A change of this number makes cached aggregates stale, and 0 turns caching off. A test that
    // edits rows_ under a non-zero version must also change the version.
    quint64 dataVersion() const override { return version; }

    std::vector<QString> names_;
    std::vector<Type> types_;
    std::vector<std::vector<Value>> rows_;
    // Row 2 is the default because the table case CurrentRow() = GetRow() expects true on row 2.
    long current = 2;
    quint64 version = 0;
    bool pointers = false;
    // Mutable because itemValue() is const in the interface but still has to count.
    mutable long reads = 0;
};

// The value as the tests write it: "null" for a null, else its plain text.
QString shown(const Value& v) { return v.isNull() ? QStringLiteral("null") : valueText(v); }

// The expected text is what shown() returns, so a null result is written "null" while an empty
// string is written "". The two must not be mixed up: '-' + note is null on row 2, but the if()
// around it yields "".
struct Case {
    const char* expr;
    long row;
    const char* expected;
};

class EvaluationTable : public ::testing::TestWithParam<Case> {};

TEST_P(EvaluationTable, GivesExpectedValue)
{
    const Case& c = GetParam();
    // Each case gets a fresh context with version 0, so no aggregate is cached from one evaluation
    // to the next and the pointer pass really reads the cells again.
    TableContext ctx;
    QString error;
    const auto e = Expression::compile(QString::fromUtf8(c.expr), ctx, &error);
    ASSERT_TRUE(e) << c.expr << ": " << error.toStdString();
    EXPECT_EQ(shown(e->evaluate(ctx, c.row)).toStdString(), std::string(c.expected)) << c.expr << " row " << c.row;
    // The same through stored item pointers, and as a condition.
    ctx.pointers = true;
    EXPECT_EQ(shown(e->evaluate(ctx, c.row)).toStdString(), std::string(c.expected)) << c.expr << " (pointers)";
    const Value v = e->evaluate(ctx, c.row);
    // Works out the condition rule separately from test(): null is false, a Boolean counts as
    // itself, a number is true unless zero, and other types such as text or dates are false. Each
    // table entry thereby checks test() as well, without a column of its own.
    const bool truth = !v.isNull() && (v.type() == Type::Boolean ? v.toBool() : v.isNumeric() && v.toDouble() != 0);
    EXPECT_EQ(e->test(ctx, c.row), truth) << c.expr << " (test)";
}

// Some results pin down less obvious rules. Power binds tighter than the minus sign, so -2 ^ 2 is
// -4. len(name) is 4 for two Chinese characters because GBK uses two bytes for each, and
// left(name, 3) drops the half character instead of cutting it. int(-2.5) rounds down to -3.
// round(2.675, 2) gives 2.68 because the literal is an exact decimal; as a double it would lie
// just below the half. On row 4, first(getrow() for page) is 3, as the page holds rows 3 and 4.
const Case kCases[] = {
    // Arithmetic, exact decimals, null propagation, division by zero.
    {"id + 1", 1, "2"},
    {"7 / 2", 1, "3.5"},
    {"0.1 + 0.2 = 0.3", 1, "true"},
    {"2 ^ 10", 1, "1024"},
    {"-2 ^ 2", 1, "-4"},
    {"2 + 3 * 4 - -1", 1, "15"},
    {"fare * 2", 1, "201"},
    {"fare * 2", 3, "null"},
    {"1 / 0", 1, "null"},
    {"fare / (id - 1)", 1, "null"},
    // Comparisons and three-valued logic.
    {"fare > 100", 3, "null"},
    {"isnull(fare)", 3, "true"},
    {"fare > 1000 or id = 3", 3, "true"},
    {"fare > 1000 and id = 3", 3, "null"},
    {"fare > 1000 and id = 4", 3, "false"},
    {"not (fare > 1)", 3, "null"},
    {"not isnull(note)", 2, "false"},
    {"id <> 2 AND name = \"张三\"", 1, "true"},
    {"id != 1", 1, "false"},
    {"(( name = \"张三\" )) Or (d < date(\"2024-03-01\"))", 1, "true"},
    {"id in (1, 3, 5)", 3, "true"},
    {"city not in ('北京', '上海')", 4, "true"},
    // like: whole text, % and _, case-sensitive, null gives null.
    {"name like '%王%'", 3, "true"},
    {"name like 'wang'", 4, "false"},
    {"name like 'wang'", 5, "true"},
    {"name like 'w_ng'", 5, "true"},
    {"name like 'W%'", 4, "true"},
    {"name not like 'W%'", 4, "false"},
    {"name like '_四'", 2, "true"},
    {"name like '%a%g'", 5, "true"},
    {"note like '%'", 2, "null"},
    {"city like name", 1, "false"},
    // Strings, GBK byte positions, quotes and ~ escapes.
    {"name + '-' + city", 1, "张三-北京"},
    {"name + note", 2, "null"},
    {"len(name)", 1, "4"},
    {"left(name, 2)", 1, "张"},
    {"left(name, 3)", 1, "张"},
    {"mid(name, 3, 2)", 1, "三"},
    {"pos(city, '京')", 1, "3"},
    {"right('中文abc', 3)", 1, "abc"},
    {"upper(name)", 5, "WANG"},
    {"lower(name)", 4, "wang"},
    {"trim('  a b  ') + '|'", 1, "a b|"},
    {"lefttrim('  a ') + '|'", 1, "a |"},
    {"righttrim('  a ') + '|'", 1, "  a|"},
    {"Lower (Left (name, 2)) = 'wa'", 4, "true"},
    {"'a~'b' + \"q~\"x\" + '~~'", 1, "a'bq\"x~"},
    {"len('t~tx')", 1, "3"},
    {"fill('ab', 5)", 1, "ababa"},
    {"space(3) + 'x'", 1, "   x"},
    {"replace('abcdef', 2, 3, 'XY')", 1, "aXYef"},
    {"match('AB12', '^[A-Z]+[0-9]+$')", 1, "true"},
    {"char(65) + string(asc('a'))", 1, "A97"},
    {"string(fare, '#,##0.00')", 2, "200.25"},
    {"string(1234.5, '#,##0.00')", 1, "1,234.50"},
    {"string(d, 'yyyy/mm/dd')", 1, "2024/03/01"},
    {"string(id)", 1, "1"},
    {"bitmap('pic' + string(id) + '.bmp')", 2, "pic2.bmp"},
    {"if(isnull(note),'','-' + note)", 2, ""},
    {"name + if(isnull(note),'','-' + note)", 1, "张三-x"},
    // Conversions and numbers.
    {"number('12.5') + 1", 1, "13.5"},
    {"long('42') + integer('7')", 1, "49"},
    {"dec('1.10') * 3", 1, "3.3"},
    {"mod(7, 3)", 1, "1"},
    {"round(2.675, 2)", 1, "2.68"},
    {"truncate(2.679, 2)", 1, "2.67"},
    {"int(-2.5)", 1, "-3"},
    {"abs(-3) + sign(-2)", 1, "2"},
    {"max(3, 5) + min(3, 5)", 1, "8"},
    {"sqrt(16)", 1, "4"},
    // Dates and times.
    {"dt >= datetime(\"2024-03-01 00:00:00\")", 1, "true"},
    {"d < date(\"2024-03-05\")", 3, "false"},
    {"d = date('2024/03/05')", 3, "true"},
    {"d = '2024-03-05'", 3, "true"},
    {"year(d) * 100 + month(d)", 5, "202404"},
    {"day(d)", 4, "10"},
    {"daysafter(date('2024-03-01'), d)", 4, "9"},
    {"relativedate(d, 30)", 1, "2024-03-31"},
    {"dayname(date('2024-03-01')) + string(daynumber(date('2024-03-01')))", 1, "Friday6"},
    {"hour(time(dt)) * 60 + minute(time(dt))", 1, "510"},
    {"secondsafter(time('08:00:00'), time('08:01:30'))", 1, "90"},
    {"string(relativetime(time('08:00:00'), 90))", 1, "08:01:30"},
    {"date(dt)", 4, "2024-03-10"},
    {"datetime(d, time('12:00:00'))", 1, "2024-03-01 12:00:00"},
    // Columns by number and relative rows.
    {"#2", 1, "张三"},
    {"#1[1]", 1, "2"},
    {"id[-1]", 1, "null"},
    {"id[-1]", 2, "1"},
    {"id[1]", 5, "null"},
    {"(grp <> grp[-1]) OR GetRow() = 1", 1, "true"},
    {"(grp <> grp[-1]) OR GetRow() = 1", 2, "false"},
    {"(grp <> grp[-1]) OR GetRow() = 1", 3, "true"},
    // Row functions.
    {"getrow()", 4, "4"},
    {"rowcount()", 1, "5"},
    {"CurrentRow() = GetRow()", 2, "true"},
    {"page()", 5, "3"},
    {"pagecount()", 1, "3"},
    {"describe('datawindow.table.filter')", 1, "?"},
    {"evaluate('id * 10', 3)", 1, "30"},
    {"evaluate('page()', 5)", 1, "3"},
    // Aggregates: skip nulls, follow ranges, DISTINCT in both places.
    {"sum(fare for all)", 1, "451.25"},
    {"sum(fare)", 1, "451.25"},
    {"count(fare for all)", 1, "4"},
    {"count(note for all)", 1, "3"},
    {"count(city for all distinct)", 1, "3"},
    {"Count( grp FOR ALL DISTINCT)", 4, "2"},
    {"sum(distinct fare for all)", 1, "350.75"},
    {"avg(fare for all)", 1, "112.8125"},
    {"max(fare for all)", 1, "200.25"},
    {"min(d for all)", 1, "2024-03-01"},
    {"max(name for all)", 1, "张三"},   // GBK order: 李 < 王 < 张
    {"sum(fare for group 1)", 1, "300.75"},
    {"sum(fare for group 1)", 4, "150.5"},
    {"count(id for page)", 5, "1"},
    {"sum(id for page)", 3, "7"},
    {"first(getrow() for page)", 4, "3"},
    {"last(getrow() for page)", 3, "4"},
    {"IF (GetRow() <> 1 AND GetRow() = First(GetRow() FOR Page), 1, 0)", 3, "1"},
    {"IF (GetRow() <> 1 AND GetRow() = First(GetRow() FOR Page), 1, 0)", 1, "0"},
    {"IF (GetRow() <> RowCount() AND GetRow() = Last(GetRow() FOR Page), 1, 0)", 4, "1"},
    {"fare / sum(fare for all) * 100 > 40", 2, "true"},
    {"sum(if(city = '北京', 1, 0) for all)", 1, "3"},
    // if and case.
    {"if(fare > 100, 'big', 'small')", 3, "small"},
    {"case(grp when 'A' then 1 when 'B', 'C' then 2 else 3)", 4, "2"},
    {"case(grp when 'X' then 1)", 4, "null"},
    {"case(id when 1 to 2 then 'low' when is > 4 then 'high' else 'mid')", 3, "mid"},
    {"case(id when 1 to 2 then 'low' when is > 4 then 'high' else 'mid')", 5, "high"},
    {"case(id when 1 to 2 then 'low' when is > 4 then 'high' else 'mid')", 2, "low"},
    // Comments, blanks, case-insensitive names and keywords.
    {"/* Display if first visible row */\r\nID = 1", 1, "true"},
    {"NAME = 'WANG' AnD Id = 4", 4, "true"},
    {"TRUE and not FALSE", 1, "true"},
    {"(id = 1) = 1", 1, "true"},
};

INSTANTIATE_TEST_SUITE_P(Expressions, EvaluationTable, ::testing::ValuesIn(kCases));

// Text that is not a valid expression for the table: parse() or compile()
// gives null and an error text; nothing throws.
TEST(ExpressionErrors, InvalidTextIsRefusedWithAMessage)
{
    // The list mixes broken syntax with text that parses but does not fit the table, such as
    // unknown columns, #99 or sum over a string column. The latter can be refused only with a
    // context, hence compile() rather than parse(). A mismatch like name = 5 is an error, whereas
    // a date compared with a date string is accepted by the evaluation table.
    const char* bad[] = {
        "", "   ", "id +", "sale_fare > ", "fare >", "id = 1 and", "(id = 1", "id = 1)", "foo(1)",
        "unknown_col = 1", "cancel", "name = \"abc", "name = 'abc", "sum(fare for wrong)", "left(name)",
        "#99", "#0", "id = 1 id = 2", "name = 5", "fare + 'x'", "'abc' like 5", "if(1, 2)", "id[x]",
        "/* open comment", "name = \"a\"b\"", "id = 1 @ 2", "case(id then 1)", "sum(name for all)",
        "(tkt_no like \"%880%\") And", "d > 5", "(id = 1)   (id = 2)", "-name", "fare - 'a'",
    };
    TableContext ctx;
    for (const char* text : bad) {
        // Declared inside the loop so that a message left by one text cannot satisfy the check for
        // the next.
        QString error;
        EXPECT_FALSE(Expression::compile(QString::fromUtf8(text), ctx, &error)) << text;
        EXPECT_FALSE(error.isEmpty()) << text;
    }
}

TEST(ExpressionErrors, DeepNestingIsAnErrorNotACrash)
{
    // Builds 5000 opening brackets, a 1 and 5000 closing brackets: balanced text, so depth is the
    // only reason to refuse it.
    QString text;
    for (int i = 0; i < 5000; ++i)
        text += u'(';
    text += u'1';
    for (int i = 0; i < 5000; ++i)
        text += u')';
    QString error;
    EXPECT_FALSE(Expression::parse(text, &error));
    EXPECT_FALSE(error.isEmpty());
    QString chain = QStringLiteral("1");
    for (int i = 0; i < 100000; ++i)
        chain += QStringLiteral("+1");
    // A flat sum has no brackets, yet it is limited too: 100000 additions are refused while 4000
    // are accepted and give 1 + 4000 = 4001.
    EXPECT_FALSE(Expression::parse(chain, &error));
    chain = QStringLiteral("1");
    for (int i = 0; i < 4000; ++i)
        chain += QStringLiteral("+1");
    ASSERT_TRUE(Expression::parse(chain, &error));
    // No bind is needed before evaluating, because the text names no column.
    EXPECT_EQ(shown(Expression::parse(chain)->evaluate(TableContext(), 1)), "4001");
    TableContext ctx;
    // The text compiles, and the oversized length is caught on evaluation: the result is null
    // instead of a string of two billion blanks.
    EXPECT_TRUE(Expression::compile("space(2000000000)", ctx)->evaluate(ctx, 1).isNull());
}

// A chain of one level is one node, however long; real nesting past 200
// levels is refused like any invalid text, whatever its shape.
TEST(ExpressionErrors, NestingLimitHoldsForEveryShape)
{
    const auto times = [](const char* piece, int n) {
        QString s;
        for (int i = 0; i < n; ++i)
            s += QLatin1String(piece);
        return s;
    };
    // The refused shapes repeat 300 times, past the limit of 200, and the accepted ones show what
    // does not count as depth. Repeated ^ and = add a level for each operator, so 150 powers pass
    // and 300 fail. Chains of + and -, * and /, and, or stay flat and pass with thousands of
    // terms; "1" followed by 2000 times "-1+1" ends at 1 again.
    const struct {
        QString text;
        const char* expected;   // nullptr: refused
    } cases[] = {
        {"2" + times("^1", 300), nullptr},
        {"1" + times("=1", 300), nullptr},
        {times("-", 300) + "1", nullptr},
        {times("not ", 300) + "true", nullptr},
        {times("abs(", 300) + "1" + times(")", 300), nullptr},
        {times("(1+", 300) + "1" + times(")", 300), nullptr},
        {times("if(true, ", 300) + "1" + times(", 0)", 300), nullptr},
        {"2" + times("^1", 150), "2"},
        {times("abs(", 90) + "-1" + times(")", 90), "1"},
        {"1" + times("-1+1", 2000), "1"},
        {"1" + times("*2/2", 2000), "1"},
        {"true" + times(" and true", 4000), "true"},
        {"false" + times(" or false", 3000) + " or true", "true"},
        {"id = 1" + times(" and id = 1", 2000), "true"},
    };
    TableContext ctx;
    for (const auto& c : cases) {
        QString error;
        const auto e = Expression::compile(c.text, ctx, &error);
        if (!c.expected) {
            // Only the first 20 characters go into a failure message, since some of these texts
            // run to tens of thousands.
            EXPECT_FALSE(e) << c.text.left(20).toStdString();
            // The exact message matters here: without it, a shape refused for some unrelated
            // reason would pass the test unnoticed.
            EXPECT_EQ(error, "expression nested too deeply") << c.text.left(20).toStdString();
            continue;
        }
        ASSERT_TRUE(e) << c.text.left(20).toStdString() << ": " << error.toStdString();
        EXPECT_EQ(shown(e->evaluate(ctx, 1)), c.expected) << c.text.left(20).toStdString();
    }
}

// evaluate()'s row is a whole number of the row range or the result is null.
TEST(ExpressionErrors, RowsBeyondAnyRowNumberGiveNull)
{
    TableContext ctx;
    // getrow() reads no cell, so a null there can come only from the row check and not from
    // missing data. 3e9 is refused although it would fit a 64-bit integer, and the fraction of 2.7
    // is dropped to give row 2.
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"evaluate('getrow()', 1e75)", "null"},
        {"evaluate('getrow()', -1e75)", "null"},
        {"evaluate('getrow()', 3e9)", "null"},
        {"evaluate('getrow()', 2.7)", "2"},
        {"evaluate('name', 2)", "李四"},
    };
    for (const auto& c : cases) {
        const auto e = Expression::compile(QString::fromUtf8(c.text), ctx);
        ASSERT_TRUE(e) << c.text;
        EXPECT_EQ(shown(e->evaluate(ctx, 1)), QString::fromUtf8(c.expected)) << c.text;
    }
}

// SetFilter checks its expression on a datastore with no rows.
TEST(ExpressionValidation, WorksOnAnEmptyContext)
{
    TableContext ctx;
    // Only the rows go; names and types stay, so compile() can still tell the unknown tkt_no from
    // the known name.
    ctx.rows_.clear();
    QString error;
    auto e = Expression::compile("(tkt_no like \"%880%\") And  (dt >= datetime(\"2024-03-01 00:00:00\"))", ctx, &error);
    EXPECT_FALSE(e);
    EXPECT_TRUE(error.contains("tkt_no")) << error.toStdString();
    e = Expression::compile("(name like \"%880%\") And  (dt >= datetime(\"2024-03-01 00:00:00\"))", ctx, &error);
    ASSERT_TRUE(e) << error.toStdString();
    // Row 1 does not exist now, and the context does no range check, so the evaluator must treat
    // the cells as null without fetching them. The condition is then false.
    EXPECT_FALSE(e->test(ctx, 1));
    // Over no rows, sum gives 0 rather than null, as count does. Row 0 is accepted because the
    // range "for all" does not depend on the row.
    EXPECT_EQ(shown(Expression::compile("sum(fare for all)", ctx)->evaluate(ctx, 0)), "0");
    EXPECT_EQ(shown(Expression::compile("count(fare for all)", ctx)->evaluate(ctx, 0)), "0");
}

TEST(ExpressionConditions, NullAndNonBooleanTestFalse)
{
    TableContext ctx;
    // The fare on row 3 is null, so the comparison is null, and a null condition selects nothing.
    EXPECT_FALSE(Expression::compile("fare > 100", ctx)->test(ctx, 3));
    EXPECT_TRUE(Expression::compile("fare > 100", ctx)->test(ctx, 1));
    // Text in a condition is false even when it is not empty, while the non-zero id below counts
    // as true.
    EXPECT_FALSE(Expression::compile("name", ctx)->test(ctx, 1));
    EXPECT_TRUE(Expression::compile("id", ctx)->test(ctx, 1));
    // The result type is known once the expression is compiled; no row has to be evaluated for it.
    EXPECT_EQ(Expression::compile("id > 1", ctx)->resultType(), Type::Boolean);
    EXPECT_EQ(Expression::compile("name + city", ctx)->resultType(), Type::String);
    EXPECT_EQ(Expression::compile("sum(fare for all)", ctx)->resultType(), Type::Decimal);
}

TEST(ExpressionLiterals, NumbersAreLongOrExactDecimal)
{
    TableContext ctx;
    // A literal without a decimal point becomes a Long, one with a point an exact Decimal. None of
    // these texts names a column, so parse() without a bind is enough.
    EXPECT_EQ(Expression::parse("42")->evaluate(ctx, 1).type(), Type::Long);
    const Value v = Expression::parse("12.50")->evaluate(ctx, 1);
    EXPECT_EQ(v.type(), Type::Decimal);
    EXPECT_TRUE(v.same(dec("12.50")));
    EXPECT_EQ(Expression::parse("date(\"2024-03-01\")")->evaluate(ctx, 1).type(), Type::Date);
    EXPECT_EQ(Expression::parse("time('08:30:00')")->evaluate(ctx, 1).type(), Type::Time);
}

TEST(ExpressionInfo, ColumnsAndFlags)
{
    TableContext ctx;
    auto e = Expression::compile("fare > 1 and NAME = city[-1] or #1 = 2", ctx);
    ASSERT_TRUE(e);
    // The numbers come sorted and include the column given as #1, whatever the order in the text:
    // id 1, name 2, city 3, fare 4.
    EXPECT_EQ(e->columns(), (std::vector<int>{1, 2, 3, 4}));
    // The names follow the order of the text in lower case, and #1 is left out because it was not
    // given by name.
    EXPECT_EQ(e->columnNames(), (QStringList{"fare", "name", "city"}));
    EXPECT_FALSE(e->isAggregate());
    EXPECT_TRUE(e->dependsOnRow());
    e = Expression::compile("count(id for all)", ctx);
    EXPECT_TRUE(e->isAggregate());
    // An aggregate over all rows gives one value for the whole table, so the row does not matter.
    // With "for group 1", below, the row selects the group and the result depends on it again.
    EXPECT_FALSE(e->dependsOnRow());
    EXPECT_TRUE(Expression::compile("sum(id for group 1)", ctx)->dependsOnRow());
    EXPECT_FALSE(Expression::compile("1 + 2", ctx)->dependsOnRow());
}

// A rebind follows a change of the columns (DataObject swap, Modify).
TEST(ExpressionBinding, RebindFollowsNewColumnOrder)
{
    TableContext ctx;
    auto e = Expression::parse("city + name");
    // parse() does not look at any table; bind() is what ties the names to column numbers, and it
    // must succeed before a column can be read.
    ASSERT_TRUE(e && e->bind(ctx));
    EXPECT_EQ(shown(e->evaluate(ctx, 1)), "北京张三");
    // Swaps only the names; the cells stay where they are. After the rebind, city means column 2
    // and name column 3, so row 1 reads 张三 and then 北京. Both columns are strings, so types_ needs
    // no swap.
    std::swap(ctx.names_[1], ctx.names_[2]);
    EXPECT_TRUE(e->bind(ctx));
    EXPECT_EQ(shown(e->evaluate(ctx, 1)), "张三北京");
}

TEST(ExpressionAggregates, CacheFollowsDataVersion)
{
    TableContext ctx;
    // A non-zero version is what allows the sum to be kept between evaluations.
    ctx.version = 1;
    auto e = Expression::compile("sum(fare for all)", ctx);
    EXPECT_EQ(shown(e->evaluate(ctx, 1)), "451.25");
    // Taken after the first evaluation, which had to fetch every fare. The count is meaningful
    // because pointers is off and reads go through itemValue().
    const long reads = ctx.reads;
    EXPECT_EQ(shown(e->evaluate(ctx, 2)), "451.25");
    EXPECT_EQ(ctx.reads, reads);   // second row served from the cache
    // Lowers the first fare by 100, so the sum falls from 451.25 to 351.25. The new version on the
    // next line is what makes the expression notice.
    ctx.rows_[0][3] = dec("0.50");
    ctx.version = 2;
    EXPECT_EQ(shown(e->evaluate(ctx, 1)), "351.25");
    // Removes row 5 and its fare: 351.25 - 100.50 = 250.75.
    ctx.rows_.pop_back();
    ctx.version = 0;                 // no cache: always recomputed
    EXPECT_EQ(shown(e->evaluate(ctx, 1)), "250.75");
}

TEST(ExpressionAggregates, VolatileArgumentIsNotCached)
{
    TableContext ctx;
    ctx.version = 7;
    // Inside the aggregate getrow() runs over the rows, so just the current row adds its id and
    // the sum equals that id. currentrow() can change while the version stays 7, so a cached 2
    // would be wrong once the current row is 4.
    auto e = Expression::compile("sum(if(getrow() = currentrow(), id, 0) for all)", ctx);
    ctx.current = 2;
    EXPECT_EQ(shown(e->evaluate(ctx, 1)), "2");
    ctx.current = 4;
    EXPECT_EQ(shown(e->evaluate(ctx, 1)), "4");
}

// A computed field that reads itself ends in null instead of a stack overflow.
TEST(ExpressionSafety, SelfReferenceGivesNull)
{
    // Adds a ninth column, loop, whose value is the expression itself. The stored rows have eight
    // cells, so column 9 must be answered before the base class is asked, and pointers must stay
    // off because the inherited itemPointer() would index past the row.
    struct Loop : TableContext {
        std::shared_ptr<Expression> self;
        int columnIndex(const QString& n) const override
        {
            return n == QLatin1String("loop") ? 9 : TableContext::columnIndex(n);
        }
        Value itemValue(int c, long r) const override
        {
            return c == 9 ? self->evaluate(*this, r) : TableContext::itemValue(c, r);
        }
        int columnCount() const override { return 9; }
        // Type::Any lets loop + 1 compile although the type of the column is not known beforehand.
        Type columnType(int c) const override { return c == 9 ? Type::Any : TableContext::columnType(c); }
    } ctx;
    // Also a tall one: nested evaluations share one budget of tree levels.
    const QString tall = QString("abs(").repeated(90) + "loop + 1" + QString(")").repeated(90);
    // In the tall text each re-entry adds 90 nested calls, so a limit on the number of re-entries
    // alone would allow a far deeper stack than the short text shows.
    for (const QString& text : {QStringLiteral("loop + 1"), tall}) {
        ctx.self = Expression::compile(text, ctx);
        ASSERT_TRUE(ctx.self);
        EXPECT_TRUE(ctx.self->evaluate(ctx, 1).isNull());
        EXPECT_FALSE(ctx.self->test(ctx, 1));
    }
}

TEST(SortSpec, ParsesKeysAndOrdersRows)
{
    TableContext ctx;
    std::vector<SortKey> keys;
    // The direction follows each key as a letter in either case. A key may be a column name, a
    // column number or a whole expression.
    ASSERT_TRUE(parseSortSpec("city A, #1 d, upper(name) a", &keys));
    ASSERT_EQ(keys.size(), 3u);
    // Parsing leaves the keys unbound, and comparing rows before this loop would have no columns
    // to read.
    for (auto& k : keys)
        ASSERT_TRUE(k.expr->bind(ctx));
    EXPECT_TRUE(keys[0].ascending);
    EXPECT_FALSE(keys[1].ascending);
    // A positive result puts the first row given after the second. Row 2 is 上海 and row 1 is 北京, so
    // the first key decides and the others are not needed.
    EXPECT_GT(compareRows(keys, ctx, 2, 1), 0);   // 北京 before 上海 in GBK (pinyin) order
    // Rows 5 and 3 are both 北京, so the second key decides; being descending, it puts id 5 before
    // id 3 and the result is negative.
    EXPECT_LT(compareRows(keys, ctx, 5, 3), 0);   // same city, id descending
    EXPECT_EQ(compareRows(keys, ctx, 3, 3), 0);

    // None of these names is a column, but parsing does not check that. The vector is refilled,
    // not appended to, so the size is 3 again. A key without a letter, like x, sorts ascending.
    ASSERT_TRUE(parseSortSpec("tkt_no A,x,sale_date D", &keys));
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_TRUE(keys[1].ascending);
    EXPECT_EQ(keys[2].expr->text(), "sale_date");
    // An empty specification is valid and means no sorting: it succeeds and clears the keys of the
    // previous call.
    EXPECT_TRUE(parseSortSpec("", &keys));
    EXPECT_TRUE(keys.empty());
    QString error;
    // One bad key refuses the whole specification, even though id A in front of it is fine.
    EXPECT_FALSE(parseSortSpec("id A, left(name", &keys, &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(ConditionalValues, DefaultAndExpression)
{
    TableContext ctx;
    ctx.current = 2;
    // A tab separates the default from the expression. On row 2, the current row, the expression
    // gives 5; on row 1 it gives 0.
    const auto cv = ConditionalValue::parse("0\tIF (CurrentRow() = GetRow(), 5, 0)");
    ASSERT_TRUE(cv.expr);
    cv.expr->bind(ctx);
    EXPECT_EQ(cv.valueFor(ctx, 2), "5");
    EXPECT_EQ(cv.valueFor(ctx, 1), "0");
    // Without a tab there is no expression, so expr is null, no bind is needed and the text itself
    // is the value for any row.
    const auto plain = ConditionalValue::parse("16711680");
    EXPECT_FALSE(plain.expr);
    EXPECT_EQ(plain.valueFor(ctx, 1), "16711680");
    const auto colour = ConditionalValue::parse("33554432\tif (if_fp = 'Y' , 0 , 16711680)");
    ASSERT_TRUE(colour.expr);
    // The text is well formed, so parsing keeps the expression, and the unknown column shows up
    // only at bind().
    EXPECT_FALSE(colour.expr->bind(ctx));   // no column if_fp here
}

TEST(EvaluateToText, AnswersDescribeEvaluate)
{
    TableContext ctx;
    EXPECT_EQ(evaluateToText("page()", ctx, 3), "2");
    // Row 0 works for an expression that does not depend on the row.
    EXPECT_EQ(evaluateToText("sum(fare for all)", ctx, 0), "451.25");
    // A null becomes an empty text here, unlike in shown(), and text that does not compile gives
    // "!".
    EXPECT_EQ(evaluateToText("fare", ctx, 3), "");
    EXPECT_EQ(evaluateToText("nosuch", ctx, 1), "!");
}

TEST(GraphValues, BareNamesAndFunctionsGoToTheGraph)
{
    // A context that overrides providesGraphValues() lets names that are not columns compile as
    // graph functions. Other contexts, like plain below, refuse the same text.
    struct Graph : TableContext {
        bool providesGraphValues() const override { return true; }
        Value graphFunction(const QString& name, const rt::Args&, long) const override
        {
            if (name == QLatin1String("seriescount"))
                return Value(series);
            if (name == QLatin1String("percentofseries"))
                return dec("0.25");
            if (name == QLatin1String("series"))
                return Value("国内");
            return Value();
        }
        // Starts at 1, so the if() takes its last branch and formats 0.25 with "0.00%" as 25.00%.
        int series = 1;
    } graph;
    const QString text = "if(seriescount > 1, series,string(percentofseries,\"0.00%\"))";
    auto e = Expression::compile(text, graph);
    ASSERT_TRUE(e);
    EXPECT_EQ(shown(e->evaluate(graph, 1)), "25.00%");
    // The graph is asked on each evaluation, so the compiled expression follows the new count
    // without a rebind and now returns the series name.
    graph.series = 2;
    EXPECT_EQ(shown(e->evaluate(graph, 1)), "国内");
    // Written with brackets, the function gives the same value as the bare name: 0.25 * 100 is
    // shown as 25.
    EXPECT_EQ(shown(Expression::compile("percentofseries() * 100", graph)->evaluate(graph, 1)), "25");

    TableContext plain;
    EXPECT_FALSE(Expression::compile(text, plain));
}

}  // namespace
