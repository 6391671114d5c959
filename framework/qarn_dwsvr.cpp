/*
 * Lists the columns of a DataWindow object through a temporary datastore, converts values to and
 * from tilde-escaped text, and tests whether text is a date followed by a time. The functions
 * share no state and need no call order. An object that fails to load gives an empty column list.
 */
#include "framework/qarn_dwsvr.h"

#include "framework-ext/n_ds.h"
#include "runtime/datetime.h"
#include "runtime/object.h"
#include "runtime/strings.h"

#include <memory>

namespace {
// Releases the datastore through rt::destroy, on early returns too.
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
    for (qint16 n = 1; n <= count; ++n) {
        const QString number = QString::number(n);
        // Columns of width 0 or less are left out, but n stays the column's own number: with #2 at
        // width 0, the entries carry 1 and 3.
        if (rt::toLong(ds->describe(QStringLiteral("#") + number + QStringLiteral(".width"))) <= 0)
            continue;
        const QString name = ds->of_get_colname(n);
        columns.push_back({n, name, ds->of_get_ccolname(name)});
    }
    return columns;
}

QString qarn_dwsvr_quoted(const QString& value)
{
    // Null stays null, whereas an empty text becomes a pair of quotes.
    if (value.isNull())
        return {};
    QString out;
    out.reserve(value.size() + 2);
    out += QLatin1Char('"');
    for (const QChar c : value) {
        if (c == QLatin1Char('"') || c == QLatin1Char('~'))
            out += QLatin1Char('~');
        out += c;
    }
    out += QLatin1Char('"');
    return out;
}

QString qarn_dwsvr_unescaped(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Stepping over the tilde copies the next character unexamined, so ~~ gives one tilde that
        // starts no new escape. Other tildes, as in ~t, stay.
        if (text[i] == QLatin1Char('~') && i + 1 < text.size()
            && (text[i + 1] == QLatin1Char('"') || text[i + 1] == QLatin1Char('~')))
            ++i;
        out += text[i];
    }
    return out;
}

bool qarn_dwsvr_isdatetime(const QString& as_dt)
{
    if (as_dt.isEmpty())
        return false;
    QString datePart;
    QString timePart;
    for (const QChar c : as_dt) {
        // A digit right after a valid date still belongs to it: "2024-03-1"
        // is a date, but "2024-03-15 08:30:00" splits after the 5.
        if (timePart.isEmpty() && (!rt::isDate(datePart) || c.isDigit()))
            datePart += c;
        else
            timePart += c;
    }
    return rt::isDate(datePart) && rt::isTime(timePart);
}
