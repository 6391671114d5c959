// The DataStore's fit and caption rules: what a column holds (the
// "Amounts that fit" and "Texts that fit" of datastore.h), the operator's
// sentence for a value it does not hold, the caption those sentences name
// the column by, and the check of a typed value (validateItem).
#include "runtime/dw/datastore.h"

#include "runtime/dw/datastore_p.h"
#include "runtime/schema.h"
#include "runtime/strings.h"

#include <algorithm>

namespace rt::dw {

using namespace internal;

namespace {

// The built-in schema, read once: the precision of the database's decimal
// columns.
const Schema& builtInSchema()
{
    // Built on the first call and kept for the life of the process, so later calls only hand out
    // the reference; C++ makes this initialisation thread-safe.
    static const Schema schema = Schema::builtIn();
    return schema;
}

// Whether a text holds a control character other than a tab or a line
// break (which are text: a multi-line edit keeps them): no typed text
// holds one.
bool hasNonTextControlCharacter(const QString& text)
{
    for (const QChar ch : text)
        if (rt::isControlCharacter(ch) && ch != u'\t' && ch != u'\r' && ch != u'\n')
            return true;
    return false;
}

}  // namespace

// Tests only texts: a value of another type passes, and so does a text that is no number, which is
// left for the conversion to refuse. A number fits when rounding to the given places leaves it
// equal: "1.256" at 2 places does not, "1.25" does.
bool internal::carriesPlaces(const Value& v, int places)
{
    if (v.isNull() || places < 0 || v.type() != Type::String)
        return true;
    const std::optional<Decimal> d = Decimal::parse(v.toString().trimmed());
    return !d || d->rounded(places) == *d;
}

// A negative digit count, as wholeDigits() gives for non-decimal columns, means no limit. Whatever
// cannot be read as a decimal also counts as fitting, because this judges size only.
bool internal::decimalFits(const Value& v, int places, int wholeDigits)
{
    if (v.isNull() || wholeDigits < 0)
        return true;
    std::optional<Decimal> d;
    if (v.type() == Type::String) {
        d = Decimal::parse(v.toString().trimmed());
    } else if (v.isNumeric()) {
        bool ok = true;
        d = v.toDecimal(&ok);
        if (!ok)
            d.reset();
    }
    if (!d)
        return true;
    // Rounding comes before counting because a carry can add a digit: 999.996 at 2 places becomes
    // 1000.00, which no longer fits 3 whole digits.
    __int128 whole = (places >= 0 ? d->rounded(places) : *d).truncated(0).coefficient();
    if (whole < 0)
        whole = -whole;
    // Each division drops one allowed digit, so anything left over is a digit too many: 1000 with
    // 3 digits leaves 1, 999 leaves 0.
    for (int i = 0; i < wholeDigits && whole > 0; ++i)
        whole /= 10;
    return whole == 0;
}

int DataStore::wholeDigits(int col) const
{
    const Column* c = column(col);
    if (!c || c->type.valueType != Type::Decimal)
        return -1;
    QString table = def_->dw.value(QStringLiteral("table.updatetable")).trimmed();
    QString name = c->dbName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // Splits at the last dot, so a name with several qualifiers keeps all but its final part as
    // the table; an unqualified name falls back to the update table.
    if (dot >= 0) {
        table = name.left(dot).trimmed();
        name = name.mid(dot + 1).trimmed();
    }
    // The schema's declaration wins over the column's own scale: precision 12 with scale 2 leaves
    // 10 whole digits. A column the schema does not know gets the widest precision less its scale.
    if (!table.isEmpty()) {
        if (const auto declared = builtInSchema().decimalColumn(table, name))
            return std::max(declared->precision - declared->scale, 0);
    }
    return std::max(Schema::MaxDecimalPrecision - std::max(c->type.scale, 0), 0);
}

// 0 stands for no limit, both for non-text columns and for texts without a declared length;
// textFit() reads it that way.
int DataStore::textWidth(int col) const
{
    const Column* c = column(col);
    return c && c->type.valueType == Type::String ? std::max(c->type.length, 0) : 0;
}

// Yields neither Control nor TooPrecise; validateItem() adds those two for typed values. Types
// other than decimal and text have no limit here.
DataStore::Fit DataStore::fitOf(int col, const Value& value) const
{
    const Column* c = column(col);
    if (!c || value.isNull())
        return Fit::Fits;
    if (c->type.valueType == Type::Decimal)
        return decimalFits(value, c->type.scale, wholeDigits(col)) ? Fit::Fits : Fit::TooLarge;
    if (c->type.valueType != Type::String)
        return Fit::Fits;
    return textFit(value.toString(), textWidth(col));
}

// Width counts code points, not UTF-16 units, so a character stored as a surrogate pair takes one
// place. A NUL or a lone surrogate is reported as Nul even when the text is also too long.
DataStore::Fit internal::textFit(QStringView text, int width)
{
    qsizetype characters = text.size();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        // The mask matches 0xD800 to 0xDFFF, both halves of surrogate pairs; every other unit
        // except NUL is a character by itself.
        if (u != 0 && (u & 0xF800) != 0xD800)
            continue;
        // A NUL, or half a surrogate pair: no column holds it as it is.
        if (u == 0 || !text[i].isHighSurrogate() || i + 1 == text.size() || !text[i + 1].isLowSurrogate())
            return DataStore::Fit::Nul;
        // Steps over the low half, which would otherwise be taken for a lone surrogate on the next
        // pass.
        ++i;
        --characters;
    }
    return width > 0 && characters > width ? DataStore::Fit::TooLong : DataStore::Fit::Fits;
}

QString DataStore::fitText(int col, Fit fit) const
{
    switch (fit) {
    case Fit::Fits: break;
    case Fit::TooLarge: return tooLargeText(col);
    case Fit::TooLong:
        return QStringLiteral("数据项“%1”的内容太长，最多%2个字符！！").arg(columnCaption(col)).arg(textWidth(col));
    case Fit::Nul:
    case Fit::Control: return QStringLiteral("数据项“%1”含有控制字符！！").arg(columnCaption(col));
    case Fit::TooPrecise: {
        const Column* c = column(col);
        const int places = c ? c->type.scale : 0;
        return places > 0 ? QStringLiteral("数据项“%1”的小数部分最多%2位！！").arg(columnCaption(col)).arg(places)
                          : QStringLiteral("数据项“%1”只能是整数！！").arg(columnCaption(col));
    }
    }
    return QString();
}

// Returns the first column, 1-based, whose value does not fit, or 0 when there is none or the row
// is out of range. *fit is written only when a column is found, so callers must look at the result
// first.
int DataStore::unfitColumn(long row, Buffer buffer, Fit* fit, bool anyColumn) const
{
    if (!def_ || row < 1 || row > rowCount(buffer))
        return 0;
    for (int col = 1; col <= columnCount(); ++col) {
        if (!anyColumn && !def_->columns[size_t(col - 1)].isUpdatable())
            continue;
        const Fit f = fitOf(col, getItem(row, col, buffer));
        if (f != Fit::Fits) {
            if (fit)
                *fit = f;
            return col;
        }
    }
    return 0;
}

QString DataStore::shownCaption(QString text)
{
    text.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    text = text.trimmed();
    // Loops because trimming can uncover another colon, plain or full-width (U+FF1A): "Name: :"
    // ends as "Name".
    while (text.endsWith(QLatin1Char(':')) || text.endsWith(QChar(0xFF1A)))
        text = text.chopped(1).trimmed();
    return text;
}

// Tries the tag, then the text object named after the column with "_t", then the bare column name;
// a tag of "?" counts as none.
QString DataStore::columnCaption(int col) const
{
    const Column* c = column(col);
    if (!c)
        return QString();
    if (const QString tag = shownCaption(c->prop(QStringLiteral("tag"))); !tag.isEmpty() && tag != QLatin1String("?"))
        return tag;
    const DwObject* label = def_->object(c->name + QStringLiteral("_t"));
    const QString caption = shownCaption(label && label->kind == ObjectKind::Text ? label->prop(QStringLiteral("text"))
                                                                                  : QString());
    return caption.isEmpty() ? c->name : caption;
}

QString DataStore::tooLargeText(int col) const
{
    return QStringLiteral("数据项“%1”的数值太大，整数部分最多%2位！！").arg(columnCaption(col)).arg(wholeDigits(col));
}

// Gives 1 for an accepted value, 0 when the rule rejects it, -1 when it does not convert and -2
// when it does not fit; the first failing stage decides.
int DataStore::validateItem(long row, int col, const Value& candidate, QString* message) const
{
    const Column* c = column(col);
    if (!c)
        return fail(QStringLiteral("column %1 is out of range").arg(col));
    // Measured before the conversion, which pads the places of a number
    // however large.
    Fit fit = fitOf(col, candidate);
    if (fit == Fit::Fits && c->type.valueType == Type::String && !candidate.isNull()
        && hasNonTextControlCharacter(candidate.toString()))
        fit = Fit::Control;
    if (fit == Fit::Fits && c->type.valueType == Type::Decimal && !carriesPlaces(candidate, c->type.scale))
        fit = Fit::TooPrecise;
    if (fit != Fit::Fits) {
        if (message)
            *message = fitText(col, fit);
        return -2;
    }
    Value v;
    if (!convertForColumn(*c, candidate, &v)) {
        if (message)
            *message = QStringLiteral("\"%1\" is not a valid %2 value").arg(candidate.toString(), c->type.text);
        return -1;
    }
    const QString rule = c->prop(QStringLiteral("validation")).trimmed();
    if (rule.isEmpty())
        return 1;
    // Compiled once per column and kept. Binding stores column indexes and evaluation takes its
    // context as an argument, so the expression can outlive cctx. A failed compile leaves the
    // entry null and is tried again next time.
    auto& expr = validationExprs_[col];
    CandidateContext cctx(*ctx_, col, row, v);
    if (!expr) {
        QString error;
        expr = Expression::compile(rule, cctx, &error);
        if (!expr)
            return fail(QStringLiteral("invalid validation rule of %1: %2").arg(c->name, error));
    }
    // A rule that evaluates to null, for instance by comparing with an empty column, tests false
    // and so rejects the value.
    if (expr->test(cctx, row))
        return 1;
    if (message) {
        const QString msg = c->prop(QStringLiteral("validationmsg"));
        *message = msg.isEmpty() ? QStringLiteral("Item '%1' does not pass validation test.").arg(candidate.toString())
                                 : msg;
    }
    return 0;
}

}  // namespace rt::dw
