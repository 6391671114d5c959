// Value formatting: the input is a display format on its first line and a
// value on the rest. The value text is formatted as itself and as every type
// it reads as (Decimal, Double, Long, date, time, datetime), and as a null of
// each type; nothing may crash, throw or hang. A format without a null
// section gives a null for a null value.
#include "fuzz/fuzz.h"

#include "runtime/format.h"

using namespace rt;

FUZZ_TARGET(data, size)
{
    const auto [format, text] = fuzz::twoParts(data, size);

    const Value string(text);
    formatValue(string, format);
    for (const Type t : {Type::Decimal, Type::Double, Type::Long, Type::ULong, Type::Integer, Type::Real,
                         Type::Date, Type::Time, Type::DateTime, Type::Boolean}) {
        formatValue(string.convert(t), format);
        const QString null = formatValue(Value::null(t), format);
        if (!format.contains(QLatin1Char(';')))
            FUZZ_CHECK(null.isNull(), format + QStringLiteral(" -> ") + null);
    }
    if (const auto d = Decimal::parse(text)) {
        formatNumber(*d, format);
        formatNumber(d->toDouble(), format);
        formatNumber(-*d, format);
    }
    bool ok = false;
    const double x = text.toDouble(&ok);
    if (ok)
        formatNumber(x, format);
    const QDateTime dt = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (dt.isValid()) {
        formatDateTime(dt, format);
        formatDate(dt.date(), format);
        formatTime(dt.time(), format);
    }
}
