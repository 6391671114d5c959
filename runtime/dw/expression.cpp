// Expression: parse, prepare (constant folding, like patterns), bind to a
// context (names to indexes, type check), evaluate; sort specifications and
// conditional property values.
#include "runtime/dw/expression.h"

#include "runtime/dw/expr_ast.h"
#include "runtime/dw/expr_functions.h"
#include "runtime/strings.h"

#include <atomic>
#include <vector>

namespace rt::dw {

// ExpressionContext defaults -------------------------------------------------------

ExpressionContext::~ExpressionContext() = default;
// -1 stands for an unknown count: Binder then skips the range check on columns given by number.
int ExpressionContext::columnCount() const { return -1; }
Type ExpressionContext::columnType(int) const { return Type::Any; }
const Value* ExpressionContext::itemPointer(int, long) const { return nullptr; }
long ExpressionContext::currentRow() const { return 0; }
QString ExpressionContext::describe(const QString&) const { return QStringLiteral("!"); }
QString ExpressionContext::editText() const { return QString(); }
int ExpressionContext::groupLevels() const { return 0; }
// Rows count from 1 and both ends belong to the range, so a context without rows yields {1, 0},
// whose end lies before its start.
std::pair<long, long> ExpressionContext::groupRange(int, long) const { return {1, rowCount()}; }
std::pair<long, long> ExpressionContext::pageRange(long) const { return {1, rowCount()}; }
long ExpressionContext::pageOf(long) const { return 1; }
long ExpressionContext::pageCount() const { return 1; }
bool ExpressionContext::providesGraphValues() const { return false; }
Value ExpressionContext::graphFunction(const QString&, const Args&, long) const { return Value(); }
quint64 ExpressionContext::dataVersion() const { return 0; }

// Hands out a number that differs from those given before, on whichever thread. The increment
// comes before the return, so the first number is 1 and does not collide with the 0 that
// dataVersion() returns by default.
quint64 ExpressionContext::nextDataVersion()
{
    static std::atomic<quint64> counter{0};
    return ++counter;
}

namespace {

// A context with no rows and no columns, for folding constants.
class EmptyContext final : public ExpressionContext {
public:
    // 0 means "no such column", since real indexes start at 1.
    int columnIndex(const QString&) const override { return 0; }
    Value itemValue(int, long) const override { return Value(); }
    long rowCount() const override { return 0; }
};

const EmptyContext& emptyContext()
{
    static const EmptyContext ctx;
    return ctx;
}

// Evaluations nested on one thread (evaluate(), computed fields reading each
// other) share its stack: at most MaxEvalDepth of them and MaxEvalLevels tree
// levels in all; deeper gives null instead of exhausting the stack.
constexpr int MaxEvalDepth = 64;
// Both limits apply. With trees of height MaxTreeHeight, five nested evaluations fill the level
// budget exactly and the sixth is refused, long before the depth limit of 64 matters; small trees
// reach the depth limit first.
constexpr int MaxEvalLevels = 5 * MaxTreeHeight;

struct EvalBudget {
    int depth = 0;
    int levels = 0;
};
thread_local EvalBudget evalBudget;

// Charges one evaluation to the thread's budget for as long as the object lives. The caller has to
// ask entered() and skip the evaluation when it is false.
class EvalScope {
public:
    // entered_ is decided from the counters before they change, and it reads budget_, so budget_
    // must stay declared ahead of it: members are initialized in order of declaration.
    explicit EvalScope(int height)
        : budget_(evalBudget), height_(height),
          entered_(budget_.depth < MaxEvalDepth && budget_.levels + height <= MaxEvalLevels)
    {
        if (entered_) {
            ++budget_.depth;
            budget_.levels += height_;
        }
    }
    // Gives back just what the constructor took. A refused scope took nothing, so it must not
    // decrement. Being a destructor, this also runs when evalNode throws.
    ~EvalScope()
    {
        if (entered_) {
            --budget_.depth;
            budget_.levels -= height_;
        }
    }
    // A copy would return the same charge twice and leave the counters too low.
    EvalScope(const EvalScope&) = delete;
    EvalScope& operator=(const EvalScope&) = delete;
    bool entered() const { return entered_; }

private:
    EvalBudget& budget_;   // this thread's, looked up once
    int height_;
    bool entered_;
};

// The comparison is case-sensitive, so a name matches in lower case only.
bool isGraphName(const QString& name)
{
    static const QStringList names = {
        QStringLiteral("series"), QStringLiteral("category"), QStringLiteral("value"),
        QStringLiteral("title"), QStringLiteral("seriescount"), QStringLiteral("categorycount"),
        QStringLiteral("percentofseries"), QStringLiteral("categoryaxislabel"),
        QStringLiteral("valuesaxislabel"), QStringLiteral("seriesaxislabel"),
    };
    return names.contains(name);
}

// Contextual calls need a real context and volatile ones must be computed afresh, so neither can
// be replaced by a constant. Column, Aggregate and Case fall to the default and stay as they are.
bool isFoldable(const Node& n)
{
    switch (n.op) {
    case Op::Neg: case Op::Not: case Op::Arith: case Op::Pow:
    case Op::Eq: case Op::Ne: case Op::Lt: case Op::Le: case Op::Gt: case Op::Ge:
    case Op::Like: case Op::NotLike: case Op::In: case Op::NotIn: case Op::And: case Op::Or: case Op::If:
        return true;
    case Op::Call:
        return !functionInfo(n.fn).contextual && !functionInfo(n.fn).volatileValue;
    default:
        return false;
    }
}

// Replaces an operation on constants by its value (after its types were
// checked, so that a mismatch is still reported).
void fold(Node& n)
{
    if (!isFoldable(n))
        return;
    // Looking at direct kids is enough because Binder folds from the leaves up: in 1 + 2 * 3 the
    // product is already the constant 6 when the sum is reached. A call without arguments passes
    // this loop too.
    for (const auto& k : n.kids)
        if (k->op != Op::Const)
            return;
    try {
        const EvalEnv env{emptyContext(), 0};
        // The value is assigned before op and kids change. If evalNode throws, the node is still
        // the complete operation and can be evaluated later.
        n.value = evalNode(n, env, 0);
        n.op = Op::Const;
        n.kids.clear();
        n.like.reset();
    } catch (const std::exception&) {
        // left to run time, where it gives null
    }
}

struct Flags {
    bool aggregate = false;
    bool rowDependent = false;
    bool volatileValue = false;
};

// Context-free preparation after parsing: compiled like patterns, nested
// evaluate() texts, aggregate cacheability, flags. Constants are folded at
// bind time, after the type check.
void prepare(Node& n, Flags& f)
{
    // Flags of this subtree are gathered apart from the caller's, so that an aggregate is judged
    // by its own operands. A volatile call in a neighbouring operand must not make it uncacheable.
    Flags mine;
    for (auto& k : n.kids)
        prepare(*k, mine);
    for (auto& arm : n.arms) {
        for (auto& t : arm.tests) {
            prepare(*t.a, mine);
            if (t.b)
                prepare(*t.b, mine);
        }
        prepare(*arm.result, mine);
    }
    if (n.elseNode)
        prepare(*n.elseNode, mine);

    switch (n.op) {
    case Op::Column:
        mine.rowDependent = true;
        break;
    case Op::Aggregate:
        // A volatile call among the operands can give another result each time, so a stored
        // aggregate value could not be reused.
        n.cacheable = !mine.volatileValue;
        mine.aggregate = true;
        // Any narrower range, such as a group or page, is chosen by the current row, so the result
        // can change from row to row.
        if (n.range != Range::All)
            mine.rowDependent = true;
        break;
    case Op::Call: {
        const FunctionInfo& info = functionInfo(n.fn);
        if (info.volatileValue)
            mine.volatileValue = true;
        // These calls count as row dependent whatever their arguments are. The text given to
        // evaluate() may be computed and can name any column.
        if (n.fn == Fn::GetRow || n.fn == Fn::Page || n.fn == Fn::Evaluate || n.fn == Fn::Graph)
            mine.rowDependent = true;
        // A literal text is parsed once here instead of at each evaluation. Folding has not
        // happened yet, so a text joined from several literals does not count as constant at this
        // point. If the parse fails, sub stays null and Binder passes over it.
        if (n.fn == Fn::Evaluate && n.kids[0]->op == Op::Const && !n.kids[0]->value.isNull())
            n.sub = Expression::parse(n.kids[0]->value.toString());
        break;
    }
    default:
        break;
    }

    // A Column inside an aggregate depends on the row only through the range.
    if (n.op == Op::Aggregate && n.range == Range::All)
        mine.rowDependent = false;

    // Handles a pattern written as one literal. A pattern that becomes constant only through
    // folding is compiled in Binder::bind.
    if ((n.op == Op::Like || n.op == Op::NotLike) && n.kids[1]->op == Op::Const && !n.kids[1]->value.isNull())
        n.like = std::make_unique<LikePattern>(n.kids[1]->value.toString());

    // Merging with "or" keeps what earlier siblings reported. In x divided by a sum over all rows,
    // the sum clears its own row dependence but the plain x still sets it for the whole
    // expression.
    f.aggregate = f.aggregate || mine.aggregate;
    f.rowDependent = f.rowDependent || mine.rowDependent;
    f.volatileValue = f.volatileValue || mine.volatileValue;
}


QString stypeName(SType t)
{
    switch (t) {
    case SType::Number: return QStringLiteral("number");
    case SType::String: return QStringLiteral("string");
    case SType::Date: return QStringLiteral("date");
    case SType::DateTime: return QStringLiteral("datetime");
    case SType::Time: return QStringLiteral("time");
    case SType::Boolean: return QStringLiteral("boolean");
    default: return QStringLiteral("any");
    }
}

bool isDateLike(SType t) { return t == SType::Date || t == SType::DateTime; }

// Whether values of the two types can be compared.
bool comparable(SType a, SType b)
{
    // Unknown is a type that binding cannot tell, so the comparison is let through and left to run
    // time.
    if (a == SType::Unknown || b == SType::Unknown || a == b)
        return true;
    auto pair = [&](SType x, SType y) { return (a == x && b == y) || (a == y && b == x); };
    if (pair(SType::Number, SType::Boolean))
        return true;
    if (isDateLike(a) && isDateLike(b))
        return true;
    // Text is read as a date or time when compared with one.
    if (a == SType::String && (isDateLike(b) || b == SType::Time))
        return true;
    if (b == SType::String && (isDateLike(a) || a == SType::Time))
        return true;
    return false;
}

// Unknown passes because it may turn out to be a number; booleans are accepted in arithmetic as
// well.
bool numeric(SType t) { return t == SType::Unknown || t == SType::Number || t == SType::Boolean; }

// The one type that describes both branches of if() or case(). Date with DateTime widens to
// DateTime, while a number with a string gives Unknown and no error, so mixed branches are
// allowed.
SType common(SType a, SType b)
{
    if (a == b)
        return a;
    if (a == SType::Unknown || b == SType::Unknown)
        return SType::Unknown;
    if (isDateLike(a) && isDateLike(b))
        return SType::DateTime;
    return SType::Unknown;
}

bool isComparison(Op op)
{
    return op == Op::Eq || op == Op::Ne || op == Op::Lt || op == Op::Le || op == Op::Gt || op == Op::Ge;
}

// 5 < id becomes id > 5, so that the constant is on the right.
void mirrorConstantLeft(Node& n)
{
    // With constants on both sides there is nothing to gain from a swap; fold() then replaces the
    // whole comparison.
    if (!isComparison(n.op) || n.kids[0]->op != Op::Const || n.kids[1]->op == Op::Const)
        return;
    std::swap(n.kids[0], n.kids[1]);
    // Swapping operands turns the direction round but keeps equality: 5 <= id becomes id >= 5,
    // while = and <> need no change.
    switch (n.op) {
    case Op::Lt: n.op = Op::Gt; break;
    case Op::Le: n.op = Op::Ge; break;
    case Op::Gt: n.op = Op::Lt; break;
    case Op::Ge: n.op = Op::Le; break;
    default: break;
    }
}

void prepareConstantComparison(Node& n)
{
    // Reset first, because the same tree can be bound again and must not keep a form from the
    // earlier binding.
    n.constKind = Node::ConstKind::None;
    if (!isComparison(n.op) || n.kids[1]->op != Op::Const)
        return;
    // Looks on the right side alone, so mirrorConstantLeft and fold must have run before. Null,
    // boolean, date and time constants keep ConstKind::None.
    const Value& c = n.kids[1]->value;
    if (c.isNull())
        return;
    switch (c.type()) {
    case Type::String:
        n.constKind = Node::ConstKind::Text;
        n.constText = c.toString();
        break;
    case Type::Integer: case Type::UInt: case Type::Long: case Type::ULong: case Type::Decimal:
        n.constKind = Node::ConstKind::Number;
        n.constNumber = c.toDecimal();
        break;
    default:
        break;
    }
}

// Walks the tree bottom up, resolving names and giving each node its static type. A node's check
// reads the types of its kids, so these must be bound first. The first error ends the walk.
class Binder {
public:
    explicit Binder(const ExpressionContext& ctx) : ctx_(ctx), columns_(ctx.columnCount()) {}

    bool bind(Node& n)
    {
        for (auto& k : n.kids)
            if (!bind(*k))
                return false;
        for (auto& arm : n.arms) {
            for (auto& t : arm.tests) {
                if (!bind(*t.a) || (t.b && !bind(*t.b)))
                    return false;
            }
            if (!bind(*arm.result))
                return false;
        }
        if (n.elseNode && !bind(*n.elseNode))
            return false;
        // The order matters: mirroring puts the constant on the right, check() reports type errors
        // while the operands still exist, fold() then drops them, and the comparison form is taken
        // from what remains.
        mirrorConstantLeft(n);
        if (!check(n))
            return false;
        fold(n);
        prepareConstantComparison(n);
        // Catches patterns that have just become constant: 'a' + '%' was a sum during prepare()
        // and is now the constant 'a%'. A pattern compiled there is kept.
        if ((n.op == Op::Like || n.op == Op::NotLike) && !n.like && n.kids[1]->op == Op::Const
            && !n.kids[1]->value.isNull())
            n.like = std::make_unique<LikePattern>(n.kids[1]->value.toString());
        return true;
    }

    QString error;

private:
    bool fail(const Node& n, const QString& message) { return fail(n.pos, message); }
    bool fail(int pos, const QString& message)
    {
        // Positions are stored from 0 and shown from 1.
        error = message + QStringLiteral(" (position %1)").arg(pos + 1);
        return false;
    }

    // The type of `a op b`; false when the operator cannot take them.
    static bool arithType(Op op, SType a, SType b, SType* result)
    {
        // Text may be added to text or to Unknown, and the result is text. Unknown plus a number
        // stays Unknown, since the Unknown side may prove to be text; with the other operators the
        // result must be a number. On failure *result is left untouched.
        if (op == Op::Add && a == SType::String && (b == SType::String || b == SType::Unknown))
            *result = SType::String;
        else if (op == Op::Add && b == SType::String && a == SType::Unknown)
            *result = SType::String;
        else if (numeric(a) && numeric(b))
            *result = (op == Op::Add && (a == SType::Unknown || b == SType::Unknown)) ? SType::Unknown : SType::Number;
        else
            return false;
        return true;
    }

    SType kid(const Node& n, size_t i) const { return n.kids[i]->stype; }

    bool check(Node& n)
    {
        switch (n.op) {
        case Op::Const:
            n.stype = staticTypeOfValue(n.value);
            return true;
        case Op::Column:
        // Both kinds are resolved afresh, so a name taken as a graph value in one context can
        // become a column when the tree is bound to another.
        case Op::GraphName: {
            if (n.byNumber) {
                if (columns_ >= 0 && n.column > columns_)
                    return fail(n, QStringLiteral("column %1 does not exist").arg(n.name));
            } else {
                // Columns are tried before graph names, so a real column called "value" wins over
                // the graph value of that name.
                const int c = ctx_.columnIndex(n.name);
                if (c > 0) {
                    n.op = Op::Column;
                    n.column = c;
                } else if (ctx_.providesGraphValues() && isGraphName(n.name)) {
                    n.op = Op::GraphName;
                    n.column = 0;
                    n.stype = SType::Unknown;
                    return true;
                } else {
                    return fail(n, QStringLiteral("unknown column '%1'").arg(n.name));
                }
            }
            n.stype = staticTypeOf(ctx_.columnType(n.column));
            return true;
        }
        case Op::Neg:
            if (!numeric(kid(n, 0)))
                return fail(n, QStringLiteral("'-' needs a number, not a %1").arg(stypeName(kid(n, 0))));
            n.stype = SType::Number;
            return true;
        case Op::Arith: {
            // Left to right, as evaluated: the type so far with the next kid.
            SType a = kid(n, 0);
            for (size_t i = 1; i < n.kids.size(); ++i) {
                const ArithLink& link = n.links[i - 1];
                const SType b = kid(n, i);
                // a is passed by value and also receives the result. In 1 + 2 + 'x' the first link
                // leaves a as number, and the second fails at its own '+' with a still holding
                // number for the message.
                if (!arithType(link.op, a, b, &a))
                    return fail(link.pos, link.op == Op::Add
                                    ? QStringLiteral("'+' cannot join a %1 and a %2").arg(stypeName(a), stypeName(b))
                                    : QStringLiteral("arithmetic needs numbers, not a %1 and a %2")
                                          .arg(stypeName(a), stypeName(b)));
            }
            n.stype = a;
            return true;
        }
        case Op::Pow:
            if (!numeric(kid(n, 0)) || !numeric(kid(n, 1)))
                return fail(n, QStringLiteral("arithmetic needs numbers, not a %1 and a %2")
                                   .arg(stypeName(kid(n, 0)), stypeName(kid(n, 1))));
            n.stype = SType::Number;
            return true;
        case Op::Add: case Op::Sub: case Op::Mul: case Op::Div:
            return true;   // only links of an Arith chain
        case Op::Eq: case Op::Ne: case Op::Lt: case Op::Le: case Op::Gt: case Op::Ge:
            if (!comparable(kid(n, 0), kid(n, 1)))
                return fail(n, QStringLiteral("cannot compare a %1 with a %2")
                                   .arg(stypeName(kid(n, 0)), stypeName(kid(n, 1))));
            n.stype = SType::Boolean;
            return true;
        case Op::Like: case Op::NotLike:
            for (size_t i = 0; i < 2; ++i)
                if (kid(n, i) != SType::Unknown && kid(n, i) != SType::String)
                    return fail(n, QStringLiteral("like needs text, not a %1").arg(stypeName(kid(n, i))));
            n.stype = SType::Boolean;
            return true;
        case Op::In: case Op::NotIn:
            // Kid 0 is the tested value and the rest are the list, each compared with it
            // separately; the list items need not match each other.
            for (size_t i = 1; i < n.kids.size(); ++i)
                if (!comparable(kid(n, 0), kid(n, i)))
                    return fail(n, QStringLiteral("cannot compare a %1 with a %2")
                                       .arg(stypeName(kid(n, 0)), stypeName(kid(n, i))));
            n.stype = SType::Boolean;
            return true;
        // Operand types are not checked here, so any type binds.
        case Op::Not: case Op::And: case Op::Or:
            n.stype = SType::Boolean;
            return true;
        case Op::If:
            // Kids 1 and 2 are the two results. The condition, kid 0, has no influence on the
            // type.
            n.stype = common(kid(n, 1), kid(n, 2));
            return true;
        case Op::Case: {
            // Starts from the first arm's type, not from Unknown, because common() of Unknown and
            // another type is Unknown and would erase the type of every case().
            SType t = n.arms.empty() ? SType::Unknown : n.arms[0].result->stype;
            for (const auto& arm : n.arms) {
                t = common(t, arm.result->stype);
                for (const auto& test : arm.tests) {
                    if (!comparable(kid(n, 0), test.a->stype) || (test.b && !comparable(kid(n, 0), test.b->stype)))
                        return fail(n, QStringLiteral("case() compares a %1 with a %2")
                                           .arg(stypeName(kid(n, 0)), stypeName(test.a->stype)));
                }
            }
            if (n.elseNode)
                t = common(t, n.elseNode->stype);
            n.stype = t;
            return true;
        }
        case Op::Call:
            if (n.fn == Fn::Max2 || n.fn == Fn::Min2) {
                if (!comparable(kid(n, 0), kid(n, 1)))
                    return fail(n, QStringLiteral("%1() compares a %2 with a %3")
                                       .arg(n.name, stypeName(kid(n, 0)), stypeName(kid(n, 1))));
                n.stype = common(kid(n, 0), kid(n, 1));
            } else {
                n.stype = functionInfo(n.fn).result;
            }
            // The inner expression is bound to the same context. Its message already has a
            // position within the inner text, and fail() appends the position of the call, so the
            // user sees both.
            if (n.fn == Fn::Evaluate && n.sub && !n.sub->bind(ctx_, &error))
                return fail(n, QStringLiteral("in evaluate(): ") + error);
            return true;
        case Op::Aggregate:
            if ((n.agg == Agg::Sum || n.agg == Agg::Avg) && !numeric(kid(n, 0)))
                return fail(n, QStringLiteral("%1() needs numbers, not a %2").arg(n.name, stypeName(kid(n, 0))));
            // Count, sum and average are numbers; the other aggregates return one of their
            // operand's values and so keep its type.
            n.stype = (n.agg == Agg::Count || n.agg == Agg::Sum || n.agg == Agg::Avg) ? SType::Number : kid(n, 0);
            return true;
        }
        return true;
    }

    const ExpressionContext& ctx_;
    int columns_;
};

void collectColumns(const Node& n, std::vector<int>* indexes, QStringList* names)
{
    if (n.op == Op::Column) {
        // Indexes and names are collected independently: a column without a positive index still
        // reports its name, and one given by number reports no name. Names keep the order of first
        // appearance.
        if (n.column > 0)
            indexes->push_back(n.column);
        if (!n.byNumber && !names->contains(n.name))
            names->push_back(n.name);
    }
    for (const auto& k : n.kids)
        collectColumns(*k, indexes, names);
    for (const auto& arm : n.arms) {
        for (const auto& t : arm.tests) {
            collectColumns(*t.a, indexes, names);
            if (t.b)
                collectColumns(*t.b, indexes, names);
        }
        collectColumns(*arm.result, indexes, names);
    }
    if (n.elseNode)
        collectColumns(*n.elseNode, indexes, names);
}

}  // namespace

// Expression -------------------------------------------------------------------------

struct Expression::Impl {
    std::unique_ptr<Node> root;
    Flags flags;
};

Expression::~Expression() = default;

// Needs no context: names stay unresolved until bind(). Exceptions from parsing or preparing end
// here as a null result with their text in *error, when the caller passed one.
std::shared_ptr<Expression> Expression::parse(const QString& text, QString* error)
{
    try {
        auto root = parseExpression(text, error);
        if (!root)
            return nullptr;
        std::shared_ptr<Expression> e(new Expression);
        e->text_ = text;
        e->impl_ = std::make_unique<Impl>();
        prepare(*root, e->impl_->flags);
        e->impl_->root = std::move(root);
        return e;
    } catch (const std::exception& ex) {
        if (error)
            *error = QString::fromUtf8(ex.what());
        return nullptr;
    }
}

std::shared_ptr<Expression> Expression::compile(const QString& text, const ExpressionContext& ctx, QString* error)
{
    auto e = parse(text, error);
    if (!e || !e->bind(ctx, error))
        return nullptr;
    return e;
}

// Binding writes column indexes, types and folded constants into the tree itself. A later bind()
// replaces the indexes, so evaluate with the context that was bound last.
bool Expression::bind(const ExpressionContext& ctx, QString* error)
{
    Binder binder(ctx);
    if (binder.bind(*impl_->root))
        return true;
    if (error)
        *error = binder.error;
    return false;
}

Value Expression::evaluate(const ExpressionContext& ctx, long row) const
{
    // The whole tree height is charged up front, as the recursion may go that deep. The scope must
    // outlive evalNode, since nested evaluate() calls and computed fields add to the same
    // counters.
    const EvalScope scope(impl_->root->height);
    if (!scope.entered())
        return Value();
    try {
        // The row count is read once and used for the entire evaluation.
        const EvalEnv env{ctx, ctx.rowCount()};
        return evalNode(*impl_->root, env, row);
    } catch (...) {
        return Value();
    }
}

bool Expression::test(const ExpressionContext& ctx, long row) const
{
    const EvalScope scope(impl_->root->height);
    if (!scope.entered())
        return false;
    try {
        const EvalEnv env{ctx, ctx.rowCount()};
        // Only a result of 1 counts as true; everything else evalTruth may return, and also a
        // refused scope or an exception, gives false.
        return evalTruth(*impl_->root, env, row) == 1;
    } catch (...) {
        return false;
    }
}

std::vector<int> Expression::columns() const
{
    std::vector<int> indexes;
    QStringList names;
    collectColumns(*impl_->root, &indexes, &names);
    // std::unique removes neighbouring duplicates only, so sorting comes first: 3, 1, 3 becomes 1,
    // 3, 3 and then 1, 3.
    std::sort(indexes.begin(), indexes.end());
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    return indexes;
}

QStringList Expression::columnNames() const
{
    std::vector<int> indexes;
    QStringList names;
    collectColumns(*impl_->root, &indexes, &names);
    return names;
}

// Both flags are set by prepare() during parse, so they can be asked before bind().
bool Expression::isAggregate() const { return impl_->flags.aggregate; }
bool Expression::dependsOnRow() const { return impl_->flags.rowDependent; }

// Reads the static type that Binder stored in the root, so it is meaningful after a successful
// bind(). Numbers of whatever kind are reported as Decimal.
Type Expression::resultType() const
{
    switch (impl_->root->stype) {
    case SType::Number: return Type::Decimal;
    case SType::String: return Type::String;
    case SType::Date: return Type::Date;
    case SType::DateTime: return Type::DateTime;
    case SType::Time: return Type::Time;
    case SType::Boolean: return Type::Boolean;
    default: return Type::Any;
    }
}

// Sort specifications -------------------------------------------------------------------

namespace {

// Splits at commas outside quotes, brackets and comments.
QStringList splitTopLevel(const QString& text)
{
    QStringList parts;
    QString cur;
    // One counter serves round and square brackets alike. For "max(a, b) d, c" the first comma is
    // at depth 1 and is kept, the second is at depth 0 and splits, giving "max(a, b) d" and " c".
    int depth = 0;
    QChar quote;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (!quote.isNull()) {
            cur += c;
            // Within quotes a tilde takes the next character along unread, so an escaped quote
            // does not end the text.
            if (c == u'~' && i + 1 < text.size())
                cur += text[++i];
            else if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == u'"' || c == u'\'')
            quote = c;
        else if (c == u'(' || c == u'[')
            ++depth;
        else if ((c == u')' || c == u']') && depth > 0)
            --depth;
        else if (c == u',' && depth == 0) {
            parts.push_back(cur);
            cur.clear();
            continue;
        }
        cur += c;
    }
    // The last part has no comma after it and is added here. Empty text therefore gives one empty
    // part, which parseSortSpec skips.
    parts.push_back(cur);
    return parts;
}

}  // namespace

bool parseSortSpec(const QString& text, std::vector<SortKey>* keys, QString* error)
{
    // Old keys go first, and a bad key clears the list again, so a failed call leaves no
    // half-filled list. Empty text succeeds with no keys. The keys are parsed but not yet bound to
    // a context.
    keys->clear();
    for (const QString& part : splitTopLevel(text)) {
        QString item = part.trimmed();
        if (item.isEmpty())
            continue;
        bool ascending = true;
        // Searches back for the last blank. In "name d" it stops at index 4, so dir is "d" and the
        // item becomes "name", descending. A lone "d" has no blank before it and stays the key
        // itself. Any other last word remains part of the expression.
        qsizetype blank = item.size() - 1;
        while (blank > 0 && !item[blank].isSpace())
            --blank;
        if (blank > 0) {
            const QString dir = item.mid(blank + 1);
            if (dir.compare(QLatin1String("a"), Qt::CaseInsensitive) == 0
                || dir.compare(QLatin1String("d"), Qt::CaseInsensitive) == 0) {
                ascending = dir.compare(QLatin1String("a"), Qt::CaseInsensitive) == 0;
                item = item.left(blank).trimmed();
            }
        }
        QString err;
        auto e = Expression::parse(item, &err);
        if (!e) {
            if (error)
                *error = QStringLiteral("bad sort key '%1': %2").arg(item, err);
            keys->clear();
            return false;
        }
        keys->push_back({std::move(e), ascending});
    }
    return true;
}

// Text order ------------------------------------------------------------------------------

namespace {

// The GBK code of every UTF-16 unit as one number whose order is the order of
// the bytes: ASCII and the single-byte codes as they are, a double-byte
// character as lead * 256 + trail (its lead byte is above every single byte),
// an unencodable character as '?'. Built once from rt::toGbk.
const std::vector<quint16>& gbkKeys()
{
    static const std::vector<quint16> keys = [] {
        std::vector<quint16> k(0x10000);
        QString all;
        all.reserve(0x10000);
        // Surrogate halves are left out because they are no characters on their own; they get
        // their key at the end.
        for (int u = 0x80; u < 0x10000; ++u)
            if (u < 0xD800 || u > 0xDFFF)
                all.append(QChar(char16_t(u)));
        const QByteArray bytes = toGbk(all);
        for (int u = 0; u < 0x80; ++u)
            k[size_t(u)] = quint16(u);
        // Walks text and bytes in step. gbkWidth must agree with what toGbk wrote for each
        // character, otherwise all later keys would be shifted.
        qsizetype at = 0;
        for (qsizetype i = 0; i < all.size() && at < bytes.size(); ++i) {
            const auto u = all[i].unicode();
            if (gbkWidth(all[i]) == 2 && at + 1 < bytes.size()) {
                // The bytes B0 A1, for example, give 176 * 256 + 161 = 45217, well above the
                // largest single-byte key of 255.
                k[u] = quint16((quint8(bytes[at]) << 8) | quint8(bytes[at + 1]));
                at += 2;
            } else {
                k[u] = quint8(bytes[at]);
                at += 1;
            }
        }
        for (int u = 0xD800; u <= 0xDFFF; ++u)
            k[size_t(u)] = quint16('?');
        return k;
    }();
    return keys;
}

}  // namespace

int compareText(const QString& a, const QString& b)
{
    const char16_t* pa = reinterpret_cast<const char16_t*>(a.constData());
    const char16_t* pb = reinterpret_cast<const char16_t*>(b.constData());
    const qsizetype na = a.size(), nb = b.size();
    qsizetype i = 0, j = 0;
    // ASCII needs no table.
    while (i < na && j < nb && pa[i] < 0x80 && pb[j] < 0x80) {
        if (pa[i] != pb[j])
            return pa[i] < pb[j] ? -1 : 1;
        ++i;
        ++j;
    }
    const std::vector<quint16>& keys = gbkKeys();
    while (i < na && j < nb) {
        // A surrogate pair is one unencodable character: one '?'.
        const bool pairA = QChar::isHighSurrogate(pa[i]) && i + 1 < na && QChar::isLowSurrogate(pa[i + 1]);
        const bool pairB = QChar::isHighSurrogate(pb[j]) && j + 1 < nb && QChar::isLowSurrogate(pb[j + 1]);
        // Either half of a pair has the key of '?', so looking up the first unit is enough.
        const quint16 ka = keys[pa[i]];
        const quint16 kb = keys[pb[j]];
        if (ka != kb)
            return ka < kb ? -1 : 1;
        // The two positions advance separately. A surrogate pair against a plain '?' moves i by 2
        // and j by 1 and compares as equal, so a result of 0 does not prove that the texts are
        // identical.
        i += pairA ? 2 : 1;
        j += pairB ? 2 : 1;
    }
    // With all shared characters equal, the shorter text sorts first: "ab" comes before "abc".
    if (i < na)
        return 1;
    return j < nb ? -1 : 0;
}

int compareValues(const Value& a, const Value& b)
{
    // Only two non-null strings use the GBK order; nulls and other types follow
    // Value::compareForSort.
    if (a.type() == Type::String && b.type() == Type::String && !a.isNull() && !b.isNull())
        return compareText(a.toString(), b.toString());
    return Value::compareForSort(a, b);
}

int compareRows(const std::vector<SortKey>& keys, const ExpressionContext& ctx, long a, long b)
{
    for (const SortKey& k : keys) {
        // Both rows are evaluated anew at each comparison, and later keys only when earlier ones
        // tie. A key that fails to evaluate is null and sorts as such.
        const int c = compareValues(k.expr->evaluate(ctx, a), k.expr->evaluate(ctx, b));
        if (c != 0)
            return k.ascending ? c : -c;
    }
    // Rows equal in every key give 0, so keeping their previous order is up to the sort algorithm.
    return 0;
}

// Conditional property values ------------------------------------------------------------

ConditionalValue ConditionalValue::parse(const QString& propertyValue)
{
    ConditionalValue cv;
    // The first tab separates the default from the expression; further tabs belong to the
    // expression.
    const qsizetype tab = propertyValue.indexOf(u'\t');
    if (tab < 0) {
        cv.defaultValue = propertyValue;
        return cv;
    }
    cv.defaultValue = propertyValue.left(tab);
    // If the text does not parse, expr stays null and valueFor() returns the default. The
    // expression still has to be bound before its column names have indexes.
    cv.expr = Expression::parse(propertyValue.mid(tab + 1));
    return cv;
}

QString ConditionalValue::valueFor(const ExpressionContext& ctx, long row) const
{
    if (!expr)
        return defaultValue;
    const Value v = expr->evaluate(ctx, row);
    // Null also stands for a failed evaluation, so the default covers that case as well.
    if (v.isNull())
        return defaultValue;
    return valueText(v);
}

// Compiles the text on each call. "!" marks text that does not parse or bind; a failure during
// evaluation gives the text of a null value instead.
QString evaluateToText(const QString& text, const ExpressionContext& ctx, long row)
{
    const auto e = Expression::compile(text, ctx);
    if (!e)
        return QStringLiteral("!");
    return valueText(e->evaluate(ctx, row));
}

}  // namespace rt::dw
