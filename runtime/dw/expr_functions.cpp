// Built-in scalar functions of the DataWindow expression language. Text,
// date and number work is done by the runtime kernel (strings.h counts GBK
// bytes, datetime.h parses and computes dates); this file only maps the
// expression language's names and null rules onto it.
#include "runtime/dw/expr_functions.h"

#include "runtime/datetime.h"
#include "runtime/format.h"
#include "runtime/strings.h"

#include <QHash>
#include <array>
#include <cmath>
#include <numbers>

namespace rt::dw {

namespace {

// Turns a parsed function name into a table entry and evaluates built-ins from argument values.
// The parser looks names up in a static table to learn which function is meant and how many
// arguments it takes, and evaluation then goes by function id through one large switch. Before
// that switch a common rule applies: a null argument makes the result a null of the function's
// declared type, with a few functions handled ahead of it. Small helpers first bring loosely typed
// arguments into whole numbers, numbers or text, so the switch can pass them to the kernel. Both
// lookup tables are built once on first use and only read afterwards.
constexpr SType U = SType::Unknown, N = SType::Number, S = SType::String, D = SType::Date, DT = SType::DateTime,
                T = SType::Time, B = SType::Boolean;

// One row of the name table. The name must be written in lower case, because lookup compares it
// exactly and folds nothing.
struct Entry {
    const char* name;
    FunctionInfo info;
};

// name, {fn, min, max, result, volatile, contextual}
const Entry kFunctions[] = {
    {"isnull", {Fn::IsNull, 1, 1, B, false, false}},
    {"left", {Fn::Left, 2, 2, S, false, false}},
    {"right", {Fn::Right, 2, 2, S, false, false}},
    {"mid", {Fn::Mid, 2, 3, S, false, false}},
    {"pos", {Fn::Pos, 2, 3, N, false, false}},
    {"lastpos", {Fn::LastPos, 2, 3, N, false, false}},
    {"len", {Fn::Len, 1, 1, N, false, false}},
    {"trim", {Fn::Trim, 1, 2, S, false, false}},
    {"lefttrim", {Fn::LeftTrim, 1, 2, S, false, false}},
    {"righttrim", {Fn::RightTrim, 1, 2, S, false, false}},
    {"upper", {Fn::Upper, 1, 1, S, false, false}},
    {"lower", {Fn::Lower, 1, 1, S, false, false}},
    {"string", {Fn::String, 1, 2, S, false, false}},
    {"number", {Fn::Number, 1, 1, N, false, false}},
    {"integer", {Fn::Integer, 1, 1, N, false, false}},
    {"long", {Fn::Long, 1, 1, N, false, false}},
    {"real", {Fn::Real, 1, 1, N, false, false}},
    {"double", {Fn::Double, 1, 1, N, false, false}},
    {"dec", {Fn::Dec, 1, 1, N, false, false}},
    {"fill", {Fn::Fill, 2, 2, S, false, false}},
    {"space", {Fn::Space, 1, 1, S, false, false}},
    {"replace", {Fn::Replace, 4, 4, S, false, false}},
    {"match", {Fn::Match, 2, 2, B, false, false}},
    {"char", {Fn::Char, 1, 1, S, false, false}},
    {"asc", {Fn::Asc, 1, 1, N, false, false}},
    {"isnumber", {Fn::IsNumber, 1, 1, B, false, false}},
    {"isdate", {Fn::IsDate, 1, 1, B, false, false}},
    {"istime", {Fn::IsTime, 1, 1, B, false, false}},
    {"wordcap", {Fn::Wordcap, 1, 1, S, false, false}},
    {"date", {Fn::Date, 1, 3, D, false, false}},
    {"datetime", {Fn::DateTime, 1, 2, DT, false, false}},
    {"time", {Fn::Time, 1, 4, T, false, false}},
    {"today", {Fn::Today, 0, 0, D, true, true}},
    {"now", {Fn::Now, 0, 0, T, true, true}},
    {"year", {Fn::Year, 1, 1, N, false, false}},
    {"month", {Fn::Month, 1, 1, N, false, false}},
    {"day", {Fn::Day, 1, 1, N, false, false}},
    {"hour", {Fn::Hour, 1, 1, N, false, false}},
    {"minute", {Fn::Minute, 1, 1, N, false, false}},
    {"second", {Fn::Second, 1, 1, N, false, false}},
    {"relativedate", {Fn::RelativeDate, 2, 2, D, false, false}},
    {"relativetime", {Fn::RelativeTime, 2, 2, T, false, false}},
    {"daysafter", {Fn::DaysAfter, 2, 2, N, false, false}},
    {"secondsafter", {Fn::SecondsAfter, 2, 2, N, false, false}},
    {"dayname", {Fn::DayName, 1, 1, S, false, false}},
    {"daynumber", {Fn::DayNumber, 1, 1, N, false, false}},
    {"getrow", {Fn::GetRow, 0, 0, N, false, true}},
    {"currentrow", {Fn::CurrentRow, 0, 0, N, true, true}},
    {"rowcount", {Fn::RowCount, 0, 0, N, false, true}},
    // Pages move with the view, not with the data.
    {"page", {Fn::Page, 0, 0, N, true, true}},
    {"pagecount", {Fn::PageCount, 0, 0, N, true, true}},
    {"bitmap", {Fn::Bitmap, 1, 1, S, false, false}},
    {"describe", {Fn::Describe, 1, 1, S, true, true}},
    {"evaluate", {Fn::Evaluate, 2, 2, U, true, true}},
    {"gettext", {Fn::GetText, 0, 0, S, true, true}},
    {"abs", {Fn::Abs, 1, 1, N, false, false}},
    {"round", {Fn::Round, 1, 2, N, false, false}},
    {"truncate", {Fn::Truncate, 1, 2, N, false, false}},
    {"int", {Fn::Int, 1, 1, N, false, false}},
    {"mod", {Fn::Mod, 2, 2, N, false, false}},
    {"sign", {Fn::Sign, 1, 1, N, false, false}},
    {"sqrt", {Fn::Sqrt, 1, 1, N, false, false}},
    {"ceiling", {Fn::Ceiling, 1, 1, N, false, false}},
    {"exp", {Fn::Exp, 1, 1, N, false, false}},
    {"log", {Fn::Log, 1, 1, N, false, false}},
    {"pi", {Fn::Pi, 0, 1, N, false, false}},
    // Graph values, answered by the graph's context.
    {"percentofseries", {Fn::Graph, 0, -1, U, true, true}},
    {"seriescount", {Fn::Graph, 0, -1, U, true, true}},
    {"categorycount", {Fn::Graph, 0, -1, U, true, true}},
    {"series", {Fn::Graph, 0, -1, U, true, true}},
    {"category", {Fn::Graph, 0, -1, U, true, true}},
    {"value", {Fn::Graph, 0, -1, U, true, true}},
    {"title", {Fn::Graph, 0, -1, U, true, true}},
};

// The map is a function-local static, so it is filled on the first call and shared afterwards. It
// stores pointers into kFunctions, which lives as long as the program, so a pointer handed out
// stays valid.
const QHash<QString, const FunctionInfo*>& functionMap()
{
    static const QHash<QString, const FunctionInfo*> map = [] {
        QHash<QString, const FunctionInfo*> m;
        for (const Entry& e : kFunctions)
            m.insert(QString::fromLatin1(e.name), &e.info);
        return m;
    }();
    return map;
}

// Keeps the type of a null result, so a null from left() is still a String null and a null from
// year() a Decimal null. Functions whose result type is Unknown give a plain empty Value.
Value nullOf(SType t)
{
    switch (t) {
    case SType::Number: return Value::null(Type::Decimal);
    case SType::String: return Value::null(Type::String);
    case SType::Date: return Value::null(Type::Date);
    case SType::DateTime: return Value::null(Type::DateTime);
    case SType::Time: return Value::null(Type::Time);
    case SType::Boolean: return Value::null(Type::Boolean);
    default: return Value();
    }
}

Value number(qint64 v) { return Value(v); }

// fill() and space() longer than this give null rather than exhausting memory
// on a typed filter such as space(2000000000).
constexpr qint64 MaxBuiltText = 16 * 1024 * 1024;

// Whole number argument (counts, positions); a fraction is dropped.
qint64 whole(const Value& v)
{
    // Text goes through the kernel's own number reading rather than through Decimal, so it follows
    // the kernel's rules for text that is no number.
    if (v.type() == Type::String)
        return rt::toLong(v.toString());
    if (v.type() == Type::Double || v.type() == Type::Real) {
        const double d = v.toDouble();
        // NaN and infinity have no whole value, and converting them to an integer is undefined in
        // C++, so they count as 0.
        if (!std::isfinite(d))
            return 0;
        // Converting a double outside the range of qint64 is undefined too, hence the clamp first.
        // 9.0e15 lies just below 2^53, where a double still holds whole numbers exactly. The cast
        // cuts toward zero: -2.7 gives -2.
        return qint64(std::clamp(d, -9.0e15, 9.0e15));
    }
    bool ok = false;
    const Decimal d = v.toDecimal(&ok);
    if (!ok)
        return 0;
    // A decimal too large for 64 bits must not throw out of an expression, so a failed conversion
    // counts as 0 like an unconvertible value above.
    try {
        return d.toLongLong();
    } catch (const std::exception&) {
        return 0;
    }
}

bool isFloat(const Value& v) { return v.type() == Type::Double || v.type() == Type::Real; }

// A number from a value: strings are read as numbers (exactly when they can
// be), other numbers stay as they are.
Value asNumber(const Value& v)
{
    // Numbers pass through with their type intact; callers such as roundTo and mod look at that
    // type to choose between double and decimal arithmetic.
    if (v.isNumeric())
        return v;
    if (v.type() == Type::String) {
        const QString s = v.toString();
        // Text that is not a number counts as 0, not as null: abs('abc') is 0.
        if (!rt::isNumber(s))
            return Value(0);
        // Decimal is tried first so that '0.10' stays exact; double is the fallback for numeric
        // text that Decimal cannot parse.
        if (const auto d = Decimal::parse(s.trimmed()))
            return Value(*d);
        return Value(rt::toDouble(s));
    }
    if (v.type() == Type::Boolean)
        return Value(v.toBool() ? 1 : 0);
    // What remains, such as a date, has no numeric reading and becomes null. Callers that go on
    // computing have to test for it.
    return Value::null(Type::Decimal);
}

// Shared by round() and truncate(). The result follows the argument: doubles are computed as
// doubles, decimals as decimals, and whole numbers come back whole.
Value roundTo(const Value& x, qint64 places, bool truncate)
{
    const Value v = asNumber(x);
    if (v.isNull())
        return v;
    if (isFloat(v)) {
        // Scales, cuts and scales back: truncating 1.239 to 2 places gives 123.9, then 123, then
        // 1.23. Negative places work on the digits left of the point: 1234 with -2 becomes 12.34,
        // then 12, then 1200. std::round takes halves away from zero, so -2.5 becomes -3.
        const double p = std::pow(10.0, double(places));
        const double d = v.toDouble() * p;
        const double r = truncate ? std::trunc(d) : std::round(d);
        return Value(r / p);
    }
    const Decimal d = v.toDecimal();
    // The count comes from the user's expression, so it is limited before it is narrowed to int
    // and reaches Decimal.
    const int pl = int(std::clamp<qint64>(places, -30, Decimal::MaxScale));
    const Decimal r = truncate ? d.truncated(pl) : d.rounded(pl);
    if (v.type() == Type::Decimal)
        return Value(r);
    return Value(qint64(r.toLongLong()));
}

// Shared by int() and ceiling(). Decimals are cut toward zero and then corrected by one where that
// went the wrong way.
Value floorOf(const Value& x, bool ceiling)
{
    const Value v = asNumber(x);
    if (v.isNull())
        return v;
    if (isFloat(v))
        return Value(ceiling ? std::ceil(v.toDouble()) : std::floor(v.toDouble()));
    const Decimal d = v.toDecimal();
    Decimal t = d.truncated(0);
    // int(-2.5): the cut gives -2, which is above -2.5, so one is taken off and the result is -3.
    // For 2.5 the cut is already the floor.
    if (!ceiling && d < t)
        t = t - Decimal(1);
    // ceiling(2.1): the cut gives 2, which is below 2.1, so one is added and the result is 3. For
    // -2.1 the cut, -2, is already right.
    if (ceiling && d > t)
        t = t + Decimal(1);
    return Value(t);
}

QString textOf(const Value& v) { return v.toString(); }

}  // namespace

// A null QString from the formatter is turned into a String null, while an empty but non-null one
// stays an empty text. The value itself may be null; that case is left to the formatter.
Value formatText(const Value& value, const Value& format)
{
    if (format.isNull())
        return Value::null(Type::String);
    const QString s = rt::formatValue(value, format.toString());
    return s.isNull() ? Value::null(Type::String) : Value(s);
}

// Numbers and temporal values go through the formatter with an empty format, so their text is the
// formatter's default rather than toString(). A null value gives a null QString, which is not the
// same as a null Value.
QString valueText(const Value& v)
{
    if (v.isNull())
        return QString();
    if (v.isNumeric() || v.isTemporal())
        return rt::formatValue(v, QString());
    return v.toString();
}

// Expects the name already lower-cased, as the lexer delivers it. The pointer refers to the static
// table and must not be freed.
const FunctionInfo* findFunction(const QString& lowerName)
{
    const auto& m = functionMap();
    const auto it = m.find(lowerName);
    return it == m.end() ? nullptr : *it;
}

// Lookup by id instead of by name, through an array indexed by the enum value.
const FunctionInfo& functionInfo(Fn fn)
{
    // The size relies on Fn::Graph being the highest enumerator. A new function id has to be
    // placed before it, or indexing would run past the array.
    constexpr size_t count = size_t(Fn::Graph) + 1;
    static const std::array<FunctionInfo, count> byId = [] {
        std::array<FunctionInfo, count> a;
        // Every slot starts as the most cautious entry: any number of arguments, unknown type,
        // volatile and contextual. An id without a table row therefore is never treated as a
        // constant.
        a.fill(FunctionInfo{Fn::Graph, 0, -1, SType::Unknown, true, true});
        // A slot still marked Graph is free, so the first row of an id wins. The graph names share
        // one id and write equal entries to its slot, whatever their order.
        for (const Entry& e : kFunctions)
            if (a[size_t(e.info.fn)].fn == Fn::Graph)
                a[size_t(e.info.fn)] = e.info;
        // max(a, b) / min(a, b): reached through the aggregate names
        a[size_t(Fn::Max2)] = FunctionInfo{Fn::Max2, 2, 2, SType::Unknown, false, false};
        a[size_t(Fn::Min2)] = FunctionInfo{Fn::Min2, 2, 2, SType::Unknown, false, false};
        return a;
    }();
    return byId[size_t(fn)];
}

// Does not check the argument count: it indexes the arguments directly and relies on the limits
// the parser enforced from the same table. Each of the argc pointers must point to a Value. IsNull
// and Pi come before the general null rule because that rule would give them the wrong result.
Value callPure(Fn fn, const Value* const* args, int argc)
{
    // Lets the switch write a[i] while reading through the pointer array, so no argument is copied
    // just to be passed in.
    struct Args {
        const Value* const* p;
        const Value& operator[](int i) const { return *p[i]; }
    } a{args};
    const FunctionInfo& info = functionInfo(fn);
    // Under the null rule below, isnull() of a null would itself be null instead of true.
    if (fn == Fn::IsNull)
        return Value(a[0].isNull());
    // Handled early because its null is a Double, whereas the null rule would give a Decimal one.
    // pi(2) is 2 times pi.
    if (fn == Fn::Pi)
        return argc == 0 ? Value(std::numbers::pi) : (a[0].isNull() ? Value::null(Type::Double)
                                                                    : Value(std::numbers::pi * a[0].toDouble()));
    // One null argument is enough to make the result null. The exception is the format of
    // string(), which this function does not read. For max(a, b) and min(a, b) the declared type
    // is Unknown, so their null is an untyped Value.
    for (int i = 0; i < argc; ++i)
        if (a[i].isNull() && !(fn == Fn::String && i == 1))
            return nullOf(info.result);

    switch (fn) {
    // Text ------------------------------------------------------------------------
    case Fn::Left: return Value(rt::left(textOf(a[0]), whole(a[1])));
    case Fn::Right: return Value(rt::right(textOf(a[0]), whole(a[1])));
    case Fn::Mid:
        return Value(argc == 2 ? rt::mid(textOf(a[0]), whole(a[1])) : rt::mid(textOf(a[0]), whole(a[1]), whole(a[2])));
    // Without a start position the search begins at 1; lastpos() below passes 0 instead, so the
    // two defaults are not interchangeable.
    case Fn::Pos: return number(rt::pos(textOf(a[0]), textOf(a[1]), argc > 2 ? whole(a[2]) : 1));
    case Fn::LastPos: return number(rt::lastPos(textOf(a[0]), textOf(a[1]), argc > 2 ? whole(a[2]) : 0));
    case Fn::Len: return number(rt::len(textOf(a[0])));
    case Fn::Trim: return Value(rt::trim(textOf(a[0])));
    case Fn::LeftTrim: return Value(rt::leftTrim(textOf(a[0])));
    case Fn::RightTrim: return Value(rt::rightTrim(textOf(a[0])));
    case Fn::Upper: return Value(rt::upper(textOf(a[0])));
    case Fn::Lower: return Value(rt::lower(textOf(a[0])));
    case Fn::Fill:
        // Tested on the requested length, before any text is built. The limit is 16 * 1024 * 1024
        // = 16777216, and a count of exactly that still passes.
        if (whole(a[1]) > MaxBuiltText)
            return Value::null(Type::String);
        return Value(rt::fill(textOf(a[0]), whole(a[1])));
    case Fn::Space:
        if (whole(a[0]) > MaxBuiltText)
            return Value::null(Type::String);
        // A negative count gives an empty text: space(-3) asks the kernel for 0 blanks.
        return Value(rt::space(std::max<qint64>(0, whole(a[0]))));
    case Fn::Replace: return Value(rt::replace(textOf(a[0]), whole(a[1]), whole(a[2]), textOf(a[3])));
    case Fn::Match: return Value(rt::match(textOf(a[0]), textOf(a[1])));
    case Fn::Char: return Value(rt::charOf(int(whole(a[0]))));
    case Fn::Asc: return number(rt::asc(textOf(a[0])));
    // A value that is already numeric answers true without a detour through its text.
    case Fn::IsNumber: return Value(a[0].isNumeric() || rt::isNumber(textOf(a[0])));
    // Only text is parsed. A number is not a date even if its digits look like one, so
    // isdate(20240131) is false while dates and datetimes are true at once.
    case Fn::IsDate: return Value(a[0].type() == Type::Date || a[0].type() == Type::DateTime
                                  || (a[0].type() == Type::String && rt::isDate(textOf(a[0]))));
    case Fn::IsTime: return Value(a[0].type() == Type::Time || (a[0].type() == Type::String && rt::isTime(textOf(a[0]))));
    // Lowers the whole text, then raises the first ASCII letter of each word: 'NEW york' becomes
    // 'New York'.
    case Fn::Wordcap: {
        QString s = rt::lower(textOf(a[0]));
        bool start = true;
        for (QChar& c : s) {
            if (c.isLetter() && c.unicode() < 128) {
                if (start)
                    c = c.toUpper();
                start = false;
            } else {
                // Any character other than a letter or digit opens a new word, so "o'neil" becomes
                // "O'Neil". A digit does not: in '3rd floor' the r stays small and only the f is
                // raised. Letters beyond ASCII are left as they are and also count as being inside
                // a word.
                start = !c.isLetterOrNumber();
            }
        }
        return Value(s);
    }
    case Fn::String: return Value(valueText(a[0]));   // with a format: see the evaluator

    // Numbers from values ---------------------------------------------------------
    case Fn::Number: return asNumber(a[0]);
    // Text is converted by the kernel. Other values keep their low 16 bits, so integer(40000) is
    // 40000 - 65536 = -25536.
    case Fn::Integer:
        if (a[0].type() == Type::String)
            return Value::integer(rt::toInteger(textOf(a[0])));
        return Value::integer(qint16(whole(a[0])));
    // As for integer(), but with 32 bits: long(3000000000) is 3000000000 - 4294967296 =
    // -1294967296.
    case Fn::Long:
        if (a[0].type() == Type::String)
            return Value(int(rt::toLong(textOf(a[0]))));
        return Value(int(qint32(whole(a[0]))));
    case Fn::Real:
        if (a[0].type() == Type::String)
            return Value::real(rt::toReal(textOf(a[0])));
        return Value::real(float(asNumber(a[0]).toDouble()));
    case Fn::Double:
        if (a[0].type() == Type::String)
            return Value(rt::toDouble(textOf(a[0])));
        return Value(asNumber(a[0]).toDouble());
    case Fn::Dec:
        if (a[0].type() == Type::String)
            return Value(rt::toDec(textOf(a[0])));
        if (isFloat(a[0]))
            return Value(Decimal::fromDouble(a[0].toDouble()));
        return Value(asNumber(a[0]).toDecimal());

    // Dates and times -------------------------------------------------------------
    case Fn::Date:
        // Three arguments are year, month and day; one argument is converted from its value. The
        // table's range of 1 to 3 also lets two through, which have no meaning here and give null.
        if (argc == 3)
            return Value(rt::date(int(whole(a[0])), int(whole(a[1])), int(whole(a[2]))));
        if (argc == 2)
            return Value::null(Type::Date);
        return rt::date(a[0]);
    case Fn::DateTime: return argc == 2 ? rt::datetime(a[0], a[1]) : rt::datetime(a[0]);
    case Fn::Time:
        // Three or four parts build a time, the fourth being 0 when left out. Two arguments pass
        // the table's range but give null, as with date().
        if (argc >= 3)
            return Value(rt::time(int(whole(a[0])), int(whole(a[1])), int(whole(a[2])),
                                  argc > 3 ? int(whole(a[3])) : 0));
        if (argc == 2)
            return Value::null(Type::Time);
        return rt::time(a[0]);
    case Fn::Year: return rt::year(a[0]);
    case Fn::Month: return rt::month(a[0]);
    case Fn::Day: return rt::day(a[0]);
    case Fn::Hour: return rt::hour(a[0]);
    case Fn::Minute: return rt::minute(a[0]);
    case Fn::Second: return rt::second(a[0]);
    case Fn::RelativeDate: return rt::relativeDate(a[0], a[1]);
    case Fn::RelativeTime: return rt::relativeTime(a[0], a[1]);
    case Fn::DaysAfter: return rt::daysAfter(a[0], a[1]);
    case Fn::SecondsAfter: return rt::secondsAfter(a[0], a[1]);
    case Fn::DayName: return rt::dayName(a[0]);
    case Fn::DayNumber: return rt::dayNumber(a[0]);
    case Fn::Today: return Value(rt::today());
    case Fn::Now: return Value(rt::now());

    // Numeric ---------------------------------------------------------------------
    case Fn::Abs: {
        const Value v = asNumber(a[0]);
        return v.lt(Value(0)).toBool() ? -v : v;
    }
    case Fn::Round: return roundTo(a[0], argc > 1 ? whole(a[1]) : 0, false);
    case Fn::Truncate: return roundTo(a[0], argc > 1 ? whole(a[1]) : 0, true);
    case Fn::Int: return floorOf(a[0], false);
    case Fn::Ceiling: return floorOf(a[0], true);
    // The result takes the sign of the dividend on both paths: mod(-7, 3) is -1, from -7 / 3 cut
    // to -2 and -7 - (-2 * 3). A zero divisor gives null instead of an error.
    case Fn::Mod: {
        const Value x = asNumber(a[0]), y = asNumber(a[1]);
        // One double operand is enough to move the whole calculation to double; otherwise it stays
        // exact in Decimal.
        if (isFloat(x) || isFloat(y)) {
            const double d = y.toDouble();
            if (d == 0.0)
                return Value::null(Type::Double);
            return Value(std::fmod(x.toDouble(), d));
        }
        const Decimal dy = y.toDecimal();
        if (dy.isZero())
            return Value::null(Type::Decimal);
        const Decimal dx = x.toDecimal();
        const Decimal r = dx - (dx / dy).truncated(0) * dy;
        // Two whole operands give a whole result; with a decimal on either side it stays decimal,
        // so mod(5.5, 2) is 1.5.
        if (x.type() != Type::Decimal && y.type() != Type::Decimal)
            return Value(qint64(r.toLongLong()));
        return Value(r);
    }
    // Returns one of the arguments unchanged, in its own type. When both compare equal the first
    // one is returned, here and in the minimum.
    case Fn::Max2: return compareValues(a[0], a[1]) >= 0 ? a[0] : a[1];
    case Fn::Min2: return compareValues(a[0], a[1]) <= 0 ? a[0] : a[1];
    case Fn::Sign: {
        const Value v = asNumber(a[0]);
        return Value(v.gt(Value(0)).toBool() ? 1 : (v.lt(Value(0)).toBool() ? -1 : 0));
    }
    case Fn::Sqrt: {
        const double d = asNumber(a[0]).toDouble();
        // A negative argument gives null, so no NaN gets into later calculations. log() does the
        // same for 0 and below.
        return d < 0 ? Value::null(Type::Double) : Value(std::sqrt(d));
    }
    case Fn::Exp: return Value(std::exp(asNumber(a[0]).toDouble()));
    case Fn::Log: {
        const double d = asNumber(a[0]).toDouble();
        return d <= 0 ? Value::null(Type::Double) : Value(std::log(d));
    }
    case Fn::Bitmap: return Value(valueText(a[0]));
    // Functions that need a row, a page or a graph, such as getrow(), cannot be answered from
    // arguments alone and end here with an empty Value.
    default: return Value();
    }
}

}  // namespace rt::dw
