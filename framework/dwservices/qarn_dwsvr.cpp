/*
 * Reads the columns that services may list from a DataWindow object's definition, and handles text
 * values for its expressions. Quoting and unescaping are a pair: what one writes into a literal,
 * the other reads back. The functions keep no state between calls.
 */
#include "framework/dwservices/qarn_dwsvr.h"

#include "framework-ext/n_ds.h"
#include "runtime/datetime.h"
#include "runtime/dw/literal.h"
#include "runtime/object.h"
#include "runtime/strings.h"

#include <algorithm>
#include <memory>

namespace {
// Runtime objects go back through rt::destroy, not delete, on every return path.
struct DestroyObject {
    void operator()(rt::Object* o) const { rt::destroy(o); }
};
} // namespace

std::vector<qarn_dwsvr_column> qarn_dwsvr_columns(const QString& dataobject)
{
    std::vector<qarn_dwsvr_column> columns;
    const std::unique_ptr<n_ds, DestroyObject> ds(rt::create<n_ds>());
    if (!ds || ds->setDataObject(dataobject) != 1)
        return columns;
    const qint16 count = rt::toInteger(ds->describe(QStringLiteral("DataWindow.Column.Count")));
    columns.reserve(size_t(std::max<qint16>(count, 0)));
    for (qint16 n = 1; n <= count; ++n) {
        const QString number = QString::number(n);
        const qint32 width = rt::toLong(ds->describe(QStringLiteral("#") + number + QStringLiteral(".width")));
        // Helper columns are skipped but numbering goes on, so colno can have gaps and is not an
        // index into the list.
        if (width <= 0 || ds->describe(QStringLiteral("#") + number + QStringLiteral(".visible")) == QLatin1String("0"))
            continue;
        const QString name = ds->of_get_colname(n);
        columns.push_back({n, name, ds->of_get_ccolname(name),
                           ds->describe(QStringLiteral("#") + number + QStringLiteral(".ColType")), width});
    }
    return columns;
}

QString qarn_dwsvr_quoted(const QString& value)
{
    return value.isNull() ? QString() : rt::dw::quotedLiteral(value, u'"');
}

QString qarn_dwsvr_unescaped(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Stepping over the tilde and copying the next character at once keeps an escaped tilde
        // from starting another escape: ~~" gives ~" and not a lone quote. A tilde before another
        // character, or at the end, is copied.
        if (text[i] == QLatin1Char('~') && i + 1 < text.size()
            && (text[i + 1] == QLatin1Char('"') || text[i + 1] == QLatin1Char('~')))
            ++i;
        out += text[i];
    }
    return out;
}

bool qarn_dwsvr_isdatetime(const QString& as_dt)
{
    // The date part ends at the first prefix that is a date and is not
    // followed by a digit: the date test takes a one-digit day, and
    // "2024/03/1" must not end the date of "2024/03/15 ...".
    for (qsizetype i = 1; i <= as_dt.size(); ++i) {
        if (i < as_dt.size() && as_dt[i].isDigit())
            continue;
        // The first such prefix settles the answer: "2024/03/15 10:30" tests " 10:30" as the time.
        if (rt::isDate(as_dt.left(i)))
            return rt::isTime(as_dt.mid(i));
    }
    return false;
}
