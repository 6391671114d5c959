// Evaluator of the DataWindow expression language: walks the tree for one
// row of a context. Never throws: faults give null values.
#include "runtime/dw/expr_ast.h"
#include "runtime/dw/expr_functions.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace rt::dw {

// LikePattern -------------------------------------------------------------------

LikePattern::LikePattern(const QString& pattern)
{
    // The number of wildcards and their places choose the shape, so common patterns use a plain
    // text test. "ab%" becomes Prefix "ab", "%ab%" becomes Contains "ab", and an empty pattern is
    // Exact and matches only empty text.
    const qsizetype wild = [&] {
        qsizetype n = 0;
        for (QChar c : pattern)
            if (c == u'%' || c == u'_')
                ++n;
        return n;
    }();
    const qsizetype n = pattern.size();
    if (wild == 0) {
        shape_ = Shape::Exact;
        pattern_ = pattern;
    } else if (!pattern.contains(u'_') && wild == 1 && n > 1 && pattern.endsWith(u'%')) {
        shape_ = Shape::Prefix;
        pattern_ = pattern.left(n - 1);
    } else if (!pattern.contains(u'_') && wild == 1 && n > 1 && pattern.startsWith(u'%')) {
        shape_ = Shape::Suffix;
        pattern_ = pattern.mid(1);
    } else if (!pattern.contains(u'_') && wild == 2 && n > 2 && pattern.startsWith(u'%') && pattern.endsWith(u'%')) {
        shape_ = Shape::Contains;
        pattern_ = pattern.mid(1, n - 2);
    } else {
        // Taken by a pattern with an underscore or an inner %, such as "a%b", and by "%" and "%%",
        // which the length tests above keep from leaving an empty literal.
        shape_ = Shape::General;
        pattern_ = pattern;
    }
}

namespace {

// Length of the character at i (a surrogate pair counts as one character).
inline qsizetype charLen(QStringView s, qsizetype i)
{
    // The bound test comes before s[i + 1], so a lone high surrogate at the end of the text counts
    // as one unit and a step never passes the end.
    return (s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate()) ? 2 : 1;
}

// Wildcard match with backtracking to the last %: linear in the usual cases,
// at worst text length x pattern length.
bool wildcardMatch(QStringView text, QStringView pat)
{
    // starP is the pattern position just after the last % met, -1 before any; starT is where the
    // text run taken by that % ends. "a%bc" on "abbc" first tries "bc" at index 1, fails at the
    // second b, then retries at index 2 and matches.
    qsizetype t = 0, p = 0, starP = -1, starT = 0;
    while (t < text.size()) {
        if (p < pat.size() && pat[p] == u'_') {
            t += charLen(text, t);
            ++p;
        } else if (p < pat.size() && pat[p] == u'%') {
            // This test must come before the literal comparison; otherwise a % in the text would
            // use up the pattern's % as an ordinary character.
            starP = ++p;
            starT = t;
        } else if (p < pat.size() && pat[p] == text[t]) {
            ++t;
            ++p;
        } else if (starP >= 0) {
            // On a mismatch the last % takes one more character and the rest of the pattern starts
            // over. Stepping by whole characters keeps a following underscore from starting inside
            // a surrogate pair.
            p = starP;
            starT += charLen(text, starT);
            t = starT;
        } else {
            return false;
        }
    }
    // The text is used up, and of what remains in the pattern only % can match nothing. A
    // remaining underscore or literal makes the match fail.
    while (p < pat.size() && pat[p] == u'%')
        ++p;
    return p == pat.size();
}

}  // namespace

bool LikePattern::matches(QStringView text) const
{
    switch (shape_) {
    case Shape::Exact: return text == pattern_;
    case Shape::Prefix: return text.startsWith(pattern_);
    case Shape::Suffix: return text.endsWith(pattern_);
    case Shape::Contains: return text.contains(pattern_);
    case Shape::General: return wildcardMatch(text, pattern_);
    }
    return false;
}

bool isTrue(const Value& v)
{
    if (v.isNull())
        return false;
    // Texts, dates and times fall to the default and count as false, whatever they hold.
    switch (v.type()) {
    case Type::Boolean: return v.toBool();
    case Type::Integer: case Type::UInt: case Type::Long: case Type::ULong:
    case Type::Real: case Type::Double: case Type::Decimal:
        return v.toDouble() != 0.0;
    default:
        return false;
    }
}

// The node's value without a copy where it is stored already (constants,
// columns whose context gives item pointers); otherwise evaluated into tmp.
static const Value& evalRef(const Node& n, const EvalEnv& env, long row, Value& tmp)
{
    // The returned reference may point into the node, into the context's storage or to tmp. The
    // caller must keep tmp alive while using it, and must not pass the same tmp again while an
    // earlier result is still needed.
    if (n.op == Op::Const)
        return n.value;
    // Only columns bound to an index take this path; a column known by name has index 0 and is
    // resolved in evalNode.
    if (n.op == Op::Column && n.column > 0) {
        const long r = row + n.offset;
        if (r < 1 || r > env.rowCount) {
            tmp = Value();
            return tmp;
        }
        // A context that has no stored item to point to returns null here, and the value is then
        // fetched into tmp.
        if (const Value* p = env.ctx.itemPointer(n.column, r))
            return *p;
        tmp = env.ctx.itemValue(n.column, r);
        return tmp;
    }
    tmp = evalNode(n, env, row);
    return tmp;
}

namespace {

Value compare(Op op, const Value& a, const Value& b)
{
    // Texts order by their GBK bytes (compareText); equality stays exact.
    if (op != Op::Eq && op != Op::Ne && a.type() == Type::String && b.type() == Type::String) {
        if (a.isNull() || b.isNull())
            return Value::null(Type::Boolean);
        const int c = compareText(a.toString(), b.toString());
        switch (op) {
        case Op::Lt: return Value(c < 0);
        case Op::Le: return Value(c <= 0);
        case Op::Gt: return Value(c > 0);
        // Only Ge is left here, as the condition above has taken out Eq and Ne.
        default: return Value(c >= 0);
        }
    }
    switch (op) {
    case Op::Eq: return a.eq(b);
    case Op::Ne: return a.ne(b);
    case Op::Lt: return a.lt(b);
    case Op::Le: return a.le(b);
    case Op::Gt: return a.gt(b);
    case Op::Ge: return a.ge(b);
    default: return Value::null(Type::Boolean);
    }
}

// Values of a comparison made comparable: a text compared with a date or a
// time is read as one (date("2024-03-01") = "2024-03-01"), a boolean
// compared with a number counts 1 or 0.
void harmonize(Value& a, Value& b)
{
    // Nulls stay as they are, so the comparison that follows still sees them and can give unknown.
    if (a.isNull() || b.isNull() || a.type() == b.type())
        return;
    // Converts its first argument in place to suit the second, so callers must pass copies they
    // can lose. A text against a number or a boolean is left unchanged.
    auto fix = [](Value& s, const Value& other) {
        if (s.type() == Type::Boolean && other.isNumeric()) {
            s = Value(s.toBool() ? 1 : 0);
            return;
        }
        if (s.type() != Type::String)
            return;
        switch (other.type()) {
        case Type::Date: s = s.convert(Type::Date); break;
        case Type::DateTime: s = s.convert(Type::DateTime); break;
        case Type::Time: s = s.convert(Type::Time); break;
        default: break;
        }
    };
    // Either side may be the one to convert, so both directions are tried. With true and 5, the
    // first call turns true into 1 and the second finds nothing to do.
    fix(a, b);
    fix(b, a);
}

Value aggregate(const Node& n, const EvalEnv& env, long row)
{
    long first = 1, last = env.rowCount;
    if (n.range != Range::All) {
        // A row outside the data, such as 0, is moved to the nearest real row before asking for
        // its page or group. The inner max keeps the upper bound at 1 or more when there are no
        // rows, as std::clamp needs low <= high.
        const long at = std::clamp<long>(row, 1, std::max<long>(1, env.rowCount));
        const auto r = n.range == Range::Page ? env.ctx.pageRange(at) : env.ctx.groupRange(n.groupLevel, at);
        // The range is cut to the existing rows. With no rows, last is 0 and first at least 1, so
        // the range is empty and the loop below does not run.
        first = std::max<long>(1, r.first);
        last = std::min<long>(env.rowCount, r.second);
    }

    // Version 0 turns the cache off for both lookup and store, which is how an argument with
    // volatile functions gets computed afresh.
    const quint64 version = n.cacheable ? env.ctx.dataVersion() : 0;
    AggCache* cache = n.cache.get();
    if (version != 0 && cache) {
        // The lock covers the lookup alone, not the scan of rows. Two threads may therefore
        // compute the same range at once, and the later emplace keeps the entry stored first.
        std::lock_guard lock(cache->mutex);
        if (cache->ctx == &env.ctx && cache->version == version) {
            // Rows of one group or page share an entry because the key is the range, not the row:
            // rows 4, 5 and 6 of one group all look up {4, 6}.
            const auto it = cache->values.find({first, last});
            if (it != cache->values.end())
                return it->second;
        }
    }

    const Node& arg = *n.kids[0];
    Value result;
    if (n.agg == Agg::First || n.agg == Agg::Last) {
        // Just one row is evaluated, and unlike the other aggregates a null found there is the
        // result rather than being skipped.
        result = first <= last ? evalNode(arg, env, n.agg == Agg::First ? first : last) : Value();
    } else {
        std::vector<Value> values;
        // Distinct, Max and Min need the values themselves; the others keep a running count and
        // sum and store nothing per row.
        const bool collect = n.distinct || n.agg == Agg::Max || n.agg == Agg::Min;
        Value sum;
        bool haveSum = false;
        long count = 0;
        for (long r = first; r <= last; ++r) {
            Value v = evalNode(arg, env, r);
            // Nulls do not take part, so 10, null, 20 gives a count of 2, a sum of 30 and an
            // average of 15.
            if (v.isNull())
                continue;
            if (collect) {
                values.push_back(std::move(v));
                continue;
            }
            ++count;
            if (n.agg != Agg::Count) {
                // The first value starts the sum instead of being added to a preset zero, so the
                // zero's type has no influence on the result.
                sum = haveSum ? sum + v : v;
                haveSum = true;
            }
        }
        if (n.distinct) {
            // std::unique drops only neighbouring equals, so the values are sorted first: 5, 3, 5
            // becomes 3, 5, 5 and then 3, 5, with count 2 and sum 8.
            std::stable_sort(values.begin(), values.end(),
                             [](const Value& a, const Value& b) { return compareValues(a, b) < 0; });
            values.erase(std::unique(values.begin(), values.end(),
                                     [](const Value& a, const Value& b) { return Value::compareForSort(a, b) == 0; }),
                         values.end());
            if (n.agg != Agg::Max && n.agg != Agg::Min) {
                for (const Value& v : values) {
                    ++count;
                    if (n.agg != Agg::Count) {
                        sum = haveSum ? sum + v : v;
                        haveSum = true;
                    }
                }
            }
        }
        // With no non-null values, Count and Sum give 0, Avg gives a null decimal, which also
        // avoids dividing by zero, and Max and Min give a default Value.
        switch (n.agg) {
        case Agg::Count: result = Value(int(count)); break;
        case Agg::Sum: result = haveSum ? sum : Value(0); break;
        case Agg::Avg: result = count ? sum / Value(int(count)) : Value::null(Type::Decimal); break;
        case Agg::Max:
        case Agg::Min: {
            const Value* best = nullptr;
            for (const Value& v : values) {
                if (!best) {
                    best = &v;
                    continue;
                }
                const int c = compareValues(v, *best);
                // The strict test keeps the earlier of two equal values. best points into the
                // local vector, so it is copied into result before that vector goes away.
                if ((n.agg == Agg::Max && c > 0) || (n.agg == Agg::Min && c < 0))
                    best = &v;
            }
            result = best ? *best : Value();
            break;
        }
        default: break;
        }
    }

    if (version != 0 && cache) {
        std::lock_guard lock(cache->mutex);
        // Entries of another context or data version no longer apply, so the map is emptied before
        // being relabelled. It holds results for one such pair at a time.
        if (cache->ctx != &env.ctx || cache->version != version) {
            cache->values.clear();
            cache->ctx = &env.ctx;
            cache->version = version;
        }
        cache->values.emplace(std::make_pair(first, last), result);
    }
    return result;
}

Value callContextual(const Node& n, const EvalEnv& env, long row)
{
    const ExpressionContext& ctx = env.ctx;
    switch (n.fn) {
    // This is the row being evaluated, while CurrentRow below asks the context for its own current
    // row.
    case Fn::GetRow: return Value(qint64(row));
    case Fn::CurrentRow: return Value(qint64(ctx.currentRow()));
    case Fn::RowCount: return Value(qint64(env.rowCount));
    case Fn::Page: return Value(qint64(ctx.pageOf(row)));
    case Fn::PageCount: return Value(qint64(ctx.pageCount()));
    case Fn::GetText: return Value(ctx.editText());
    case Fn::Describe: {
        const Value p = evalNode(*n.kids[0], env, row);
        if (p.isNull())
            return Value::null(Type::String);
        return Value(ctx.describe(p.toString()));
    }
    case Fn::Evaluate: {
        // The row's whole part; no row number at all is a bad argument.
        const Value r = evalNode(*n.kids[1], env, row);
        const double d = std::trunc(r.toDouble());
        // Written as a negated <= so that NaN, for which any comparison is false, is rejected
        // along with values too large. This must precede the cast to long. A row of 3.9 becomes 3.
        if (r.isNull() || !(std::abs(d) <= double(std::numeric_limits<qint32>::max())))
            return Value();
        const long at = long(d);
        // A constant text has been compiled beforehand, so kids[0] is not evaluated here; other
        // texts are compiled again on every call.
        if (n.sub)
            return n.sub->evaluate(ctx, at);
        const Value text = evalNode(*n.kids[0], env, row);
        if (text.isNull())
            return Value();
        const auto e = Expression::compile(text.toString(), ctx);
        return e ? e->evaluate(ctx, at) : Value();
    }
    case Fn::Graph: {
        Args args;
        args.reserve(n.kids.size());
        for (const auto& k : n.kids)
            args.push_back(evalNode(*k, env, row));
        return ctx.graphFunction(n.name, args, row);
    }
    default: return Value();
    }
}

Value callFunction(const Node& n, const EvalEnv& env, long row)
{
    const FunctionInfo& info = functionInfo(n.fn);
    if (info.contextual)
        return callContextual(n, env, row);
    // Each argument has its own temporary, because evalRef may return a reference to it and all of
    // them must stay valid until the function is called.
    Value tmp[4];
    const Value* args[4];
    const int argc = int(n.kids.size());
    // Must come before the loop, which would otherwise write past the fixed arrays.
    if (argc > 4)
        return Value();
    for (int i = 0; i < argc; ++i)
        args[i] = &evalRef(*n.kids[i], env, row, tmp[i]);
    // The two-argument form, a value and a format, goes to formatText; string with one argument
    // goes through callPure.
    if (n.fn == Fn::String && argc == 2)
        return formatText(*args[0], *args[1]);
    return callPure(n.fn, args, argc);
}

bool caseMatches(const CaseArm& arm, const Value& subject, const EvalEnv& env, long row)
{
    for (const CaseTest& t : arm.tests) {
        Value a = evalNode(*t.a, env, row);
        // Every test starts from a fresh copy, since harmonize may turn a text subject into a date
        // for one test while the next needs the text again.
        Value s = subject;
        harmonize(s, a);
        switch (t.kind) {
        case CaseTest::Equal:
            if (isTrue(s.eq(a)))
                return true;
            break;
        case CaseTest::Is:
            if (isTrue(compare(t.is, s, a)))
                return true;
            break;
        case CaseTest::Between: {
            Value b = evalNode(*t.b, env, row);
            // The upper bound may have another type than the lower, so the subject is matched to
            // it separately. Both ends are included: 1 to 5 takes 1 and 5. A null comparison
            // counts as no match.
            Value s2 = subject;
            harmonize(s2, b);
            if (isTrue(compare(Op::Ge, s, a)) && isTrue(compare(Op::Le, s2, b)))
                return true;
            break;
        }
        }
    }
    return false;
}

bool isIntegralOrDecimal(Type t)
{
    // Real and Double are left out, so floating values do not take the decimal shortcut in
    // comparisonTruth.
    return t == Type::Integer || t == Type::UInt || t == Type::Long || t == Type::ULong || t == Type::Decimal;
}

int truthOfOrder(Op op, int c)
{
    // c is the sign of left against right, negative when left is smaller; the default stands for
    // Ge.
    switch (op) {
    case Op::Eq: return c == 0;
    case Op::Ne: return c != 0;
    case Op::Lt: return c < 0;
    case Op::Le: return c <= 0;
    case Op::Gt: return c > 0;
    default: return c >= 0;
    }
}

int truthOfValue(const Value& v)
{
    if (v.isNull())
        return -1;
    return isTrue(v) ? 1 : 0;
}

int comparisonTruth(const Node& n, const EvalEnv& env, long row)
{
    Value ta, tb;
    const Value& a = evalRef(*n.kids[0], env, row, ta);
    // The null test must come first, as the shortcuts below read the left value without checking
    // it.
    if (a.isNull())
        return -1;
    if (n.constKind == Node::ConstKind::Text && a.type() == Type::String) {
        // Equality is exact, so the 1 only means different and implies no order, which is enough
        // for Eq and Ne. Ordering goes through compareText, as in compare.
        if (n.op == Op::Eq || n.op == Op::Ne)
            return truthOfOrder(n.op, a.toString() == n.constText ? 0 : 1);
        return truthOfOrder(n.op, compareText(a.toString(), n.constText));
    }
    if (n.constKind == Node::ConstKind::Number && isIntegralOrDecimal(a.type())) {
        const auto o = a.toDecimal() <=> n.constNumber;
        return truthOfOrder(n.op, o < 0 ? -1 : (o > 0 ? 1 : 0));
    }
    // Reached when no prepared constant fits the left type, for example a date column against a
    // constant text, which harmonize then reads as a date.
    const Value& b = evalRef(*n.kids[1], env, row, tb);
    if (b.isNull())
        return -1;
    if (a.type() == b.type())
        return truthOfValue(compare(n.op, a, b));
    // a and b may refer to stored items or constants, so the conversion works on copies. Equal
    // types were handled above without copying.
    Value ha = a, hb = b;
    harmonize(ha, hb);
    return truthOfValue(compare(n.op, ha, hb));
}

int likeTruth(const Node& n, const EvalEnv& env, long row)
{
    Value ta;
    const Value& a = evalRef(*n.kids[0], env, row, ta);
    if (a.isNull())
        return -1;
    bool m;
    if (n.like) {
        m = n.like->matches(a.toString());
    } else {
        Value tp;
        const Value& p = evalRef(*n.kids[1], env, row, tp);
        if (p.isNull())
            return -1;
        // A pattern that is not constant is analysed again for each row.
        m = LikePattern(p.toString()).matches(a.toString());
    }
    // Like wants a match and NotLike wants none: for NotLike with m false, both sides are false
    // and the result is 1.
    return (n.op == Op::Like) == m ? 1 : 0;
}

Value arith(Op op, const Value& a, const Value& b)
{
    switch (op) {
    case Op::Add: return a + b;
    case Op::Sub: return a - b;
    case Op::Mul: return a * b;
    default: return a / b;
    }
}

Value boolValue(int truth) { return truth < 0 ? Value::null(Type::Boolean) : Value(truth == 1); }

}  // namespace

int evalTruth(const Node& n, const EvalEnv& env, long row)
{
    // Operators with a truth of their own are worked out here, and evalNode wraps them through
    // boolValue. The rest go the other way, from evalNode's value to a truth, so the two functions
    // do not call each other endlessly for one node.
    switch (n.op) {
    case Op::And:
    case Op::Or: {
        // Left to right; the first false (and) or true (or) decides, else
        // any null makes the whole unknown.
        const int decides = n.op == Op::And ? 0 : 1;
        // Starts at the opposite of the deciding value. A null does not stop the loop, since a
        // later kid may still decide: null and false gives 0, null and true gives -1. Kids after
        // the deciding one are not evaluated.
        int truth = 1 - decides;
        for (const auto& k : n.kids) {
            const int t = evalTruth(*k, env, row);
            if (t == decides)
                return decides;
            if (t < 0)
                truth = -1;
        }
        return truth;
    }
    case Op::Not: {
        const int a = evalTruth(*n.kids[0], env, row);
        return a < 0 ? -1 : 1 - a;
    }
    case Op::Eq: case Op::Ne: case Op::Lt: case Op::Le: case Op::Gt: case Op::Ge:
        return comparisonTruth(n, env, row);
    case Op::Like: case Op::NotLike:
        return likeTruth(n, env, row);
    case Op::Call:
        if (n.fn == Fn::IsNull) {
            Value t;
            return evalRef(*n.kids[0], env, row, t).isNull() ? 1 : 0;
        }
        return truthOfValue(evalNode(n, env, row));
    default: {
        Value t;
        return truthOfValue(evalRef(n, env, row, t));
    }
    }
}

Value evalNode(const Node& n, const EvalEnv& env, long row)
{
    switch (n.op) {
    case Op::Const:
        return n.value;
    case Op::Column: {
        const long r = row + n.offset;
        if (r < 1 || r > env.rowCount)
            return Value();
        // Index 0 means the column was not bound, so its name is looked up in the context on each
        // evaluation. A column written as #n has no such fallback.
        int c = n.column;
        if (c == 0 && !n.byNumber)
            c = env.ctx.columnIndex(n.name);
        if (c <= 0)
            return Value();
        if (const Value* p = env.ctx.itemPointer(c, r))
            return *p;
        return env.ctx.itemValue(c, r);
    }
    case Op::GraphName:
        return env.ctx.graphFunction(n.name, {}, row);
    case Op::Neg:
        return -evalNode(*n.kids[0], env, row);
    case Op::Not:
        return boolValue(evalTruth(n, env, row));
    case Op::Arith: {
        // Two temporaries are needed because both operands are in use in the first step. Later
        // steps can reuse tb, as acc holds its own value by then.
        Value ta, tb;
        const Value& a = evalRef(*n.kids[0], env, row, ta);
        Value acc = arith(n.links[0].op, a, evalRef(*n.kids[1], env, row, tb));
        // links[i - 1] joins kids[i] to the result so far: 10 - 4 + 3 gives 6 from links[0], then
        // 9 from links[1].
        for (size_t i = 2; i < n.kids.size(); ++i)
            acc = arith(n.links[i - 1].op, acc, evalRef(*n.kids[i], env, row, tb));
        return acc;
    }
    case Op::Pow: {
        Value ta, tb;
        return evalRef(*n.kids[0], env, row, ta).pow(evalRef(*n.kids[1], env, row, tb));
    }
    case Op::Add: case Op::Sub: case Op::Mul: case Op::Div:
        return Value();   // only links of an Arith chain
    case Op::Eq: case Op::Ne: case Op::Lt: case Op::Le: case Op::Gt: case Op::Ge:
        return boolValue(comparisonTruth(n, env, row));
    case Op::Like: case Op::NotLike:
        return boolValue(likeTruth(n, env, row));
    case Op::In: case Op::NotIn: {
        const Value a = evalNode(*n.kids[0], env, row);
        if (a.isNull())
            return Value::null(Type::Boolean);
        // A match outranks a null in the list, so the loop goes on after one: 3 in (null, 3) is
        // true, but 3 in (null, 4) is null, and so is its not in form.
        bool sawNull = false;
        for (size_t i = 1; i < n.kids.size(); ++i) {
            Value x = a;
            Value b = evalNode(*n.kids[i], env, row);
            harmonize(x, b);
            const Value e = x.eq(b);
            if (e.isNull())
                sawNull = true;
            else if (e.toBool())
                return Value(n.op == Op::In);
        }
        if (sawNull)
            return Value::null(Type::Boolean);
        return Value(n.op == Op::NotIn);
    }
    case Op::And: case Op::Or:
        return boolValue(evalTruth(n, env, row));
    case Op::If:
        // A null condition takes the else branch, like a false one. Only the chosen branch is
        // evaluated.
        return evalNode(*n.kids[evalTruth(*n.kids[0], env, row) == 1 ? 1 : 2], env, row);
    case Op::Case: {
        const Value subject = evalNode(*n.kids[0], env, row);
        // A null subject skips all arms and goes straight to the else part. Otherwise the first
        // matching arm in order wins, and later arms are not evaluated.
        if (!subject.isNull()) {
            for (const CaseArm& arm : n.arms)
                if (caseMatches(arm, subject, env, row))
                    return evalNode(*arm.result, env, row);
        }
        return n.elseNode ? evalNode(*n.elseNode, env, row) : Value();
    }
    case Op::Call:
        return callFunction(n, env, row);
    case Op::Aggregate:
        return aggregate(n, env, row);
    }
    return Value();
}

}  // namespace rt::dw
