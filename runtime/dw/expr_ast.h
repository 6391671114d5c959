// Syntax tree of the DataWindow expression language (internal to the
// expression parser and evaluator; other code uses runtime/dw/expression.h).
#pragma once

#include "runtime/dw/expression.h"
#include "runtime/export.h"

#include <QString>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace rt::dw {

enum class Op : quint8 {
    Const,      // value
    Column,     // column (bound index or name) at row + offset
    GraphName,  // bare graph value name (series, category, ...)
    Neg,
    Not,
    Arith,      // kids[0] links[0] kids[1] links[1] kids[2] ..., left to right
    Add, Sub, Mul, Div,  // the operators of an Arith chain's links
    Pow,
    Eq, Ne, Lt, Le, Gt, Ge,
    Like, NotLike,
    In, NotIn,  // kids[0] in (kids[1..])
    And, Or,    // all kids, left to right (a chain of one operator is one node)
    If,         // kids: condition, then, else
    Case,       // kids[0]: subject; arms; elseNode
    Call,       // fn(kids...)
    Aggregate,  // agg(kids[0] for range)
};

// Built-in scalar functions.
enum class Fn : quint8 {
    IsNull, Left, Right, Mid, Pos, LastPos, Len, Trim, LeftTrim, RightTrim, Upper, Lower,
    String, Number, Integer, Long, Real, Double, Dec, Fill, Space, Replace, Match, Char, Asc,
    IsNumber, IsDate, IsTime, Wordcap,
    Date, DateTime, Time, Today, Now, Year, Month, Day, Hour, Minute, Second,
    RelativeDate, RelativeTime, DaysAfter, SecondsAfter, DayName, DayNumber,
    GetRow, CurrentRow, RowCount, Page, PageCount, Bitmap, Describe, Evaluate, GetText,
    Abs, Round, Truncate, Int, Mod, Max2, Min2, Sign, Sqrt, Ceiling, Exp, Log, Pi,
    Graph,      // percentofseries, seriescount, ... answered by the context
};

enum class Agg : quint8 { Sum, Count, Avg, Max, Min, First, Last };
enum class Range : quint8 { All, Page, Group };

// What a node's value is known to be before evaluation.
enum class SType : quint8 { Unknown, Number, String, Date, DateTime, Time, Boolean };
RT_EXPORT SType staticTypeOf(Type t);  // the static type of values of a runtime type

// A compiled `like` pattern: % any run, _ one character; case-sensitive.
class RT_EXPORT LikePattern {
public:
    explicit LikePattern(const QString& pattern);
    bool matches(QStringView text) const;

private:
    enum class Shape : quint8 { Exact, Prefix, Suffix, Contains, General };
    Shape shape_ = Shape::General;
    QString pattern_;   // the whole pattern (General), or the literal part
};

struct Node;

// Highest tree the parser builds. A chain of one precedence level (a + b - c,
// a and b and c) is one node, so only real nesting counts; every walk over a
// tree recurses at most this deep.
constexpr int MaxTreeHeight = 200;

// One link of an Arith chain: the operator that joins the next kid.
struct RT_EXPORT ArithLink {
    Op op = Op::Add;
    int pos = 0;
};

// One `when` test of case(): equal to a, between a and b (a to b), or
// compared with a (is > a).
struct RT_EXPORT CaseTest {
    enum Kind : quint8 { Equal, Between, Is } kind = Equal;
    Op is = Op::Eq;
    std::unique_ptr<Node> a, b;
};

struct RT_EXPORT CaseArm {
    std::vector<CaseTest> tests;
    std::unique_ptr<Node> result;
};

// Cache of aggregate results, per (context, data version), by row range.
struct RT_EXPORT AggCache {
    std::mutex mutex;
    const ExpressionContext* ctx = nullptr;
    quint64 version = 0;
    std::map<std::pair<long, long>, Value> values;
};

struct RT_EXPORT Node {
    Op op = Op::Const;
    SType stype = SType::Unknown;
    int pos = 0;                      // position in the text (for errors)
    int height = 1;                   // levels of the tree below and including this node

    Value value;                      // Const
    QString name;                     // column / function / graph name, lower case
    int column = 0;                   // Column: bound 1-based index, 0 = by name
    int offset = 0;                   // Column: relative row
    bool byNumber = false;            // Column written as #n

    Fn fn = Fn::IsNull;               // Call
    Agg agg = Agg::Sum;               // Aggregate
    Range range = Range::All;
    int groupLevel = 0;
    bool distinct = false;
    bool cacheable = true;            // Aggregate: argument is free of volatile functions

    // Comparison with a constant right side, prepared at bind time so that a
    // filter compares stored values without building temporaries.
    enum class ConstKind : quint8 { None, Text, Number } constKind = ConstKind::None;
    QString constText;
    Decimal constNumber;

    std::vector<std::unique_ptr<Node>> kids;
    std::vector<ArithLink> links;     // Arith: links[i] joins kids[i + 1]
    std::vector<CaseArm> arms;        // Case
    std::unique_ptr<Node> elseNode;   // Case
    std::unique_ptr<LikePattern> like;          // Like with a constant pattern
    std::shared_ptr<Expression> sub;            // evaluate() with a constant text
    std::unique_ptr<AggCache> cache;            // Aggregate
};

// Parses `text` into a tree; null with *error on failure.
RT_EXPORT std::unique_ptr<Node> parseExpression(const QString& text, QString* error);

// Evaluation of a tree for one row.
struct RT_EXPORT EvalEnv {
    const ExpressionContext& ctx;
    long rowCount;
};
RT_EXPORT Value evalNode(const Node& n, const EvalEnv& env, long row);
// The node as a condition: 1 true, 0 false, -1 null (unknown).
RT_EXPORT int evalTruth(const Node& n, const EvalEnv& env, long row);

// True for a non-null true boolean or nonzero number.
RT_EXPORT bool isTrue(const Value& v);

}  // namespace rt::dw
