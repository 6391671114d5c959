/*
 * Builds layout texts by asking a Describe function for property values and joining the answers
 * into Modify syntax. Because the caller supplies that function, the same code reads either a live
 * control or a bare definition. The column pieces need a count, which the last function takes from
 * the object's own definition.
 */
#include "framework/dwservices/qarn_dwlayout.h"

#include "runtime/dw/datastore.h"
#include "runtime/dw/literal.h"
#include "runtime/strings.h"

namespace {

// The value as it goes between apostrophes.
QString quotedValue(const QString& value)
{
    // Strips the outer apostrophes, since the callers write their own: it's becomes it~'s.
    const QString quoted = rt::dw::quotedLiteral(value);
    return quoted.mid(1, quoted.size() - 2);
}

}  // namespace

QString qarn_dwlayout_pieces(const qarn_dwlayout_describe& describe, std::span<const qarn_dwlayout_piece> table)
{
    QString command;
    for (const qarn_dwlayout_piece& piece : table) {
        const QString before = QString::fromLatin1(piece.before);
        const QString value = describe(QString::fromLatin1(piece.property));
        command += before;
        // The text before the value decides the form: one ending in an apostrophe opens a quoted
        // value, which must be escaped.
        command += before.endsWith(QLatin1Char('\'')) ? quotedValue(value) : value;
        command += QLatin1String(piece.after);
    }
    return command;
}

QString qarn_dwlayout_columnpieces(const qarn_dwlayout_describe& describe, qint16 count)
{
    static const struct {
        const char* read;
        const char* setter;
    } properties[] = {{".X", ".X='"}, {".Y", ".Y='"}, {".width", ".Width='"}, {".TabSequence", ".TabSequence='"}};
    QString command;
    for (int n = 1; n <= count; ++n) {
        const QString column = QStringLiteral("#") + QString::number(n);
        for (const auto& p : properties) {
            const QString value = describe(column + QLatin1String(p.read));
            if (rt::dw::DataStore::isNoValue(value))
                break;
            command += QLatin1Char(' ') + column + QLatin1String(p.setter) + quotedValue(value) + QLatin1Char('\'');
        }
    }
    return command;
}

qint16 qarn_dwlayout_columncount(const QString& dataobject)
{
    // A local datastore keeps the count independent of any control's state.
    rt::dw::DataStore ds;
    if (dataobject.isEmpty() || ds.setDataObject(dataobject) != 1)
        return 0;
    return rt::toInteger(ds.describe(QStringLiteral("DataWindow.Column.Count")));
}
