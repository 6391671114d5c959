// The DataWindow expression language: one parser and evaluator behind Find,
// SetFilter/Filter, SetSort/Sort, computed fields, validation rules,
// conditional properties ("default<TAB>expression") and Describe("Evaluate(...)").
//
// Expressions are evaluated in memory over rt::Value and never become SQL.
//
// Syntax (keywords and function names are case-insensitive):
//   literals    "text" or 'text' with ~ escapes (~" ~' ~~ ~t ~n ~r ~f ~b ~v);
//               12 (Long), 12.50 (Decimal, exact), 1.5e3 (Double);
//               true / false; date("2024-01-31"), datetime("..."), time("...")
//   columns     name (columns and computed fields, case-insensitive), #n,
//               relative rows name[-1] / #n[1] (out of range gives null)
//   operators   ^ (power) > unary - > * / > + - > = <> != < > <= >= like,
//               not like, in (a, b), not in (...) > not > and > or;
//               + joins strings; a text compared with a date, datetime or
//               time is read as one (d = '2024-03-01')
//   comments    /* ... */ anywhere blanks are allowed
//   functions   (blanks allowed before the bracket: "Lower (Left (x, 2))")
//               if(c, a, b), isnull(x), case(x when a then b when c, d then
//               e when 1 to 5 then f when is > 9 then g else h);
//               text: left right mid pos lastpos len trim lefttrim righttrim
//               upper lower string(v [, format]) fill space replace match
//               char asc wordcap isnumber isdate istime (positions and
//               lengths in GBK bytes, see runtime/strings.h);
//               conversion: number integer long real double dec;
//               dates: date datetime time today now year month day hour
//               minute second relativedate relativetime daysafter
//               secondsafter dayname daynumber;
//               numbers: abs round truncate int ceiling mod sign sqrt exp log
//               pi, max(a, b), min(a, b);
//               rows: getrow() (the row evaluated), currentrow(), rowcount(),
//               page(), pagecount(), describe('prop'), evaluate('expr', row),
//               bitmap(x) (its text), gettext() (the text being validated);
//               graphs: see ExpressionContext::providesGraphValues();
//               aggregates sum count avg max min first last with an
//               optional range and DISTINCT: sum(x for all), count(x for all
//               distinct), first(getrow() for page), sum(x for group 1),
//               sum(distinct x for all). With no range an aggregate runs over
//               all rows. An aggregate's argument is evaluated for each row of
//               the range, so getrow() inside it is that row.
//
// Null rules: an operator or function with a null operand gives null (except
// isnull, if's untaken branch, and/or as three-valued logic: false and null
// is false, true or null is true). Aggregates skip nulls: count counts the
// non-null values, sum of nothing is 0, avg/max/min of nothing are null;
// first/last give the value of the range's first/last row as it is. A null
// or non-boolean condition tests false (see Expression::test).
//
// `like` matches the whole text, % any run of characters, _ exactly one
// character; it is case-sensitive, as are = and <> on strings (callers that
// want case-insensitive search write lower(x) like '...').
// < <= > >= on texts (and sorts, max, min) order by the texts' GBK bytes,
// see compareText().
//
// Types are checked at bind time where the context tells column types: a
// number compared with a text, a text in arithmetic, like on a number, sum
// of a text are errors, as the platform refuses them.
//
// Errors: parse/compile return null with an error text and never throw;
// an expression nested more than 200 levels deep (brackets, calls, signs,
// powers, not, comparisons) is refused like any invalid text, while chains
// of one level (a + b - c ..., a and b and ...) are as long as the text
// allows (8192 tokens). evaluate never throws: a run-time fault (division by
// zero, bad argument, evaluations nested too deep) gives a null value.
//
// Threads: bind() changes the expression; evaluate()/test() after bind may
// run on several threads at once when the context allows it.
#pragma once

#include "runtime/export.h"
#include "runtime/value.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <utility>
#include <vector>

namespace rt::dw {

// What an expression sees of its DataWindow. Rows are 1-based positions in
// the primary buffer (so everything follows the current filter and sort).
class RT_EXPORT ExpressionContext {
public:
    virtual ~ExpressionContext();

    // Columns and computed fields by name: 1-based index, 0 when unknown.
    // The name comes in lower case; match it case-insensitively. Called at
    // bind time, never per row.
    virtual int columnIndex(const QString& name) const = 0;
    // Number of addressable items (for validating #n); default: no check.
    virtual int columnCount() const;
    // Declared type of item `column`, used to reject mismatched comparisons
    // and arithmetic at bind time; Type::Any (the default) means unknown.
    virtual Type columnType(int column) const;
    // Current value of item `column` (1-based) in primary row `row`. Only
    // called with 1 <= row <= rowCount().
    virtual Value itemValue(int column, long row) const = 0;
    // Optional fast path for filters and sorts over many rows: the address
    // of the stored current value of the item, valid until the data
    // changes, or nullptr (the default) to use itemValue().
    virtual const Value* itemPointer(int column, long row) const;
    virtual long rowCount() const = 0;
    // The DataWindow's current row (currentrow()); default 0.
    virtual long currentRow() const;

    // Answer to describe('property'); default "!".
    virtual QString describe(const QString& property) const;
    // The text being validated, for gettext() in validation rules; default "".
    virtual QString editText() const;

    // Groups: number of group levels (default 0) and the first and last row of
    // the level-`level` group (1-based) holding `row`. Default: all rows.
    virtual int groupLevels() const;
    virtual std::pair<long, long> groupRange(int level, long row) const;

    // Pages: the first and last row of the page holding `row` (default: all
    // rows, one page), the page number of `row` and the number of pages.
    // They may change while dataVersion() stays (a view that scrolls):
    // cached aggregates key on their row range, and page() / pagecount()
    // are never cached.
    virtual std::pair<long, long> pageRange(long row) const;
    virtual long pageOf(long row) const;
    virtual long pageCount() const;

    // Graph values. A graph's display expressions use bare names (series,
    // category, value, title, seriescount, percentofseries, ...) and the same
    // as functions (percentofseries(...)). When providesGraphValues() is true
    // such a name that is not a column binds to graphFunction(name, {}, row);
    // a call of percentofseries/seriescount/... always goes there. `name` is
    // lower case, `args` the evaluated arguments. Default: none / null.
    virtual bool providesGraphValues() const;
    virtual Value graphFunction(const QString& name, const Args& args, long row) const;

    // A number that changes whenever a value, the rows, their order, the
    // filter or groups change (pages need not: see above). Aggregate
    // results are cached per (context, dataVersion, row range); 0 (the
    // default) disables that cache, so every row recomputes its aggregates.
    // Take new numbers from nextDataVersion() so that no two contexts (even
    // one created where another was freed) ever show the same number.
    virtual quint64 dataVersion() const;
    static quint64 nextDataVersion();   // process-wide, thread-safe, never 0
};

// A parsed expression. Parse once, bind to a context once (names resolve to
// column indexes), then evaluate per row; an Expression is immutable after
// bind and may be shared. Evaluating an unbound expression still works but
// looks names up on every call.
class RT_EXPORT Expression {
public:
    ~Expression();

    // Syntax only. Null with *error set when the text is not an expression.
    static std::shared_ptr<Expression> parse(const QString& text, QString* error = nullptr);
    // parse + bind: null with *error set on a syntax error or an unknown
    // column. This is the check SetFilter/Find/SetSort make, and it works on
    // an empty datastore.
    static std::shared_ptr<Expression> compile(const QString& text, const ExpressionContext& ctx,
                                               QString* error = nullptr);
    // Resolves column names and #n against ctx. False with *error on an
    // unknown name or #n out of range. Call again when the columns change.
    bool bind(const ExpressionContext& ctx, QString* error = nullptr);

    // Value of the expression for `row` (1-based; 0 or out of range is
    // allowed: column references then give null, aggregates still work).
    Value evaluate(const ExpressionContext& ctx, long row) const;
    // As a condition (filter, find, validation, conditional visibility):
    // true only for a non-null true boolean or a non-null nonzero number.
    bool test(const ExpressionContext& ctx, long row) const;

    QString text() const { return text_; }
    // Column indexes this expression reads (after bind), ascending, unique.
    std::vector<int> columns() const;
    // Column names as written (lower case), unique.
    QStringList columnNames() const;
    // Whether an aggregate (sum, count, ... ) occurs anywhere.
    bool isAggregate() const;
    // Whether the value depends on the row at all (columns, getrow(),
    // relative rows, group/page aggregates).
    bool dependsOnRow() const;
    // The type the expression gives as far as known after bind: Boolean for
    // conditions, String, Decimal for any number, Date, DateTime, Time;
    // Type::Any when it cannot be told before evaluation. SetFilter can use it
    // to refuse an expression that is surely not a condition.
    Type resultType() const;

private:
    Expression() = default;
    struct Impl;
    QString text_;
    std::unique_ptr<Impl> impl_;
};

// One key of a sort text ("emp_no A, fare D").
struct RT_EXPORT SortKey {
    std::shared_ptr<Expression> expr;   // a column or any expression
    bool ascending = true;
};

// Parses "name A, #2 D, upper(city) a" (direction A or D, default A; keys
// separated by commas). An empty text gives no keys. False with *error on a
// bad key. Keys are parsed only; bind each to the context before use.
RT_EXPORT bool parseSortSpec(const QString& text, std::vector<SortKey>* keys, QString* error = nullptr);

// Text order of the DataWindow: texts compare by their bytes in the system
// code page (GBK), so Chinese text orders as the users expect (GBK byte
// order follows pinyin for the common characters) and every ASCII character
// sorts before every Chinese one. Case-sensitive; -1, 0 or 1. Characters GBK
// cannot encode compare as '?', as the code-page conversion writes them.
// Every list a clerk sorts orders by it alone: the DataWindow's rows, a
// graph's categories, a tree's items and a sorted list box's, so a name
// stands in one place in each of them, letter case included ("Tom" before
// "alice").
RT_EXPORT int compareText(const QString& a, const QString& b);
// Value order for sorts, max/min and relational operators: as
// Value::compareForSort (nulls first), except that two texts compare by
// compareText().
RT_EXPORT int compareValues(const Value& a, const Value& b);

// Orders two rows by the keys: -1, 0 or 1. Nulls sort first ascending.
RT_EXPORT int compareRows(const std::vector<SortKey>& keys, const ExpressionContext& ctx, long a, long b);

// A property value that is either plain or "default<TAB>expression".
struct RT_EXPORT ConditionalValue {
    QString defaultValue;                // the text before the tab (or the whole value)
    std::shared_ptr<Expression> expr;    // null when the value has no expression part

    // Splits and parses; an expression that fails to parse leaves expr null.
    static ConditionalValue parse(const QString& propertyValue);
    // The expression's value for `row` as text, or defaultValue when there is
    // no expression or it gives null.
    QString valueFor(const ExpressionContext& ctx, long row) const;
};

// Describe("Evaluate('expr', row)"): the value as display text (no format),
// "!" when the expression is invalid.
RT_EXPORT QString evaluateToText(const QString& text, const ExpressionContext& ctx, long row);

// Plain text of a value as the expression language shows it (string(x)).
RT_EXPORT QString valueText(const Value& v);

}  // namespace rt::dw
